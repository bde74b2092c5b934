// A workstation killed in the middle of a monthly payroll run: the test binary
// runs again as that workstation over the same data root, the test kills it
// with SIGKILL while it is among the employees and opens the firm and year
// again; no row, twin, deduction, constants copy or request of the run is left.
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include "budget_export/BudgetExportSubsystem.h"
#include "hr/HrSubsystem.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollRun.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/Subsystem.h"
#include "tests/shell/ShellDataTest.h"

namespace {

// The child process and the test share this number: the child stops once half of them, 20, are
// done, and the run repeated after the kill must report 40 rows.
constexpr int kEmployees = 40;
// Decides the role of the process: set to a data root, the binary acts as the other workstation;
// unset or empty, it runs its tests as usual.
const char* const kBaseVar = "RULENDO_KILLED_RUN_BASE";

// Used for both the killed run and the one repeated afterwards, so the second asks for exactly the
// month the first was stopped in.
payroll::RunParams aprilWhole()
{
    const payroll::PeriodProposal pr = payroll::ProposePeriod(4, 2024);
    payroll::RunParams r;
    r.month = 4;
    r.paymentDate = QDate(2024, 5, 5);
    r.start = pr.start;
    r.ends = pr.ends;
    r.chosenEnd = pr.ends.value(2);
    return r;
}

// The other workstation: opens the data root the test made, runs April and
// waits inside the run until it is killed.
int runAsAnotherWorkstation(const QString& base)
{
    ui::testing::ensureApplication();
    core::setProgramFolder(QDir(base).filePath(QStringLiteral("prog")));
    hr::HrSubsystem hr;
    payroll::PayrollSubsystem pay;
    budget_export::BudgetExportSubsystem isib;
    for (shell::Subsystem* s : std::initializer_list<shell::Subsystem*>{&hr, &pay, &isib})
        s->declareTables();
    TPodaciF p;
    TdmDorvDataModule dorv(p);
    TOSF osf(p);
    if (!p.OpenRootTables())
        return 3;
    std::vector<std::unique_ptr<QObject>> modules = shell::CreateDataModules(p, {&hr, &pay});
    if (!p.ActivatePermanentData() || !p.ActivateFirmYear(1, 2024, QString()))
        return 3;
    // A negative cache_size is in KiB, so SQLite holds about 256 KiB of pages. A transaction that
    // outgrows this spills uncommitted pages to disk before its commit, which leaves the reopening
    // something real to roll back.
    p.Firma->exec(QStringLiteral("PRAGMA cache_size=-256"));
    std::fputs("\nKILLED-RUN-START\n", stdout);
    std::fflush(stdout);
    // The progress callback runs inside the run, so blocking in it holds the run open halfway.
    // Calls with fewer than 20 employees done return at once.
    payroll::RunMonthlyPayroll(aprilWhole(), [](int done, int) {
        if (done < kEmployees / 2)
            return;
        std::fputs("\nKILLED-RUN-INSIDE\n", stdout);
        // Stdout is a pipe here and therefore buffered; without the flush the parent would not see
        // the marker while the child sleeps.
        std::fflush(stdout);
        // 1200 waits of 100 ms make 120 s, twice the parent's 60 s wait for the marker, yet the
        // child still ends by itself if the parent is gone.
        for (int i = 0; i < 1200; ++i)
            usleep(100 * 1000);
        _exit(5);   // nobody came
    });
    // Reached only if the run returns without being held in the callback. Like 2 (exception), 3
    // (data not opened) and 5 (not killed), it is a normal exit, which the test tells apart from
    // the kill.
    return 6;
}

// Global environments are set up before the first test, so the child does its run here and leaves
// through _exit without running a test. In the parent the variable is empty and SetUp returns at
// once.
class AnotherWorkstation : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString base = qEnvironmentVariable(kBaseVar);
        if (base.isEmpty())
            return;
        int rc = 2;
        try {
            rc = runAsAnotherWorkstation(base);
        } catch (const std::exception& e) {
            std::fprintf(stdout, "\nchild failed: %s\n", e.what());
        }
        // _exit does not flush stdio, so a failure message would be lost without this.
        std::fflush(stdout);
        _exit(rc);
    }
};
::testing::Environment* const g_child = ::testing::AddGlobalTestEnvironment(new AnotherWorkstation);

