// The analytic report of the journal and the open items by analytics in the running
// program: page "42" opened from the finance menu, its variants read back as text
// against figures worked out by hand, its searches, and its workbook.
//
// Hand figures (kinds: 012X3 projects, 013X3 other projects, 005X3 work units,
// 003X3 permanent staff, 001X3 authors, 002X3 municipalities, 006X3 and 007X3 partners):
//   entry 1, 10.02.2024: 423111 D 100,00 project 001 | 241111 P 100,00 project 001 (F-1)
//                        411111 D 250,50 work unit 001
//   entry 2, 05.03.2024: 423111 D 40,25 project 002 | 423111 D 10,00 project 003 (kind 013X3)
//                        411111 D 80,00 staff 001 | 241111 P 30,00 project 001 (F-2)
//                        241111 D 100,00 project 001 (F-1, balances it)
//                        423111 D 12,00 municipality 902 | 423111 D 7,00 partner P901
//                        423111 D 3,00 analytic X1 of 014X3 (a kind whose table is no list)
//                        423111 D 4,00 fund F2 of 015X3 (a shared code list other than the municipalities)
//   entry 3, 30.06.2024: 423111 D 5,00 project 002
//   entry 4, 15.07.2024: 241111 P 20,00 project 002 (F-3)
//                        411111 D 50,00 work unit 001 (R-1) | 411111 P 50,00 work unit 001
// Period 01.01.2024 .. 30.06.2024 (excluded), kind 012X3:
//   lines D 240,25 P 130,00; per analytic and account 001/241111 100/130, 001/423111 100,
//   002/423111 40,25; per account 241111 100/130, 423111 140,25.
// Open items of 012X3: F-2 (001) P 30, F-3 (002) P 20; summed 001 100/130, 002 0/20.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include "app/Subsystems.h"
#include "codelists/windows/Univer1F.h"
#include "ledger/AnalyticReport.h"
#include "ledger/windows/AnalyticReportPage.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/ledger/LedgerTest.h"
#include "tests/workbook/Support.h"

using ledger::AnalyticReportPage;
using ledger::TIzvestaji1F;

