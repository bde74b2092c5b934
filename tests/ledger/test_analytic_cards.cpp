// The ledger cards with analytics in the running program: the account list and
// the analytics of its current account, the in-memory copy for the search by
// name, pages "43" and "44" of the report window opened from their menus, their
// searches parked and put back, and their prints read back from the preview.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include "app/Subsystems.h"
#include "ledger/CardDatasets.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/Startup.h"
#include "tests/ledger/LedgerTest.h"

using ledger::TIzvestaji1F;

namespace {

// Kinds of analytics of every source table, and lines of 2024:
//   241111  P1/100X3 D 100,00 (15.01.) and P 40,00 (20.03.); P2/100X3 P 30,00;
//           RJ1/005X3 P 10,00; F1/006X3 D 5,00; Z1/003X3 D 2,00; 11000/002X3 D 1,00;
//           X9/012X3 D 3,00 (no such fund: shown by its code); a line without analytics D 8,00
//   411111  P1/100X3 D 50,00
//   121111  D 1,00, no analytics
//   599999  (not in the chart) D 9,00;  611111  only a zero line
class AnalyticCards : public LedgerProgramTest {
protected:
    // Replaces the base SetUp instead of calling it, because the rows have to be in the databases
    // after the program has started but before the switch to the Finance module.
    void SetUp() override
    {
        startProgram();
        // A failed ASSERT inside startProgram() returns only from that function, so the failure is
        // looked up here before main is used.
        if (HasFatalFailure())
            return;
        main->show();                                    // child windows follow their activations
        fill();
        main->SwitchModule(nullptr, QStringLiteral("Finans"));
        ask().clear();
    }
    // Writes the rows by SQL, straight to the three databases, and so has to refresh the datasets
    // that are already open at the end.
    void fill()
    {
        db::Database& firma = *p().Firma;
        // Each row is code, name, Tabela and Konstante. Tabela names the source of the analytics
        // and Konstante narrows it, to a status for Zaposleni or a code list for sifrarnici;
        // projects have both empty.
        const char* kinds[][4] = {{"100X3", "Projekti", "", ""},
                                  {"005X3", "Radne jedinice", "RadJed", ""},
                                  {"006X3", "Kupci", "ImenikFirme", ""},
                                  {"003X3", "Stalno zaposleni", "Zaposleni", "stalno zaposlen"},
                                  {"002X3", "Opstine", "sifrarnici", "Opstine"},
                                  {"012X3", "Fondovi", "sifrarnicifir", "Fondovi"}};
        for (const auto& k : kinds)
            firma.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Tabela\", \"Konstante\") "
                                      "VALUES ('Vrste analitika', :s, :n, :t, :k)"),
                       {{"s", QString::fromLatin1(k[0])}, {"n", QString::fromLatin1(k[1])},
                        {"t", QString::fromLatin1(k[2])}, {"k", QString::fromLatin1(k[3])}});
        // P2 goes in before P1, so a list that shows P1 first is ordered by code and not by
        // insertion. Q1 belongs to 200X3, a kind that is not recorded, and must stay out of the
        // list of 100X3.
        for (const auto& [s, n, kind] : {std::tuple{"P2", "put", "100X3"}, {"P1", "Most", "100X3"}, {"Q1", "Drugi", "200X3"}})
            firma.exec(QStringLiteral("INSERT INTO proj (\"Sifra\", \"Naziv projekta\", \"Sif zapos.\") VALUES (:s, :n, :k)"),
                       {{"s", QString::fromLatin1(s)}, {"n", QString::fromLatin1(n)}, {"k", QString::fromLatin1(kind)}});
        firma.exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('RJ1', 'Uprava')"));
        // Z2 has another status than the Konstante of 003X3, so the list of that kind must leave
        // it out.
        firma.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Ime\", \"Ime oca\", \"Prezime\", \"Status\") VALUES "
                                  "('Z1', 'Petar', 'Marko', 'Petrovic', 'stalno zaposlen'), "
                                  "('Z2', 'Ana', 'Jovan', 'Autorka', 'autor')"));
        firma.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Fondovi', 'X1', 'Fond A')"));
        // This source and the next are in Stalni, while the projects, units, persons and funds are
        // in Firma; the names have to be found across both databases.
        p().Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\") VALUES ('F1', 'Alfa doo')"));
        p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Opstine', '11000', 'Beograd')"));

        db::Database& g = *p().Godina;
        // Account 2 gets no lines at all, so it is in the chart but not in the card's account
        // list.
        for (const auto& [k, n, t] : {std::tuple{"121111", "Materijal", "analiticki"}, {"241111", "Dobavljaci", "analiticki"},
                                      {"411111", "Plate", "analiticki"}, {"611111", "Prihodi", "analiticki"}, {"2", "Obaveze", "sinteticki"}})
            g.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, :n, :t)"),
                   {{"k", QString::fromLatin1(k)}, {"n", QString::fromLatin1(n)}, {"t", QString::fromLatin1(t)}});
        // One value fills Record and both numbers, so a printed document number of 1 or 2 also
        // tells which header a line came from.
        for (const auto& [r, d] : {std::pair{1, "2024-01-15"}, {2, "2024-03-20"}})
            g.exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Godina\") "
                                  "VALUES (:r, :d, :r, :r, 2024)"),
                   {{"r", r}, {"d", QString::fromLatin1(d)}});
        // On 241111 the lines with analytics add up to 100 + 5 + 2 + 1 + 3 = 111 debit and 40 + 30
        // + 10 = 80 credit, balance 31. The line of 8 without analytics would make the debit 119.
        line(1, "241111", 100, 0, "P1", "100X3");
        line(2, "241111", 0, 40, "P1", "100X3");
        line(1, "241111", 0, 30, "P2", "100X3");
        line(1, "241111", 0, 10, "RJ1", "005X3");
        line(1, "241111", 5, 0, "F1", "006X3");
        line(1, "241111", 2, 0, "Z1", "003X3");
        line(1, "241111", 1, 0, "11000", "002X3");
        line(1, "241111", 3, 0, "X9", "012X3");
        line(1, "241111", 8, 0, "", "");
        line(1, "411111", 50, 0, "P1", "100X3");
        line(1, "121111", 1, 0, "", "");
        line(1, "599999", 9, 0, "", "");
        // Has an analytic but no amount, which is what keeps 611111 out of the account list.
        line(1, "611111", 0, 0, "P1", "100X3");
        for (const char* n : {"VrAnal", "Proj", "Konta"})
            p().DataSet(QString::fromLatin1(n))->refresh();
    }
    // Adds one journal line under the header whose Record is recGla; the description repeats that
    // number, so "Opis 2" in a print points to the header of 20 March.
    void line(int recGla, const char* konto, double dug, double pot, const char* proj, const char* kind)
    {
        // A line without analytics holds NULL in both columns, not an empty text.
        auto orNull = [](const char* s) { return *s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        p().Godina->exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                                        "\"SifProj\", \"SifVrstaAnalitike\", \"Vrsta stavke\", \"Opis\") "
                                        "VALUES (:g, :k, :d, :p, :a, :v, 'Finansijska', :o)"),
                         {{"g", recGla}, {"k", QString::fromLatin1(konto)}, {"d", dug}, {"p", pot},
                          {"a", orNull(proj)}, {"v", orNull(kind)}, {"o", QStringLiteral("Opis %1").arg(recGla)}});
    }
    // Takes the inner widget, as open() and otherWindow() return it; the MDI area needs the
    // subwindow around it, which is its direct parent. Events are run so that the handlers of the
    // activation have finished before the caller checks anything.
    void activate(QWidget* w)
    {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        ui::testing::processEvents();
    }
    // The subwindow made by addSubWindow() becomes the parent of the widget and deletes it, so the
    // caller must not.
    QWidget* otherWindow()
    {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Druga"));
        main->mdiArea()->addSubWindow(w)->show();
        ui::testing::processEvents();
        return w;
    }
    // The rows' values as a grid reads them, without moving the cursor (a move
    // of the account list refills the analytics).
    static QStringList column(db::Dataset& ds, const char* field)
    {
        QStringList out;
        const int f = ds.fieldByName(QString::fromLatin1(field)).index();
        // recordCount() follows the filter in force, so a search shows up here as fewer rows.
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.rowValue(r, f).toString();
        return out;
    }
    // The lines of the last preview.
    QStringList previewLines()
    {
        // Goes from the newest entry back and skips other kinds of questions. A test that prints
        // several times clears the log in between, or an old preview could stand in for one that
        // never came.
        for (auto it = ask().asked().crbegin(); it != ask().asked().crend(); ++it)
            if (it->kind == ui::AskKind::Preview)
                return it->text.split(u'\n');
        // No preview gives an empty list, and checks that something is absent would then pass by
        // themselves; the tests therefore also look for text that has to be there.
        return {};
    }
    static QStringList starting(const QStringList& lines, const char* start)
    {
        // Keeps every match, so comparing the result with a one-element list also proves that the
        // line was printed just once.
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(QString::fromUtf8(start)))
                out << l;
        return out;
    }
    ledger::TKarticeDM& dm() { return *ledger::KarticeDM(); }
};

} // namespace

