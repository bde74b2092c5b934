/*
 * Builds the reference rows, open tables and entry helpers that invoice and report tests start
 * from. SetUp writes rows by SQL into two databases, refreshes the lookups that were already open,
 * then opens the document tables. The incoming helpers work through the current row: a header is
 * posted first, and lines or settlements added next carry no invoice key, so they rely on that
 * header still being current. Outgoing invoices bypass the datasets and go straight to the year's
 * database, which is also where count() looks.
 */
#pragma once
// The running program with what incoming invoices and daily retail reports
// name: suppliers "D1" and "D2" (VAT payers) and "D3" (not one), the taxes
// "P20", "P18", "P10", "P8", "P5", "P0" at their rates and "PX" without a rate,
// the sub-economic classifications 00 and 91..93, the financing source and
// sub-source "01", the purpose "001", the outlets "M1" (retail) and "S1" (a
// warehouse); and helpers that key invoices and reports through the datasets
// (outgoing invoices are written as stored).
#include <QDate>
#include "commerce/IncomingInvoices.h"
#include "commerce/RetailReports.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/ledger/LedgerTest.h"

class InvoicingTest : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would run on a program that failed to start.
        if (HasFatalFailure())
            return;
        d = commerce::UlazRacDM();
        r = commerce::MpRacDM();
        // These stop SetUp before the table loop at its end dereferences either pointer.
        ASSERT_NE(d, nullptr);
        ASSERT_NE(r, nullptr);
        db::Database& s = *p().Stalni;
        s.exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\", \"Kon Adresa\", \"Kon Grad\", "
                              "\"Ziro racun\", \"PIB\", \"PDV\") VALUES "
                              "('D1', 'Dobavljac Jedan', 'Srbija', 'Ulica 1', 'Beograd', '160-111-11', '100000001', 1), "
                              "('D2', 'Dobavljac Dva', 'Srbija', 'Ulica 2', 'Nis', '205-222-22', '100000002', 1), "
                              "('D3', 'Zanatlija', 'Srbija', 'Ulica 3', 'Uzice', '340-333-33', '100000003', 0)"));
        // P0 carries a rate of zero while PX carries NULL, which keeps "taxed at nothing" and
        // "rate unknown" apart.
        s.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                              "('Porezi', 'P20', 'PDV opsta', 20), ('Porezi', 'P18', 'PDV opsta stara', 18), "
                              "('Porezi', 'P10', 'PDV posebna', 10), ('Porezi', 'P8', 'PDV posebna stara', 8), "
                              "('Porezi', 'P5', 'PDV nadoknada', 5), ('Porezi', 'P0', 'Oslobodjeno', 0), "
                              "('Porezi', 'PX', 'Bez stope', NULL)"));
        for (const char* k : {"00", "91", "92", "93"})
            s.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                                  "('Podekonomska klasifikacija', :k, :n)"),
                   {{QStringLiteral("k"), QString::fromLatin1(k)}, {QStringLiteral("n"), QStringLiteral("Klasa ") + k}});
        s.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                              "('Izvor finansiranja', '01', 'Budzet'), ('Podizvor finansiranja', '01', 'Republika')"));
        // Purposes and outlets go to the Firma database, not to Stalni like the rows above. Both
        // have a Sifrarnici table, so the connection decides where a code is found.
        p().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Konto\") VALUES "
                                       "('NamUlFakt', '001', 'Materijal', '426111')"));
        p().Firma->exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\") VALUES "
                                       "('M1', 'Prodavnica', 'maloprodaja'), ('S1', 'Magacin', 'magacin')"));
        // The SQL above went past the datasets, so one that is already active would keep showing
        // its old rows until refreshed. A name that gives no dataset, or a closed one, is skipped.
        for (const char* n : {"ImeFirme", "Porezi", "TdmDorvDataModule.PodEkoKlas", "TdmDorvDataModule.IzvFinan",
                              "TdmDorvDataModule.PodizvFinan", "TdmDorvDataModule.VrUlFakt", "RadJed"})
            if (db::Dataset* ds = p().DataSet(QString::fromLatin1(n)); ds && ds->active())
                ds->refresh();
        // The helpers append without opening anything, so each table they use has to be active by
        // the end of SetUp.
        for (db::Table* t : {d->UlazRacGla, d->AvsUlazRacGla, d->KnjiUlazRac, d->UlazRacPor, d->AvsUlazRacPor,
                             d->UlazRacAvs, r->MpRac, r->MpPor})
            if (!t->active())
                t->open();
    }

    // A stored invoice of the kind; its Record.
    qint64 invoice(bool advance, const QString& supplier, double base, const QString& number,
                   const QDate& date = QDate(kYear, 3, 1))
    {
        db::Table& h = *d->Headers(advance);
        h.append();
        h[QStringLiteral("Broj_ulaznog_racuna")] = number;
        h[QStringLiteral("Datum_racuna")].setValue(date);
        h[QStringLiteral("Sifra_dobavljaca")] = supplier;
        h[QStringLiteral("Iznos_za_uplatu")].setValue(base);
        h[QStringLiteral("Sifra_izvora_finansiranja")] = QStringLiteral("01");
        h[QStringLiteral("Sifra_podizvora_finan")] = QStringLiteral("01");
        h.post();
        // Read from the current row after post, so the table must still stand on the new invoice.
        // It stays there for line() and settle() to follow.
        return h[QStringLiteral("Record")].asInteger();
    }
    // A stored VAT line of the current invoice of the kind.
    void line(bool advance, const QString& tax, double amount, bool deductible = true, const QString& klas = "91")
    {
        db::Table& l = *d->Lines(advance);
        l.append();
        l[QStringLiteral("Sifra_poreza")] = tax;
        l[QStringLiteral("Iznos")].setValue(amount);
        l[QStringLiteral("Moze_se_odbiti")].setAsBoolean(deductible);
        // A non-deductible line leaves the classification unset, even though `klas` defaults to
        // "91". Pass an empty `klas` to get a deductible line without one.
        if (deductible && !klas.isEmpty())
            l[QStringLiteral("Sifra_ekonomske_klas")] = klas;
        l.post();
    }
    // Keys an advance, by its number alone, as settled on the current invoice; post that invoice
    // first.
    void settle(const QString& advanceNumber)
    {
        db::Table& a = *d->UlazRacAvs;
        a.append();
        a[QStringLiteral("Broj_avansnog_racuna")] = advanceNumber;
        a.post();
    }
    // A stored daily report at the outlet M1 with its VAT lines.
    qint64 report(int number, double retail, const QList<std::pair<QString, double>>& taxes = {},
                  const QDate& date = QDate(kYear, 3, 2))
    {
        db::Table& m = *r->MpRac;
        m.append();
        // A register number already filled in by the append is kept; "K1" is only the fallback.
        if (m[QStringLiteral("Broj_kase")].isNull())
            m[QStringLiteral("Broj_kase")] = QStringLiteral("K1");
        m[QStringLiteral("Datum")].setValue(date);
        m[QStringLiteral("Broj_dnevnog_isecka")].setAsInteger(number);
        m[QStringLiteral("Sifra_maloprodajnog_obj")] = QStringLiteral("M1");
        m[QStringLiteral("Iznos_maloprodajna_cena")].setValue(retail);
        // The report is posted before its VAT lines, which name no report and depend on the
        // current one. With no taxes given, it stays without lines.
        m.post();
        for (const auto& [tax, amount] : taxes) {
            r->MpPor->append();
            (*r->MpPor)[QStringLiteral("Sifra_poreza")] = tax;
            (*r->MpPor)[QStringLiteral("Iznos")].setValue(amount);
            r->MpPor->post();
        }
        return m[QStringLiteral("Record")].asInteger();
    }
    // An outgoing invoice dated `date` with lines (quantity, price, rate, article 25).
    qint64 outgoingInvoice(int broj, const char* vrsta, const char* podvrsta, const QDate& date,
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
        // Taken before the lines are inserted, since each further insert changes the last row id.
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
    // Runs on the year's database only; a NULL result, such as a SUM over no rows, comes back as
    // 0.
    qint64 count(const QString& sql, const db::Params& params = {}) { return godina().scalar(sql, params).toLongLong(); }
    static core::Currency money(double v) { return core::Currency::fromDouble(v); }
    // Both are null until SetUp has run and are not deleted here, so a derived fixture must call
    // this SetUp before using a helper.
    commerce::TUlazRacDM* d = nullptr;
    commerce::TMpRacDM* r = nullptr;
};
