#pragma once
// The running program with the buyers of outgoing invoices: "P1" a domestic
// public-sector body (code "JS-001"), "P2" a domestic firm, "P3" a foreign one,
// "P4" one in "Kosovo i Metohija"; the services "U20" (class "K1", tax 20 %)
// and "U0" (class "K0", tax 0 %), the product "G10" (class "K2", tax 10 %,
// excise) and the raw material "R1"; and helpers that key invoices, advance
// invoices, their lines and payments through the invoices' data module.
#include <QDate>
#include "commerce/Invoices.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/ledger/LedgerTest.h"

class InvoiceTest : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        d = commerce::RacuniDM();
        ASSERT_NE(d, nullptr);
        p().Stalni->exec(QStringLiteral(
            "INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\", \"Kon Adresa\", \"Kon PTT broj\", "
            "\"Kon Grad\", \"Tip\", \"IsPublicSector\", \"PublicSectorCode\") VALUES "
            "('P1', 'Dom zdravlja', 'Srbija', 'Glavna 1', '11000', 'Beograd', 'domaca', 1, 'JS-001'), "
            "('P2', 'Preduzece doo', 'Srbija', NULL, NULL, NULL, 'domaca', 0, NULL), "
            "('P3', 'Foreign Ltd', 'Austrija', NULL, NULL, NULL, 'strana', NULL, NULL), "
            "('P4', 'Firma KM', 'Srbija', NULL, NULL, NULL, 'Kosovo i M', 1, 'JS-004')"));
        p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                                        "('Porezi', 'T20', 'PDV 20', 20), ('Porezi', 'T10', 'PDV 10', 10), "
                                        "('Porezi', 'T0', 'Oslobodjeno', 0), "
                                        "('Podekonomska klasifikacija', '91', 'Prihodi od prodaje', NULL)"));
        p().Firma->exec(QStringLiteral("INSERT INTO KlasGlava (\"Sifra\", \"Naziv\", \"Vrsta\", \"Akcizni proizvod\", "
                                       "\"Sifra_poreza\") VALUES ('K1', 'Usluge', 'Usluge', 0, 'T20'), "
                                       "('K2', 'Pice', 'Artikli', 1, 'T10'), ('K0', 'Oslobodjene', 'Usluge', 0, 'T0')"));
        p().Firma->exec(QStringLiteral("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra klase\") VALUES "
                                       "('U20', 'Servis', 'usluga', 'K1'), ('U0', 'Obuka', 'usluga', 'K0'), "
                                       "('G10', 'Sok', 'gotov proizvod', 'K2'), ('R1', 'Secer', 'repro-materijal', 'K2')"));
        for (const char* n : {"ImeFirme", "Porezi", "KlasGlava", "KlasGlava1", "MatRob", "Usluge", "MatRobUsl",
                              "TdmDorvDataModule.PodEkoKlas"})
            if (db::Dataset* ds = p().DataSet(QString::fromLatin1(n)); ds && ds->active())
                ds->refresh();
        for (db::Dataset* ds : datasets())
            if (!ds->active())
                ds->open();
    }
    QList<db::Dataset*> datasets() const
    {
        return {d->RacD, d->RacS, d->RacAvans, d->ProfD, d->ProfS, d->EvidPlacRac, d->EvidPlacRacSta, d->KnjiRac,
                d->KnjiPlacUR};
    }
    QDate day(int m, int dd) const { return QDate(kYear, m, dd); }
    // A stored invoice or advance invoice; returns its Record.
    qint64 header(db::Table& t, const QString& partner, QDate date = {}, const QString& opis = {})
    {
        t.append();
        t[QStringLiteral("Sifra partnera")] = partner;
        if (date.isValid())
            t[QStringLiteral("Datum")].setValue(date);
        if (!opis.isEmpty())
            t[QStringLiteral("Opis")] = opis;
        EXPECT_TRUE(d->Store(t));
        return t[QStringLiteral("Record")].asInteger();
    }
    qint64 invoice(const QString& partner, QDate date = {}, const QString& opis = {})
    {
        return header(*d->RacD, partner, date, opis);
    }
    qint64 advance(const QString& partner, QDate date = {}, const QString& opis = {})
    {
        return header(*d->ProfD, partner, date, opis);
    }
    // A stored line of the current header; price without VAT unless withVat.
    void line(db::Table& t, const QString& code, double qty, double price, bool withVat = false)
    {
        t.append();
        t[QStringLiteral("Sifra artikla")] = code;
        t[QStringLiteral("Kolicina")].setValue(qty);
        t[withVat ? QStringLiteral("Prodajna_cena_sa_PDV") : QStringLiteral("Prodajna cena")].setValue(price);
        EXPECT_TRUE(d->Store(t));
        headerOf(t).refreshRecord(false);   // as the window does when it goes back to the list
    }
    db::Table& headerOf(const db::Table& lines) const { return &lines == d->ProfS ? *d->ProfD : *d->RacD; }
    void deduct(qint64 broj)
    {
        db::Table& a = *d->RacAvans;
        a.append();
        a[QStringLiteral("Broj_avansnog_racun")].setValue(broj);
        EXPECT_TRUE(d->Store(a));
    }
    core::Currency cur(db::Dataset& ds, const char* f) const { return ds[QString::fromLatin1(f)].asCurrency(); }
    static core::Currency amount(double v) { return core::Currency::fromDouble(v); }
    qint64 count(const QString& sql, const db::Params& params = {}) { return godina().scalar(sql, params).toLongLong(); }
    commerce::TRacuniDM* d = nullptr;
};
