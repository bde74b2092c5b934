// The finance menu's year-end commands in the running program: their checks,
// questions and closing messages.
#include <gtest/gtest.h>
#include <QAction>
#include <QMdiArea>
#include <QProgressBar>
#include "app/Subsystems.h"
#include "ledger/windows/TemeljniceF.h"
#include "ledger/VoucherDrafts.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "shell/Tables.h"
#include "tests/ledger/LedgerTest.h"
#include "shell/Program.h"

namespace {

// Runs menu commands by name against the year database and compares the dialogs recorded on the
// way. Answers are given before each run, because the command opens its dialogs while run() is
// still working; they are used up in the order given.
class YearEndCommands : public LedgerProgramTest {
protected:
    // Gives one string per recorded dialog, in the order asked: title, colon, and the text up to
    // its first carriage return, so anything after that is not compared. A dialog without a title
    // comes out starting with ": ".
    QStringList titles()
    {
        QStringList t;
        for (const auto& q : ask().asked())
            t << q.title + QStringLiteral(": ") + q.text.section(QLatin1Char('\r'), 0, 0);
        return t;
    }
};

TEST_F(YearEndCommands, AClosingChecksAsksAndReports)
{
    godina().exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\") VALUES (1, '2024-02-01')"));
    // Debit 300 against credit 250 leaves a difference of 50, which is the "Saldo: 50,00" in the
    // expected messages.
    godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") VALUES "
                                 "(1, '012111', 300, 0), (1, '121111', 0, 250)"));
    // An open window: refused.
    run("Automatskokontiranjeveleprodajnihraunapravljenjetemeljnica1");
    // The refusal below needs a window that is really open, so the test stops here if the first
    // command left none active.
    ASSERT_NE(qobject_cast<TTemeljniceF*>(main->ActiveChild()), nullptr);
    ask().button(1);
    run("Zatvaranjeklase012i31");
    main->mdiArea()->closeAllSubWindows();
    // Lets the closing finish; a window still counted as open would bring refusal 2080 again
    // instead of the question.
    ui::testing::processEvents();
    // No: nothing made.
    ask().button(ui::No);
    run("Zatvaranjeklase012i31");
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM temglava")).toInt(), 0);
    // Yes: the draft, the lock and the unbalanced amount.
    ask().button(ui::Yes).button(1);
    // Uses both answers: Yes to warning 1018, then button 1 for the message about the balance.
    run("Zatvaranjeklase012i31");
    EXPECT_TRUE(shell::CurrentProgram().yearClosed);
    EXPECT_TRUE(main->YearClosed());
    // Made already: refused.
    ask().button(1);
    // Adds only 2079, with no 1018 before it: an existing draft is found before the question is
    // put.
    run("Zatvaranjeklase012i31");
    // The whole list is compared, so a missing, extra or misplaced dialog in any of the runs fails
    // the test.
    EXPECT_EQ(titles(), (QStringList{
                            QStringLiteral("Upozorenje (kod: 2080): Pre ove operacije, morate zatvoriti sve otvorene prozore."),
                            QStringLiteral("Upozorenje (kod: 1018): Pravljenjem prednaloga za zavrsno knjizenje, blokirate "
                                           "svaki dalji unos i izmenu podataka u ovoj poslovnoj godini, osim promene ovog i "
                                           "drugih prednaloga (naloga) za zavrsno knjizenje."),
                            QStringLiteral("Upozorenje (kod: 1018): Pravljenjem prednaloga za zavrsno knjizenje, blokirate "
                                           "svaki dalji unos i izmenu podataka u ovoj poslovnoj godini, osim promene ovog i "
                                           "drugih prednaloga (naloga) za zavrsno knjizenje."),
                            QStringLiteral(": Nalog nije u ravnotezi.\nSaldo: 50,00"),
                            QStringLiteral("Greska (kod: 2079): Dokument koji zelite da napravite vec postoji."),
                        }));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM temglava")).toInt(), 1);
}

TEST_F(YearEndCommands, YearToolsRefuseWhatTheyCannotRead)
{
    ask().button(1);
    run("Otvaranjepocetnogstanja1");
    // The year prompt is recorded too, so this run adds t[1], the prompt, and t[2], the format
    // message. The run for 1999 gives t[3] and t[4] in the same way.
    ask().text(QStringLiteral("20x")).button(1);
    run("Otvaranjepocetnogstanja2");
    ask().text(QStringLiteral("1999")).button(1);
    run("Otvaranjepocetnogstanja2");
    ask().button(ui::No);
    run("Storniranjegodine1");
    const QStringList t = titles();
    // The four runs give 1 + 2 + 2 + 1 dialogs. Asserted because the indexes below would run past
    // the end of a shorter list.
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[0], QStringLiteral("Greska (kod: 2084): Program nije u mogucnosti da otvori pocetno stanje."));
    EXPECT_EQ(t[2], QStringLiteral(": Nije dobar format godine."));
    EXPECT_EQ(t[4], QStringLiteral("Greska (kod: 2084): Program nije u mogucnosti da otvori pocetno stanje."));
    EXPECT_TRUE(t[5].startsWith(QStringLiteral("Pitanje")));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM temglava")).toInt(), 0);
}

// The storno shows the progress window of the run over the main window, its
// bar following the lines copied, and hides it at the end.
TEST_F(YearEndCommands, TheStornoShowsTheProgressWindowOfTheRun)
{
    godina().exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\") VALUES (1, '2024-02-01')"));
    // Credits of 250 + 50 match the debit of 300. Account 121111 comes twice on purpose: a copy
    // summed per account would have two lines, not the three expected below.
    godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") VALUES "
                                 "(1, '012111', 300, 0), (1, '121111', 0, 250), (1, '121111', 0, 50)"));
    TPrenosAnim* w = ui::PrenosAnim();
    ASSERT_EQ(w->parentWidget(), main) << "made at start-up, owned by the main window";
    struct Seen { int value; int maximum; bool visible; QString caption; };
    QList<Seen> seen;
    // Takes a snapshot at each change of value, because the window is hidden again by the time
    // run() returns.
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
        seen.append({v, w->ProgressBar1->maximum(), w->isVisible(), w->windowTitle()});
    });
    ask().button(ui::Yes);
    run("Storniranjegodine1");
    // The window outlives this test body, while the lambda refers to the local list; a later
    // change of the bar must not reach it.
    QObject::disconnect(w->ProgressBar1, nullptr, w, nullptr);
    EXPECT_FALSE(w->isVisible());
    QList<int> values;
    for (const Seen& s : seen) {
        values << s.value;
        // The final 0 is left out of these checks; only its place in the sequence is tested,
        // below.
        if (s.value > 0) {
            EXPECT_TRUE(s.visible);
            EXPECT_EQ(s.maximum, 3);
            EXPECT_EQ(s.caption, QStringLiteral("Storniranje godine ..."));
        }
    }
    EXPECT_EQ(values, (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM temstavke")).toInt(), 3);
}

} // namespace
