// The printed forms of a contract calculation on small fixtures read back from
// the page model: the boxes of M-UN, the 15 rows of every M-UN/K page, the
// recapitulation's totals, the whole dinars of the OPJ forms and of the OPJ-6
// specification, and the report window's page "0": the command chosen last,
// the shared list of PIO statuses put back, a calculation without lines; page
// "3": the period recapitulation, the invoice list and the lists of
// inter-warehouse orders posted twice.
#include <array>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include "contracts/ContractForms.h"
#include "contracts/windows/IzvestajDrelkF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/WindowTest.h"
#include "tests/contracts/ContractTest.h"

using contracts::FormContext;
using report::TableSource;

namespace {

// Fixture for the layout tests. Its three dates differ so that a test can tell which one a form
// printed: the M-UN test finds 15.03. in the boxes and 20.03. beside the town.
FormContext context(const char* kind = "delo")
{
    FormContext c;
    c.firm = s("Dom zdravlja");
    c.seat = s("Niš");
    c.place = s("18000 Niš");
    c.pib = s("100200300");
    c.regBroj = s("12345");
    c.maticni = s("0712");
    c.calculation = 7;
    c.paymentDate = QDate(2024, 3, 15);
    c.calculationDate = QDate(2024, 3, 10);
    // The percentages are text with a decimal comma, and the OPJ-6 test finds "10,30" in a row
    // label exactly as it is written here.
    c.normPercent = s("20");
    c.ratePD = s("20");
    c.ratePIO = s("25,5");
    c.ratePFZ = s("10,30");
    // Element 0 is empty so that the index agrees with the account's suffix: accounts[3] is 840-3,
    // the one the OPJ-6 test expects on the income tax row.
    c.accounts = {QString(), s("840-1"), s("840-2"), s("840-3"), s("840-4"), s("840-5"), s("840-6"), s("840-7")};
    c.kind = s(kind);
    c.businessYear = 2024;
    c.today = QDate(2024, 3, 20);
    return c;
}

// Lines are joined by a newline, and no expected text holds one, so a match has to lie within a
// single printed line.
QString page(const report::Document& d, int i) { return d.pageLines(i).join(QLatin1Char('\n')); }

// The characters of one group of boxes as printed, " | " between them.
QString boxes(const QString& text) { return QStringList(text.split(QString(), Qt::SkipEmptyParts)).join(s(" | ")); }

// These helpers work on plain values and return strings, so they are checked without a layout or a
// window.
TEST(ContractFormBoxes, FillRightAlignedAndCutToTheirCount)
{
    EXPECT_EQ(contracts::BoxText(s("123456789012"), 13), s(" 123456789012"));   // 12 of 13: the first blank
    // Text that is too long loses its end, not its start: of 14 characters the first 13 stay.
    EXPECT_EQ(contracts::BoxText(s("12345678901234"), 13), s("1234567890123"));
    // Empty text gives an empty string, not 13 blanks, so a caller can't rely on the result having
    // the full width.
    EXPECT_EQ(contracts::BoxText(QString(), 13), QString());
    // The amount loses its decimal sign and keeps two decimals: 1234.5 becomes 1234,50, then
    // 123450, six characters after four blanks.
    EXPECT_EQ(contracts::BoxAmount(1234.5, 10), s("    123450"));
    EXPECT_EQ(contracts::BoxAmount(0.005, 10), s("       000"));   // halves to even: 0,00
    // A null amount prints nothing, whereas an amount that rounds to zero prints 000.
    EXPECT_EQ(contracts::BoxAmount(QVariant(), 10), QString());
    // Day and month keep their leading zero, so that a valid date fills eight boxes; an invalid
    // one gives an empty string.
    EXPECT_EQ(contracts::BoxDate(QDate(2024, 3, 5)), s("05032024"));
    EXPECT_EQ(contracts::BoxDate(QDate()), QString());
    // Two separate mappings are checked side by side because they don't always agree: 008X3 has
    // contribution category 0 but tax category 2. The other statuses here get the same number from
    // both.
    struct { const char* status; int contribution, tax; } const marks[] = {
        {"002X3", 1, 1}, {"001X3", 2, 2}, {"003X3", 2, 2}, {"008X3", 0, 2}, {"004X3", 3, 3}, {"009X3", 0, 0}};
    for (const auto& m : marks) {
        EXPECT_EQ(contracts::ContributionCategory(s(m.status)), m.contribution) << m.status;
        EXPECT_EQ(contracts::TaxCategory(s(m.status)), m.tax) << m.status;
    }
}

// Laying out needs the application's fonts.
class ContractForms : public ui::testing::WindowTest {};

// Builds n rows that differ only in "Lice 1", "Lice 2" and so on, so counting "Lice " in a printed
// text counts the filled rows. The JMBG has 12 characters on purpose, one fewer than the 13 boxes
// used in the BoxText checks.
TableSource persons(int n)
{
    // The values in addRow go by position, so a column added here needs its value at the same
    // place below.
    TableSource t({s("zaposleni"), s("prezime"), s("ime"), s("JMBG"), s("SifraStatusPIO"), s("status"), s("sumOP"), s("sumPIO")});
    for (int i = 0; i < n; ++i)
        t.addRow({s("Lice %1").arg(i + 1), s("Petrović"), s("Ana"), s("123456789012"), s("002X3"), s("Zaposleni"),
                  1234.5, 314.8});
    return t;
}

// The cases sit on the edges of 15 rows a page: 16 persons need a second page, 30 fill two pages
// without starting a third, and 0 still gives one page of numbered blank rows.
TEST_F(ContractForms, TheMunkListFillsEveryPageToFifteenRows)
{
    for (const auto& [n, pages] : {std::pair{2, 1}, {16, 2}, {30, 2}, {0, 1}}) {
        SCOPED_TRACE(n);
        TableSource rows = persons(n);
        auto r = contracts::MunkLayout(context(), &rows);
        const report::Document d = report::layOut(*r);
        // This has to be an ASSERT: the lines below ask for pages by index up to pages - 1, which
        // must exist.
        ASSERT_EQ(d.pageCount(), pages);
        const QString last = page(d, pages - 1);
        // Row numbers 1 to 15 on every page, the names only on filled rows.
        for (int p = 0; p < pages; ++p)
            EXPECT_TRUE(page(d, p).contains(s("1 | 5"))) << page(d, p).toStdString();
        // Blank filler rows must not carry a name, so the count over all pages equals n exactly.
        EXPECT_EQ(d.text().count(s("Lice ")), n);
        // The last person must be on the last page; for n = 0 the same line demands that no "Lice
        // 0" appears.
        EXPECT_EQ(last.contains(s("Lice %1").arg(n)), n > 0);
        EXPECT_TRUE(page(d, 0).contains(s("ISPLAĆENE U 2024. GODINI")));
    }
    TableSource two = persons(2);
    auto r = contracts::MunkLayout(context("autor"), &two);
    // One replace pass isn't enough for a run of blank boxes, because neighbours share a
    // separator: " |  |  | " becomes " |  | " and only the next pass makes it " | ". Each
    // replacement shortens the text, so the loop ends. Leading blanks of the JMBG and the amounts
    // vanish as well, which is why the expected text lists filled boxes only.
    QString text = report::layOut(*r).text();
    while (text.contains(s(" |  | ")))   // the blank boxes
        text.replace(s(" |  | "), s(" | "));
    // Kind code "0" and "2" of author fees, the amount in para, the JMBG right-aligned.
    EXPECT_TRUE(text.contains(s("0 | 2 | Lice 1 | ") + boxes(s("123456789012")) + s(" | ") + boxes(s("123450")) +
                              s(" | ") + boxes(s("31480"))))
        << text.toStdString();
}

// Uses a single row, for which the form takes one page; the year in the heading agrees with the
// business year of context().
TEST_F(ContractForms, MunPrintsOnePersonInBoxesWithTheYearAndTheCategory)
{
    TableSource rows = persons(1);
    auto r = contracts::MunLayout(context("angazovanje"), &rows);
    const report::Document d = report::layOut(*r);
    ASSERT_EQ(d.pageCount(), 1);
    const QString text = d.text();
    EXPECT_TRUE(text.contains(s("za 2024. godinu"))) << text.toStdString();
    EXPECT_TRUE(text.contains(boxes(s("123456789012")))) << text.toStdString();
    // This is the payment date, not the calculation date of 10.03. and not today's date.
    EXPECT_TRUE(text.contains(boxes(s("15032024"))));
    EXPECT_TRUE(text.contains(s("0 | 3")));   // engagement contracts
    // The town is printed in the locative, Nišu, though the fixture holds Niš, and the date beside
    // it is today's.
    EXPECT_TRUE(text.contains(s("U Nišu, dana 20.03.2024 god.")));
}

// The rows are consistent, so the totals can be followed by hand: for the first person 800 less
// 160 is 640, and 640 less the deduction of 100 is 540.
TEST_F(ContractForms, TheServiceRecapitulationTotalsTheDeductionUnderTheNet)
{
    TableSource rows({s("zaposleni"), s("Broj ugovora"), s("sumBrutoDelo"), s("sumPorezUsluge"), s("sumOP"), s("sumPD"),
                      s("sumPIO"), s("SumNetoBezOdbitka"), s("sumPFZ"), s("sumOdbitak"), s("sumNeto")});
    rows.addRow({s("Ana Anić"), s("U-1"), 1000.0, 10.0, 800.0, 160.0, 200.0, 640.0, 103.0, 100.0, 540.0});
    rows.addRow({s("Petar Perić"), s("U-2"), 500.0, 5.0, 400.0, 80.0, 100.0, 320.0, 51.5, 0.0, 320.0});
    auto r = contracts::RecapitulationLayout(context(), &rows, true, s("Rekapitulacija obracuna (ugovor o delu) 7"),
                                             s("Obracunati bruto Delo:"));
    const QString text = report::layOut(*r).text();
    EXPECT_TRUE(text.contains(s("Rekapitulacija obracuna (ugovor o delu) 7")));
    EXPECT_TRUE(text.contains(s("1. | Ana Anić | U-1 | 1.000,00 | 10,00 | 800,00 | 160,00 | 200,00 | 640,00 | 103,00")))
        << text.toStdString();
    // Column sums of the two rows, for example 1000 + 500 gross, 640 + 320 net before the
    // deduction and 103 + 51,50 in the last column.
    EXPECT_TRUE(text.contains(s("Ukupno: | 1.500,00 | 15,00 | 1.200,00 | 240,00 | 300,00 | 960,00 | 154,50")))
        << text.toStdString();
    // The deduction is 100 + 0 over both persons.
    EXPECT_TRUE(text.contains(s("Odbitak: | 100,00")));
    // The result also equals the sum of the persons' own net amounts, 540 + 320.
    EXPECT_TRUE(text.contains(s("Neto za isplatu: | 860,00")));   // 960 less the deduction
}

TEST_F(ContractForms, TaxFormsPrintWholeDinarsAndRowsOnlyWithAmounts)
{
    TableSource spec({s("sifra"), s("naziv"), s("PD")});
    // The three amounts end in .4 so that each rounds down alone while their fractions add up to
    // more than one dinar.
    spec.addRow({s("70"), s("Novi Sad"), 10.4});
    spec.addRow({s("71"), s("Niš"), 20.4});
    spec.addRow({s("72"), s("Subotica"), 30.4});
    auto r = contracts::Opj6SpecificationLayout(context(), &spec, s("za samostalnu delatnost"));
    const QString text = report::layOut(*r).text();
    EXPECT_TRUE(text.contains(s("1. | 70 | Novi Sad | 10")));
    EXPECT_TRUE(text.contains(s("3. | 72 | Subotica | 30")));
    // The total is rounded once, from the exact sum: 10.4 + 20.4 + 30.4 = 61.2 prints as 61,
    // although the printed rows 10, 20 and 30 add up to 60.
    EXPECT_TRUE(text.contains(s("Ukupno | 61"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("za samostalnu delatnost")));

    TableSource groups({s("sifrastatuspio"), s("racunPIO"), s("sumBruto"), s("sumINT"), s("sumOP"), s("sumPD"), s("sumPIO"),
                        s("sumNeto"), s("sumPFZ"), s("sumPorezUsluge")});
    // The first group has zero in sumPFZ and sumPorezUsluge, the second has 82.4 in both; the
    // checks on omitted and printed rows rest on that difference.
    groups.addRow({s("002X3"), s("840-PIO"), 1234.6, 0.0, 1234.6, 246.9, 308.6, 679.1, 0.0, 0.0});
    groups.addRow({s("008X3"), s("840-PIO"), 1000.0, 200.0, 800.0, 160.0, 200.0, 440.0, 82.4, 82.4});
    // The trailing space in the title matters: without it the title would equal the plain one and
    // the heading checked below would not be expected.
    auto opj = contracts::Opj6Layout(context("delo"), &groups, s("Ugovor o delu "));
    const report::Document d = report::layOut(*opj);
    // Each status group gets a page of its own, in the order of the rows.
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_TRUE(page(d, 0).contains(s("Upravni i nadzorni odbor")));   // the title is not exactly "Ugovor o delu"
    // Whole dinars are rounded, not cut: 1234.6 prints as 1.235, with a dot for the thousands.
    EXPECT_TRUE(page(d, 0).contains(s("1 | Prihod - ugovorena naknada ili drugi prihodi | 1.235")));
    EXPECT_TRUE(page(d, 0).contains(s("4 | Porez na dohodak gradjana (3 x 20 %) | 840-3 | 247")));
    // A zero amount drops the whole row, so the payer's row with account 840-4 is missing from the
    // first group's page.
    EXPECT_FALSE(page(d, 0).contains(s("isplatioca prihoda | 840-4")));
    EXPECT_TRUE(page(d, 1).contains(s("9 | Doprinos za zdravstveno osiguranje na teret isplatioca prihoda | 840-4 | 82")))
        << page(d, 1).toStdString();
    EXPECT_TRUE(page(d, 1).contains(s("6 | Doprinos za zdravstveno osiguranje na teret primaoca prihoda(3 x 10,30 %) | "
                                      "840-4 | 82")));
}

// The window's page "0" over the program's contracts.
class ContractFormWindow : public ContractRules {
protected:
    // Opens a menu item the way a user would and returns its window. The result is null when the
    // item doesn't run or when the active window is of another class, so callers must check it
    // before use.
    contracts::TIzvestajDrelkF* open(const char* menu, const char* kind, const char* item)
    {
        main->SwitchModule(nullptr, s(menu));
        // The kind is state held by the main window and not an argument of the menu item, so it
        // has to be set before the item runs.
        main->State<contracts::ChosenContractKind>().kind = s(kind);
        if (!run(item))
            return nullptr;
        return qobject_cast<contracts::TIzvestajDrelkF*>(main->ActiveChild());
    }
    // Returns the text of the latest entry recorded by ask(), or an empty string if there is none.
    // Entries pile up, so after a click that shows nothing this still returns the earlier text;
    // tests that must notice this clear the record or compare its size.
    QString preview()
    {
        return ask().asked().isEmpty() ? QString() : ask().asked().last().text;
    }
    // Every line is in the text, each after the one before.
    static bool inOrder(const QString& text, const QStringList& lines)
    {
        // The search resumes behind the previous match, so matches can't overlap and a line listed
        // twice must occur twice. Other text may stand between them.
        qsizetype at = 0;
        for (const QString& line : lines) {
            const qsizetype found = text.indexOf(line, at);
            if (found < 0)
                return false;
            at = found + line.size();
        }
        return true;
    }
};

// Both windows' commands go through one button, so the test clicks the first window after running
// a second command and expects the second command's report.
TEST_F(ContractFormWindow, PrintPrintsTheCommandChosenLastForTheCalculationUnderTheCursor)
{
    // The first calculation is printed as number 1; the one added further down is number 2 and
    // becomes the one under the cursor without any navigation here.
    header("autor", "normirani", 0);
    line("001", 10000, contracts::kModeGross);
    auto* opj = open("Ugovori", "autor", "OPJ2Obrazac1");
    ASSERT_NE(opj, nullptr);
    EXPECT_EQ(opj->Label1->text(), s("Izveštaj: OPJ-2 Obrazac"));
    EXPECT_TRUE(opj->CheckBox1->isChecked());
    // Only the command is changed here; the click below still goes to the window opened for OPJ-2.
    ASSERT_NE(open("Ugovori", "autor", "Rekapitulacijapoautorima1"), nullptr);
    ASSERT_TRUE(ui::testing::click(opj, "BitBtn1"));
    EXPECT_TRUE(preview().contains(s("Rekapitulacija obračuna autorskih honorara broj 1"))) << preview().toStdString();
    EXPECT_TRUE(preview().contains(s("Petar (Marko) Petrović")));

    // A calculation without lines is refused, naming it.
    header("autor", "normirani", 0);
    // The answer is set before the click, because the refusal appears while the click is being
    // handled.
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(opj, "BitBtn1"));
    EXPECT_TRUE(ask().asked().last().text.contains(s("Obračun broj 2 nema stavki"))) << ask().asked().last().text.toStdString();
}

TEST_F(ContractFormWindow, TheMunWindowsNarrowTheStatusListAndPutItBackWhenTheyClose)
{
    // The two statuses differ in Racun8, which is 'DUN' for one and NULL for the other, so a
    // narrowed list can be told from the full one.
    p().Stalni->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun8\") VALUES "
                       "('Status PIO', '002X3', 'Zaposleni', 'DUN'), ('Status PIO', '004X3', 'Poljoprivrednik', NULL)"));
    db::Dataset* status = p().DataSet(s("Status"));
    ASSERT_NE(status, nullptr);
    // The rows were inserted by direct SQL, so the dataset has to be read again before its count
    // means anything.
    status->refresh();
    // The full count is measured rather than written as a number, so it holds whatever statuses
    // the fixture already has.
    const int all = status->recordCount();
    auto* mun = open("Ugovori", "autor", "ObrazacMUNiliMUNKnovi1");
    ASSERT_NE(mun, nullptr);
    EXPECT_EQ(open("UgovorDelo", "delo", "MenuItem26"), mun);   // one window for both menus
    EXPECT_TRUE(mun->DBGrid2->isVisibleTo(mun));
    EXPECT_EQ(status->recordCount(), 1);
    mun->close();
    // Lets the events left by close() run before the count is read.
    ui::testing::processEvents();
    EXPECT_EQ(status->recordCount(), all);

    header("delo", "normirani", 20);
    line("001", 10000, contracts::kModeGross);
    // The person needs a PIO status and a JMBG, since the JMBG is what the specification is
    // searched for below.
    p().Firma->exec(s("UPDATE Zaposleni SET \"SifraStatusPIO\" = '002X3', \"JMBG\" = '0101990710011' WHERE \"Sifra\" = '001'"));
    p().Godina->exec(s("UPDATE ugovoriStavke SET \"PIO fond\" = 1"));
    auto* spec = open("UgovorDelo", "delo", "MenuItem27");
    ASSERT_NE(spec, nullptr);
    ASSERT_TRUE(ui::testing::click(spec, "BitBtn1"));
    EXPECT_TRUE(preview().contains(s("0101990710011"))) << preview().toStdString();
    // The heading names the conditions used. The match ends right after "[Status na PIO]=", so
    // whatever value follows is not checked.
    EXPECT_TRUE(preview().contains(s("Specifikacija M-UNK obrasca ([Broj obračuna]=1, [Status na PIO]=")));
    ASSERT_NE(open("UgovorDelo", "delo", "MenuItem26"), nullptr);
    ASSERT_TRUE(ui::testing::click(main->ActiveChild(), "BitBtn1"));   // the one person: form M-UN
    EXPECT_TRUE(preview().contains(s("OBRAZAC M-UN"))) << preview().toStdString();
    // Two commands have been opened since the last close, yet this single close must bring back
    // the whole list.
    spec->close();
    ui::testing::processEvents();
    EXPECT_EQ(status->recordCount(), all);
}

