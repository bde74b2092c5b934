// The payroll window worked as the payroll clerk works it: the month run from
// "Novi" (refused, stopped half-way leaving nothing), the states of the
// buttons and the closing refusal, a row corrected and recalculated with a
// deduction entered by hand, the repeats, the delete of the latest run and
// the keys of the window.
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include "shell/IsibRegister.h"
#include "payroll/windows/NovObraF.h"
#include "payroll/windows/Frame15.h"
#include "payroll/windows/ObracunF.h"
#include "payroll/PayrollRun.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/Messages.h"
#include "shell/Program.h"
#include "tests/hr/Shots.h"
#include "tests/payroll/PayrollTest.h"

using payroll::TObracunF;

namespace {

// Three employees stand behind these tests: 002 and 003 are added here to the 001 that the tests
// also look up. The window works on the data module dm of the base fixture, so it is made after
// the data and destroyed before the base tears it down.
class PayrollWindow : public PayrollTest {
protected:
    void SetUp() override
    {
        shell::RegisterIsibTables();
        PayrollTest::SetUp();
        for (const char* c : {"002", "003"})
            addEmployee(QString::fromLatin1(c), 12);
        w = std::make_unique<TObracunF>();
        w->resize(667, 720);
        w->show();
        ui::testing::processEvents();
    }
    void TearDown() override
    {
        // A test that stopped early can leave the row in edit. The edit is cancelled first, while
        // the window and its data set still exist.
        if (w && w->Rows() && w->Rows()->isEditing())
            w->Rows()->cancel();
        w.reset();
        PayrollTest::TearDown();
    }
    // "Novi" with the dialog's month and end (0 Akontacija, 1 the 16th, 2 the 1st of the next month).
    void run(int month, int end)
    {
        // The first lambda opens the dialog, the second works it while it is open. A failed ASSERT
        // inside a lambda leaves the lambda only, so the helper goes on to its own check of the
        // result.
        const bool shown = ui::testing::runModal([&] { ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn1")); },
                                                 [&](QWidget* m) {
                                                     auto* d = qobject_cast<TNovObraF*>(m);
                                                     ASSERT_NE(d, nullptr);
                                                     d->ComboBox1->setCurrentIndex(month);
                                                     // setCurrentIndex from code emits no activated
                                                     // signal, so the month's change handler is called
                                                     // directly, before the length of the second list is
                                                     // read.
                                                     d->ComboBox1Change();
                                                     // The index is capped at the last entry: end 2 in a
                                                     // list of two picks index 1, and an empty list gives
                                                     // -1, which is no choice.
                                                     d->ComboBox2->setCurrentIndex(qMin(end, d->ComboBox2->count() - 1));
                                                     d->BitBtn1->click();
                                                 });
        EXPECT_TRUE(shown);
    }
    bool enabled(const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(); }
    qint64 all(const char* table) { return count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))); }
    // The requests lie in the year's database, not in the firm's, so this count shows whether a
    // refused run left something in the second file.
    qint64 requests() { return podaci().Godina->scalar(QStringLiteral("select count(*) from XmlExportIsib")).toLongLong(); }
    bool flagsClear() const
    {
        // These members carry a command's state through the data module and must be back at rest
        // after a success as after a refusal. PayrollCorrection is left out because it outlives
        // its command.
        return !dm->PayrollRunActive && dm->RunKonstRecord == 0 && !dm->RefreshPayrollInputs &&
               !dm->RebuildPayrollDeductions && !dm->ObracStal->isEditing();
    }
    // the last question asked (an empty one when none was)
    ui::ScriptedInteraction::Asked lastAsked()
    {
        return ask().asked().isEmpty() ? ui::ScriptedInteraction::Asked{} : ask().asked().last();
    }
    std::unique_ptr<TObracunF> w;
};

} // namespace