// Checks which accounts the list takes from the chart and how the analytics follow its current
// row.
TEST_F(AnalyticCards, TheAccountListHasTheChartsAccountsWithAmountsAndTheAnalyticsOfItsAccount)
{
    ledger::TKarticeDM& d = dm();
    // Closed and opened again so that the list is read from the rows fill() has written.
    d.IzvKarGlKnji->close();
    d.IzvKarGlKnji->open();
    // 121111 is listed although its only line has no analytics. Missing are 599999, which is not
    // in the chart, 611111 with only a zero line, and 2 with no line.
    EXPECT_EQ(column(*d.IzvKarGlKnji, "KomNaz1"),
              (QStringList{"121111 Materijal", "241111 Dobavljaci", "411111 Plate"}));
    ASSERT_TRUE(d.IzvKarGlKnji->locate(QStringLiteral("Konto"), QStringLiteral("241111")));
    // The analytics are read only after the pending events have run, here and after the other
    // moves of the account list.
    ui::testing::processEvents();
    // Every source of the kinds names its analytic; one not found shows its code.
    EXPECT_EQ(column(*d.KarAna, "opis1"),
              (QStringList{"11000 Beograd - 002X3 Opstine", "Z1 Petar  (Marko) Petrovic - 003X3 Stalno zaposleni",
                           "RJ1 Uprava - 005X3 Radne jedinice", "F1 Alfa doo - 006X3 Kupci", "X9 - 012X3 Fondovi",
                           "P1 Most - 100X3 Projekti", "P2 put - 100X3 Projekti"}));
    // The rows go by the code of the kind and then of the analytic, so 002X3 with 11000 comes
    // first and 100X3 with P1 and P2 last.
    d.KarAna->first();
    EXPECT_EQ(d.KarAna->fieldByName(QStringLiteral("Naz")).asString(), QStringLiteral("Beograd"));
    EXPECT_EQ(d.KarAna->fieldByName(QStringLiteral("Tabela")).asString(), QStringLiteral("sifrarnici"));
    EXPECT_EQ(d.KarAna->fieldByName(QStringLiteral("Filteri")).asString(), QStringLiteral("Opstine"));
    ASSERT_TRUE(d.IzvKarGlKnji->locate(QStringLiteral("Konto"), QStringLiteral("121111")));
    ui::testing::processEvents();
    // The single line of 121111 carries no analytic, and such a line makes no row here.
    EXPECT_EQ(d.KarAna->recordCount(), 0);
}