namespace {

// Each test here works on the running program: the base class starts it, fixture() fills its
// databases, open() reaches the page through the menu, and print() turns the preview into lines to
// compare. Tests that need the whole preview, such as its headings, read m_all after print().
class AnalyticReport : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves just that function, so control would come
        // back here and fixture() would run against databases that may not be open. The check
        // stops the test before that.
        if (HasFatalFailure())
            return;
        fixture();
    }
    void TearDown() override
    {
        LedgerProgramTest::TearDown();
        // OutputFolder is static and outlives the test. Tests point it at a QTemporaryDir that is
        // deleted at their end, so without this a later test would inherit a path that is gone.
        AnalyticReportPage::OutputFolder.clear();
    }

    // The result of Shared() is dereferenced without a check, so the name has to be one it knows.
    // It can return null for other names: the grid test calls Shared() itself for
    // "AnalitikeSifrarnik" and handles that case.
    db::Dataset& ds(const char* name) { return *TIzvestaji1F::Shared(QString::fromLatin1(name)); }

    // Fills three databases with plain SQL: Firma gets the kinds, projects, work units and staff,
    // Stalni the shared code lists and partners, Godina the accounts, entry headers and entry
    // lines. The expected figures in the tests are sums over these rows, so an added line or
    // changed date shifts several of them.
    void fixture()
    {
        db::Database& firma = *p().Firma;
        // The columns are code, name, Tabela and Konstante. An empty literal in the last two is
        // bound as a null QVariant, so 012X3 and 013X3 are stored with neither table nor
        // constants, which is how a kind of projects is told from the others. The kinds search
        // counts on exactly ten rows here.
        const char* kinds[][4] = {{"001X3", "Autori", "zaposleni", "autor"},
                                  {"002X3", "Opstine", "sifrarnici", "Opstine"},
                                  {"003X3", "Stalno zaposleni", "zaposleni", "stalno zaposlen"},
                                  {"005X3", "Radne jedinice", "radjed", ""},
                                  {"006X3", "Pravna lica", "imenikfirme", ""},
                                  {"007X3", "Dobavljaci", "imenikfirme", ""},
                                  {"012X3", "Projekti", "", ""},
                                  {"013X3", "Drugi projekti", "", ""},
                                  {"014X3", "Ostalo", "konta", ""},
                                  {"015X3", "Fondovi", "sifrarnici", "Fondovi"}};
        for (const auto& k : kinds)
            firma.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Tabela\", \"Konstante\") "
                                      "VALUES ('Vrste analitika', :s, :n, :t, :k)"),
                       {{"s", QString::fromLatin1(k[0])}, {"n", QString::fromLatin1(k[1])},
                        {"t", *k[2] ? QVariant(QString::fromLatin1(k[2])) : QVariant()},
                        {"k", *k[3] ? QVariant(QString::fromLatin1(k[3])) : QVariant()}});
        // The third column is the analytic kind, stored in "Sif zapos.". Three projects belong to
        // 012X3 and one to 013X3, so a list filtered by kind shows 3 or 1 of the 4. Project 004
        // has no entry lines and appears in no report; its name carries a quote for the search
        // test.
        const char* projects[][3] = {{"001", "Projekat Sever", "012X3"}, {"002", "Projekat Jug", "012X3"},
                                     {"003", "Projekat Istok", "013X3"}, {"004", "Projekat O'Neil", "012X3"}};
        for (const auto& pr : projects)
            firma.exec(QStringLiteral("INSERT INTO proj (\"Sifra\", \"Naziv projekta\", \"Sif zapos.\") VALUES (:s, :n, :k)"),
                       {{"s", QString::fromLatin1(pr[0])}, {"n", QString::fromLatin1(pr[1])}, {"k", QString::fromLatin1(pr[2])}});
        firma.exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('001', 'Uprava'), ('002', 'Ambulanta')"));
        // The status splits one table into two lists: 001 is the one permanent employee, 002 and
        // 003 are authors. Code 001 is also a project and a work unit, so a report that matched
        // lines by code alone, without the kind, would mix them up.
        firma.exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Ime\", \"Ime oca\", \"Prezime\", \"Status\") VALUES "
                                  "('001', 'Petar', 'Marko', 'Petrovic', 'stalno zaposlen'), "
                                  "('002', 'Ana', 'Ivan', 'Anic', 'autor'), ('003', 'Vera', 'Jovan', 'Vukic', 'autor')"));
        // Municipalities and funds lie in the same table and differ by "Sifrarnik" alone. That is
        // why a kind on this table also needs its constants: 002X3 names Opstine, 015X3 names
        // Fondovi.
        p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                                        "('Opstine', '901', 'Opstina Sever'), ('Opstine', '902', 'Opstina Jug'), "
                                        "('Fondovi', 'F1', 'Fond solidarnosti'), ('Fondovi', 'F2', 'Fond razvoja')"));
        p().Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\", \"Kon Grad\") VALUES "
                                        "('P901', 'Dobavljac doo', 'Srbija', 'Kljajicevo')"));
        db::Database& g = *p().Godina;
        // Each string is cut at its first space: "241111 Dobavljaci" gives the account 241111 and
        // the name Dobavljaci. The names come back in the report summed per account.
        for (const char* k : {"241111 Dobavljaci", "411111 Plate", "423111 Usluge"})
            g.exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, :n, 'analiticki')"),
                   {{"k", QString::fromLatin1(k).section(u' ', 0, 0)}, {"n", QString::fromLatin1(k).section(u' ', 1)}});
        // The dates are placed around the period the tests use. Entry 3 falls on its end day,
        // 30.06.2024, which tells an excluded end from an included one, and entry 4 lies wholly
        // behind it.
        const char* headers[][2] = {{"1", "2024-02-10"}, {"2", "2024-03-05"}, {"3", "2024-06-30"}, {"4", "2024-07-15"}};
        for (const auto& h : headers)
            g.exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                                  "VALUES (:r, :d, :r, :r, 'NAL')"),
                   {{"r", QString::fromLatin1(h[0]).toInt()}, {"d", QString::fromLatin1(h[1])}});
        // One entry line: rec is its own number, gla the "Record" of its header in finglava, from
        // which it takes its date. In the rows below just one of dug and pot is filled, and tabela
        // and filteri repeat the table and constants of the line's kind.
        struct L { int rec, gla; const char* konto; double dug, pot; const char *kind, *code, *tabela, *filteri, *vezni, *opis; };
        const L lines[] = {
            {1, 1, "423111", 100.00, 0, "012X3", "001", "", "", "", "Usluga A"},
            {2, 1, "241111", 0, 100.00, "012X3", "001", "", "", "F-1", "Racun F-1"},
            {3, 1, "411111", 250.50, 0, "005X3", "001", "radjed", "", "", "Plata RJ"},
            {4, 2, "423111", 40.25, 0, "012X3", "002", "", "", "", "Usluga B"},
            {5, 2, "423111", 10.00, 0, "013X3", "003", "", "", "", "Usluga C"},
            {6, 2, "411111", 80.00, 0, "003X3", "001", "zaposleni", "stalno zaposlen", "", "Plata"},
            {7, 2, "241111", 0, 30.00, "012X3", "001", "", "", "F-2", "Racun F-2"},
            {8, 2, "241111", 100.00, 0, "012X3", "001", "", "", "F-1", "Placanje F-1"},
            {9, 3, "423111", 5.00, 0, "012X3", "002", "", "", "", "Usluga D"},
            {10, 4, "241111", 0, 20.00, "012X3", "002", "", "", "F-3", "Racun F-3"},
            {11, 4, "411111", 50.00, 0, "005X3", "001", "radjed", "", "R-1", "Akontacija"},
            {12, 4, "411111", 0, 50.00, "005X3", "001", "radjed", "", "R-2", "Povracaj"},
            {13, 2, "423111", 12.00, 0, "002X3", "902", "sifrarnici", "Opstine", "", "Taksa"},
            {14, 2, "423111", 7.00, 0, "006X3", "P901", "imenikfirme", "", "", "Usluga partnera"},
            {15, 2, "423111", 3.00, 0, "014X3", "X1", "konta", "", "", "Ostalo"},
            {16, 2, "423111", 4.00, 0, "015X3", "F2", "sifrarnici", "Fondovi", "", "Fond"},
        };
        // Gives a null QVariant for an empty literal, so the lines of projects hold NULL in
        // "Tabela" and "Filteri", and lines without a linked document hold NULL in
        // "VezniDokument".
        auto text = [](const char* s) { return *s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        for (const L& l : lines)
            g.exec(QStringLiteral("INSERT INTO finstavke (\"Record\", \"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                                  "\"SifVrstaAnalitike\", \"SifProj\", \"Tabela\", \"Filteri\", \"VezniDokument\", \"Opis\") "
                                  "VALUES (:r, :g, :k, :d, :p, :v, :s, :t, :f, :vd, :o)"),
                   {{"r", l.rec}, {"g", l.gla}, {"k", QString::fromLatin1(l.konto)}, {"d", l.dug}, {"p", l.pot},
                    {"v", text(l.kind)}, {"s", text(l.code)}, {"t", text(l.tabela)}, {"f", text(l.filteri)},
                    {"vd", text(l.vezni)}, {"o", text(l.opis)}});
        // The rows above went in by SQL, past the shared datasets the program has in use. Without
        // a refresh these could still show their earlier content, and a locate() or recordCount()
        // in a test would miss the new rows.
        for (const char* n : {"VrAnal", "Proj", "RadJed", "ZaposleniStal", "ZaposleniAutori", "Opstina", "ImeFirme", "Konta"})
            ds(n).refresh();
    }

    // Triggers the menu action with this component name and takes the page from the child window
    // that is active afterwards. It returns a value, so it can't use ASSERT: it records a failure
    // and returns null, and the caller has to check the pointer before using it. A second call
    // opens another window and leaves the first one in place.
    AnalyticReportPage* open(const char* item)
    {
        auto* a = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(item)));
        EXPECT_NE(a, nullptr);
        if (!a)
            return nullptr;
        // A disabled QAction ignores trigger(). The window active before would then be taken for
        // the new one, so this expectation names the real cause.
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        ui::testing::processEvents();
        auto* w = qobject_cast<TIzvestaji1F*>(main->ActiveChild());
        EXPECT_NE(w, nullptr);
        return w ? w->findChild<AnalyticReportPage*>() : nullptr;
    }
    // The analytic report page with the kind chosen and the period of the fixture.
    AnalyticReportPage* report(const char* kind, int mode, bool zbirno = false)
    {
        AnalyticReportPage* page = open("Analitickiizvestaj1");
        if (!page)
            return nullptr;
        // The kind is chosen by moving the shared VrAnal dataset to its row; the page follows that
        // current row. Tests use the same way to switch the kind while the page is open.
        EXPECT_TRUE(ds("VrAnal").locate(QStringLiteral("Sifra"), QString::fromLatin1(kind)));
        page->ComboBox13->setCurrentIndex(mode);
        // Variant 2, summed per account, goes with a checked "Zbirno". Adding mode == 2 keeps a
        // call that leaves zbirno at false from trying to clear the box under that variant.
        page->CheckBox7->setChecked(zbirno || mode == 2);
        page->DateTimePicker44->setValue(QDate(2024, 1, 1));
        page->DateTimePicker43->setValue(QDate(2024, 6, 30));
        return page;
    }
    // Prints and returns the preview's lines from the column headings to "Ukupno:".
    QStringList print(AnalyticReportPage* page)
    {
        // The preview arrives as one more message in the list kept by ask(). Counting before the
        // click shows that this click produced exactly one; otherwise the text of an earlier print
        // could be compared by mistake.
        const int before = int(ask().asked().size());
        page->BitBtn45->click();
        ui::testing::processEvents();
        EXPECT_EQ(int(ask().asked().size()), before + 1);
        if (ask().asked().size() <= before)
            return {};
        m_all = ask().asked().last().text.split(u'\n');
        QStringList body;
        bool in = false;
        for (const QString& l : m_all) {
            // A heading line switches collecting on and is itself left out, also when it comes
            // again on a later page. Footer and page number lines are skipped too, which means
            // that no fixture text may contain "Strana" or "Duguje:", or its row would vanish from
            // the result.
            if (l.contains(QStringLiteral("Duguje:")))
                in = true;
            else if (in && !l.startsWith(QStringLiteral("Podnožje")) && !l.contains(QStringLiteral("Strana")))
                body << l;
            // The check comes after the line was added, so the total row is the last element of
            // the result. A report without rows gives a list with just that row.
            if (l.startsWith(QStringLiteral("Ukupno:")))
                break;
        }
        return body;
    }
    // The whole text of the last preview, split into lines, with the title and headings that
    // print() leaves out of its result. It is replaced by the next print and keeps the old text if
    // that one shows nothing.
    QStringList m_all;
};

