#pragma once
// The running program with the partners, taxes and outlets of the invoicing
// fixture, the suppliers and buyers marked domestic (D1, D2) or foreign (D4,
// and D3 with no country type), and helpers that store outgoing invoices.
#include <QDate>
#include "tests/commerce/InvoicingTest.h"

class VatBooksTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (HasFatalFailure())
            return;
        db::Database& s = *p().Stalni;
        s.exec(QStringLiteral("UPDATE ImenikFirme SET \"Tip\" = 'domaca' WHERE \"Sifra\" IN ('D1', 'D2')"));
        s.exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\", \"Kon Grad\", \"PIB\", \"PDV\", "
                              "\"Tip\") VALUES ('D4', 'Inostrani Partner', 'Austrija', 'Beč', '999', 1, 'strana')"));
    }
    // An outgoing invoice dated `date` with lines (quantity, price, rate, article 25).
    qint64 outgoing(int broj, const char* vrsta, const char* podvrsta, const QDate& date,
                    const QList<std::tuple<double, double, double, int>>& lines, const char* partner = "D1",
                    const char* klas = "")
    {
        godina().exec(QStringLiteral("INSERT INTO RacGlava (\"Vrsta_racuna\", \"Podvrsta_racuna\", \"Broj\", \"Datum\", "
                                     "\"Sifra partnera\", \"Sifra_podekonomske_klas\") VALUES (:v, :p, :b, :d, :s, :k)"),
                      {{QStringLiteral("v"), QString::fromLatin1(vrsta)},
                       {QStringLiteral("p"), QString::fromLatin1(podvrsta)},
                       {QStringLiteral("b"), broj},
                       {QStringLiteral("d"), date},
                       {QStringLiteral("s"), QString::fromLatin1(partner)},
                       {QStringLiteral("k"), QString::fromLatin1(klas)}});
        const qint64 rec = godina().lastInsertRowId();
        for (const auto& [q, price, rate, clan25] : lines)
            godina().exec(QStringLiteral("INSERT INTO RacStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\", "
                                         "\"Prodajna_cena_sa_PDV\", \"PDV_stopa\", \"Clan25\") VALUES (:r, 'A', :q, :c, :cp, :s, :k)"),
                          {{QStringLiteral("r"), rec},
                           {QStringLiteral("q"), q},
                           {QStringLiteral("c"), price},
                           {QStringLiteral("cp"), price * (1 + rate / 100)},
                           {QStringLiteral("s"), rate},
                           {QStringLiteral("k"), clan25}});
        return rec;
    }
    static QString u(const char* s) { return QString::fromUtf8(s); }
};