TEST_F(ContractFormWindow, ThePeriodRecapitulationTakesItsStartAndLeavesItsEndAndOtherKindsOut)
{
    // Sets the payment date of one calculation, found by kind and number together.
    const auto paid = [&](const char* kind, qint64 number, const char* date) {
        godina().exec(s("UPDATE ugovoriGl SET \"Datum isplate\" = :d WHERE \"VrstaUgovora\" = :k AND \"Broj obracuna\" = :n"),
                      {{s("d"), QDate::fromString(s(date), Qt::ISODate)}, {s("k"), s(kind)}, {s("n"), number}});
    };
    // header() is evaluated as an argument, so the calculation exists before the update runs;
    // line() then adds its item to it.
    paid("delo", header("delo", "normirani", 20), "2024-03-01");
    line("001", 1000, contracts::kModeGross);
    // Person 002 appears only in this calculation, paid on the end date, and in the author's one
    // below. The absence of that one name therefore proves both exclusions.
    paid("delo", header("delo", "normirani", 20), "2024-03-31");
    line("002", 2000, contracts::kModeGross);
    paid("autor", header("autor", "normirani", 0), "2024-03-10");
    line("002", 5000, contracts::kModeGross);
    main->SwitchModule(nullptr, s("UgovorDelo"));
    main->State<contracts::ChosenContractKind>().kind = s("delo");
    ASSERT_TRUE(run("Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1"));
    QWidget* w = main->ActiveChild();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Zbirna rekapitulacija po licima angazovanim po ugovoru o delu (za odredjeni period)"));
    // The numbering runs against the meaning: picker 2 is the end of the period and picker 3 its
    // start.
    auto* to = w->findChild<ui::DatePicker*>(s("DateTimePicker2"));
    auto* from = w->findChild<ui::DatePicker*>(s("DateTimePicker3"));
    ASSERT_TRUE(to && from);
    // Because the end date is left out, a default of tomorrow takes in what is paid today.
    EXPECT_EQ(to->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(from->date(), QDate(kYear, 1, 1));
    from->setValue(QDate(kYear, 3, 1));
    to->setValue(QDate(kYear, 3, 31));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
    const QString text = preview();
    EXPECT_TRUE(text.contains(s("Rekapitulacija obračuna ugovora (ugovor o delu) za period:"))) << text.toStdString();
    // The expected dates spell out 2024, so this holds only while kYear is 2024.
    EXPECT_TRUE(text.contains(s(".. od 01.03.2024")));
    EXPECT_TRUE(text.contains(s(".. do 31.03.2024")));
    EXPECT_TRUE(text.contains(s("Petar (Marko) Petrović")));
    EXPECT_FALSE(text.contains(s("Anić")));   // paid on the end date, or of another kind
    const qsizetype asked = ask().asked().size();
    // A command the window doesn't know must be ignored. The number of entries is compared because
    // preview() would still return the report printed before.
    main->ReportCommand = s("Nepoznat izveštaj");
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
    EXPECT_EQ(ask().asked().size(), asked);   // nothing printed
}

TEST_F(ContractFormWindow, TheInvoiceListOfAPeriodTotalsItsRowsAsPrinted)
{
    p().Stalni->exec(s("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\") VALUES ('K1', 'Dom zdravlja'), ('K2', 'Apoteka')"));
    // Adds an invoice and its items, each given as quantity, price and discount in percent. The
    // items find their invoice through the highest Record, so the head must be inserted first with
    // no other head in between.
    const auto invoice = [&](const char* kind, int broj, const char* partner, int month, int day,
                             std::initializer_list<std::array<double, 3>> items) {
        godina().exec(s("INSERT INTO RacGlava (Vrsta_racuna, Broj, Datum, \"Sifra partnera\") VALUES (:v, :b, :d, :p)"),
                      {{s("v"), s(kind)}, {s("b"), broj}, {s("d"), QDate(kYear, month, day)}, {s("p"), s(partner)}});
        for (const auto& [kol, cena, rabat] : items)
            godina().exec(s("INSERT INTO RacStavke (RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", Rabat, PDV_stopa) "
                            "VALUES ((SELECT max(Record) FROM RacGlava), 'A1', :k, :c, :r, 20)"),
                          {{s("k"), kol}, {s("c"), cena}, {s("r"), rabat}});
    };
    invoice("racun", 7, "K1", 2, 28, {{1, 99, 0}});                        // before the period
    // The small item must add a whole para: 3 x 100 and 0,005 give 300,01, less 10 % of 300 leaves
    // 270,01. BoxAmount above turns the same 0.005 into 000, so the two roundings are not
    // interchangeable.
    invoice("racun", 8, "K1", 3, 1, {{3, 100, 10}, {1, 0.005, 0}});       // on its start: 300,01 less 30,00
    // An advance is listed beside the ordinary invoices, and 2 x 40 less 100 % still gives a row,
    // ending in 0,00.
    invoice("avans", 2, "K2", 3, 15, {{2, 40, 100}});                      // all discounted
    invoice("racun", 9, "K2", 3, 31, {{1, 500, 0}});                       // on its end: left out
    main->SwitchModule(nullptr, s("Fakturisanje"));
    ASSERT_TRUE(run("Pregledracunaoddo1"));
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Pregled racuna od-do"));
    EXPECT_EQ(w->ActivePage(), s("3"));
    auto* to = w->findChild<ui::DatePicker*>(s("DateTimePicker2"));
    auto* from = w->findChild<ui::DatePicker*>(s("DateTimePicker3"));
    ASSERT_TRUE(to && from);
    EXPECT_EQ(to->date(), QDate::currentDate());
    EXPECT_EQ(from->date(), QDate(kYear, 1, 1));
    from->setValue(QDate(kYear, 3, 1));
    to->setValue(QDate(kYear, 3, 31));
    // The report's heading is whatever the user types in this field.
    w->findChild<QLineEdit*>(s("Edit3"))->setText(s("Računi za mart"));
    main->ReportCommand = s("Zbirna rekapitulacija po autorima za period");   // the caption decides
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
    const QString t = preview();
    // The totals agree with the printed rows: 300,01 + 80,00, 30,00 + 80,00 and 270,01 + 0,00. The
    // items' PDV rate of 20 is not added to any amount. Number 8 stands before number 2, so the
    // rows don't go by number.
    const QStringList want = {s("Računi za mart"),
                              s("od: | 01.03.2024"),
                              s("do: | 31.03.2024"),
                              s("Broj: | Datum: | Kupac: | Iznos bez rabata: | Rabat: | Iznos sa rabatom:"),
                              s("8 | 01.03.2024 | Dom zdravlja | 300,01 | 30,00 | 270,01"),
                              s("2 | 15.03.2024 | Apoteka | 80,00 | 80,00 | 0,00"),
                              s("Ukupno: | 380,01 | 110,00 | 270,01")};
    EXPECT_TRUE(inOrder(t, want)) << t.toStdString();
    // 500,00 and 99,00 occur only in the two invoices outside the period, so either amount would
    // betray one of them.
    EXPECT_FALSE(t.contains(s("500,00"))) << t.toStdString();
    EXPECT_FALSE(t.contains(s("99,00"))) << t.toStdString();
}