TEST_F(AnalyticReport, OpenersSetThePeriodTitleLabelAndHelp)
{
    AnalyticReportPage* a = open("Analitickiizvestaj1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->window.ActivePage(), "42");
    EXPECT_FALSE(a->Panel12->isHidden());
    // The period starts out from 1 January of the test year to today. Tests that compare figures
    // therefore set both dates themselves, as report() does.
    EXPECT_EQ(a->DateTimePicker44->date(), QDate(kYear, 1, 1));
    EXPECT_EQ(a->DateTimePicker43->date(), QDate::currentDate());
    EXPECT_EQ(a->Edit50->text(), QStringLiteral("Analiticki izveštaj"));
    EXPECT_EQ(a->ComboBox13->currentIndex(), 0);
    EXPECT_EQ(a->window.property("helpContext").toInt(), 35);
    AnalyticReportPage* o = open("Popisotvorenihstavki1");
    ASSERT_TRUE(o);
    // The two menu items open separate windows, so the first page is still there and keeps its own
    // caption and its visible panel.
    EXPECT_NE(&o->window, &a->window);
    EXPECT_TRUE(o->Panel12->isHidden());
    EXPECT_EQ(o->Edit50->text(), QStringLiteral("Popis otvorenih stavki"));
    EXPECT_EQ(o->Label164->text(), QStringLiteral("Izveštaj: Popis otvorenih stavki"));
    // "Excel" writes nothing under the open-items caption.
    QTemporaryDir out;
    AnalyticReportPage::OutputFolder = out.path();
    // The folder exists and is empty, so a workbook written by this click would show up in the
    // listing below, even if LastWorkbook had not been set.
    o->Button1->click();
    EXPECT_TRUE(o->LastWorkbook.isEmpty());
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(AnalyticReport, TheLineReportOfAllAnalyticsOfAKind)
{
    AnalyticReportPage* page = report("012X3", 0);
    ASSERT_TRUE(page);
    // The last column is the line's own debit less credit, not a running balance: the second line
    // gives 0 - 100 = -100,00 whatever stands above it. The total adds up 100 + 40,25 + 100 =
    // 240,25 debit and 100 + 30 = 130 credit, which leaves 110,25.
    EXPECT_EQ(print(page), (QStringList{
                               "10.02.2024 | 423111 | A | 001 Projekat Sever | Usluga A | 100,00 | 0,00 | 100,00",
                               "10.02.2024 | 241111 | A | 001 Projekat Sever | Racun F-1 | 0,00 | 100,00 | -100,00",
                               "05.03.2024 | 423111 | A | 002 Projekat Jug | Usluga B | 40,25 | 0,00 | 40,25",
                               "05.03.2024 | 241111 | A | 001 Projekat Sever | Racun F-2 | 0,00 | 30,00 | -30,00",
                               "05.03.2024 | 241111 | A | 001 Projekat Sever | Placanje F-1 | 100,00 | 0,00 | 100,00",
                               "Ukupno: | 240,25 | 130,00 | 110,25",
                           }));
    const QString all = m_all.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Vrsta analitike: | Projekti")));
    EXPECT_FALSE(all.contains(QStringLiteral("Analitika:")));
    EXPECT_TRUE(all.contains(QStringLiteral("za period od 01.01.2024 do 30.06.2024")));
    EXPECT_TRUE(all.contains(QStringLiteral("Datum: | Konto: | Opis: | Duguje: | Potražuje: | Saldo:")));
    // The end day is excluded; the next day includes it.
    page->DateTimePicker43->setValue(QDate(2024, 7, 1));
    EXPECT_EQ(print(page).filter(QStringLiteral("Ukupno:")), QStringList{"Ukupno: | 245,25 | 130,00 | 115,25"});
    // Other sources: the kind's lines only, named from their lists.
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("005X3"));
    // Work unit 001 also has 50,00 on both sides in entry 4, but that is dated 15.07., so one line
    // of 250,50 remains. Its code equals that of a project; the name Uprava shows that the right
    // list was asked.
    EXPECT_EQ(print(page), (QStringList{"10.02.2024 | 411111 | A | 001 Uprava | Plata RJ | 250,50 | 0,00 | 250,50",
                                        "Ukupno: | 250,50 | 0,00 | 250,50"}));
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("003X3"));
    // The two spaces between the first name and the father's name are part of the expected text.
    // The rows of AnalIzvAutori1 are expected with a single space in nazProj, so the two forms are
    // not interchangeable.
    EXPECT_EQ(print(page), (QStringList{"05.03.2024 | 411111 | A | 001 Petar  (Marko) Petrovic | Plata | 80,00 | 0,00 | 80,00",
                                        "Ukupno: | 80,00 | 0,00 | 80,00"}));
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("002X3"));
    EXPECT_EQ(print(page), (QStringList{"05.03.2024 | 423111 | A | 902 Opstina Jug | Taksa | 12,00 | 0,00 | 12,00",
                                        "Ukupno: | 12,00 | 0,00 | 12,00"}));
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("006X3"));
    EXPECT_EQ(print(page), (QStringList{"05.03.2024 | 423111 | A | P901 Dobavljac doo | Usluga partnera | 7,00 | 0,00 | 7,00",
                                        "Ukupno: | 7,00 | 0,00 | 7,00"}));
    // A kind whose table is no list: its own lines, the analytic by its code.
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("014X3"));
    EXPECT_EQ(print(page), (QStringList{"05.03.2024 | 423111 | A | X1 | Ostalo | 3,00 | 0,00 | 3,00",
                                        "Ukupno: | 3,00 | 0,00 | 3,00"}));
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("015X3"));
    // This kind shares its table with the municipalities, so the name "Fond razvoja" can be found
    // only if the kind's constant, Fondovi, picks the code list.
    EXPECT_EQ(print(page), (QStringList{"05.03.2024 | 423111 | A | F2 Fond razvoja | Fond | 4,00 | 0,00 | 4,00",
                                        "Ukupno: | 4,00 | 0,00 | 4,00"}));
    // A kind without lines: the headings and a zero total.
    ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("001X3"));
    EXPECT_EQ(print(page), QStringList{"Ukupno: | 0,00 | 0,00 | 0,00"});
}

