// Form OZ of one payroll row and the advance statement, from page 30 of the
// report window, read back from the preview's text.
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "platform/report/Render.h"
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/ObrOZCustom.h"
#include "platform/core/Locale.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

// Decodes the literals as UTF-8, so that expected texts with letters such as č or ž compare equal
// to the preview's text.
QString u(const char* s) { return QString::fromUtf8(s); }

// Drives the form through the real window: a test opens the page from its menu item, print() makes
// an employee and a payroll row current and clicks the button, and money() gives the same row's
// stored figure as the form should show it. Expected amounts come from the database this way and
// need no update when the sample payroll changes.
class OzPage : public PayrollReportsTest {
protected:
    // The base fixture is set up first, and the main window has a size and is visible before a
    // test opens a page in it.
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        main().resize(1200, 800);
        main().show();
    }
    // Null when the menu item opens no window of this class; the tests assert on it before they
    // touch a control.
    ledger::TIzvestaji1F* open() { return qobject_cast<ledger::TIzvestaji1F*>(openItem("ObrazacOZ1")); }
    // Prints the row of the employee for the month and part; the preview's text.
    QString print(ledger::TIzvestaji1F* w, const char* code, int month, int deo)
    {
        // The button takes no arguments, so the row to print is chosen by making both the employee
        // and the payroll row current before the click.
        EXPECT_TRUE(stal().locate(QStringLiteral("Sifra"), QString::fromLatin1(code)));
        EXPECT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record(code, month, deo)));
        // The asked list keeps growing over a test, and some tests print twice. The count before
        // the click tells a new preview from an older one.
        const int before = int(ask().asked().size());
        EXPECT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn31")));
        // Exactly one new entry is expected. With none, or with a message besides the preview, the
        // result is empty, so that a caller never reads the text of an earlier print.
        if (int(ask().asked().size()) != before + 1)
            return {};
        return ask().asked().last().text;
    }
    QString money(const char* code, int month, int deo, const char* c)
    {
        // Goes through Currency before formatting, which gives the form's own notation: 56080
        // becomes "56.080,00".
        return core::formatMoney(core::Currency::fromDouble(column(code, month, deo, c)));
    }
};

// A form over one sheet of the given values, laid out: its text.
QString layOutSheet(const QHash<QString, QVariant>& values, bool own)
{
    // One sheet, an empty header and a single option are all the form needs here, so a layout case
    // needs no payroll row, only the values it is about. Keys absent from the hash stand for lines
    // without a value.
    payroll_reports::Sheet s;
    s.values = values;
    payroll_reports::OzOptions o;
    o.showOwnSources = own;
    auto oz = payroll_reports::ObrOzBsReport({s}, {}, o);
    return report::layOut(*oz->report).text();
}

// The layout alone, over sheets made in the test.
class OzLayout : public ui::testing::WindowTest {};

} // namespace

TEST_F(OzPage, PrintsTheChosenRowWithItsFiguresAndWithoutItsEmptyLines)
{
    auto* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Obrazac OZ"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("30"));
    // Edit35 holds the heading typed by the user; the first expected line below checks that it
    // reaches the paper.
    w->findChild<QLineEdit*>(QStringLiteral("Edit35"))->setText(u("Obračun za april"));
    const QString t = print(w, "003", 4, 1);
    for (const QString& line :
         {u("Obračun za april"), u("Isplata za mesec | april (01.04.2024-01.05.2024) 2024. godine"),
          u("Datum isplate: | 01.05.2024"), u("Ime (ime oca) prezime: | Vesna Vesic"),
          u("1. | Moguci broj casova | ") + money("003", 4, 1, "1s"),
          u("4. | Ukupan broj casova (red.br.1 + red.br.2) | ") + money("003", 4, 1, "4s"),
          u("5. | Mesecna cena rada | ") + money("003", 4, 1, "5"),
          u("23. | Porez (10,00 % ) | ") + money("003", 4, 1, "23"),
          u("24. | Doprinosi za socijalno osiguranje (zaposleni) | ") + money("003", 4, 1, "24"),
          u("29. | Za isplatu zaposlenom | ") + money("003", 4, 1, "27"), u("Podnozje izvestaja | Strana 1")})
        EXPECT_TRUE(t.contains(line)) << line.toStdString() << "\n" << t.toStdString();
    // the part-time schedule: half the full-time hours of the month
    EXPECT_EQ(column("003", 4, 1, "1s") * 2, column("001", 4, 1, "1s"));
    // zero lines and the own-sources columns are left out
    for (const char* absent : {"1.1.1. Nocni rad", "Od toga:", "27. a | Sindikat", "28. | Ranije isplaceno",
                               "Budž. izvori", "Izveštaj o isplacenoj akontaciji zarade"})
        EXPECT_FALSE(t.contains(u(absent))) << absent;
    // the service years were counted to the row's date, and today's date is back
    EXPECT_EQ(data().ReferenceDate, QDate::currentDate());
}