TEST_F(PayrollWindow, NoviRunsTheMonthOnceAndTheButtonsFollowTheRow)
{
    // Button numbers of the window: BitBtn1 is Novi, BitBtn2 Izmeni, BitBtn3 Prihvati, BitBtn4
    // Obrisi, BitBtn5 Odustani. Without a run there is nothing to accept or to cancel, so 3 and 5
    // start disabled.
    EXPECT_TRUE(enabled("BitBtn1"));
    EXPECT_FALSE(enabled("BitBtn3"));
    EXPECT_FALSE(enabled("BitBtn5"));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->Frame151->BitBtn1->isEnabled());   // no deduction outside an edit
    run(4, 2);
    // One row and one twin for each of the three employees. Index 4 in the month list is month 4
    // of the stored run.
    EXPECT_EQ(all("ObraunStal"), 3);
    EXPECT_EQ(all("ObraunStalPoStarom"), 3);
    EXPECT_EQ(requests(), 2);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(flagsClear());
    // The dialog object outlives the run and is blank again, so the next Novi starts without a
    // month.
    EXPECT_EQ(NovObraF()->Edit1->text(), QStringLiteral("0"));
    EXPECT_EQ(NovObraF()->ComboBox1->currentIndex(), -1);
    // the same period again: 2082 before anything is written
    ask().button(1);
    run(4, 2);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2082)"));
    EXPECT_EQ(all("ObraunStal"), 3);
    EXPECT_EQ(requests(), 2);
    // the search: a quote is a value, the column change clears the text
    w->ComboBox1->setCurrentIndex(0);
    // No code contains a quote, so the filter finds nothing; put into a statement as text it would
    // end the literal and break the statement.
    ASSERT_TRUE(ui::testing::type(w.get(), QStringLiteral("Edit1"), QStringLiteral("00'")));
    EXPECT_EQ(stal().recordCount(), 0);
    w->ComboBox1->setCurrentIndex(2);
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(stal().recordCount(), 3);
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // The table holds three rows, but the grid follows the employee found above and shows the row
    // of 002 alone.
    EXPECT_EQ(ui::testing::gridRows(w.get(), QStringLiteral("DBGrid2")).size(), 1);
    shot(w.get(), QStringLiteral("obracun-table"));
    // a row whose twelve-month average was entered by hand is light red in every column
    firma().exec(QStringLiteral("update ObraunStal set \"Prosek3MesOK\" = 1 where \"Sif zaposlenog\" = '002'"));
    dm->ObracStal->refresh();
    const QAbstractItemModel* rows = w->DBGrid2->model();
    for (int c = 0; c < rows->columnCount(); ++c)
        EXPECT_EQ(rows->index(0, c).data(Qt::BackgroundRole).value<QColor>(), ui::colors::refused()) << c;
    // "Izmeni": the row in edit, the other buttons off, the sheet shown, the window stays open
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2"));
    EXPECT_EQ(dm->ObracStal->state(), db::DataSetState::Edit);
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    // No other operation may start on top of an open edit; leaving it goes through Prihvati or
    // Odustani, which is also why close() is refused below.
    for (const char* off : {"BitBtn1", "BitBtn2", "BitBtn4", "BitBtn6"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(enabled("BitBtn3"));
    EXPECT_TRUE(w->Frame151->BitBtn1->isEnabled());
    shot(w.get(), QStringLiteral("obracun-sheet"));
    w->Frame151->ScrollToDeductions();
    shot(w.get(), QStringLiteral("obracun-sheet-foot"));
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn5"));   // Odustani
    EXPECT_FALSE(dm->ObracStal->isEditing());
    EXPECT_TRUE(enabled("BitBtn1"));
    EXPECT_FALSE(w->Frame151->BitBtn1->isEnabled());
}

TEST_F(PayrollWindow, ARunStoppedHalfWayLeavesNothingAndNamesTheEmployee)
{
    // A run adds its copy of the constants to Sifrarnici, so the number of entries there is taken
    // before the run and must be the same after the refusal.
    const qint64 copies = count(QStringLiteral("select count(*) from Sifrarnici"));
    // The override sets radgod to 10 and throws for 003 alone, so the run fails on one employee
    // while the data of the others is in order.
    dm->employeeOverride = [](const QString& code, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), 10);
        if (code == QLatin1String("003"))
            throw db::Refused(QStringLiteral("Nema podataka o stazu."));
    };
    ask().button(1);
    run(4, 2);
    ASSERT_EQ(ask().asked().size(), 1);
    const QString told = ask().asked().at(0).text;
    EXPECT_TRUE(told.contains(QStringLiteral("003"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Nema podataka o stazu."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("nijedan obracun nije upisan"))) << told.toStdString();
    for (const char* t : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"})
        EXPECT_EQ(all(t), 0) << t;
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici")), copies);
    EXPECT_EQ(requests(), 0);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(enabled("BitBtn1"));
    EXPECT_TRUE(flagsClear());
    EXPECT_FALSE(firma().inTransaction());
}

TEST_F(PayrollWindow, ADeductionByHandOnlyWhileTheRowIsEditedAndNeverOnARowWithOrders)
{
    run(4, 2);
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    const qint64 record = dm->ObracStal->fieldByName(QStringLiteral("Record")).asInteger();
    // Column 27 is read before the deduction, so that the stored value can be compared with it
    // after the recalculation: it must fall by exactly the 1500 entered.
    const double net = dm->ObracStal->fieldByName(QStringLiteral("27")).asFloat();
    // outside an edit the data module refuses one too
    dm->ObraunStalOdb->append();
    dm->ObraunStalOdb->fieldByName(QStringLiteral("blnRucno")).setAsBoolean(true);
    dm->ObraunStalOdb->fieldByName(QStringLiteral("Opis")).setValue(QStringLiteral("Rucno"));
    dm->ObraunStalOdb->fieldByName(QStringLiteral("Iznos")).setAsFloat(100);
    // The refusal comes at post, not at append, and leaves the deduction in edit; it has to be
    // cancelled by hand.
    EXPECT_THROW(dm->ObraunStalOdb->post(), db::Refused);
    dm->ObraunStalOdb->cancel();
    EXPECT_EQ(all("ObraunStalOdb"), 0);

    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2"));   // Izmeni
    // Buttons of the frame have the prefix Frame151 in their object names, which keeps them apart
    // from the window's own BitBtn1 to BitBtn5 in a lookup by name.
    ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn1"));
    ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditOpis"), QStringLiteral("Zadruga")));
    ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditIznos"), QStringLiteral("1500")));
    // "Prihvati" of the row waits for the deduction
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn3"));
    // The order is deduction first, then row: the early click leaves both edits open, so the
    // recalculation on the second click finds the deduction stored.
    EXPECT_TRUE(dm->ObracStal->isEditing());
    EXPECT_TRUE(dm->ObraunStalOdb->isEditing());
    ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn3"));
    EXPECT_FALSE(dm->ObraunStalOdb->isEditing());
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn3"));
    EXPECT_FALSE(dm->ObracStal->isEditing());
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalOdb where \"blnRucno\" and \"Opis\" = 'Zadruga' and "
                                   "\"Iznos\" = 1500 and \"RecGla\" = %1").arg(record)),
              1);
    EXPECT_DOUBLE_EQ(firma().scalar(QStringLiteral("select \"27\" from ObraunStal where \"Record\" = %1").arg(record)).toDouble(),
                     net - 1500);
    EXPECT_TRUE(flagsClear());

    // another workstation generates the payment orders while the row is edited
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2"));
    ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn1"));
    ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditOpis"), QStringLiteral("Kasa")));
    ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditIznos"), QStringLiteral("200")));
    db::testing::OtherWorkstation other(firma());
    // The hook fires at this program's next write to the firm's database, after Izmeni found no
    // orders. Only a check made within the write itself can see them.
    other.atNextWriteOf(firma(), [](db::Database& f) { f.exec(QStringLiteral("update ObraunStal set \"virmani\" = 1")); });
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn3"));
    EXPECT_TRUE(lastAsked().text.startsWith(shell::NumberedMessageText(2066).left(30)))
        << lastAsked().text.toStdString();
    // A refused save keeps the deduction open with what was typed; nothing is stored, and one
    // Odustani then closes both edits.
    EXPECT_TRUE(dm->ObraunStalOdb->isEditing());
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalOdb where \"Opis\" = 'Kasa'")), 0);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn5"));   // Odustani: the deduction and the row
    EXPECT_FALSE(dm->ObraunStalOdb->isEditing());
    EXPECT_FALSE(dm->ObracStal->isEditing());
    // "Izmeni" of a row with orders: 2066
    dm->ObracStal->refresh();
    // With the refresh the row shows virmani = 1, so the refusal now comes at Izmeni, before any
    // edit opens.
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2"));
    EXPECT_EQ(lastAsked().title, QStringLiteral("Greska (kod: 2066)"));
    EXPECT_FALSE(dm->ObracStal->isEditing());
}

