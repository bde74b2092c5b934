/*
 * Runs payroll through its data module on database tables, where the calculation tests use plain
 * values. Test data goes in by SQL, followed by a refresh where an open dataset has to show it;
 * newRow then posts a payroll row through dm, and col and twinCol read stored columns back. The
 * helpers share the current records of the datasets, so what they read depends on the row last
 * moved to.
 */
#pragma once
// A fresh data root with the employee records and the payroll modules over the
// central one, the demo firm's year activated, and the worked month's data:
// a work place of 8 hours Monday to Friday, an employee with coefficient 10
// and 10 years of service, and the constants of April.
#include <memory>
#include "hr/HrSubsystem.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"
#include "tests/shell/ShellDataTest.h"

class PayrollTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        // Both subsystems declare their tables before the base class sets up the data root, so
        // that the root is made with them.
        m_hr.declareTables();
        m_payroll.declareTables();
        ShellDataTest::SetUp();
        TPodaciF& p = podaci();
        m_modules = shell::CreateDataModules(p, {&m_hr, &m_payroll});
        activated();
        ASSERT_TRUE(stal().active());
        // Looked up only after CreateDataModules has made the modules. If this or the check above
        // fails, SetUp stops and the test body does not run.
        dm = payroll::PayrollDM();
        ASSERT_NE(dm, nullptr);
        // Years of service come from the years map instead of the employment dates, 10 for a code
        // not in it. The map is read at each call, so a test can still change it after SetUp.
        dm->employeeOverride = [this](const QString& code, payroll::Values& e) {
            e.set(QStringLiteral("radgod"), years.value(code, 10));
        };
        // The same options as in WorkedExampleInput, so stored results can be compared with its
        // figures.
        p.SetOption(QStringLiteral("NajnizaOsnovica"), 25000.0);
        p.SetOption(QStringLiteral("NajvisaOsnovica"), 200000.0);
        p.SetOption(QStringLiteral("blnKorBrutoNeto"), true);
        p.SetOption(QStringLiteral("Naknade_prosek"), false);
        // The work place comes before the employee, whose row refers to it by the code 001.
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", "
                                    "\"Sre\", \"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\") values "
                                    "('Radna mesta', '001', 'Referent', 8, 8, 8, 8, 8, 0, 0, 1)"));
        p.DataSet(QStringLiteral("RadMesta"))->refresh();
        addEmployee(QStringLiteral("001"), 10);
        konst = addKonst(4);
    }
    void TearDown() override
    {
        // The modules were built over the data root, so they go before the base class takes it
        // down. From here on dm points to nothing valid.
        m_modules.clear();
        ShellDataTest::TearDown();
    }
    db::Database& firma() { return *podaci().Firma; }
    db::Table& stal() { return *qobject_cast<db::Table*>(podaci().DataSet(QStringLiteral("ZaposleniStal"))); }

    // Without an end date a null is stored, an employment still running. Employees differ only in
    // code, dates and coefficient, and newRow finds them by code, so give each its own.
    void addEmployee(const QString& code, double coefficient, const QDate& start = QDate(2010, 3, 1),
                     const QVariant& end = {})
    {
        firma().exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                    "\"Sifra radno mesto\", \"Pocetak radnog odnosa\", \"Kraj radnog odnosa\", "
                                    "\"OsnKoef_flt\", \"UkDod_flt\") values ('stalno zaposlen', :s, 'Ana', 'Anic', "
                                    "'0101990710011', '001', :p, :k, :c, 0)"),
                     {{QStringLiteral("s"), code}, {QStringLiteral("p"), start}, {QStringLiteral("k"), end},
                      {QStringLiteral("c"), coefficient}});
        // The insert bypassed the dataset; without the refresh newRow would not find the employee.
        stal().refresh();
    }
    // The month's constants row of the worked example; returns its Record.
    qint64 addKonst(int month, int year = kYear)
    {
        // These figures repeat WorkedExampleInput, so change both together. The code is 100 plus
        // the month, 104 for April, whatever the year.
        firma().exec(QStringLiteral(
                         "insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Mesec\", \"Godina\", "
                         "\"Cena rada za nejjedn rad\", \"NetoCenaRada\", \"DblNetoStari\", \"DblBrutoStari\", "
                         "\"DblNetoGranica\", \"DblMinNetoCas\", \"Dod minuli\", \"Porez na dohodak\", \"PIO\", "
                         "\"Zdravstvo\", \"Zaposljavanje\", \"PIO_Posl\", \"Zaposljavanje_Posl\", "
                         "\"HR_NeoporeziviIznos\", \"Korektivni faktor\", \"ProcAkontacije\", \"Bolovanje\") values "
                         "('Konstante', :n, :sif, :m, :g, 3000, 2100, 2100, 3000, 0, 0, 0.4, 10, 14, 5.15, 0.75, 10, 0, "
                         "15000, 0, 50, 65)"),
                     {{QStringLiteral("n"), 100 + month}, {QStringLiteral("sif"), QString::number(100 + month)},
                      {QStringLiteral("m"), month}, {QStringLiteral("g"), year}});
        podaci().DataSet(QStringLiteral("Konst"))->refresh();
        return dm->MonthKonstRecord(month, year);
    }
    // Changes the row whose Record is in konst, April's unless a test assigns another. A column
    // name cannot be bound as a parameter, so it is put into the statement's text.
    void konstSet(const QString& column, const QVariant& v)
    {
        firma().exec(QStringLiteral("update Sifrarnici set \"%1\" = :v where \"Record\" = :r").arg(column),
                     {{QStringLiteral("v"), v}, {QStringLiteral("r"), konst}});
    }
    // Inserts and posts the payroll row of an employee for a period, as a run does.
    void newRow(const QString& code, int month, const QDate& od, const QDate& doo, int deo, const QString& st,
                const QString& kind = QStringLiteral("Obracun zarada"))
    {
        // The code reaches the new row only through the current record of stal(), so this comes
        // before the append. A failed assertion leaves newRow but not the calling test.
        ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), code));
        db::Table& r = *dm->ObracStal;
        r.append();
        r[QStringLiteral("Mesec")].setAsInteger(month);
        r[QStringLiteral("Od")].setAsDate(od);
        r[QStringLiteral("Do")].setAsDate(doo);
        r[QStringLiteral("Deo")].setAsInteger(deo);
        r[QStringLiteral("St")].setValue(st);
        r[QStringLiteral("StrVrsta")].setValue(kind);
        // 1 when the period runs to the end of the month, as with 1 May; a first half ending on 16
        // April gets 0.
        r[QStringLiteral("Int1DeoAkontacija")].setAsInteger(doo.day() == 1 ? 1 : 0);
        dm->PostPayroll();
    }
    void aprilRow(const QString& code = QStringLiteral("001"))
    {
        newRow(code, 4, QDate(kYear, 4, 1), QDate(kYear, 5, 1), 1, QStringLiteral("1"));
    }
    // A stored column of the current payroll row, as text with two decimals at most.
    std::string col(const char* c)
    {
        return payroll::Num::fromCurrency(dm->ObracStal->fieldByName(QString::fromLatin1(c)).asCurrency())
            .round2()
            .toString()
            .toStdString();
    }
    // Reads like col, but from the current row of the old-rules table, which is not moved here.
    std::string twinCol(const char* c)
    {
        return payroll::Num::fromCurrency(dm->tblObracStalPoStarom->fieldByName(QString::fromLatin1(c)).asCurrency())
            .round2()
            .toString()
            .toStdString();
    }
    qint64 count(const QString& sql) { return firma().scalar(sql).toLongLong(); }

    // Not owned: the object belongs to m_modules.
    payroll::TPayrollDM* dm = nullptr;
    qint64 konst = 0;
    QHash<QString, int> years;

private:
    hr::HrSubsystem m_hr;
    payroll::PayrollSubsystem m_payroll;
    // Declared after the subsystems that create them, so they are destroyed first.
    std::vector<std::unique_ptr<QObject>> m_modules;
};
