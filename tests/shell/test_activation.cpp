// The data root, the permanent data and the activation of a firm and year.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <iostream>
#include <optional>
#include "app/Subsystems.h"
#include "platform/db/Database.h"
#include "shell/CodeListRules.h"
#include "shell/DbShellData.h"
#include "shell/Tables.h"
#include "tests/shell/ShellDataTest.h"

// Takes the central data module over a freshly built demo root through its stages: the marker of
// the root, the permanent data, then one firm and year. A case starts either from podaci(), which
// opens the root tables, or from activated(), which goes on to the demo year, and then changes
// files, rows or options and reads the outcome from the datasets and connections. The databases
// are real files, so cases that need a small table of their own first drop the one the template
// may hold. Questions to the user are answered by replies scripted before the call that asks.
class ActivationTest : public ShellDataTest {
protected:
    // Set in the constructor because podaci() reads the list once, when it first makes the module;
    // a later change would have no effect.
    ActivationTest() { codeListOwners = app::Subsystems(); }
};

// The uses of the shell's codes that the program's subsystems declare (the
// chart of accounts, invoices, goods, the journal).
static void declareTheProgramsCodeUses(TPodaciF& p)
{
    for (shell::Subsystem* s : app::Subsystems())
        p.DeclareCodeUses(s->codeUses());
}

TEST_F(ActivationTest, ADataRootWithoutTheMarkerOpensNothing)
{
    // The marker goes before podaci() makes the module, so the root is without it from the first
    // look.
    QFile::remove(core::joinPath(root(), QStringLiteral("Rulendo3.kon")));
    TPodaciF& p = podaci();
    EXPECT_FALSE(p.DataFolderFound());
    // The refusal is a result and not an exception, and the datasets stay closed.
    EXPECT_FALSE(p.ActivatePermanentData());
    EXPECT_FALSE(p.AktFirma->active());
    EXPECT_FALSE(p.Valute->active());
}

TEST_F(ActivationTest, PermanentDataAndTheDemoYear)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    EXPECT_EQ(p.AktFirma->recordCount(), 1);
    EXPECT_EQ(p.AktGodina->fieldByName(QStringLiteral("Godina")).asInteger(), kYear);
    // The module's own list drives the check, so a dataset added to the order is covered without a
    // change here. The null test comes first because an unknown name may give no dataset.
    for (const QString& name : TPodaciF::PermanentDatasetOrder())
        EXPECT_TRUE(p.DataSet(name) && p.DataSet(name)->active()) << name.toStdString();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    // The time is printed and not compared, so a slow machine cannot fail the case.
    std::cout << "[ figure ] ActivateFirmYear: " << t.nsecsElapsed() / 1000 << " us\n";
    // The firm and the year have a connection each, and each keeps its own statements; the sum
    // covers both.
    const auto keptOfTheFirmAndYear = [&] { return p.Firma->keptStatements().count + p.Godina->keptStatements().count; };
    EXPECT_EQ(keptOfTheFirmAndYear(), 0);   // about 170 datasets opened, each once
    EXPECT_TRUE(p.DataSet(QStringLiteral("VrAnal"))->active());
    EXPECT_TRUE(p.OpcijeGod->active());
    EXPECT_EQ(p.OpcijeGod->recordCount(), 1);
    // Datasets of the other modules are found under the class name of their module, a dot and
    // their own name.
    EXPECT_TRUE(p.DataSet(QStringLiteral("TdmDorvDataModule.VrUlFakt"))->active());
    EXPECT_TRUE(p.DataSet(QStringLiteral("TOSF.Inventar"))->active());
    // a refresh's reads are made once, as the activation's: their statements are not kept
    const int before = keptOfTheFirmAndYear();
    shell::DbShellData(p).refreshAll();
    // At most as many as before: a refresh may let go of kept statements but must not add any.
    EXPECT_LE(keptOfTheFirmAndYear(), before);
    const int year = p.Godina->keptStatements().count;
    // An ordinary statement is kept again, which shows that the exception for refreshes ends with
    // them.
    p.Godina->scalar(QStringLiteral("SELECT 1"));
    EXPECT_EQ(p.Godina->keptStatements().count, year + 1);   // a statement after them is
}