TEST_F(PayrollWindow, RepeatsRecalculateTheMarkedRowAndRefuseAFirstPartWithASecond)
{
    run(4, 0);   // the advance
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    const qint64 record = dm->ObracStal->fieldByName(QStringLiteral("Record")).asInteger();
    const qint64 copy = dm->ObracStal->fieldByName(QStringLiteral("IntRecKoeficijent")).asInteger();
    // the repeat takes a fresh constants copy and recalculates row and twin
    konstSet(QStringLiteral("Cena rada za nejjedn rad"), 3300);
    QAction* again = w->Command(QStringLiteral("Ponoviobelezeniobracun1"));
    ASSERT_NE(again, nullptr);
    again->trigger();
    // Under the same Record the row must now point to a copy of the constants other than the one
    // read before the repeat.
    EXPECT_NE(firma().scalar(QStringLiteral("select \"IntRecKoeficijent\" from ObraunStal where \"Record\" = %1").arg(record)).toLongLong(),
              copy);
    EXPECT_TRUE(flagsClear());
    // the correction repeat is hidden; it recalculates the row alone, the twin keeps its calculation
    QAction* corr = w->Command(QStringLiteral("Ponoviobelezeniobracunkorekcija1"));
    ASSERT_NE(corr, nullptr);
    EXPECT_FALSE(corr->isVisible());
    const auto twin = [&] {
        // The copy's number and the net amount are joined into one text, so one comparison covers
        // both.
        return firma().scalar(QStringLiteral("select \"IntRecKoeficijent\" || '/' || \"27\" from ObraunStalPoStarom where "
                                             "\"Sif zaposlenog\" = '001'")).toString();
    };
    const QString twinBefore = twin();
    const int asked = int(ask().asked().size());
    corr->trigger();
    EXPECT_EQ(int(ask().asked().size()), asked);
    EXPECT_EQ(twin(), twinBefore);
    EXPECT_TRUE(dm->PayrollCorrection);   // the mode stays until a command clears it
    EXPECT_FALSE(dm->ObracStal->isEditing());
    EXPECT_TRUE(flagsClear());
    // the second part: the first may no longer be repeated
    run(4, 0);
    // A month begun with an advance takes a second run as part 2, so the same call is accepted
    // here, whereas run(4, 2) made twice ends in 2082.
    EXPECT_FALSE(dm->PayrollCorrection);   // the dialog's "Prihvati" cleared it
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record));
    ask().button(1);
    again->trigger();
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(lastAsked().text,
              QString::fromUtf8("Nije dozvoljeno editovanje I dela obračuna plate, ukoliko je obračunat II deo.\n"
                                "Operacija otkazana."));
    // F12: the constants of the row; without a copy 2083
    firma().exec(QStringLiteral("update ObraunStal set \"IntRecKoeficijent\" = null where \"Record\" = %1").arg(record));
    dm->ObracStal->refresh();
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record));
    ask().button(1);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->DBGrid2->setFocus();
    QTest::keyClick(w->DBGrid2, Qt::Key_F12);
    EXPECT_EQ(lastAsked().title, QStringLiteral("Greska (kod: 2083)"));
}

