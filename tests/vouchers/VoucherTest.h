/*
 * Seeds a firm's payroll data and reads back what voucher drafting and posting make of it. Free
 * functions insert straight into the databases with SQL: employees, payroll rows and benefit
 * calculations into Firma, accounts into Godina. The fixture wraps those functions, brings the
 * modules up around the base class's set-up, and offers readers for the later stages. A test
 * typically stores rows, has a draft made from them, checks it with draftLines or header, posts it
 * with post, and compares balance or trialBalance. Amounts come back as text with two decimals, so
 * expectations are plain string comparisons.
 */
#pragma once
// A fresh data root with the ledger, employee records, payroll and payroll
// report modules over the central one, the demo firm's year activated, the
// posting accounts Konto1 .. Konto45 entered (account "9" followed by the
// field's number, "900001" .. "900045", all analytic accounts of the chart),
// and helpers that store payroll rows and benefit calculations.
#include <memory>
#include "contracts/ContractsSubsystem.h"
#include "hr/HrSubsystem.h"
#include "ledger/BalanceQueries.h"
#include "ledger/LedgerSubsystem.h"
#include "ledger/VoucherDrafts.h"
#include "payroll/PayrollSubsystem.h"
#include "payroll_reports/PayrollReportsSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"
#include "vouchers/PayrollDrafts.h"

// The year of the demo firm the tests activate.
inline constexpr int kVoucherTestYear = 2024;

