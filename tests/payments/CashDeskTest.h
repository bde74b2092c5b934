/*
 * Fills the databases with the accounts and codes a cash desk needs and opens its data sets, so
 * that a test can start keying at once. sheet() and item() work through the data module d, so its
 * defaults, numbering and checks apply to what they store. item() puts its row on the sheet under
 * the cursor, so a sheet has to come first. count() goes past the module and asks the database
 * directly, which lets a test check what was really stored.
 */
#pragma once
// The running program with a cash desk "B01" on the cash account 243111, the
// change kinds "001" (receipt to income 611111), "002" (payout to expense
// 411111) and "003" (three accounts: income, expense, income), and helpers that
// key sheets and items through the cash desk's data module.
#include <QDate>
#include "payments/CashDesk.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/ledger/LedgerTest.h"

class CashDeskTest : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for before going on.
        if (HasFatalFailure())
            return;
        d = payments::BlagajnaDM();
        ASSERT_NE(d, nullptr);
        // The first element names std::pair and so fixes the list's element type; the plain braces
        // after it rely on that.
        for (auto [k, n] : {std::pair{"243111", "Blagajna"}, {"611111", "Prihodi"}, {"411111", "Rashodi"}})
            godina().exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, :n, "
                                         "'analiticki')"),
                          {{QStringLiteral("k"), QString::fromLatin1(k)}, {QStringLiteral("n"), QString::fromLatin1(n)}});
        p().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Konto\") VALUES "
                                       "('Dokument glavna knjige', 'B01', 'Glavna blagajna', '243111'), "
                                       "('Dokument glavna knjige', 'B02', 'Devizna blagajna', '243112'), "
                                       "('Dokument glavna knjige', 'X', 'Bez konta', NULL)"));
        // The filled column decides the side: Racun1 and Racun3 are debited, Racun2 and Racun4
        // credited. A receipt of 0,10 of kind 003 thus credits 0,20 and debits 0,10, and the cash
        // account's 0,10 closes the gap.
        p().Firma->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\", \"Racun3\", \"Racun4\") "
            "VALUES ('Vrste promena u blagajni', '001', 'Uplata pazara', NULL, '611111', NULL, NULL), "
            "('Vrste promena u blagajni', '002', 'Isplata troskova', '411111', NULL, NULL, NULL), "
            "('Vrste promena u blagajni', '003', 'Uplata sa storniranjem', NULL, '611111', '411111', '611111')"));
        p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") VALUES "
                                        "('Banke', '160', 'Banka Intesa', '160-1'), ('Banke', '205', 'Komercijalna banka', "
                                        "'205-1')"));
        // The rows above went in by plain SQL, so data sets that were already open must be read
        // again to see them.
        for (const char* n : {"Konta", "GlKnjDok", "VrPromenaBlag", "Banke"})
            if (db::Dataset* ds = p().DataSet(QString::fromLatin1(n)); ds && ds->active())
                ds->refresh();
        d->SetKind(QString());
        for (db::Dataset* ds : {static_cast<db::Dataset*>(d->BlagGlava), static_cast<db::Dataset*>(d->BlagStavke),
                                static_cast<db::Dataset*>(d->Cekuplata), static_cast<db::Dataset*>(d->Neplacenicek),
                                static_cast<db::Dataset*>(d->Svicekovi)})
            if (!ds->active())
                ds->open();
    }
    QDate day(int m, int dd) const { return QDate(kYear, m, dd); }
    // A stored sheet of the cash desk; returns its Record.
    qint64 sheet(const QString& sif = QStringLiteral("B01"), QDate to = {})
    {
        db::Table& g = *d->BlagGlava;
        g.append();
        g[QStringLiteral("Sif dokumenta")] = sif;
        // Set after the desk code, so that a date given by the test has the last word over what
        // the module fills in.
        if (to.isValid())
            g[QStringLiteral("Do")].setValue(to);
        // A fatal assertion can't be used in a function that returns a value, so a refused sheet
        // is reported here and the test runs on.
        EXPECT_TRUE(d->Store(g));
        return g[QStringLiteral("Record")].asInteger();
    }
    // A stored item of the current sheet.
    qint64 item(const QString& kind, double amount, const QString& change, QDate date = {}, const QString& opis = {})
    {
        db::Table& s = *d->BlagStavke;
        s.append();
        s[QStringLiteral("Vrsta dokumenta")] = kind;
        s[QStringLiteral("Iznos")].setValue(amount);
        s[QStringLiteral("SifraPromene")] = change;
        if (date.isValid())
            s[QStringLiteral("Datum")].setValue(date);
        if (!opis.isEmpty())
            s[QStringLiteral("Opis stavke")] = opis;
        EXPECT_TRUE(d->Store(s));
        return s[QStringLiteral("Record")].asInteger();
    }
    qint64 count(db::Database& db, const QString& sql, const db::Params& params = {})
    {
        return db.scalar(sql, params).toLongLong();
    }
    payments::TBlagajnaDM* d = nullptr;
};