TEST_F(OzPage, WithOwnSourcesTheLinesSplitIntoBudgetAndOwnSources)
{
    auto* w = open();
    ASSERT_NE(w, nullptr);
    // The box is read when printing, so it has to be set before the click. It turns the single
    // amount column into three.
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox13"))->setChecked(true);
    const QString t = print(w, "001", 4, 1);
    EXPECT_TRUE(t.contains(u("Budž. izvori | Sops. izvori | Ukupno"))) << t.toStdString();
    // The order of the cells follows the heading: "8a" is the budget part, "6a" the own-sources
    // part and "8" the total.
    EXPECT_TRUE(t.contains(u("(red.br.5.1*1.1) | ") + money("001", 4, 1, "8a") + u(" | ") + money("001", 4, 1, "6a")
                           + u(" | ") + money("001", 4, 1, "8")))
        << t.toStdString();
}

TEST_F(OzPage, AnAdvanceRowPrintsTheAdvanceStatementWithTheAdvancesHours)
{
    auto* w = open();
    ASSERT_NE(w, nullptr);
    // Part 1 of May is the advance row. The same button is used as for an ordinary row, so the
    // choice of statement comes from the row itself.
    const QString t = print(w, "001", 5, 1);
    EXPECT_TRUE(t.contains(u("Izveštaj o isplacenoj akontaciji zarade")));
    EXPECT_FALSE(t.contains(u("Obracun sredstava za isplatu zarada")));
    EXPECT_TRUE(t.contains(u("Isplata za mesec | maj  2024. godine (Akontacija)")));
    // ProcAkontacije 50: half of every kind of hours; line 2 and 3 print though zero
    const QString hours = money("001", 5, 1, "11s");
    // The expected half is taken from the stored hours before formatting: 160 hours would print as
    // "160,00 | 80,00".
    const QString half = core::formatMoney(core::Currency::fromDouble(column("001", 5, 1, "11s") / 2));
    EXPECT_TRUE(t.contains(u("1.1. Casovi provedeni na radu | ") + hours + u(" | ") + half)) << t.toStdString();
    EXPECT_TRUE(t.contains(u("3. | Terenski dodatak | 0,00 | 0,00")));
    EXPECT_TRUE(t.contains(u("23. | Porez | ") + money("001", 5, 1, "23")));
    // the second part shows what the advance paid
    const QString second = print(w, "001", 5, 2);
    EXPECT_TRUE(second.contains(u("28. | Ranije isplaceno | ") + money("001", 5, 1, "27"))) << second.toStdString();
    // Each part is turned into Currency before adding, so the expected total is the sum of two
    // money amounts and not a rounded sum of doubles.
    const core::Currency total = core::Currency::fromDouble(column("001", 5, 1, "27"))
                                 + core::Currency::fromDouble(column("001", 5, 2, "27"));
    EXPECT_TRUE(second.contains(u("(red.br.28 + red.br.29) | ") + core::formatMoney(total)));
}