// The account of KontoN in these tests: "9" and the number, "900001" .. "900045".
inline QString testKonto(int n) { return QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0')); }
// Konto1 .. Konto45 entered, each an analytic account of the year's chart.
inline void enterPostingAccounts(TPodaciF& p)
{
    // The accounts go in before the options that name them, so no KontoN option ever points to an
    // account missing from the chart.
    for (int n = 1; n <= 45; ++n)
        p.Godina->exec(QStringLiteral("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, :n, 'analiticki')"),
                       {{QStringLiteral("k"), testKonto(n)}, {QStringLiteral("n"), QStringLiteral("Konto %1").arg(n)}});
    // The inserts above bypass the Konta dataset, so it is refreshed to pick up the new rows
    // before the options are set.
    p.DataSet(QStringLiteral("Konta"))->refresh();
    for (int n = 1; n <= 45; ++n)
        p.SetOption(QStringLiteral("Konto%1").arg(n), testKonto(n));
}

// Name and surname are fixed, so employees differ just by code and status; the code is what
// addPayrollRow expects as its employee argument.
inline void addEmployee(db::Database& firma, const QString& code, const QString& status = QStringLiteral("stalno zaposlen"))
{
    firma.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\") values (:st, :s, 'Ana', 'Anic')"),
                 {{QStringLiteral("st"), status}, {QStringLiteral("s"), code}});
}
// A payroll row of the employee with every amount the drafts read at 0
// but those given.
inline void addPayrollRow(db::Database& firma, const QString& employee, int month, int part, const QString& st, int advanceFlag,
                   const QList<std::pair<const char*, double>>& amounts)
{
    // These columns are written as 0 rather than left out of the insert. A draft that starts to
    // read a further amount needs its column added here, or each test must pass it.
    static const char* const zero[] = {
        "ZarKorB", "ZarKorSO", "9B", "9aB", "9bB", "9cB", "9SO", "9aSO", "9bSO", "9cSO", "10B", "10SO", "11B",
        "11SO", "12B", "12SO", "14B", "14SO", "151", "152", "7a", "GOKorB", "GOKorSO", "DrzVerKorB", "DrzVerKorSO",
        "Bol30KorB", "Bol30KorSO", "POKorB", "POKorSO", "StaresinstvoB", "StaresinstvoSO", "PrekoNormeB",
        "PrekoNormeSO", "Budzet_Porez_cur", "Sopst_Porez_cur", "PIO_B", "PIO_SO", "Zdrav_B", "Zdrav_SO", "Zapo_B",
        "Zapo_SO", "DblPIO_BPosl", "DblPIO_SPosl", "DblZapo_BPosl", "DblZapo_SPosl", "131_Zdrav", "261", "Sin",
        "Samodoprinos"};
    QHash<QString, double> v;
    for (const char* z : zero)
        v.insert(QString::fromLatin1(z), 0);
    // Runs after the zeros because insert on a QHash replaces the value of an existing key: {"9B",
    // 100} turns that 0 into 100. A name outside the list becomes an additional column, so it must
    // exist in ObraunStal. If a name is given twice, the last value stays.
    for (const auto& [c, x] : amounts)
        v.insert(QString::fromLatin1(c), x);
    QStringList cols{QStringLiteral("\"Sif zaposlenog\""), QStringLiteral("\"Mesec\""), QStringLiteral("\"Godina\""),
                     QStringLiteral("\"Deo\""), QStringLiteral("\"St\""), QStringLiteral("\"StrVrsta\""),
                     QStringLiteral("\"Int1DeoAkontacija\"")};
    // Matches the column list position by position; a column added to one needs its mark at the
    // same place in the other.
    QStringList marks{QStringLiteral(":e"), QStringLiteral(":m"), QStringLiteral(":g"), QStringLiteral(":d"),
                      QStringLiteral(":st"), QStringLiteral("'Redovan obracun'"), QStringLiteral(":a")};
    db::Params p{{QStringLiteral("e"), employee}, {QStringLiteral("m"), month}, {QStringLiteral("g"), kVoucherTestYear},
                 {QStringLiteral("d"), part},     {QStringLiteral("st"), st},   {QStringLiteral("a"), advanceFlag}};
    int i = 0;
    // QHash iterates in no fixed order, so column, mark and parameter are built in the same pass.
    // Whichever column comes third gets :v2 and the value bound as v2.
    for (auto it = v.cbegin(); it != v.cend(); ++it, ++i) {
        cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral(":v%1").arg(i);
        p.insert(QStringLiteral("v%1").arg(i), it.value());
    }
    firma.exec(QStringLiteral("insert into ObraunStal (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), p);
}
// A benefit calculation with one line; returns its Record.
inline qint64 addBenefit(db::Database& firma, const QString& kind, int month, int part, const QList<std::pair<const char*, double>>& amounts)
{
    firma.exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"StrVrsta\", \"IntMesec\", \"IntDeo\", "
                                "\"IntGodina\") values (:k, :m, :d, :g)"),
                 {{QStringLiteral("k"), kind}, {QStringLiteral("m"), month}, {QStringLiteral("d"), part},
                  {QStringLiteral("g"), kVoucherTestYear}});
    // The insert does not supply Record, so the new key is read back as the highest one. This
    // holds as long as keys grow and nothing else inserts in between.
    const qint64 rec = firma.scalar(QStringLiteral("select max(\"Record\") from ObracunPrimanjaNaknadeGlavna")).toLongLong();
    QStringList cols{QStringLiteral("\"IntRecord_Glava\"")}, marks{QStringLiteral(":r")};
    db::Params p{{QStringLiteral("r"), rec}};
    int i = 0;
    // The line has exactly these ten columns. Unlike in addPayrollRow, an amount under a name not
    // listed here is silently ignored, so a misspelt name leaves 0 in the row.
    for (const char* c : {"Cur_Porodiljsko", "Cur_Bolovanje_65", "Cur_Bolovanje_100", "CurDodatak_za_minuli_rad",
                          "Porez", "PIO", "PIOPoslo", "Zdrav", "Zapo", "KorOsn"}) {
        double x = 0;
        // Wrapping both names in QLatin1String compares their text; comparing the bare pointers
        // would not. The scan does not stop at a match, so the last of repeated names counts.
        for (const auto& [n, a] : amounts)
            if (QLatin1String(n) == QLatin1String(c))
                x = a;
        cols << QStringLiteral("\"%1\"").arg(QLatin1String(c));
        marks << QStringLiteral(":v%1").arg(i);
        // The increment belongs here, after the mark has used the same i; moving it up would bind
        // values to the wrong marks.
        p.insert(QStringLiteral("v%1").arg(i++), x);
    }
    firma.exec(QStringLiteral("insert into ObracunPrimanjaNaknadeStavke (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), p);
    return rec;
}

// The member helpers share names with the free functions and hide them, hence the leading :: in
// their calls.
class VoucherTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        // Tables are declared before the base set-up and the modules are created after it, from
        // the podaci() it leaves ready. Contracts is not among the subsystems, so it gets its
        // tables but no module.
        for (shell::Subsystem* s : subsystems())
            s->declareTables();
        contracts::DeclareContractTables();   // the calculations the contract drafts read
        ShellDataTest::SetUp();
        m_modules = shell::CreateDataModules(podaci(), subsystems());
        activated();
        tem = ledger::TemDM();
        // A failed ASSERT leaves SetUp at once, and googletest then skips the test body but still
        // runs TearDown.
        ASSERT_NE(tem, nullptr);
        enterPostingAccounts(podaci());
    }
    void TearDown() override
    {
        // The modules go first, while the data they were created over still exists.
        m_modules.clear();
        ShellDataTest::TearDown();
    }
    static QString konto(int n) { return testKonto(n); }
    db::Database& godina() { return *podaci().Godina; }
    db::Database& firma() { return *podaci().Firma; }
    // Takes any query that yields one number, not just counts; a null result reads as 0.
    qint64 count(const QString& sql, const db::Params& p = {}) { return godina().scalar(sql, p).toLongLong(); }

    void addEmployee(const QString& code, const QString& status = QStringLiteral("stalno zaposlen"))
    {
        ::addEmployee(firma(), code, status);
    }
    void addPayrollRow(const QString& employee, int month, int part, const QString& st, int advanceFlag,
                       const QList<std::pair<const char*, double>>& amounts)
    {
        ::addPayrollRow(firma(), employee, month, part, st, advanceFlag, amounts);
    }
    qint64 addBenefit(const QString& kind, int month, int part, const QList<std::pair<const char*, double>>& amounts)
    {
        return ::addBenefit(firma(), kind, month, part, amounts);
    }
    // The lines of a stored draft as "konto dug pot izvor/podizvor", in order.
    QStringList draftLines(qint64 header)
    {
        // A line reads, for example, "900003 1250.50 0.00 2/5": account, debit, credit, then
        // source and subsource.
        QStringList out;
        for (const db::Row& r : godina().select(
                 QStringLiteral("select \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Sifra_izvora_finan\", "
                                "\"Sifra_podizvora_finan\" from temstavke where \"RecGla\" = :g order by \"Record\""),
                 {{QStringLiteral("g"), header}}))
            out << QStringLiteral("%1 %2 %3 %4/%5")
                       .arg(r.value(0).toString(), QString::number(r.value(1).toDouble(), 'f', 2),
                            QString::number(r.value(2).toDouble(), 'f', 2), r.value(3).toString(), r.value(4).toString());
        return out;
    }
    // The field name is spliced into the SQL because an identifier cannot be bound; the record is
    // a bound parameter.
    QVariant header(qint64 record, const char* field)
    {
        return godina().scalar(QStringLiteral("select \"%1\" from temglava where \"Record\" = :r").arg(QLatin1String(field)),
                               {{QStringLiteral("r"), record}});
    }
    // Posts the stored draft into the journal through the ledger.
    qint64 post(qint64 draft)
    {
        // The refresh lets the dataset see a draft stored since it was last read, and locate makes
        // that draft the current row for posting. EXPECT is used since ASSERT needs a function
        // returning void.
        tem->TemG->refresh();
        EXPECT_TRUE(tem->TemG->locate(QStringLiteral("Record"), draft));
        return tem->PostCurrentDraft(QDate(kYear, 3, 31));
    }
    // Debit and credit of an account on the trial balance of the year.
    std::pair<QString, QString> balance(int n)
    {
        ledger::BalanceParams p;
        p.length = 7;
        p.to = QDate(kYear, 12, 31);
        for (const ledger::BalanceRow& r : ledger::BrutBilDrelk(godina(), p))
            if (r.konto == konto(n))
                return {QString::number(r.dug.toDouble(), 'f', 2), QString::number(r.potra.toDouble(), 'f', 2)};
        // An account without a row gives two empty strings, which differs from "0.00" for one that
        // is listed with a zero side.
        return {};
    }
    // The trial balance of the year as "konto debit credit", in account order;
    // with `only`, those accounts alone.
    QStringList trialBalance(const QStringList& only = {})
    {
        ledger::BalanceParams p;
        p.length = 7;
        p.to = QDate(kYear, 12, 31);
        QStringList out;
        for (const ledger::BalanceRow& r : ledger::BrutBilDrelk(godina(), p))
            if (only.isEmpty() || only.contains(r.konto))
                out << r.konto + QLatin1Char(' ') + QString::number(r.dug.toDouble(), 'f', 2) + QLatin1Char(' ') +
                           QString::number(r.potra.toDouble(), 'f', 2);
        return out;
    }
    // Set by SetUp from the ledger's accessor once the modules exist; the fixture does not delete
    // it.
    ledger::TTemDM* tem = nullptr;

private:
    shell::SubsystemList subsystems() { return {&m_ledger, &m_hr, &m_payroll, &m_reports}; }
    ledger::LedgerSubsystem m_ledger;
    hr::HrSubsystem m_hr;
    payroll::PayrollSubsystem m_payroll;
    payroll_reports::PayrollReportsSubsystem m_reports;
    // Declared last so that, should any modules remain, they are destroyed before the subsystems
    // above.
    std::vector<std::unique_ptr<QObject>> m_modules;
};