TEST_F(PayrollWindow, ObrisiDeletesTheLatestRunAfterTheDialogAndTheQuestion)
{
    // With no run to delete the click returns without a dialog; an open one would block the test
    // here.
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn4"));   // no run in the year: nothing, no question
    run(4, 0);
    run(4, 0);
    ASSERT_EQ(all("ObraunStal"), 6);
    // payment orders on one row of the part refuse it before the dialog
    firma().exec(QStringLiteral("update ObraunStal set \"virmani\" = 1 where \"Deo\" = 2 and \"Sif zaposlenog\" = '003'"));
    // One row with orders is enough: the other two rows of part 2 are free, and the whole part is
    // still refused.
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn4"));
    EXPECT_EQ(lastAsked().title, QStringLiteral("Greska (kod: 2066)"));
    firma().exec(QStringLiteral("update ObraunStal set \"virmani\" = 0"));
    // the dialog shows the run; No to 1006 deletes nothing
    const auto obrisi = [&](bool accept) {
        // The dialog offers the latest run only: the month is shown but locked and the part is 2,
        // the second of the two runs. The return value tells whether a dialog appeared at all.
        return ui::testing::runModal([&] { ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn4")); }, [&](QWidget* m) {
            auto* month = m->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
            auto* part = m->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            EXPECT_EQ(month->currentIndex(), 4);
            EXPECT_FALSE(month->isEnabled());
            EXPECT_EQ(part->text(), QStringLiteral("2"));
            m->findChild<QPushButton*>(QString::fromLatin1(accept ? "BitBtn1" : "BitBtn2"))->click();
        });
    };
    ASSERT_TRUE(obrisi(false));   // Odustani in the dialog: no question
    // The answer is queued before the dialog opens, because question 1006 comes up inside the same
    // click, after the dialog is accepted.
    ask().button(ui::No);
    ASSERT_TRUE(obrisi(true));
    EXPECT_EQ(lastAsked().title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(all("ObraunStal"), 6);
    ask().button(ui::Yes);
    ASSERT_TRUE(obrisi(true));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStal where \"Deo\" = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStal where \"Deo\" = 1")), 3);
    EXPECT_EQ(requests(), 2);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(flagsClear());
}