TEST_F(ActivationTest, AMissingYearFolderLeavesBothDatabasesDisconnected)
{
    // Firm 1 is active at first, so the checks below also show that its connections do not stay
    // open after the failed change of firm.
    TPodaciF& p = activated();
    QDir().mkpath(core::joinPath(root(), QStringLiteral("Firma3")));
    makeYear(3, 2023);   // another year of the same firm exists
    // The firm's file exists and only the year asked for is missing. The firm is still not left
    // connected alone, and 2023 is not taken instead.
    EXPECT_FALSE(p.ActivateFirmYear(3, 2024, QStringLiteral("NK")));
    EXPECT_FALSE(p.Firma->isConnected());
    EXPECT_FALSE(p.Godina->isConnected());
    EXPECT_FALSE(p.OpcijeGod->active());
    // The firm's own file is there already and stays as it is, since QFile::copy does not
    // overwrite; only the year is new.
    makeYear(3, 2024, QStringLiteral("NK"));
    EXPECT_TRUE(p.ActivateFirmYear(3, 2024, QStringLiteral("NK")));
    // The suffix follows the year directly in the folder's name.
    EXPECT_TRUE(p.Godina->folder().endsWith(QStringLiteral("Firma3/godina2024NK")));
}

// A firm's file whose code lists break the unique code (made before it was
// declared): the firm opens and the log names the index and the shared code.
TEST_F(ActivationTest, AFirmWhoseRowsBreakAUniqueIndexOpensAndTheLogSaysWhy)
{
    {
        // A connection of its own, closed at the end of the block, spoils the file before the
        // module opens it.
        db::Database firm(QStringLiteral("Firma"), db::DatabaseKind::Firma);
        firm.setFolder(core::joinPath(root(), core::firmFolderName(1)));
        // Connecting must leave the file as it is here; the schema is to be applied later, when
        // the module connects.
        firm.setApplySchemaOnConnect(false);
        ASSERT_TRUE(firm.connect());
        // With the index in place the second of the two rows below would be refused.
        firm.exec(QStringLiteral("DROP INDEX \"Sifrarnici$Kod\""));
        for (int i = 0; i < 2; ++i)
            firm.exec(QStringLiteral("INSERT INTO Sifrarnici (Sifrarnik, Sifra, Naziv) VALUES ('Vrsta', 'DUPLI', :n)"),
                      {{QStringLiteral("n"), QStringLiteral("Naziv %1").arg(i)}});
    }
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    // An index that cannot be made is a matter for the log and not a reason to refuse the firm.
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString())) << p.ConnectProblem(p.Firma).toStdString();
    EXPECT_TRUE(p.Godina->isConnected());
    const QString log = logText();
    EXPECT_TRUE(log.contains(QLatin1String("Index 'Kod' (Sifrarnik, Sifra) of table 'Sifrarnici' was not made")))
        << log.toStdString();
    // The log gives the shared values and the number of rows that have them, enough to find the
    // rows to correct.
    EXPECT_TRUE(log.contains(QLatin1String("('Vrsta', 'DUPLI') (2 rows)"))) << log.toStdString();
}

TEST_F(ActivationTest, FirmNumbersAndDeletionWithTheYears)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    // Both tables are emptied by SQL, so the numbering below starts from nothing; the open dataset
    // learns of it from the refresh.
    p.Stalni->exec(QStringLiteral("DELETE FROM Godine"));
    p.Stalni->exec(QStringLiteral("DELETE FROM Firme"));
    p.AktFirma->refresh();
    p.AktFirma->append();
    // The number and the defaults are there right after append(), before anything is entered or
    // posted.
    EXPECT_EQ(p.AktFirma->fieldByName(QStringLiteral("Broj")).asInteger(), 1);
    EXPECT_EQ(p.AktFirma->fieldByName(QStringLiteral("Vrsta firme")).asString(), QStringLiteral("Budzetska organizacija"));
    EXPECT_TRUE(p.AktFirma->fieldByName(QStringLiteral("PDV_obveznik")).asBoolean());
    p.AktFirma->fieldByName(QStringLiteral("Naziv firme")).setValue(QStringLiteral("Dom zdravlja"));
    p.AktFirma->fieldByName(QStringLiteral("Mesto sedista")).setValue(QStringLiteral("Nis"));
    p.AktFirma->post();
    // Made up of the name and the place, joined by a comma and a space.
    EXPECT_EQ(p.AktFirma->fieldByName(QStringLiteral("KomNaz")).asString(), QStringLiteral("Dom zdravlja, Nis"));
    p.AktFirma->append();
    EXPECT_EQ(p.AktFirma->fieldByName(QStringLiteral("Broj")).asInteger(), 2);
    p.AktFirma->post();
    // Years of both firms; deleting the second firm takes only its years.
    ASSERT_TRUE(p.AktFirma->locate(QStringLiteral("Broj"), 1));
    // No firm is entered for the years: they belong to the one AktFirma stands on, which is why it
    // is placed before each group.
    for (int y : {2023, 2024}) {
        p.AktGodina->append();
        p.AktGodina->fieldByName(QStringLiteral("Godina")).setValue(y);
        p.AktGodina->post();
    }
    ASSERT_TRUE(p.AktFirma->locate(QStringLiteral("Broj"), 2));
    p.AktGodina->append();
    p.AktGodina->fieldByName(QStringLiteral("Godina")).setValue(2024);
    p.AktGodina->fieldByName(QStringLiteral("strSufix")).setValue(QStringLiteral("NK"));
    p.AktGodina->post();
    // The display text puts a space before the suffix, unlike the name of the year's folder.
    EXPECT_EQ(p.AktGodina->fieldByName(QStringLiteral("strGod_Display")).asString(), QStringLiteral("2024 NK"));
    p.AktFirma->deleteRecord();
    // 2 years of the first firm and 1 of the second make 3; the deletion takes 1 and leaves 2.
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Godine")).toInt(), 2);
    EXPECT_EQ(p.AktFirma->recordCount(), 1);
}