// An order is expected in the lists when it is of the inter-warehouse kind, was made from another
// document (RecGla) and has a draft of its own (RecFin). Each fixture document that must stay out
// breaks one of these conditions.
TEST_F(ContractFormWindow, TheGoodsMenuListsTheInterWarehouseOrdersPostedTwice)
{
    // Entry 40 holds draft 5; drafts 6 and 7 are not posted.
    godina().exec(s("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                    "VALUES (900, '2024-04-02', 40, 1, '020X3')"));
    // Each Record is ten times its Broj, so a join on the wrong one of the two finds nothing.
    // RecFin here points to the ledger entry in finglava.
    godina().exec(s("INSERT INTO temglava (\"Record\", \"Broj\", \"Opis\", \"Vrsta\", \"RecFin\") VALUES "
                    "(50, 5, 'Knjizenje medjumagacinskog naloga br. 3', 'Medjumagacinski nalog', 900), "
                    "(60, 6, 'Knjizenje medjumagacinskog naloga br. 4', 'Medjumagacinski nalog', NULL), "
                    "(70, 7, 'Knjizenje medjumagacinskog naloga br. 1', 'Medjumagacinski nalog', NULL), "
                    "(80, 8, 'Otpremnica', 'Otpremnica kupcu', NULL)"));
    // The number broj also serves as the posting number and as the day in April, so document 3
    // prints 03.04. and broj must be a valid day. RecFin here holds the Record of a draft in
    // temglava, unlike the column of the same name there.
    const auto doc = [&](qint64 record, const char* kind, int broj, const QVariant& recGla, const QVariant& recFin) {
        godina().exec(s("INSERT INTO MatRobGlava (\"Record\", \"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", "
                        "\"Datum\", \"Sifra magacina\", \"RecGla\", \"RecFin\") VALUES (:r, :v, :b, :b, :d, 'M1', :g, :f)"),
                      {{s("r"), record}, {s("v"), s(kind)}, {s("b"), broj}, {s("d"), QDate(kYear, 4, broj)},
                       {s("g"), recGla}, {s("f"), recFin}});
    };
    doc(1, "Interna otpremnica", 1, QVariant(), QVariant());
    doc(2, "Medjumagacinski nalog", 3, 1, 50);        // made from issue 1, posted
    doc(3, "Medjumagacinski nalog", 4, 1, 60);        // made from issue 1, a draft only
    doc(4, "Medjumagacinski nalog", 1, QVariant(), 70);   // keyed by hand: its own draft is right
    doc(5, "Medjumagacinski nalog", 5, 5, 70);        // pointing to itself
    doc(6, "Otpremnica kupcu", 6, 1, 80);             // another kind
    doc(7, "Medjumagacinski nalog", 7, 1, QVariant());   // no draft
    main->SwitchModule(nullptr, s("Robno"));
    // Each case holds the menu item, the window's caption, the printed title and the rows. Draft 5
    // is in both lists, since the draft stays after posting; draft 6 has no ledger entry and is
    // only in the second.
    const struct {
        const char* item;
        const char* caption;
        const char* title;
        QStringList rows;
    } lists[] = {
        {"Brojevinalogaglavneknjigekojisudvaputaknjizenimedjumagacinskinalozi1", "Brojevi naloga u glavnoj knjizi",
         "Brojevi naloga u glavnoj knjizi koji su visak(medjumagacinski nalog)",
         {s("40 | 5 | Knjizenje medjumagacinskog naloga br. 3 | 3 | 03.04.2024 | M1")}},
        {"Brojevinalogatemeljnicekojisudvaputaknjizenimedjumagacinskinalozi1", "Brojevi naloga u temelnicama",
         "Brojevi naloga u temeljnici koji su visak(medjumagacinski nalog)",
         {s("5 | Knjizenje medjumagacinskog naloga br. 3 | 3 | 03.04.2024 | M1"),
          s("6 | Knjizenje medjumagacinskog naloga br. 4 | 4 | 04.04.2024 | M1")}},
    };
    for (const auto& l : lists) {
        ASSERT_TRUE(run(l.item));
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(main->ActiveChild());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), s(l.caption));
        // These lists take no period and no typed heading, so those controls must be hidden while
        // the print button stays.
        for (const char* hidden : {"Label10", "Label7", "Label11", "Label12", "DateTimePicker2", "DateTimePicker3", "Edit3"})
            EXPECT_FALSE(w->findChild<QWidget*>(s(hidden))->isVisibleTo(w)) << hidden;
        EXPECT_TRUE(w->findChild<QWidget*>(s("BitBtn3"))->isVisibleTo(w));
        // Without clearing, a second click that printed nothing would be judged by the first
        // list's text.
        ask().clear();
        ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
        const QString t = preview();
        EXPECT_TRUE(t.contains(s(l.title))) << t.toStdString();
        EXPECT_TRUE(inOrder(t, l.rows)) << t.toStdString();
        // These betray the order keyed by hand, the document of another kind and the order without
        // a draft.
        for (const char* other : {"br. 1", "Otpremnica |", "| 7 |"})
            EXPECT_FALSE(t.contains(s(other))) << other << "\n" << t.toStdString();
        // inOrder() tolerates extra lines, so the descriptions are counted to make sure that no
        // row is added or repeated.
        EXPECT_EQ(t.count(s("Knjizenje medjumagacinskog")), l.rows.size()) << t.toStdString();
    }
}

} // namespace