TEST_F(PayrollWindow, AHandDeductionIsRefusedInsideItsWriteForOrdersOrAVoucherDraft)
{
    run(4, 2);
    podaci().Godina->exec(QStringLiteral("drop table if exists temglava"));
    podaci().Godina->exec(QStringLiteral("create table temglava (\"Vrsta\" text, \"Mesec\" integer, \"Deo\" integer, "
                                         "\"Godina\" integer)"));
    struct Case {
        const char* what;
        const char* firm;
        const char* year;
        int number;
    };
    // Each case changes one database and leaves the other pointer null: orders are marked in the
    // firm's file, a draft lies in the year's file, and each has its own message number.
    const Case cases[] = {
        {"payment orders", "update ObraunStal set \"virmani\" = 1", nullptr, 2066},
        {"a voucher draft", nullptr, "insert into temglava values ('Obracun zarada', 4, 1, 2024)", 2064},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
        dm->ObracStal->edit();   // keyed while the row was open
        ASSERT_TRUE(dm->ObracStal->isEditing()) << c.what;
        // The deduction is filled in before the other workstation's change, so append and edit
        // cannot have noticed it and the refusal must come from post.
        dm->ObraunStalOdb->append();
        dm->ObraunStalOdb->fieldByName(QStringLiteral("blnRucno")).setAsBoolean(true);
        dm->ObraunStalOdb->fieldByName(QStringLiteral("Opis")).setValue(QStringLiteral("Rucno"));
        dm->ObraunStalOdb->fieldByName(QStringLiteral("Iznos")).setAsFloat(100);
        // another workstation makes the orders or the draft meanwhile
        if (c.firm)
            firma().exec(QString::fromLatin1(c.firm));
        if (c.year)
            podaci().Godina->exec(QString::fromLatin1(c.year));
        try {
            dm->ObraunStalOdb->post();
            ADD_FAILURE() << c.what;
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), shell::NumberedMessageText(c.number)) << c.what;
        }
        EXPECT_EQ(all("ObraunStalOdb"), 0) << c.what;
        // The deduction is cancelled before its row, then both marks are cleared, so the next case
        // starts without orders or draft.
        dm->ObraunStalOdb->cancel();
        dm->ObracStal->cancel();
        firma().exec(QStringLiteral("update ObraunStal set \"virmani\" = 0"));
        podaci().Godina->exec(QStringLiteral("delete from temglava"));
    }
    podaci().Godina->exec(QStringLiteral("drop table temglava"));
}