// The tag of KarAnaMem is the search mode: 1 means by name and has the copy filled on each move of
// the account list, 0 means by code and leaves it empty.
TEST_F(AnalyticCards, TheInMemoryCopyIsRefilledOnEveryMoveInNameModeAndOnlyOpenedOtherwise)
{
    ledger::TKarticeDM& d = dm();
    d.IzvKarGlKnji->close();
    d.KarAnaMem->close();
    // The mode is set before the list opens, because opening already puts it on its first account
    // and brings the copy into play.
    d.KarAnaMem->setTag(0);
    d.IzvKarGlKnji->open();
    ui::testing::processEvents();
    EXPECT_TRUE(d.KarAnaMem->active());
    EXPECT_TRUE(d.KarAna->active());
    d.IzvKarGlKnji->next();                              // 241111
    ui::testing::processEvents();
    // 241111 has seven analytics, so zero rows can only mean that the copy was not filled.
    EXPECT_EQ(d.KarAnaMem->recordCount(), 0) << "search by code: the copy is only opened";

    d.KarAnaMem->setTag(1);
    d.IzvKarGlKnji->next();                              // 411111
    ui::testing::processEvents();
    // The copy's caption is just code and name, without the kind that opis1 of KarAna appends.
    EXPECT_EQ(column(*d.KarAnaMem, "KomNaz"), QStringList{"P1 Most"});
    d.KarAnaMem->first();
    EXPECT_EQ(d.KarAnaMem->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("P1"));
    EXPECT_EQ(d.KarAnaMem->fieldByName(QStringLiteral("Naziv")).asString(), QStringLiteral("Most"));
    EXPECT_EQ(d.KarAnaMem->fieldByName(QStringLiteral("VrAnal")).asString(), QStringLiteral("100X3"));
    // A filter of the copy goes with the refill.
    d.KarAnaMem->setFilter(QStringLiteral("[Naziv] = 'zz*'"));
    // None of the names begins with zz, so if the filter survived the move the count below would
    // be 0 instead of 7.
    d.KarAnaMem->setFiltered(true);
    d.IzvKarGlKnji->prior();                             // 241111
    ui::testing::processEvents();
    EXPECT_EQ(d.KarAnaMem->recordCount(), 7);
    EXPECT_EQ(d.KarAnaMem->filter(), QString());
    // An account search that finds nothing empties it as well.
    d.IzvKarGlKnji->setFilter(QStringLiteral("[Konto] = 'x*'"));
    d.IzvKarGlKnji->setFiltered(true);
    ui::testing::processEvents();
    // With no current account there is nothing to copy, and the seven rows of 241111 must not stay
    // behind.
    EXPECT_EQ(d.KarAnaMem->recordCount(), 0);
    d.IzvKarGlKnji->setFilter(QString());
    d.KarAnaMem->setTag(0);
}