TEST_F(ActivationTest, ClassificationCodesOutsideTheirListsAreCleared)
{
    TPodaciF& p = activated();
    TdmDorvDataModule& d = dorv();
    // The firm's code set below is checked against this list, so the list is given a row first.
    d.OrgKlas->append();
    d.OrgKlas->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Ministarstvo"));
    d.OrgKlas->post();
    p.AktFirma->edit();
    p.AktFirma->fieldByName(QStringLiteral("Sifra_org_klas")).setValue(QStringLiteral("00001"));
    EXPECT_EQ(p.AktFirma->fieldByName(QStringLiteral("Sifra_org_klas")).asString(), QStringLiteral("00001"));
    // A code that is not in the list raises no error: the field is emptied as soon as the value is
    // set, before any post.
    p.AktFirma->fieldByName(QStringLiteral("Sifra_org_klas")).setValue(QStringLiteral("99999"));
    EXPECT_TRUE(p.AktFirma->fieldByName(QStringLiteral("Sifra_org_klas")).isNull());
    p.AktFirma->fieldByName(QStringLiteral("Sifra_funkc_klas")).setValue(QStringLiteral("001"));
    EXPECT_TRUE(p.AktFirma->fieldByName(QStringLiteral("Sifra_funkc_klas")).isNull());
    // The edit served only to set the fields; the firm's record is left as it was.
    p.AktFirma->cancel();
}

TEST_F(ActivationTest, LocatingTheDataRootThroughTheFolderBrowser)
{
    TPodaciF& p = podaci();
    // A path that leads nowhere, so it is easy to see whether a later call has changed the option.
    p.SetOption(QStringLiteral("Put do podataka"), QStringLiteral("/nema/takvog"));
    const QString other = core::joinPath(base(), QStringLiteral("prazno"));
    QDir().mkpath(other);
    // Two replies in order: the first call is given the folder without the marker, the second the
    // real root.
    ask().text(other).text(root());
    EXPECT_FALSE(p.LocateDataFolder());   // no marker: silently refused
    // A refused folder leaves the stored path alone, even though that path is no good.
    EXPECT_EQ(p.Option(QStringLiteral("Put do podataka")).toString(), QStringLiteral("/nema/takvog"));
    EXPECT_TRUE(p.LocateDataFolder());
    EXPECT_EQ(ask().asked()[0].title, QStringLiteral("Izaberite folder u kojem se nalaze baze podataka..."));
    EXPECT_EQ(p.Option(QStringLiteral("Put do podataka")).toString(), root());
    EXPECT_TRUE(QDir(core::joinPath(root(), QStringLiteral("Temp"))).exists());
    // Giving up the choice is reported like a refused folder, with false.
    ask().cancel();
    p.SetOption(QStringLiteral("Put do podataka"), QString());
    EXPECT_FALSE(p.LocateDataFolder());
}