TEST_F(OzPage, ARowWhoseMonthHasNoConstantsIsRefusedInsteadOfPrintingAnotherMonths)
{
    auto* w = open();
    ASSERT_NE(w, nullptr);
    // the payroll rows keep their own copies; the month's own row is gone
    firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'Konstante' and \"Mesec\" = 4 and "
                                "\"BlnKopija\" is not true"));
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record("001", 4, 1)));
    // The answer to the message is set before the click, because the message comes up while the
    // click is being handled.
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn31")));
    // One entry means that the refusal is all the user sees; a preview following the message would
    // make it two.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2062)"));
    // The refused print must leave the date as a successful one does; otherwise later calculations
    // in the session would count to the row's month.
    EXPECT_EQ(data().ReferenceDate, QDate::currentDate());
}

TEST_F(OzLayout, SupplementGroupsCloseUpOverTheirZeroLines)
{
    // only 9a and 9c: two lines, 9a first; the percentages go with their lines
    QHash<QString, QVariant> v{{QStringLiteral("9a"), 100.0}, {QStringLiteral("9c"), 200.0},
                               {QStringLiteral("K:PRN"), 26.0}, {QStringLiteral("K:PRDPN"), 110.0}};
    // The two expected lines are compared as one string joined by a line break, so a blank or zero
    // line left between 9a and 9c would fail the check. K:PRN gives the 26,00 beside 9a and
    // K:PRDPN the 110,00 beside 9c.
    const QString t = layOutSheet(v, false);
    EXPECT_TRUE(t.contains(u("9a. | Dodatak za prekovremeni nocni rad | 26,00 | 100,00\n9c. | Dodatak za prekovr. "
                             "nocni rad na drž.praznik | 110,00 | 200,00")))
        << t.toStdString();
    // The leading line break ties the number to the start of a line; without it "9. |" would also
    // be found inside "19. |".
    EXPECT_FALSE(t.contains(u("\n9. |")));
    EXPECT_FALSE(t.contains(u("\n10. |")));
    // with own sources a line whose total is zero still shows its budget/own pair
    v = {{QStringLiteral("9SO"), 50.0}};
    // Only the own part is given and "9" itself is missing, so the amount can appear only if the
    // pair is judged apart from the total. The label still stays off, as the second check shows.
    const QString own = layOutSheet(v, true);
    EXPECT_TRUE(own.contains(u("| 50,00"))) << own.toStdString();
    EXPECT_FALSE(own.contains(u("Dodatak za prekovremeni dnevni rad")));
    // a negative quality-of-work amount hides nothing it should not: line 6 prints it
    v = {{QStringLiteral("6"), -300.0}};
    // Lines are dropped for being zero, not for failing to be positive. The compact pay sheet
    // differs here: it leaves out a negative "6".
    EXPECT_TRUE(layOutSheet(v, false).contains(u("-300,00")));
}

TEST_F(OzLayout, ServiceYearsByTheOlderCountingBeforeSeptember2014)
{
    using payroll_reports::OldServiceYears;
    using payroll_reports::OldServiceYearsAdvance;
    // Each case gives year, month and the own flag, then the expected answers for the form and for
    // the advance. Both use the older counting through August 2014 and not in September and
    // October. From November the two part: the form stays with the newer one while the advance
    // answers true again. The last case shows that the own flag wins even for a month well before
    // the change.
    struct Case { int year, month; bool own, form, advance; };
    for (const Case& c : {Case{2013, 12, false, true, true}, Case{2014, 8, false, true, true},
                          Case{2014, 9, false, false, false}, Case{2014, 10, false, false, false},
                          Case{2014, 11, false, false, true}, Case{2013, 1, true, false, false}}) {
        EXPECT_EQ(OldServiceYears(c.year, c.month, c.own), c.form) << c.year << "/" << c.month;
        EXPECT_EQ(OldServiceYearsAdvance(c.year, c.month, c.own), c.advance) << c.year << "/" << c.month;
    }
}

