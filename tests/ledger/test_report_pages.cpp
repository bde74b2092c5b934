// Report pages 7 and 28 in the running program: the finance menu's posting
// order and the journal window's F10, and the account report over accounts
// marked in the chart, printed from the year's journal.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include "app/Subsystems.h"
#include "ledger/windows/AccountReportPage.h"
#include "ledger/windows/FinanF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/Startup.h"
#include "tests/ledger_reports/FixtureYear.h"
#include "tests/ledger/LedgerTest.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class LedgerPages : public LedgerProgramTest {
protected:
    // Stores two balanced entries by plain SQL: posting number 1 on 1 February for 300, and number
    // 2 on 3 February for 45.50, with the texts Prvi and Drugi telling them apart in a printout.
    // The document kind goes into the Firma database, while accounts, headers and lines go into
    // the year.
    void journal()
    {
        db::Database& g = *startup->Podaci()->Godina;
        startup->Podaci()->Firma->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Dokument glavna knjige', '001', 'Izvodi')"));
        g.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES "
                              "('121111', 'Materijal', 'analiticki'), ('241111', 'Dobavljaci', 'analiticki')"));
        g.exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", "
                              "\"Sifra dokumenta\") VALUES (1, '2024-02-01', 1, 1, '001'), (2, '2024-02-03', 2, 2, '001')"));
        g.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Opis\") "
                              "VALUES (1, '121111', 300, 0, 'Prvi'), (1, '241111', 0, 300, 'Prvi'), "
                              "(2, '121111', 45.5, 0, 'Drugi'), (2, '241111', 0, 45.5, 'Drugi')"));
        // The inserts went past the dataset, so an open FinDokum would go on showing its old rows
        // without this; a closed one reads them when it opens.
        if (finDokum().active())
            finDokum().refresh();
    }
    db::Dataset& finDokum() { return *startup->Podaci()->DataSet(QStringLiteral("FinDokum")); }
    QCheckBox* box(QWidget* w, const char* name) { return w->findChild<QCheckBox*>(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(LedgerPages, F10OfTheJournalOpensPage7AndPrintsTheCurrentEntry)
{
    journal();
    run("Glavnaknjiga1");
    auto* fin = qobject_cast<TFinanF*>(main->ActiveChild());
    ASSERT_NE(fin, nullptr);
    EXPECT_EQ(shell::HelpContext(fin), 58);
    // F10 prints the current entry. Standing on entry 2 makes the absence of "Prvi" below show
    // that entry 1 stayed out.
    ASSERT_TRUE(finDokum().locate(QStringLiteral("Record"), 2));
    fin->DBGrid1->setFocus();
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // The key goes to the focused widget, as a real press would, and to the journal window itself
    // when nothing holds the focus.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : fin, &f10);
    ui::testing::processEvents();

    ledger::TIzvestaji1F* w = reportWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Nalog za kjnizenje glavne knjige"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("7"));
    EXPECT_EQ(shell::HelpContext(w), 1006);
    // F10 shows neither choice: the entry prints with its ordinal numbers.
    ASSERT_TRUE(box(w, "CheckBox14") && box(w, "CheckBox20"));
    EXPECT_TRUE(box(w, "CheckBox14")->isHidden());
    EXPECT_TRUE(box(w, "CheckBox14")->isChecked());
    EXPECT_TRUE(box(w, "CheckBox20")->isHidden());
    // The print ends up in the list of asked dialogs, with the report name as title and the cells
    // of a row joined by " | ".
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn8")));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, u("Nalog za knjiženje glavne knjige"));
    const QString text = ask().asked()[0].text;
    EXPECT_TRUE(text.contains(u("Broj knjiženja: | 2 | Datum: | 03.02.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Vrsta dokumenta: | Izvodi | Broj dokumenta: | 2")));
    EXPECT_TRUE(text.contains(u("1. | 121111")));
    EXPECT_TRUE(text.contains(u("Opis: | Drugi")));
    // Entry 2 has one line of 45.5 on each side, so both totals come out as 45,50 with the decimal
    // comma.
    EXPECT_TRUE(text.contains(u("Ukupno: | 45,50 | 45,50")));
    EXPECT_FALSE(text.contains(u("Prvi")));

    // The title edit names the report.
    auto* title = w->findChild<QLineEdit*>(QStringLiteral("Edit7Naslov"));
    ASSERT_NE(title, nullptr);
    title->setText(QStringLiteral("Nalog 2/2024"));
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn8")));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, QStringLiteral("Nalog 2/2024"));

    // An empty journal: F10 opens nothing.
    w->close();
    ui::testing::processEvents();
    // No entry has posting number 99, so the dataset is empty for the window although both entries
    // are still stored.
    finDokum().setFilter(QStringLiteral("[Broj knjizenja]=99"));
    finDokum().setFiltered(true);
    // The first subwindow is taken to be the journal; it has to be active again before its grid
    // can take the focus and the key.
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
    fin->DBGrid1->setFocus();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : fin, &again);
    ui::testing::processEvents();
    EXPECT_EQ(main->ActiveChild(), fin);
}

TEST_F(LedgerPages, TheMenuShowsTheChoicesAndTheWholeYearLeavesTheJournalAsItWas)
{
    // Nothing to print yet: a plain message.
    ledger::TIzvestaji1F* w = open("Saldakupacadobavljaca1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Nalog za kjnizenje glavne knjige"));
    EXPECT_EQ(shell::HelpContext(w), 1006);
    ASSERT_TRUE(box(w, "CheckBox14") && box(w, "CheckBox20"));
    EXPECT_FALSE(box(w, "CheckBox14")->isHidden());
    EXPECT_FALSE(box(w, "CheckBox20")->isHidden());
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn8")));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].text, u("Nema naloga za ispis."));

    // The whole year, in posting-number order, whatever filter the journal holds.
    journal();
    finDokum().setFilter(QStringLiteral("[Broj knjizenja]=2"));
    finDokum().setFiltered(true);
    const QStringList sql = qobject_cast<db::Query*>(&finDokum())->sql();
    // CheckBox20 asks for the whole year instead of the current entry; CheckBox14 off drops the
    // ordinal numbers and the Opis rows with them.
    box(w, "CheckBox20")->setChecked(true);
    box(w, "CheckBox14")->setChecked(false);
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn8")));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, u("Svi nalozi glavne knjige"));
    const QString text = ask().asked()[0].text;
    // indexOf() gives -1 for a missing text, so a first position of at least 0 and a second beyond
    // it prove that both entries are there and in order.
    const qsizetype first = text.indexOf(u("Broj knjiženja: | 1 | Datum: | 01.02.2024 | Dokument: | 1 Izvodi"));
    const qsizetype second = text.indexOf(u("Broj knjiženja: | 2 | Datum: | 03.02.2024 | Dokument: | 2 Izvodi"));
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first);
    EXPECT_FALSE(text.contains(u("Opis:")));   // without ordinal numbers
    EXPECT_EQ(qobject_cast<db::Query*>(&finDokum())->sql(), sql);
    EXPECT_EQ(finDokum().filter(), QStringLiteral("[Broj knjizenja]=2"));
    // One row shows that the filter is still in force and not merely still written down: of the
    // two entries it lets through number 2.
    EXPECT_EQ(finDokum().recordCount(), 1);
}