// Walks through the page's defaults, the account search, the analytics search by code and by name,
// and a second run of the menu command. The steps build on each other, since each starts from the
// texts and modes the last one left.
TEST_F(AnalyticCards, PageFortyFourOpensWithItsDefaultsAndSearchesBothLists)
{
    TIzvestaji1F* w = open("Karticeglavneknjige1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartice glavne knjige (sa analitikama)"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("44"));
    // The help number is separate from the page name: page "44" has 43.
    EXPECT_EQ(shell::HelpContext(w), 43);
    auto* c12 = w->findChild<QComboBox*>(QStringLiteral("ComboBox12"));
    auto* c14 = w->findChild<QComboBox*>(QStringLiteral("ComboBox14"));
    auto* e53 = w->findChild<QLineEdit*>(QStringLiteral("Edit53"));
    auto* e54 = w->findChild<QLineEdit*>(QStringLiteral("Edit54"));
    ASSERT_TRUE(c12 && c14 && e53 && e54);
    EXPECT_EQ(c12->currentText(), QStringLiteral("Konto"));
    EXPECT_EQ(c14->currentText(), QStringLiteral("Sifra"));
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker38"))->date(), QDate(2024, 1, 1));
    // The end day is not part of the card, so the default is tomorrow, which takes in the lines of
    // today.
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker37"))->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Edit52"))->text(), QStringLiteral("Kartica glavna knjige"));
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid35").size(), 3);

    ledger::TKarticeDM& d = dm();
    // The filter works as the text is typed, with no button: 24 leaves only 241111.
    e53->setText(QStringLiteral("24"));
    EXPECT_EQ(column(*d.IzvKarGlKnji, "Konto"), QStringList{"241111"});
    // Lets the analytics move on to 241111 before they are searched.
    ui::testing::processEvents();
    // By code: the beginning of the code, letter case as typed.
    e54->setText(QStringLiteral("P"));
    EXPECT_EQ(column(*d.KarAna, "SifProj"), (QStringList{"P1", "P2"}));
    e54->setText(QStringLiteral("p"));
    EXPECT_EQ(d.KarAna->recordCount(), 0);
    // Quotes typed by the user have to stay part of the searched text. No code begins with this
    // text, so no row is left; if the first quote ended the value, the added condition would let
    // rows through.
    e54->setText(QStringLiteral("X9' or '1'='1"));
    EXPECT_EQ(d.KarAna->recordCount(), 0);
    // Typing in the account search first clears the analytics search.
    e54->setText(QStringLiteral("P1"));
    c12->setCurrentIndex(1);                             // "Naziv": clears the account search
    EXPECT_EQ(e53->text(), QString());
    e53->setText(QStringLiteral("pla"));                 // any letter case
    EXPECT_EQ(e54->text(), QString());
    // The filter has to go together with the text, or the new account's analytics would be hidden
    // by a search no longer visible.
    EXPECT_EQ(d.KarAna->filter(), QString());
    EXPECT_EQ(column(*d.IzvKarGlKnji, "Konto"), QStringList{"411111"});
    // Brings back 241111, the account with seven analytics, for the search by name.
    e53->setText(QStringLiteral("dob"));
    ui::testing::processEvents();

    // By name: the grid shows the copy, filled at once; the search ignores case.
    e54->setText(QStringLiteral("P"));
    // The change of mode clears the text, sets the tag, points the grid's source to the copy and
    // fills it, all without a move of the account list.
    c14->setCurrentIndex(1);
    EXPECT_EQ(e54->text(), QString());
    EXPECT_EQ(d.KarAnaMem->tag(), 1);
    auto* source = w->findChild<db::DataSource*>(QStringLiteral("KarGlKnjiSaAnaS"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->dataset(), d.KarAnaMem);
    EXPECT_EQ(ui::testing::gridRows(w, "DBGrid36").size(), 7);
    // Only the name is searched and not the code in front of it: MO finds "P1 Most" in any letter
    // case.
    e54->setText(QStringLiteral("MO"));
    EXPECT_EQ(column(*d.KarAnaMem, "KomNaz"), QStringList{"P1 Most"});
    // An empty text takes the filter off and shows all seven rows again.
    e54->setText(QString());
    EXPECT_EQ(d.KarAnaMem->recordCount(), 7);
    // A star typed is a star, not a pattern.
    e54->setText(QStringLiteral("M*"));
    EXPECT_EQ(d.KarAnaMem->recordCount(), 0);
    // Back to the code: the grid shows KarAna again.
    c14->setCurrentIndex(0);
    EXPECT_EQ(d.KarAnaMem->tag(), 0);
    EXPECT_EQ(source->dataset(), d.KarAna);

    // The command again: the same window, its settings applied again.
    c14->setCurrentIndex(1);
    // The start date and the mode are moved off their defaults here, and the account search is
    // still by name with "dob", so the checks after the command can tell a real reset from values
    // never changed.
    w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker38"))->setValue(QDate(2024, 3, 1));
    run("Karticeglavneknjige1");
    EXPECT_EQ(reportWindow(), w);
    // The command must bring the open window forward, not add a second one.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(c14->currentIndex(), 0);
    EXPECT_EQ(source->dataset(), d.KarAna);
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker38"))->date(), QDate(2024, 1, 1));
    EXPECT_EQ(c12->currentIndex(), 0);
    EXPECT_EQ(e53->text(), QString()) << "the search field went back to the code: the search starts afresh";
    // All three accounts are back, so the filter of "dob" went along with its text.
    EXPECT_EQ(d.IzvKarGlKnji->recordCount(), 3);
}

