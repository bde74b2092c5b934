/*
 * Gets a ledger test program ready for contract work and offers short ways to fill and read it.
 * SetUp writes the reference rows by plain SQL, brings the datasets that hold them up to date and
 * opens the header and line tables. header() and line() then append and post through those tables,
 * while hdr() reads the current header record and count() asks the year's database directly.
 */
#pragma once
// The running program with the contract constants (income tax 20 %, PIO 10 %,
// health 10.3 / 10.2 / 10.1 % by kind, measures off) and two persons under
// contract, "001" and "002" (exempt from the measures), with helpers that key
// headers and lines through the contract datasets.
#include <QDate>
#include "contracts/ContractsDM.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "shell/windows/GlavnaF.h"
#include "tests/ledger/LedgerTest.h"

namespace core {
// Amounts as numbers in the messages of failed checks.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toDouble(); }
} // namespace core

namespace contract_test {

using core::Currency;

inline QString s(const char* t) { return QString::fromUtf8(t); }
inline Currency c(double v) { return Currency::fromDouble(v); }

class ContractRules : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the code below would run on a program that is not ready.
        if (HasFatalFailure())
            return;
        d = contracts::UgovoriDM();
        ASSERT_NE(d, nullptr);
        // Removed first so that the row inserted next is the one set of contract constants.
        p().Firma->exec(s("DELETE FROM Sifrarnici WHERE \"Sifrarnik\" = 'Konstante' AND \"Konstante\" = 'autor'"));
        p().Firma->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"AutoriPD\", \"AutoriPIO\", "
                          "\"Porodiljsko\", \"Korektivni faktor\", \"AutoriPFZ\", \"StrOVPAutor\", \"StrOVPDelo\", "
                          "\"StrOVPAngazovanje\", \"BlnMV\") VALUES ('Konstante', 'autor', 20, 10, 10.3, 10.2, 10.1, "
                          "'101', '102', '103', 0)"));
        p().Firma->exec(s("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\", \"Ime oca\", "
                          "\"Prezime\", \"BlnMereVladeIzuzetak\") VALUES ('autor', 1, '001', 'Petar', 'Marko', "
                          "'Petrović', 0), ('autor', 2, '002', 'Ana', 'Jovan', 'Anić', 1)"));
        // These datasets may already be open with the old rows, so they are read again; a closed
        // one is opened.
        for (const char* n : {"KonstAutori", "ZaposleniAutori"})
            if (db::Dataset* ds = p().DataSet(s(n)))
                ds->active() ? ds->refresh() : ds->open();
        for (db::Dataset* ds : {static_cast<db::Dataset*>(d->ugovoriGlTable),
                                static_cast<db::Dataset*>(d->UgovoriStavkeTable)})
            if (!ds->active())
                ds->open();
    }
    // A stored header of the kind; returns its number.
    qint64 header(const char* kind, const char* method = "normirani", int percent = -1)
    {
        main->State<contracts::ChosenContractKind>().kind = s(kind);
        db::Table& h = *d->ugovoriGlTable;
        h.append();
        // A method already filled in by append is kept, so the argument is a default and does not
        // override it.
        if (h[s("Vrsta obracuna")].isNull())
            h[s("Vrsta obracuna")].setValue(s(method));
        // The default of -1 leaves the percentage as append made it; 0 is a real value and is
        // written.
        if (percent >= 0)
            h[s("Proc norm troskova")].setValue(percent);
        h[s("Datum isplate")].setValue(QDate(kYear, 3, 15));
        h.post();
        return h[s("Broj obracuna")].asInteger();
    }
    db::Table& line(const char* person, double amount, const char* mode, double costs = 0)
    {
        db::Table& l = *d->UgovoriStavkeTable;
        l.append();
        l[s("Sifra zaposlenog")].setValue(s(person));
        l[s("Broj ugovora")].setValue(s("U-1"));
        l[s("Iznos")].setAsCurrency(c(amount));
        l[s("Vrsta isplate")].setValue(s(mode));
        if (l[s("SifraPodekonomKlas")].isNull())
            l[s("SifraPodekonomKlas")].setValue(s("01"));
        // Costs of 0 are not written, which leaves the field as append made it.
        if (costs != 0)
            l[s("Troskovi")].setAsCurrency(c(costs));
        l.post();
        return l;
    }
    Currency hdr(const char* f) { return (*d->ugovoriGlTable)[s(f)].asCurrency(); }
    qint64 count(const QString& sql, const db::Params& params = {}) { return godina().scalar(sql, params).toLongLong(); }
    contracts::TUgovoriDM* d = nullptr;
};

} // namespace contract_test

using contract_test::ContractRules;
using contract_test::c;
using contract_test::s;