TEST_F(PayrollReportsTest, FormOzAsPdfKeepsItsTextsAndLetters)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // CurrentEmployee reads the row the register stands on, so the employee must be located first,
    // and be the same one whose code keys the map given to ReadSheets.
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    const payroll_reports::EmployeeFields e = payroll_reports::CurrentEmployee(stal());
    auto oz = payroll_reports::ObrOzBsReport(
        payroll_reports::ReadSheets(firma(), {record("002", 4, 1)}, {{QStringLiteral("002"), e}}),
        payroll_reports::ProgramFirmHeader(), {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("oz.pdf"));
    report::writePdf(report::layOut(*oz->report), pdf);
    // The temporary directory is deleted at the end of the test; KEEP_PDF names a path where a
    // copy survives for looking at. QFile::copy does not overwrite, so an existing file there
    // stays as it was.
    if (qEnvironmentVariableIsSet("KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KEEP_PDF"));
    QProcess p;
    // The "-layout" switch keeps the cells of a row on one line, and the last "-" sends the text
    // to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // False both when the program does not start and when it takes longer than 30 seconds, so the
    // test stops before reading partial output.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"Obracun sredstava za isplatu zarada i drugih primanja zaposlenih", "Šifra delatnosti:",
                          "Bora Boric", "Za isplatu zaposlenom", "Podnozje izvestaja"})
        EXPECT_TRUE(text.contains(u(s))) << s << "\n" << text.toStdString();
    // The PDF's text has no " | " between cells, so the amount is looked for alone, without its
    // label.
    EXPECT_TRUE(text.contains(core::formatMoney(core::Currency::fromDouble(column("002", 4, 1, "27")))));
}

TEST_F(OzPage, ForAllEmployeesEveryActiveEmployeeGetsAFormAndTheRegisterIsAsBefore)
{
    auto* w = open();
    ASSERT_NE(w, nullptr);
    firma().exec(QStringLiteral("update Zaposleni set \"blnNijeAktivan\" = 1 where \"Sifra\" = '003'"));
    // The update went straight to the database; the register has to be read again before its count
    // and rows reflect it.
    stal().refresh();
    // Taken after the refresh and compared after printing: going through all employees must leave
    // the register showing the same number of rows as before.
    const int shown = stal().recordCount();
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record("001", 4, 1)));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn37")));
    ASSERT_FALSE(ask().asked().isEmpty());
    const QString t = ask().asked().last().text;
    EXPECT_TRUE(t.contains(u("Ime (ime oca) prezime: | Ana Anic")));
    EXPECT_TRUE(t.contains(u("Ime (ime oca) prezime: | Bora Boric")));
    EXPECT_FALSE(t.contains(u("Vesna Vesic")));   // inactive
    EXPECT_TRUE(t.contains(u("29. | Za isplatu zaposlenom | ") + money("002", 4, 1, "27")));
    // The heading occurs once per form, so two means one each for 001 and 002, with no form
    // doubled.
    EXPECT_EQ(t.count(u("Obracun sredstava za isplatu zarada")), 2);
    EXPECT_EQ(stal().recordCount(), shown);
    EXPECT_EQ(data().ReferenceDate, QDate::currentDate());
    // the advance month: the advance statement for everyone
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record("001", 5, 1)));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn37")));
    EXPECT_EQ(ask().asked().last().text.count(u("Izveštaj o isplacenoj akontaciji zarade")), 2);
}