TEST_F(ActivationTest, RootTablesAndTheTableError)
{
    TPodaciF& p = podaci();
    // The dataset is closed first, so it does not hold on to the table while that is dropped.
    p.Kompon->close();
    p.Root->exec(QStringLiteral("DROP TABLE Kompon"));
    // Closed as well, so that finding it active below proves it was opened by the call that failed
    // on Kompon.
    p.Korisnici->close();
    // The reply to the error message that the missing table brings up.
    ask().button(1);
    EXPECT_FALSE(p.OpenRootTables());
    EXPECT_TRUE(p.Korisnici->active());
    EXPECT_TRUE(p.Opcije->active());
    EXPECT_TRUE(p.PPris->active());
    EXPECT_TRUE(p.PPris1->active());
    // One message for the one table that failed; the remaining root tables are opened all the same
    // and without a word.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked()[0].text.startsWith(QStringLiteral("Error:\rTable: [Root (Kompon)] Kompon.db\r")))
        << ask().asked()[0].text.toStdString();
    // A query that fails says nothing.
    db::Query q(p.Root);
    q.setSqlText(QStringLiteral("select * from Nema"));
    EXPECT_FALSE(p.OpenDataSet(q));
}

TEST_F(ActivationTest, OptionRules)
{
    // Comes before activated(), so that the tables are opened with the option columns of the
    // subsystems.
    shell::DeclareTables(app::Subsystems());   // with the options the subsystems add
    TPodaciF& p = activated();
    // The shell alone keeps every value: the rules are the subsystems'.
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS Konta"));   // whatever the template holds
    p.Godina->exec(QStringLiteral("CREATE TABLE Konta (\"Konto\" TEXT, \"Tip konta\" TEXT)"));
    p.Godina->exec(QStringLiteral("INSERT INTO Konta VALUES ('41', 'sinteticki')"));
    // A synthetic account is kept for now; the same value in the same option is emptied further
    // down, once the rules are declared.
    p.SetOption(QStringLiteral("Konto2"), QStringLiteral("41"));
    EXPECT_EQ(p.Option(QStringLiteral("Konto2")).toString(), QStringLiteral("41"));
    for (shell::Subsystem* s : app::Subsystems())
        p.DeclareOptionRules(s->optionRules());
    // The payroll filter follows the active year.
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS obracstal"));   // whatever the template holds
    p.Godina->exec(QStringLiteral("CREATE TABLE obracstal (\"Record\" INTEGER PRIMARY KEY, \"godina\" INTEGER)"));
    // The table is never opened here: the rule only has to set its filter.
    db::Table obr(p.Godina, QStringLiteral("obracstal"));
    p.RegisterDataset(QStringLiteral("ObracStal"), &obr);
    // Two years in turn, so the filter is seen to follow a change and not just to be set once.
    p.SetOption(QStringLiteral("Tren akt god"), 2023);
    p.SetOption(QStringLiteral("Tren akt god"), 2024);
    EXPECT_EQ(obr.filter(), QStringLiteral("([godina]=2024)"));
    // The module outlives this local table, so its pointer has to be taken back before the case
    // ends.
    p.RegisterDataset(QStringLiteral("ObracStal"), nullptr);

    // Posting accounts must be analytic accounts of the chart.
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS Konta"));   // whatever the template holds
    p.SetOption(QStringLiteral("Konto1"), QStringLiteral("999"));   // no chart yet: kept
    EXPECT_EQ(p.Option(QStringLiteral("Konto1")).toString(), QStringLiteral("999"));
    p.Godina->exec(QStringLiteral("CREATE TABLE Konta (\"Konto\" TEXT, \"Tip konta\" TEXT)"));
    p.Godina->exec(QStringLiteral("INSERT INTO Konta VALUES ('4111', 'analiticki'), ('41', 'sinteticki')"));
    // 4111 is analytic and stays. 41 is synthetic and 5 is not in the chart, so both are emptied.
    // Konto44 is not bound by the rule and keeps 41, the value that Konto2 loses.
    struct Case { const char* field; const char* value; const char* kept; };
    for (const Case& c : {Case{"Konto1", "4111", "4111"}, Case{"Konto2", "41", ""}, Case{"Konto43", "5", ""},
                          Case{"Konto44", "41", "41"}}) {
        p.SetOption(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
        EXPECT_EQ(p.Option(QString::fromLatin1(c.field)).toString(), QString::fromLatin1(c.kept)) << c.field;
    }
}

TEST_F(ActivationTest, WithoutLocalSharingOtherWorkstationsStillReachTheDatabases)
{
    // The setting has to be in place before activated() connects the databases.
    shell::SetLocalShareSetting(false);
    TPodaciF& p = activated();
    // The refusal to delete a partner further down rests on these declarations, which say where
    // its code is used.
    declareTheProgramsCodeUses(p);
    // In exclusive mode SQLite keeps its file lock after the statement has ended, and no other
    // connection could get in.
    EXPECT_NE(p.Godina->scalar(QStringLiteral("PRAGMA locking_mode")).toString(), QStringLiteral("exclusive"));
    // Another workstation writes into the active year and the permanent data
    // while this one has them open, and this one sees the rows.
    for (db::Database* mine : {p.Godina, p.Stalni}) {
        // A second connection to the same file, of the same kind, stands in for the other
        // workstation.
        db::Database other(QStringLiteral("Other"), mine->kind());
        other.setFolder(mine->folder());
        ASSERT_TRUE(other.connect()) << other.lastError().toStdString();
        // Without a wait for locks, a lock held by this workstation would fail the write at once.
        other.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        EXPECT_NO_THROW(other.exec(QStringLiteral("CREATE TABLE drugi (x INTEGER)")));
        // The table is seen through the connection that was open all along, without connecting
        // again.
        EXPECT_TRUE(mine->tableExists(QStringLiteral("drugi")));
    }
    // The use checks read the active year through its own connection.
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS finstavke"));   // whatever the template holds
    // One column is enough: the use check looks for the partner's code in it.
    p.Godina->exec(QStringLiteral("CREATE TABLE finstavke (\"Sifra partnera\" TEXT)"));
    p.Godina->exec(QStringLiteral("INSERT INTO finstavke VALUES ('001')"));
    p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"SIfra Gla\", \"Sifra\", \"Naziv\", \"Kon Drzava\") "
                                  "VALUES (1, '001', 'Partner', 'Srbija')"));
    // The partner was added by SQL, so the open dataset has to read it before it can be deleted.
    p.ImeFirme->refresh();
    ask().button(1);
    // The journal line with 001 stops the deletion: the user is told why, and the operation ends
    // with Abort.
    EXPECT_THROW(p.ImeFirme->deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2054)"));
}