// The lists belong to the data module and are shared between windows, so the page has to lift its
// filters when it loses the front and restore them when it returns.
TEST_F(AnalyticCards, SearchTextsAndTheSearchModeAreParkedWhileAnotherWindowIsActive)
{
    TIzvestaji1F* w = open("Karticeglavneknjige1");
    ASSERT_NE(w, nullptr);
    ledger::TKarticeDM& d = dm();
    auto* e53 = w->findChild<QLineEdit*>(QStringLiteral("Edit53"));
    auto* e54 = w->findChild<QLineEdit*>(QStringLiteral("Edit54"));
    w->findChild<QComboBox*>(QStringLiteral("ComboBox14"))->setCurrentIndex(1);
    // The account text goes in first, because typing there clears the analytics search.
    e53->setText(QStringLiteral("241"));
    e54->setText(QStringLiteral("al"));
    EXPECT_EQ(column(*d.KarAnaMem, "KomNaz"), QStringList{"F1 Alfa doo"});

    QWidget* other = otherWindow();
    // Deactivating the page moves both texts from the fields to Label175 and Label179, which hold
    // them until it is in front again.
    activate(other);
    EXPECT_EQ(d.KarAnaMem->tag(), 0) << "no refilling while the page is not in front";
    EXPECT_EQ(e53->text(), QString());
    EXPECT_EQ(e54->text(), QString());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label175"))->text(), QStringLiteral("241"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label179"))->text(), QStringLiteral("al"));
    // The whole account list is visible to the other window.
    EXPECT_EQ(d.IzvKarGlKnji->recordCount(), 3);
    EXPECT_EQ(d.KarAnaMem->filter(), QString());
    // Leaves the cursor on 411111, so the page can get 241111 back only by applying its search
    // again, not by finding the row where it left it.
    d.IzvKarGlKnji->last();                              // another window moves the shared list
    ui::testing::processEvents();

    activate(w);
    EXPECT_EQ(d.KarAnaMem->tag(), 1);
    // Both texts have to return, although a change of the account search clears the analytics
    // search; restoring the first must not wipe out the second.
    EXPECT_EQ(e53->text(), QStringLiteral("241"));
    EXPECT_EQ(e54->text(), QStringLiteral("al"));
    EXPECT_EQ(column(*d.IzvKarGlKnji, "Konto"), QStringList{"241111"});
    // The copy had to be filled anew for 241111 and filtered again, since 411111 was current in
    // between.
    EXPECT_EQ(column(*d.KarAnaMem, "KomNaz"), QStringList{"F1 Alfa doo"});

    // Closing takes every filter away.
    w->BitBtn6->click();
    ui::testing::processEvents();
    // The data module goes on after the window closes, so a filter or mode left set would act on
    // whoever uses the lists next.
    EXPECT_EQ(d.IzvKarGlKnji->recordCount(), 3);
    EXPECT_EQ(d.KarAnaMem->filter(), QString());
    EXPECT_EQ(d.KarAnaMem->tag(), 0);
}