TEST_F(LedgerPages, TheAccountReportPrintsTheMarkedAccountsWithTheirSubAccounts)
{
    ledgertest::FillYear(*startup->Podaci()->Godina);
    ledger::TIzvestaji1F* w = open("Uporedjicanjekonta1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Genericki izvestaj glavne knjige"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("28"));
    EXPECT_EQ(shell::HelpContext(w), 1009);
    ledger::AccountReportPage* pg = ledger::Page28(*w);
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(pg->DateTimePicker33->date(), QDate(kYear, 1, 1));
    // The end day is left out of the report, so a default of tomorrow still takes in today's
    // postings.
    EXPECT_EQ(pg->DateTimePicker34->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(pg->ComboBox10->currentText(), QStringLiteral("Konto"));
    // The whole chart, refreshed by the opener, indented by the length of the code.
    const QList<QStringList> rows = ui::testing::gridRows(w, QStringLiteral("DBGrid18"));
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows[0], QStringList{QStringLiteral("1 NEFINANSIJSKA IMOVINA")});
    // The indent is two spaces for each digit after the first: 121111 has six digits and gets (6 -
    // 1) x 2 = 10, while account 1 gets none.
    EXPECT_EQ(rows[3], QStringList{QStringLiteral("          121111 Materijal")});

    // Nothing marked: message 2058.
    db::Dataset& upKon1 = *startup->Podaci()->DataSet(QStringLiteral("UpKon1"));
    pg->DBGrid18->clearSelection();
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn29")));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked()[0].title.contains(QStringLiteral("2058")));

    // The search moves to the first account that begins with the text, hiding none.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit33"), QStringLiteral("241")));
    EXPECT_EQ(upKon1[QStringLiteral("Konto")].asString(), QStringLiteral("241"));
    EXPECT_EQ(upKon1.recordCount(), 18);
    EXPECT_EQ(pg->Edit33->text(), QStringLiteral("241"));
    // Any other move clears it.
    upKon1.next();
    EXPECT_TRUE(pg->Edit33->text().isEmpty());

    // Two accounts marked: "241" and "4", over 15.03. to 30.06., its day left out.
    auto mark = [&](const QString& konto) {
        for (int r = 0; r < pg->DBGrid18->model()->rowCount(); ++r)
            if (pg->DBGrid18->model()->index(r, 0).data().toString().trimmed().startsWith(konto + u' '))
                pg->DBGrid18->selectionModel()->select(pg->DBGrid18->model()->index(r, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    mark(QStringLiteral("241"));
    mark(QStringLiteral("4"));
    EXPECT_EQ(pg->MarkedAccounts(), (QStringList{QStringLiteral("241"), QStringLiteral("4")}));
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOTS"))
        w->window()->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOTS") + "/page28.png");
    pg->DateTimePicker33->setValue(QDate(2024, 3, 15));
    pg->DateTimePicker34->setValue(QDate(2024, 6, 30));
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn29")));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, u("Generiekni izveštaj glavna knjige"));
    const QStringList lines = ask().asked()[0].text.split(u'\n');
    // Codes are padded to six digits, so 241 prints as 241000. The first and second pairs of
    // amounts add up to the third, and the last column is its difference: for 241000, 1.500,25 +
    // 200,10 = 1.700,35 and 500,25 - 1.700,35 = -1.200,10. Account 241000 carries the sums of
    // 241111 and 241112.
    const QStringList expected{
        u("241000  Obaveze prema dobavljacima | 500,25 | 1.500,25 | 0,00 | 200,10 | 500,25 | 1.700,35 | -1.200,10"),
        u("241111  Dobavljaci u zemlji | 500,25 | 0,00 | 0,00 | 200,10 | 500,25 | 200,10 | 300,15"),
        u("241112  Dobavljaci u inostranstvu | 0,00 | 1.500,25 | 0,00 | 0,00 | 0,00 | 1.500,25 | -1.500,25"),
        u("400000  Rashodi | 0,00 | 0,00 | 200,10 | 0,00 | 200,10 | 0,00 | 200,10"),
        u("410000  Rashodi za zaposlene | 0,00 | 0,00 | 200,10 | 0,00 | 200,10 | 0,00 | 200,10"),
        u("411000  Plate | 0,00 | 0,00 | 200,10 | 0,00 | 200,10 | 0,00 | 200,10"),
        u("411111  Plate po osnovu cene rada | 0,00 | 0,00 | 200,10 | 0,00 | 200,10 | 0,00 | 200,10"),
    };
    QStringList printed;
    // Account rows begin with a digit, which separates them from titles and headings. The empty
    // test comes first because at(0) is not allowed on an empty string.
    for (const QString& l : lines)
        if (!l.isEmpty() && l.at(0).isDigit())
            printed << l;
    EXPECT_EQ(printed, expected) << ask().asked()[0].text.toStdString();
    EXPECT_TRUE(ask().asked()[0].text.contains(QStringLiteral("od: 15.03.2024 do: 30.06.2024")));
    // There is no total row: 200,10 stands on 400000 and again on each of its three sub-accounts,
    // so a plain sum would count it four times.
    EXPECT_FALSE(ask().asked()[0].text.contains(QStringLiteral("Ukupno:")));
}