TEST_F(ActivationTest, FirmAndYearFoldersStayInsideTheDataRoot)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    // A year database outside the data root, reachable by a stored suffix.
    const QString outside = core::joinPath(base(), QStringLiteral("elsewhere"));
    QDir().mkpath(outside);
    // A real year database lies there, so a path that got out of the root would connect. A refusal
    // below therefore cannot come from a missing file.
    ASSERT_TRUE(QFile::copy(core::joinPath(root(), QStringLiteral("PraznaGodina"), db::Database::fileName()),
                            core::joinPath(outside, db::Database::fileName())));
    struct Case { int firm; int year; const char* suffix; bool ok; };
    // The first suffix would lead from data/Firma1/godina2024 up three folders and into elsewhere,
    // and the second tries the same with backslashes. XY holds no path at all and is still
    // refused. The last row is the plain demo year, which proves that the setup itself can be
    // activated.
    const Case cases[] = {
        {1, kYear, "/../../../elsewhere", false},
        {1, kYear, "\\..\\..\\..\\elsewhere", false},
        {1, kYear, "XY", false},
        {1, kYear, "..", false},
        {-1, kYear, "", false},
        {0, kYear, "", false},
        {1, -2024, "", false},
        {1, kYear, "", true},
    };
    for (const Case& c : cases) {
        const QString suffix = QString::fromLatin1(c.suffix);
        EXPECT_EQ(p.ActivateFirmYear(c.firm, c.year, suffix), c.ok) << c.suffix << " " << c.firm;
        // After a refusal the year has to be disconnected, not left on whatever was open before.
        EXPECT_EQ(p.Godina->isConnected(), c.ok) << c.suffix;
        // An empty path is how YearFolder refuses.
        EXPECT_EQ(p.YearFolder(c.firm, c.year, suffix).isEmpty(), !c.ok) << c.suffix;
    }
    // The folder holds the copied file alone: no attempt left a journal or another file beside it.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{db::Database::fileName()});
    // This case makes no such folder: the path is formed from the firm, the year and the suffix.
    const QString nk = p.YearFolder(1, kYear, QStringLiteral("NK"));
    EXPECT_TRUE(nk.endsWith(QStringLiteral("/Firma1/godina2024NK"))) << nk.toStdString();
    // The slash belongs to the check: without it a neighbouring folder whose name merely begins
    // like the root's would pass too.
    EXPECT_TRUE(nk.startsWith(root() + QLatin1Char('/'))) << nk.toStdString();
    // No suffix is the ordinary case and is valid, while a separator anywhere in it is not.
    EXPECT_TRUE(TPodaciF::ValidYearSuffix(QString()));
    EXPECT_FALSE(TPodaciF::ValidYearSuffix(QStringLiteral("N/")));
}