class KilledRun : public ShellDataTest {
protected:
    void SetUp() override
    {
        m_hr.declareTables();
        m_payroll.declareTables();
        m_isib.declareTables();
        ShellDataTest::SetUp();
        open();
        db::Database& f = *podaci().Firma;
        f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
                              "\"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\") values ('Radna mesta', '001', "
                              "'Referent', 8, 8, 8, 8, 8, 0, 0, 1)"));
        // The recursive query counts from 1 to 40, giving codes '001' to '040' with coefficients
        // 11 to 50, all on the one workplace inserted above.
        f.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
                              "insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                              "\"Sifra radno mesto\", \"Pocetak radnog odnosa\", \"OsnKoef_flt\", \"UkDod_flt\") "
                              "select 'stalno zaposlen', printf('%03d', i), 'Ana', 'Anic', '0101990710011', '001', "
                              "'2010-03-01', 10 + i, 0 from n"),
               {{QStringLiteral("n"), kEmployees}});
        f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Mesec\", \"Godina\", "
                              "\"Cena rada za nejjedn rad\", \"NetoCenaRada\", \"DblNetoStari\", \"DblBrutoStari\", "
                              "\"DblNetoGranica\", \"DblMinNetoCas\", \"Dod minuli\", \"Porez na dohodak\", \"PIO\", "
                              "\"Zdravstvo\", \"Zaposljavanje\", \"PIO_Posl\", \"Zaposljavanje_Posl\", "
                              "\"HR_NeoporeziviIznos\", \"Korektivni faktor\", \"ProcAkontacije\", \"Bolovanje\") values "
                              "('Konstante', 104, '104', 4, 2024, 3000, 2100, 2100, 3000, 0, 0, 0.4, 10, 14, 5.15, 0.75, "
                              "10, 0, 15000, 0, 50, 65)"));
    }
    void TearDown() override
    {
        close();
        ShellDataTest::TearDown();
    }
    void open()
    {
        m_modules = shell::CreateDataModules(podaci(), {&m_hr, &m_payroll});
        activated();
    }
    void close()
    {
        m_modules.clear();
        dropModules();
    }
    qint64 firmaCount(const QString& sql) { return podaci().Firma->scalar(sql).toLongLong(); }

    hr::HrSubsystem m_hr;
    payroll::PayrollSubsystem m_payroll;
    budget_export::BudgetExportSubsystem m_isib;
    // Declared after the subsystems, so the modules are destroyed before them even if close() was
    // not called.
    std::vector<std::unique_ptr<QObject>> m_modules;
};

} // namespace

TEST_F(KilledRun, ARunKilledAmongTheEmployeesLeavesNothing)
{
    // Taken before the child starts, so that constants copied by the killed run would show as a
    // difference afterwards.
    const qint64 konst = firmaCount(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Konstante'"));
    // The modules are dropped before the child works on the same data root; open() builds new ones
    // for the checks.
    close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBaseVar), base());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter has to match a test, because googletest sets up global environments only when at
    // least one is selected.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KilledRun.*")});
    ASSERT_TRUE(child.waitForStarted(60000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Ends at the marker, at the child's exit or after 60 s. Output is accumulated because a
    // single read may hold only part of the marker.
    while (!out.contains("KILLED-RUN-INSIDE") && child.state() == QProcess::Running && t.elapsed() < 60000) {
        child.waitForReadyRead(200);
        out += child.readAll();
    }
    // SIGKILL cannot be caught, so no destructor, rollback or close runs in the child.
    if (child.state() == QProcess::Running)
        ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(60000);
    out += child.readAll();
    // QProcess reports death by a signal as CrashExit. The marker is checked as well, since a
    // child killed at the timeout, before reaching the middle of the run, would also pass this
    // line.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << out.toStdString();
    ASSERT_TRUE(out.contains("KILLED-RUN-INSIDE")) << out.toStdString();
    // the killed run's rows were written but never committed
    open();
    EXPECT_EQ(podaci().Firma->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(podaci().Godina->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    for (const char* table : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"})
        EXPECT_EQ(firmaCount(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))), 0) << table;
    EXPECT_EQ(firmaCount(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Konstante'")), konst);
    EXPECT_EQ(podaci().Godina->scalar(QStringLiteral("select count(*) from XmlExportIsib")).toLongLong(), 0);
    // and the month can be run here now
    EXPECT_EQ(payroll::RunMonthlyPayroll(aprilWhole()).rows, kEmployees);
    // The completed run leaves two requests, so the zero above is not simply what every run gives.
    EXPECT_EQ(podaci().Godina->scalar(QStringLiteral("select count(*) from XmlExportIsib")).toLongLong(), 2);
}