TEST_F(OzLayout, TheNetFormShowsEachAmountNetOfTheRowsTaxAndContributions)
{
    using payroll_reports::ObrOzNetoReport;
    // tax and contributions 29,900 of 100,000: the net of 80,000 is 56,080
    payroll_reports::Sheet s;
    s.values = {{QStringLiteral("MinRad22"), 100000.0}, {QStringLiteral("23"), 10000.0}, {QStringLiteral("24"), 19900.0},
                {QStringLiteral("8"), 80000.0}, {QStringLiteral("151"), 500.0}, {QStringLiteral("151t"), u("Jubilarna")},
                {QStringLiteral("Samodoprinos"), 30.0}, {QStringLiteral("Deo"), 1}};
    // (10,000 + 19,900) / 100,000 = 0.299 is the share taken away, so a net amount is gross × (1 −
    // 0.299).
    EXPECT_DOUBLE_EQ(payroll_reports::NetFactor(s.values), 0.299);
    QString t = report::layOut(*ObrOzNetoReport({s}, {}, u("Naslov"))->report).text();
    EXPECT_TRUE(t.contains(u("(5.1*1.1) | 56.080,00 | 80.000,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("14. | Ostali dodaci u skladu sa kolekt ug")));
    EXPECT_TRUE(t.contains(u("14.1. | Jubilarna | 350,50 | 500,00")));
    EXPECT_FALSE(t.contains(u("14.2.")));
    EXPECT_FALSE(t.contains(u("Samodoprinos")));   // shown with union dues only
    EXPECT_FALSE(t.contains(u("28. |")));          // a first part
    // without gross pay every net is its gross amount
    s.values.insert(QStringLiteral("MinRad22"), 0.0);
    t = report::layOut(*ObrOzNetoReport({s}, {}, u("Naslov"))->report).text();
    EXPECT_TRUE(t.contains(u("(5.1*1.1) | 80.000,00 | 80.000,00"))) << t.toStdString();
}

TEST_F(OzLayout, TheBenefitsFormTakesUnionDuesOfTheBenefitsNet)
{
    payroll_reports::Sheet s;
    s.values = {{QStringLiteral("K:Sindikat"), 1.0}, {QStringLiteral("NaknadePorBol"), 45678.90},
                {QStringLiteral("netoNaknade"), 45222.0}, {QStringLiteral("Poro Naknada"), 50000.0},
                {QStringLiteral("Bol30 Naknada"), 1000.25}};
    const QString t = report::layOut(*payroll_reports::ObrOzNaknadeReport({s}, {})->report).text();
    EXPECT_TRUE(t.contains(u("Obracun sredstava za isplatu naknade zarada za porodiljsko odsustvo - bolovanje preko 30 dana")));
    EXPECT_TRUE(t.contains(u("Sindikat | 457,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("8. | Zarada zaposlenog +  minuli rad (red.br.6 + red.br. 7)  | 51.000,25")));
    EXPECT_TRUE(t.contains(u("25. | Za isplatu neto naknada | 45.222,00")));
}

TEST_F(OzPage, TheNetAndBenefitsVariantsPrintFromTheirMenuItems)
{
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem("ObrazacOZsanetovrednostima1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Obrazac OZ (sa neto vrednoctima)"));
    const QString t = print(w, "001", 5, 2);
    const double gross = column("001", 5, 2, "MinRad22");
    // Repeats the factor from the stored row: tax and contributions over gross. It needs a row
    // with gross pay, as the division here has no guard.
    const double factor = (column("001", 5, 2, "23") + column("001", 5, 2, "24")) / gross;
    EXPECT_TRUE(t.contains(u("21s. | Zarada zaposlenog + minuli rad | ")
                           + core::formatMoney(core::Currency::fromDouble(gross * (1 - factor))) + u(" | ")
                           + money("001", 5, 2, "MinRad22")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("28. | Ukupna obracunata primanja zaposlenog")));   // the second part
    EXPECT_TRUE(t.contains(u("Isplatu izvršite")));
    // The benefits variant uses the same window class and the same button, so print() serves it
    // too; only the menu item decides which form comes out.
    auto* n = qobject_cast<ledger::TIzvestaji1F*>(openItem("Obrazacnaknade1"));
    ASSERT_NE(n, nullptr);
    const QString b = print(n, "002", 4, 1);
    EXPECT_TRUE(b.contains(u("za porodiljsko odsustvo - bolovanje preko 30 dana")));
    EXPECT_TRUE(b.contains(u("Ime (ime oca) prezime: | Bora Boric")));
}