TEST_F(PayrollWindow, ADraftMadeOnAnotherWorkstationAfterTheEditBeganRefusesEverySaveAndChangesNothing)
{
    run(4, 2);
    db::Database& godina = *podaci().Godina;
    godina.exec(QStringLiteral("drop table if exists temglava"));
    godina.exec(QStringLiteral("create table temglava (\"Vrsta\" text, \"Mesec\" integer, \"Deo\" integer, "
                               "\"Godina\" integer)"));
    // the payroll rows, twins, deductions and constants copies as the file holds them
    const auto stored = [&] {
        // The rows are read in the order of their first column and the values are parted by a bar,
        // so equal data gives equal text and neighbouring values such as 1, 23 and 12, 3 stay
        // different.
        QString all;
        for (const char* t : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb", "Sifrarnici"})
            for (const db::Row& r : firma().select(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(t))))
                for (const QVariant& v : r)
                    all += v.toString() + QLatin1Char('|');
        return all;
    };
    const auto trigger = [&](const char* command) {
        QAction* a = w->Command(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr);
        a->trigger();
    };
    // begin brings the window up to the last moment before a save, save makes the write under
    // test, and undo is set only where begin changed data the later cases share.
    struct Case {
        const char* what;
        std::function<void()> begin;   // up to the moment before the save
        std::function<void()> save;
        std::function<void()> undo = {};
    };
    // An empty QVariant clears the end date again; stal is refreshed because the update goes past
    // it.
    const auto setEnd = [&](const QVariant& end) {
        firma().exec(QStringLiteral("update Zaposleni set \"Kraj radnog odnosa\" = :k where \"Sifra\" = '001'"),
                     {{QStringLiteral("k"), end}});
        stal().refresh();
    };
    const Case cases[] = {
        {"the row's Prihvati", [&] { ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2")); },
         [&] { ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn3")); }},
        {"a deduction by hand",
         [&] {
             ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2"));
             ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn1"));
             ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditOpis"), QStringLiteral("Zadruga")));
             ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditIznos"), QStringLiteral("1500")));
         },
         [&] { ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn3")); }},
        {"the repeat", [] {}, [&] { trigger("Ponoviobelezeniobracun1"); }},
        {"the typed-in average", [&] { ask().text(QStringLiteral("1.234,56")); },
         [&] { trigger("Unesirucnodvanaestomesecniprosek1"); }},
        {"the second part without own sources", [&] { ask().button(ui::Yes); },
         [&] { trigger("Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1"); }},
        {"a deduction deleted by hand",
         [&] {
             ASSERT_TRUE(ui::testing::click(w.get(), "BitBtn2"));
             ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn1"));
             ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditOpis"), QStringLiteral("Kasa")));
             ASSERT_TRUE(ui::testing::type(w->Frame151, QStringLiteral("DBEditIznos"), QStringLiteral("200")));
             ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn3"));
             ASSERT_FALSE(dm->ObraunStalOdb->isEditing());
             // Scripted answers are used in order: this Yes is for question 1006, the answer
             // queued just before save is for the refusal after it.
             ask().button(ui::Yes);   // 1006
         },
         [&] { ASSERT_TRUE(ui::testing::click(w->Frame151, "Frame151BitBtn4")); }},
        {"a recalculation that leaves the row without hours",
         [&] {
             // Employment that ends on 15 March leaves no hours in April, so the recalculation
             // takes the path of a row without hours.
             setEnd(QDate(2024, 3, 15));
             ask().text(QStringLiteral("1.234,56"));
         },
         [&] { trigger("Unesirucnodvanaestomesecniprosek1"); }, [&] { setEnd(QVariant()); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
        // clear() drops the answers and questions of the case before, so lastAsked() can only be
        // from this one.
        ask().clear();
        c.begin();
        // Taken after begin, which may itself store something: the case of the deleted deduction
        // has already saved Kasa.
        const QString before = stored();
        db::testing::OtherWorkstation other(godina);
        // the draft is made there after every check made here before the write
        other.atNextWriteOf(firma(), [](db::Database& g) {
            // The draft enters the year's file at the moment the firm's file is written. The two
            // are separate databases, so the write has to look into the year's file as part of
            // itself.
            g.exec(QStringLiteral("insert into temglava values ('Obracun zarada', 4, 1, 2024)"));
        });
        ask().button(1);
        c.save();
        EXPECT_TRUE(lastAsked().text.startsWith(shell::NumberedMessageText(2064).left(40)))
            << c.what << ": " << lastAsked().text.toStdString();
        EXPECT_EQ(stored(), before) << c.what;
        if (dm->ObracStal->isEditing()) {
            EXPECT_TRUE(ui::testing::click(w.get(), "BitBtn5")) << c.what;   // Odustani: the deduction and the row
        }
        EXPECT_FALSE(dm->ObracStal->isEditing()) << c.what;
        EXPECT_FALSE(dm->ObraunStalOdb->isEditing()) << c.what;
        // No database may stay attached to the firm's connection after the refusal.
        EXPECT_TRUE(firma().attachedAliases().isEmpty()) << c.what;
        if (c.undo)
            c.undo();
        // Without this the next case would meet the draft already in begin.
        godina.exec(QStringLiteral("delete from temglava"));
    }
    godina.exec(QStringLiteral("drop table temglava"));
}

// The commands given to the window belong to its program: a second program
// (another workstation in this process) gives its windows its own, and neither
// program's window runs or enables the other's.
TEST_F(PayrollWindow, EachProgramGivesItsOwnWindowsTheirCommands)
{
    int firstRuns = 0;
    int secondRuns = 0;
    // The window was made before the command was given, so it must look the command up in its
    // program rather than keep what it found when created.
    payroll::SetObracunCommand(QStringLiteral("Excel"), [&](TObracunF&) { ++firstRuns; });
    ASSERT_NE(w->Command(QStringLiteral("Excel")), nullptr);
    EXPECT_TRUE(w->Command(QStringLiteral("Excel"))->isEnabled());
    {
        // Window and program live in this block only; other is declared after second and so
        // destroyed before it.
        shell::Program second;
        TObracunF other;
        EXPECT_FALSE(other.Command(QStringLiteral("Excel"))->isEnabled());
        payroll::SetObracunCommand(QStringLiteral("Excel"), [&](TObracunF&) { ++secondRuns; });
        EXPECT_TRUE(other.Command(QStringLiteral("Excel"))->isEnabled());
        other.Command(QStringLiteral("Excel"))->trigger();
        // The first window still runs its own command although the second program set the same
        // name later: each counter stands at 1.
        w->Command(QStringLiteral("Excel"))->trigger();
        EXPECT_EQ(firstRuns, 1);
        EXPECT_EQ(secondRuns, 1);
    }
    w->Command(QStringLiteral("Excel"))->trigger();
    EXPECT_EQ(firstRuns, 2);
    EXPECT_EQ(secondRuns, 1);
}