TEST_F(AnalyticReport, OneAnalyticAndTheSummedVariants)
{
    AnalyticReportPage* page = report("012X3", 1);
    ASSERT_TRUE(page);
    // Under variant 1 the chosen analytic is the current row of the value grid's dataset. Locating
    // a row there does what a click in the grid would do.
    ASSERT_TRUE(page->ValueSource->dataset()->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    EXPECT_EQ(print(page), (QStringList{"05.03.2024 | 423111 | A | 002 Projekat Jug | Usluga B | 40,25 | 0,00 | 40,25",
                                        "Ukupno: | 40,25 | 0,00 | 40,25"}));
    EXPECT_TRUE(m_all.join(u'\n').contains(QStringLiteral("Analitika: | 002 Projekat Jug")));
    // Summed, one analytic: its lines per account.
    page->CheckBox7->setChecked(true);
    EXPECT_EQ(print(page), (QStringList{"002 Projekat Jug | 423111 | 40,25 | 0,00 | 40,25", "Ukupno: | 40,25 | 0,00 | 40,25"}));
    // Summed, all analytics of the kind: one row per analytic and account.
    page->ComboBox13->setCurrentIndex(0);
    EXPECT_EQ(print(page), (QStringList{"001 Projekat Sever | 241111 | 100,00 | 130,00 | -30,00",
                                        "001 Projekat Sever | 423111 | 100,00 | 0,00 | 100,00",
                                        "002 Projekat Jug | 423111 | 40,25 | 0,00 | 40,25",
                                        "Ukupno: | 240,25 | 130,00 | 110,25"}));
    EXPECT_TRUE(m_all.join(u'\n').contains(QStringLiteral("Analitika | Konto: | Duguje: | Potražuje: | Saldo:")));
    // Summed per account; "Zbirno" stays checked under that variant.
    page->CheckBox7->setChecked(false);
    page->ComboBox13->setCurrentIndex(2);
    EXPECT_TRUE(page->CheckBox7->isChecked());
    // click() toggles the box and fires its handlers as a user would; setChecked() would not send
    // the clicked signal. The box has to end up checked again.
    page->CheckBox7->click();
    EXPECT_TRUE(page->CheckBox7->isChecked());
    // Account 423111 joins both projects of the kind: 100 of 001 and 40,25 of 002 make 140,25. The
    // 10,00 of project 003 belongs to 013X3 and stays out.
    EXPECT_EQ(print(page), (QStringList{"241111 Dobavljaci | 100,00 | 130,00 | -30,00", "423111 Usluge | 140,25 | 0,00 | 140,25",
                                        "Ukupno: | 240,25 | 130,00 | 110,25"}));
    EXPECT_TRUE(m_all.join(u'\n').contains(QStringLiteral("Konto | Duguje: | Potražuje: | Saldo:")));
    EXPECT_FALSE(m_all.join(u'\n').contains(QStringLiteral("Analitika:")));
    // Another variant clears it again.
    page->ComboBox13->setCurrentIndex(0);
    // The click toggles, so the box can end unchecked only if it was still checked before. Leaving
    // variant 2 therefore doesn't clear the box; it just lets the user do so again.
    page->CheckBox7->click();
    EXPECT_FALSE(page->CheckBox7->isChecked());
}

// The sums per analytic at the lines' rates: 001 D 200 P 130 and 002 D 40,25
// of the fixture (no rate: at 1), and in the period lines at a rate: 002 D 10 × 117,1234,
// 002 P 3 × 0,5, 003 of the other kind at a rate (not summed); the persons' kind by
// its table and constants.
TEST_F(AnalyticReport, TheSumsPerAnalyticAtTheLinesRates)
{
    db::Database& g = *p().Godina;
    g.exec(QStringLiteral("INSERT INTO finstavke (\"Record\", \"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", "
                          "\"Kurs\", \"SifVrstaAnalitike\", \"SifProj\", \"Tabela\", \"Filteri\") VALUES "
                          "(21, 2, '423111', 10, 0, 117.1234, '012X3', '002', NULL, NULL), "
                          "(22, 3, '241111', 0, 3, 0.5, '012X3', '002', NULL, NULL), "
                          "(23, 2, '423111', 9, 0, 2, '013X3', '003', NULL, NULL), "
                          "(24, 2, '423111', 20, 0, 1, '001X3', '002', 'zaposleni', 'autor'), "
                          "(25, 2, '423111', 5, 0, 1, '001X3', '002', 'zaposleni', 'autor')"));
    // The members are code, name, table and constants. With the last two empty, as here, the names
    // come from the projects; the authors' kind below fills them and gets its names from the staff
    // table.
    const ledger::AnalyticKind projects{QStringLiteral("012X3"), QStringLiteral("Projekti"), {}, {}};
    QList<ledger::AnalIzvAutori1Row> rows = ledger::AnalIzvAutori1(g, projects, QDate(2024, 1, 1), QDate(2024, 6, 30));
    // Stops the test if the number of rows is wrong, because the lines below index rows[0] and
    // rows[1] directly. The rows are expected in order of the analytic's code.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].sifproj, QStringLiteral("001"));
    EXPECT_EQ(rows[0].dug, core::Currency::fromRaw(2000000));
    EXPECT_EQ(rows[0].potrazivanje, core::Currency::fromRaw(1300000));
    EXPECT_EQ(rows[0].komNaz, QStringLiteral("001 Projekat Sever"));
    EXPECT_EQ(rows[0].opis1, rows[0].komNaz);
    // 40,25 + 1171,234; the line of 30.06. is past the period.
    EXPECT_EQ(rows[1].dug, core::Currency::fromRaw(12114840));
    EXPECT_EQ(rows[1].potrazivanje, core::Currency());
    // The whole year takes the credit at half.
    rows = ledger::AnalIzvAutori1(g, projects, QDate(), QDate());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].dug, core::Currency::fromRaw(12164840));
    EXPECT_EQ(rows[1].potrazivanje, core::Currency::fromRaw(215000));

    const ledger::AnalyticKind authors{QStringLiteral("001X3"), QStringLiteral("Autori"), QStringLiteral("zaposleni"),
                                       QStringLiteral("autor")};
    rows = ledger::AnalIzvAutori1(g, authors, QDate(), QDate());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].dug, core::Currency::fromRaw(250000));
    EXPECT_EQ(rows[0].tabela, QStringLiteral("zaposleni"));
    EXPECT_EQ(rows[0].filteri, QStringLiteral("autor"));
    EXPECT_TRUE(rows[0].komNaz.contains(QStringLiteral("Anic"))) << rows[0].komNaz.toStdString();
    EXPECT_TRUE(rows[0].nazProj.endsWith(QStringLiteral("Ana (Ivan) Anic"))) << rows[0].nazProj.toStdString();
    // A kind without lines: nothing.
    EXPECT_TRUE(ledger::AnalIzvAutori1(g, {QStringLiteral("099X3"), {}, {}, {}}, QDate(), QDate()).isEmpty());
}