// Prints the card of one analytic found by code, the same card found by name, and then the summed
// card, each time reading the amounts back from the preview.
TEST_F(AnalyticCards, TheCardOfOneAnalyticAndTheSummedCardPrintFromThePage)
{
    TIzvestaji1F* w = open("Karticeglavneknjige1");
    ASSERT_NE(w, nullptr);
    ledger::TKarticeDM& d = dm();
    auto* e53 = w->findChild<QLineEdit*>(QStringLiteral("Edit53"));
    auto* e54 = w->findChild<QLineEdit*>(QStringLiteral("Edit54"));
    auto* print = w->findChild<QPushButton*>(QStringLiteral("BitBtn47"));
    ASSERT_TRUE(e53 && e54 && print);

    // An account whose lines carry no analytics: the button does nothing.
    e53->setText(QStringLiteral("121"));
    print->click();
    // CheckBox9 chooses the summed card. It is tried as well, then switched off so that the next
    // prints are single cards.
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->setChecked(true);
    print->click();
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->setChecked(false);
    // Nothing at all was asked: neither a preview nor a message.
    EXPECT_TRUE(ask().asked().isEmpty());

    e53->setText(QStringLiteral("241"));
    e54->setText(QStringLiteral("P1"));
    // The end day is not included: the line of 20.03. falls outside.
    w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker37"))->setValue(QDate(2024, 3, 20));
    // The period now ends before 20 March, so of the two lines of P1 only the debit of 100 is
    // left.
    print->click();
    ui::testing::processEvents();
    QStringList lines = previewLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(starting(lines, "od datuma:"),
              QStringList{QStringLiteral("od datuma: | 01.01.2024 | do: | 20.03.2024 | (za analitiku: P1 Most)")});
    EXPECT_EQ(starting(lines, "za konto:"), QStringList{QStringLiteral("za konto: | 241111 Dobavljaci")});
    // After the description come debit, credit and running balance. The 50 that P1 has on 411111
    // is not included, as the card is for one account.
    EXPECT_EQ(starting(lines, "15.01.2024"), QStringList{QStringLiteral("15.01.2024 | 1 |  | Opis 1 | 100,00 | 0,00 | 100,00 | ")});
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 100,00 | 0,00 | 100,00")});
    // After the preview the analytics search is cleared, the account search stays.
    EXPECT_EQ(e54->text(), QString());
    EXPECT_EQ(d.KarAna->filter(), QString());
    EXPECT_EQ(e53->text(), QStringLiteral("241"));
    // One account is still listed, so the next print needs only a new analytics search.
    EXPECT_EQ(d.IzvKarGlKnji->recordCount(), 1);
    EXPECT_FALSE(TIzvestaji1F::PreviewPending);

    // By name, the chosen row of the copy is printed; the end day included by moving it on.
    ask().clear();
    w->findChild<QComboBox*>(QStringLiteral("ComboBox14"))->setCurrentIndex(1);
    // One day later the line of 20 March falls inside the period, and the balance goes from 100 to
    // 100 - 40 = 60.
    w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker37"))->setValue(QDate(2024, 3, 21));
    e54->setText(QStringLiteral("most"));
    print->click();
    lines = previewLines();
    EXPECT_EQ(starting(lines, "20.03.2024"), QStringList{QStringLiteral("20.03.2024 | 2 |  | Opis 2 | 0,00 | 40,00 | 60,00 | ")});
    // The totals now cover both lines: 100 debit, 40 credit, 60 balance.
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 100,00 | 40,00 | 60,00")});
    EXPECT_EQ(d.KarAnaMem->filter(), QString());

    // Summed: one line per analytic, totals of those lines (not the line without analytics).
    ask().clear();
    // The account search still holds 241, so the summed card is for 241111 and for the period up
    // to and including 20 March.
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox9"))->setChecked(true);
    print->click();
    lines = previewLines();
    EXPECT_EQ(starting(lines, "Opstine |"), QStringList{QStringLiteral("Opstine | 11000 Beograd | 1,00 | 0,00 | 1,00")});
    // The missing fund leaves only its code in the name column; its amount still counts in the
    // total.
    EXPECT_EQ(starting(lines, "Fondovi |"), QStringList{QStringLiteral("Fondovi | X9 | 3,00 | 0,00 | 3,00")});
    EXPECT_EQ(starting(lines, "Projekti |"),
              (QStringList{QStringLiteral("Projekti | P1 Most | 100,00 | 40,00 | 60,00"),
                           QStringLiteral("Projekti | P2 put | 0,00 | 30,00 | -30,00")}));
    // Debit 1 + 2 + 5 + 3 + 100 = 111, credit 10 + 40 + 30 = 80, balance 31; with the line without
    // analytics the debit would be 119.
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 111,00 | 80,00 | 31,00")});
}