TEST_F(AnalyticReport, OpenItemsByAnalyticsIgnoreThePeriod)
{
    // The page keeps the dates its opener gave it; the test sets none, since the result must not
    // depend on them.
    AnalyticReportPage* page = open("Popisotvorenihstavki1");
    ASSERT_TRUE(page);
    ASSERT_TRUE(ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("012X3")));
    // F-1 balances and is left out; F-3 is dated after the page's dates.
    EXPECT_EQ(print(page), (QStringList{"001 Projekat Sever | 241111 | F-2 | 0,00 | 30,00 | -30,00",
                                        "002 Projekat Jug | 241111 | F-3 | 0,00 | 20,00 | -20,00",
                                        "Ukupno: | 0,00 | 50,00 | -50,00"}));
    EXPECT_TRUE(m_all.join(u'\n').contains(QStringLiteral("Analitika | Konto: | Vezni dokument | Duguje:")));
    // One analytic.
    page->ComboBox13->setCurrentIndex(1);
    ASSERT_TRUE(page->ValueSource->dataset()->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // F-2 belongs to project 001, so it drops out and the total falls from 50,00 to the 20,00 of
    // F-3.
    EXPECT_EQ(print(page), (QStringList{"002 Projekat Jug | 241111 | F-3 | 0,00 | 20,00 | -20,00",
                                        "Ukupno: | 0,00 | 20,00 | -20,00"}));
    EXPECT_TRUE(m_all.join(u'\n').contains(QStringLiteral("Analitika: | 002 Projekat Jug")));
    // Summed: every analytic of the kind that does not balance, whatever analytic is chosen.
    page->CheckBox7->setChecked(true);
    // The summed row of 001 shows 100,00 / 130,00 where the list of items shows 0,00 / 30,00: here
    // the balanced F-1 goes into both sides. The balance, -30,00, is the same either way. Variant
    // 1 with 002 is still set, yet 001 is listed as well.
    EXPECT_EQ(print(page), (QStringList{"001 Projekat Sever | 100,00 | 130,00 | -30,00", "002 Projekat Jug | 0,00 | 20,00 | -20,00",
                                        "Ukupno: | 100,00 | 150,00 | -50,00"}));
    // Work unit 001: two open items that balance in total, so no summed row.
    ASSERT_TRUE(ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("005X3")));
    EXPECT_EQ(print(page), QStringList{"Ukupno: | 0,00 | 0,00 | 0,00"});
    page->CheckBox7->setChecked(false);
    page->ComboBox13->setCurrentIndex(0);
    // Unsummed, each document is judged by itself, so both are open although the total row ends at
    // 0,00.
    EXPECT_EQ(print(page), (QStringList{"001 Uprava | 411111 | R-1 | 50,00 | 0,00 | 50,00",
                                        "001 Uprava | 411111 | R-2 | 0,00 | 50,00 | -50,00", "Ukupno: | 50,00 | 50,00 | 0,00"}));
}

TEST_F(AnalyticReport, TheValueGridAndItsSearchFollowTheKind)
{
    AnalyticReportPage* page = open("Analitickiizvestaj1");
    ASSERT_TRUE(page);
    // One round of the loop below: choose the kind, check which list and search fields the page
    // offers, type a text, and compare the codes of the rows that are left.
    struct Case {
        const char* kind;          // the kind chosen
        const char* dataset;       // the list the grid shows and the search filters
        QStringList items;         // the search fields offered
        int item;                  // the one chosen
        const char* text;          // typed
        QStringList codes;         // the rows left
    };
    // A search matches the start of the field in any letter case: "AMB" finds Ambulanta. It works
    // on top of the kind's own filter, so "projekat" leaves 001, 002 and 004 but not 003 of 013X3,
    // and 013X3 with no text typed still shows just 003.
    const Case cases[] = {
        {"001X3", "ZaposleniAutori", {"Sifra", "Ime", "Prezime"}, 2, "vu", {"003"}},
        {"002X3", "Opstina", {"Sifra", "Naziv"}, 1, "opstina j", {"902"}},
        {"003X3", "ZaposleniStal", {"Sifra", "Ime", "Prezime"}, 1, "pe", {"001"}},
        {"005X3", "RadJed", {"Sifra", "Naziv"}, 1, "AMB", {"002"}},
        {"006X3", "ImeFirme", {"Šifra", "Naziv firme", "Žiro-racun", "Opština", "Grad", "Država"}, 4, "kljaj", {"P901"}},
        // Another code whose kind names a table: the search filters the list the grid shows.
        {"007X3", "ImeFirme", {"Šifra", "Naziv firme", "Žiro-racun", "Opština", "Grad", "Država"}, 1, "dobav", {"P901"}},
        {"012X3", "Proj", {"Sifra", "Naziv"}, 1, "projekat", {"001", "002", "004"}},
        {"012X3", "Proj", {"Sifra", "Naziv"}, 1, "projekat o'", {"004"}},
        {"012X3", "Proj", {"Sifra", "Naziv"}, 0, "00", {"001", "002", "004"}},
        {"013X3", "Proj", {"Sifra", "Naziv"}, 0, "", {"003"}},
        // A shared code list other than the municipalities: the page's own list of it.
        {"015X3", "AnalitikeSifrarnik", {"Sifra", "Naziv"}, 1, "fond r", {"F2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(ds("VrAnal").locate(QStringLiteral("Sifra"), QString::fromLatin1(c.kind)));
        // Asked for again after each change of kind, because the page may point its value grid at
        // another dataset. A pointer kept from the round before could belong to the previous kind.
        db::Dataset* shown = page->ValueSource->dataset();
        ASSERT_NE(shown, nullptr);
        // For a shared list the grid must show that very object, not a copy with the same rows.
        // For a name that Shared() doesn't know, the dataset is the page's own and is recognised
        // by its object name.
        if (db::Dataset* shared = TIzvestaji1F::Shared(QString::fromLatin1(c.dataset))) {
            ASSERT_EQ(shown, shared);
        } else {
            ASSERT_EQ(shown->objectName(), QString::fromLatin1(c.dataset));
        }
        QStringList items;
        for (int i = 0; i < page->ComboBox22->count(); ++i)
            items << page->ComboBox22->itemText(i);
        EXPECT_EQ(items, c.items);
        // Locating a kind puts the search back on its first field, also when the same kind is
        // located again, as with 012X3 three times in a row after other fields were chosen.
        EXPECT_EQ(page->ComboBox22->currentIndex(), 0);
        page->ComboBox22->setCurrentIndex(c.item);
        page->Edit62->setText(QString::fromUtf8(c.text));
        QStringList codes;
        // The rows are read from the dataset the grid shows, so the codes are those a user would
        // see. The walk leaves the dataset at its end, not on the row it had before.
        for (shown->first(); !shown->eof(); shown->next())
            codes << shown->fieldByName(QStringLiteral("Sifra")).asString();
        EXPECT_EQ(codes, c.codes);
        // Takes the filter off again, since the next case may use the same dataset and must start
        // from the full list of its kind.
        page->Edit62->clear();
    }
    // The kinds search: a prefix of the code or of the name, any case, a quote as a value.
    page->ComboBox21->setCurrentIndex(1);
    page->Edit61->setText(QStringLiteral("pro"));
    // Of the ten names just "Projekti" starts with "pro". "Drugi projekti" contains it further on,
    // so a count of 2 would mean that the search no longer matches from the start.
    EXPECT_EQ(ds("VrAnal").recordCount(), 1);
    page->Edit61->setText(QStringLiteral("pro'"));
    // The quote is looked for as a plain character. No name starts with "pro'", so the list is
    // empty and the filter expression does not break.
    EXPECT_EQ(ds("VrAnal").recordCount(), 0);
    page->Edit62->setText(QStringLiteral("x"));
    page->ComboBox21->setCurrentIndex(0);                 // clears the kinds search, which clears the other
    EXPECT_TRUE(page->Edit61->text().isEmpty());
    EXPECT_TRUE(page->Edit62->text().isEmpty());
    EXPECT_EQ(ds("VrAnal").recordCount(), 10);
    // A search ends with its kind: the staff list is whole again when another kind is chosen.
    ASSERT_TRUE(ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("003X3")));
    page->Edit62->setText(QStringLiteral("zz"));
    EXPECT_EQ(ds("ZaposleniStal").recordCount(), 0);
    ASSERT_TRUE(ds("VrAnal").locate(QStringLiteral("Sifra"), QStringLiteral("012X3")));
    EXPECT_TRUE(page->Edit62->text().isEmpty());
    // The permanent staff list has one row, Petar. Finding it again shows that the "zz" filter was
    // taken off the list being left, not merely off the one now shown. The project list has 3 rows
    // because the kind's filter stays on.
    EXPECT_EQ(ds("ZaposleniStal").recordCount(), 1);
    EXPECT_EQ(ds("Proj").recordCount(), 3);
    // Closing leaves the projects and the kinds without the page's filters.
    page->Edit62->setText(QStringLiteral("00"));
    // All three projects of the kind start with "00", so the search changes no count while the
    // page is open. After closing, the fourth project appears: the search and the kind's filter
    // are both gone from the shared dataset, which other windows use too.
    EXPECT_EQ(ds("Proj").recordCount(), 3);
    page->window.BitBtn6->click();
    ui::testing::processEvents();
    EXPECT_EQ(ds("Proj").recordCount(), 4);
    EXPECT_EQ(ds("VrAnal").recordCount(), 10);
}

TEST_F(AnalyticReport, TheWorkbookOpensInTheSpreadsheetProgram)
{
    QTemporaryDir out(QDir::tempPath() + QStringLiteral("/analiticki-XXXXXX"));
    ASSERT_TRUE(out.isValid());
    // The test does not create this folder, so the export has to. The CSV files and the
    // spreadsheet profile get their own places beside it.
    AnalyticReportPage::OutputFolder = out.filePath(QStringLiteral("izlaz"));
    AnalyticReportPage* page = report("012X3", 0);
    ASSERT_TRUE(page);
    QStringList files;
    // Column D is debit, credit and balance in the three layouts.
    struct Variant { int mode; bool zbirno; const char* total4; };
    // total4 is the text of column D in the total row: the debit 240,25 of the lines, the credit
    // 130 of project 001, whose amounts start in column C, and the balance 110,25 per account,
    // where they start in column B.
    for (const Variant& v : {Variant{0, false, "240,25"}, Variant{1, true, "130"}, Variant{2, true, "110,25"}}) {
        page->CheckBox7->setChecked(v.zbirno);
        page->ComboBox13->setCurrentIndex(v.mode);
        if (v.mode == 1) {
            ASSERT_TRUE(page->ValueSource->dataset()->locate(QStringLiteral("Sifra"), QStringLiteral("001")));
        }
        // Without this a click that writes nothing would leave the path of the round before, and
        // the old workbook would be checked again.
        page->LastWorkbook.clear();
        page->Button1->click();
        ASSERT_FALSE(page->LastWorkbook.isEmpty());
        files << page->LastWorkbook;
        // The cells as the workbook layer reads them back.
        workbook::Workbook wb = workbook::Workbook::open(page->LastWorkbook);
        const workbook::Sheet& s = wb.sheet(1);
        EXPECT_EQ(s.displayText(u"A6"), QStringLiteral("Analiticki izveštaj"));
        EXPECT_EQ(s.displayText(u"A8"), QStringLiteral("Vrsta analitike: Projekti"));
        EXPECT_EQ(s.displayText(u"A9"), v.mode == 1 ? QStringLiteral("Analitika: 001 Projekat Sever") : QString());
        EXPECT_EQ(s.displayText(u"A10"), QStringLiteral("za period od 01.01.2024 do 30.06.2024"));
        // Two decimals down to the empty row above the totals; the total row has no format.
        const int n = v.mode == 0 ? 5 : 2;
        EXPECT_EQ(s.style(14, 4).numberFormat, QStringLiteral("0.00"));
        EXPECT_EQ(s.style(14 + n, 4).numberFormat, QStringLiteral("0.00"));
        EXPECT_EQ(s.style(15 + n, 4).numberFormat, QStringLiteral("General"));
        EXPECT_EQ(s.displayText(15 + n, 4), QString::fromLatin1(v.total4));
        EXPECT_TRUE(s.style(12, 1).font.bold);
    }
    EXPECT_EQ(QFileInfo(files[0]).fileName(), QStringLiteral("Analiticki izvestaj.xlsx"));
    // The three exports go to one folder under the same base name. The second gets a number, so an
    // existing workbook is not overwritten.
    EXPECT_EQ(QFileInfo(files[1]).fileName(), QStringLiteral("Analiticki izvestaj (2).xlsx"));

    // The checks above have already run without the spreadsheet program. What follows needs it to
    // convert the files, so the test is marked as skipped from here on and not as failed.
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString error;
    const QString csv = out.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(wbtest::convert(files, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false"),
                                csv, out.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    auto rows = [&](const QString& file) {
        // The converted file is found by the workbook's name without its extension.
        // completeBaseName() cuts at the last dot only, which keeps the " (2)" of the second file.
        return wbtest::parseCsv(wbtest::readAll(csv + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    };
    const auto lines = rows(files[0]);
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0][0], p().AktFirma->fieldByName(QStringLiteral("Naziv firme")).asString());
    // The parsed rows count from 0 and the sheet's from 1, so lines[11] is row 12, the headings,
    // and lines[13] is row 14, the first data row. The headings carry no colon here, unlike those
    // of the preview.
    EXPECT_EQ(lines[11].mid(0, 6), (QStringList{"Datum", "Konto", "Opis", "Duguje", "Potražuje", "Saldo"}));
    EXPECT_EQ(lines[13].mid(0, 6),
              (QStringList{"10.02.2024", "423111", "A | 001 Projekat Sever | Usluga A", "100,00", "0,00", "100,00"}));
    EXPECT_EQ(lines[17].mid(0, 6),
              (QStringList{"05.03.2024", "241111", "A | 001 Projekat Sever | Placanje F-1", "100,00", "0,00", "100,00"}));
    // The totals have the General format, so the credit reads "130", while the amounts above,
    // formatted with two decimals, read "100,00".
    EXPECT_EQ(lines[19].mid(2, 4), (QStringList{"Ukupno:", "240,25", "130", "110,25"}));
    const auto perAnalytic = rows(files[1]);
    ASSERT_GE(perAnalytic.size(), 17);
    EXPECT_EQ(perAnalytic[8][0], QStringLiteral("Analitika: 001 Projekat Sever"));
    EXPECT_EQ(perAnalytic[13].mid(0, 5), (QStringList{"001 Projekat Sever", "241111", "100,00", "130,00", "-30,00"}));
    EXPECT_EQ(perAnalytic[14].mid(0, 5), (QStringList{"001 Projekat Sever", "423111", "100,00", "0,00", "100,00"}));
    // Project 001 alone: 100 + 100 = 200 debit, 130 credit, balance 70. The sums for the whole
    // kind would be 240,25 and 130.
    EXPECT_EQ(perAnalytic[16].mid(1, 4), (QStringList{"Ukupno:", "200", "130", "70"}));
    const auto perAccount = rows(files[2]);
    ASSERT_GE(perAccount.size(), 17);
    EXPECT_EQ(perAccount[8][0], QString());
    EXPECT_EQ(perAccount[13].mid(0, 4), (QStringList{"241111 Dobavljaci", "100,00", "130,00", "-30,00"}));
    EXPECT_EQ(perAccount[14].mid(0, 4), (QStringList{"423111 Usluge", "140,25", "0,00", "140,25"}));
    EXPECT_EQ(perAccount[16].mid(0, 4), (QStringList{"Ukupno:", "240,25", "130", "110,25"}));
}

TEST_F(AnalyticReport, TheProjectsListPrintsTheReportOfItsCurrentProject)
{
    auto* item = qobject_cast<QAction*>(main->OwnComponent(QStringLiteral("Popisprojekata1")));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ui::testing::processEvents();
    auto* list = qobject_cast<TUniver1F*>(main->ActiveChild());
    ASSERT_NE(list, nullptr);
    // The current row of the list is all the report has to go by. The test never sets a kind;
    // 012X3 must come from the project's own record.
    ASSERT_TRUE(list->Dataset()->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // Called directly in place of the F10 key. It opens the report as a new child window, which is
    // why the active child is fetched again below.
    TUniver1F::printHandler(*list);                       // F10
    ui::testing::processEvents();
    auto* w = qobject_cast<TIzvestaji1F*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Analiticki izvestaj"));
    AnalyticReportPage* page = AnalyticReportPage::Of(*w);
    EXPECT_EQ(page->CurrentKind().sifra, QStringLiteral("012X3"));
    // Variant 1, one analytic, is already chosen and the value grid stands on the project, so the
    // user can print at once.
    EXPECT_EQ(page->ComboBox13->currentIndex(), 1);
    EXPECT_EQ(page->AnalyticCode(), QStringLiteral("002"));
}

} // namespace

// Where the values of a kind are listed: by its table and constant (any letter case) for
// the value grid, by its code for the searches.
TEST(AnalyticSources, ByTableAndByCode)
{
    using ledger::AnalyticSource;
    struct ByTable { const char *tabela, *konstante; AnalyticSource source; };
    // An empty table means projects whatever the constant is. For the staff table the constant
    // decides between authors and staff, and an empty one means staff; for sifrarnici an empty one
    // means municipalities and another name a code list. A constant that doesn't fit, as "x" with
    // radjed, gives no source, and "sifrarnicifir" is accepted in lower case but not in mixed
    // case.
    const ByTable tables[] = {
        {"", "", AnalyticSource::Projects},           {"", "autor", AnalyticSource::Projects},
        {"RadJed", "", AnalyticSource::WorkUnits},    {"radjed", "x", AnalyticSource::None},
        {"ImenikFirme", "", AnalyticSource::Partners}, {"Zaposleni", "Autor", AnalyticSource::Authors},
        {"zaposleni", "stalno zaposlen", AnalyticSource::Staff}, {"zaposleni", "", AnalyticSource::Staff},
        {"sifrarnici", "Opstine", AnalyticSource::Municipalities}, {"konta", "", AnalyticSource::None},
        {"sifrarnici", "", AnalyticSource::Municipalities}, {"Sifrarnici", "Fondovi", AnalyticSource::CodeList},
        {"sifrarnicifir", "Fondovi", AnalyticSource::CodeList}, {"SifrarniciFir", "Fondovi", AnalyticSource::None},
    };
    for (const ByTable& t : tables)
        EXPECT_EQ(ledger::SourceByTable(QString::fromLatin1(t.tabela), QString::fromLatin1(t.konstante)), t.source)
            << t.tabela << "/" << t.konstante;
    struct ByCode { const char* kind; AnalyticSource source; };
    // Here the code alone decides, and one without a list of its own falls to the projects. So
    // 007X3 gives Projects, although by its table, imenikfirme, the same kind gives Partners; the
    // two functions can't replace each other.
    const ByCode codes[] = {
        {"001X3", AnalyticSource::Authors},        {"010X3", AnalyticSource::Authors},
        {"011X3", AnalyticSource::Authors},        {"002X3", AnalyticSource::Municipalities},
        {"004X3", AnalyticSource::Municipalities}, {"003X3", AnalyticSource::Staff},
        {"005X3", AnalyticSource::WorkUnits},      {"006X3", AnalyticSource::Partners},
        {"007X3", AnalyticSource::Projects},       {"", AnalyticSource::Projects},
    };
    for (const ByCode& c : codes)
        EXPECT_EQ(ledger::SourceByCode(QString::fromLatin1(c.kind)), c.source) << c.kind;
}

// An empty result: the header, the headings and the total row of zeros right below them.
TEST(AnalyticWorkbook, AnEmptyResultHasTheTotalRowAtRow15)
{
    workbook::Workbook wb;
    ledger::AnalIzvHeader h;
    h.kind = QStringLiteral("Projekti");
    h.period = ledger::AnalyticPeriodText(QDate(2024, 1, 1), QDate(2024, 2, 1));
    // The header names no analytic, so the row for it, A9, must stay empty and the period stays in
    // row 10 and does not move up.
    ledger::FillAnalyticWorkbook(wb, {}, ledger::AnalyticLayout::Lines, h, {QStringLiteral("Firma"), {}, {}, {}});
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.displayText(u"A1"), QStringLiteral("Firma"));
    EXPECT_EQ(s.displayText(u"A9"), QString());
    EXPECT_EQ(s.displayText(u"A10"), QStringLiteral("za period od 01.01.2024 do 01.02.2024"));
    EXPECT_EQ(s.displayText(u"F12"), QStringLiteral("Saldo"));
    // The same layout rule as with data, 15 + n with n = 0: row 14 is the empty row above the
    // totals, and the totals follow in row 15.
    EXPECT_TRUE(s.cell(14, 1).isEmpty());
    EXPECT_EQ(s.displayText(u"C15"), QStringLiteral("Ukupno:"));
    // The totals are there even when there was nothing to add up, and as "0" and not "0,00",
    // because this row has no two-decimal format.
    for (const char* c : {"D15", "E15", "F15"})
        EXPECT_EQ(s.displayText(QString::fromLatin1(c)), QStringLiteral("0")) << c;
    // Column C holds the description in the line layout, the longest text of a row, and gets its
    // width even when there are no rows.
    EXPECT_DOUBLE_EQ(s.columnWidth(3), 45);
}