// Prints the list of each kind in turn, to show that the source and the narrowing condition are
// taken from the kind's own row.
TEST_F(AnalyticCards, PageFortyThreeListsTheAnalyticsOfTheChosenKindFromItsSource)
{
    // The command is run from the Sifrarnici module, not from the Finance module chosen in SetUp;
    // run() fails on a command that is not enabled.
    main->SwitchModule(nullptr, QStringLiteral("Sifrarnici"));
    TIzvestaji1F* w = open("Popisanalitika1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ispis popisa analitika"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("43"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Edit51"))->text(), QStringLiteral("Popis analitika"));
    // The page has no field for the kind: it prints the one that is current in this shared
    // dataset.
    db::Dataset& kinds = *p().DataSet(QStringLiteral("VrAnal"));
    struct Case { const char* kind; QStringList rows; };
    const Case cases[] = {
        {"100X3", {"P1 Most", "P2 put"}},                 // projects of this kind only
        {"005X3", {"RJ1 Uprava"}},
        {"006X3", {"F1 Alfa doo"}},
        {"003X3", {"Z1 Petar  (Marko) Petrovic"}},        // persons of the kind's status
        {"002X3", {"11000 Beograd"}},
        {"012X3", {"X1 Fond A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Without this the preview of the previous kind could be read if the button printed
        // nothing.
        ask().clear();
        ASSERT_TRUE(kinds.locate(QStringLiteral("Sifra"), QString::fromLatin1(c.kind)));
        ASSERT_TRUE(ui::testing::click(w, "BitBtn46"));
        const QStringList lines = previewLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("vrsta analitike:")));
        EXPECT_FALSE(lines.filter(QStringLiteral("Analitika:")).isEmpty());
        EXPECT_TRUE(lines.filter(QStringLiteral("Skraćeni naziv:")).isEmpty());
        EXPECT_TRUE(lines.join(u'\n').contains(QString::fromLatin1(c.kind)));
        // Collects the known rows in the order they are printed. Q1 and Z2 are looked for too,
        // though no case expects them, so that a project of another kind or a person of another
        // status makes the comparison fail.
        QStringList printed;
        for (const QString& l : lines)
            for (const QString& r : c.rows + QStringList{"Q1 Drugi", "Z2 Ana"})
                if (l.contains(r))
                    printed << r;
        // The order counts as well: P1 has to come before P2.
        EXPECT_EQ(printed, c.rows);
    }
    // Proj may stay marked as filtered as long as its filter text is empty; what must not remain
    // is a condition that hides projects from others.
    EXPECT_FALSE(p().DataSet(QStringLiteral("Proj"))->filtered() && !p().DataSet(QStringLiteral("Proj"))->filter().isEmpty());
    // A kind of projects with none recorded: an empty list under its name.
    ask().clear();
    // Tabela is not given here, while fill() stored an empty text for 100X3; both have to be taken
    // as kinds of projects.
    p().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") "
                                   "VALUES ('Vrste analitika', '300X3', 'Prazna')"));
    // The row was written past the open dataset, and locate() finds it only after a refresh.
    kinds.refresh();
    ASSERT_TRUE(kinds.locate(QStringLiteral("Sifra"), QStringLiteral("300X3")));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn46"));
    // The heading proves that a preview was made, which gives the check for absent rows below its
    // meaning.
    EXPECT_TRUE(previewLines().join(u'\n').contains(QStringLiteral("300X3 Prazna")));
    // A kind with no projects must not fall back to the projects of other kinds.
    EXPECT_TRUE(previewLines().filter(QStringLiteral("Most")).isEmpty());
}
