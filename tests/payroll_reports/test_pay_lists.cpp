// The run list, the pay lists of a run and the list of persons below the
// minimum base: their figures, their layouts, and the pages that print them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PlatSpisak.h"
#include "platform/core/Locale.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

using namespace payroll_reports;

// Literals go through UTF-8 because some expected texts, such as the cash payment way, hold
// letters outside Latin-1.
QString u(const char* s) { return QString::fromUtf8(s); }
// Expected amounts pass through Currency before formatting, so they are written in the program's
// own money notation, as in 3.000,00.
QString money(double v) { return core::formatMoney(core::Currency::fromDouble(v)); }

// The expected figures are mostly read back with column() from the payroll rows the lists are
// built from, so the tests check which columns go into a figure rather than repeat stored amounts.
class PayLists : public PayrollReportsTest {
protected:
    MonthRates april() { return RatesOf(MonthConstants(firma(), 4, kYear)); }
    // The employees come from the stal() dataset and not from a new query, so a test that changes
    // Zaposleni by SQL has to refresh stal() before calling this again.
    QHash<QString, EmployeeFields> staff() { return ReadEmployees(stal()); }
    // The pointer leads into the caller's list and is good only while that list lives. A code that
    // isn't in the list gives nullptr, which the callers check with ASSERT_NE before reading
    // several fields.
    const PayLine* lineOf(const QList<PayLine>& lines, const char* code)
    {
        for (const PayLine& l : lines)
            if (l.sifra == QString::fromLatin1(code))
                return &l;
        return nullptr;
    }
    // The part-time employee's row stands below a lowest base of 25,000.
    void lowestBaseForThePartTimer()
    {
        // The update names no month, so it changes this employee's row in any run. Call it before
        // the list is computed or the page is printed.
        firma().exec(QStringLiteral("update ObraunStal set \"Najniza osnovica\" = 25000 where \"Sif zaposlenog\" = '003'"));
    }
};

// These layouts are fed with lines made by hand, so no payroll rows are needed and the amounts can
// be picked to show the rounding.
class PayListLayouts : public ui::testing::WindowTest {};

} // namespace

TEST_F(PayLists, TheRunListHasOneRowPerRunWithItsMonthNameAndVoucherMarks)
{
    // Closing and opening runs the query again, so the loop starts from the rows as they now
    // stand.
    db::Dataset& od = *PayrollReportsDM()->OD;
    od.close();
    od.open();
    QStringList runs;
    for (od.first(); !od.eof(); od.next())
        runs << QStringLiteral("%1/%2 %3 %4 %5 %6")
                    .arg(od.fieldByName(QStringLiteral("mesec")).asInteger())
                    .arg(od.fieldByName(QStringLiteral("deo")).asInteger())
                    .arg(QString(od.fieldByName(QStringLiteral("ST")).asString()).trimmed(),
                         QString(od.fieldByName(QStringLiteral("komnazmesec")).asString()),
                         QString(od.fieldByName(QStringLiteral("Raz")).asString()),
                         QString(od.fieldByName(QStringLiteral("knj")).asString()));
    // The third figure is ST, the number of parts the month is paid in: April has 1, while both
    // runs of May carry 2.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("4/1 1 april Ne Ne"), QStringLiteral("5/1 2 maj Ne Ne"),
                                 QStringLiteral("5/2 2 maj Ne Ne")}));
    // Month 0 counts as the December before January, the same convention ServiceLengthDate follows
    // below. A number past 12 gives an empty name instead of wrapping round.
    EXPECT_EQ(MonthName(0), QStringLiteral("decembar"));
    EXPECT_EQ(MonthName(12), QStringLiteral("decembar"));
    EXPECT_EQ(MonthName(13), QString());
}

TEST_F(PayLists, APayListLineHoldsTheRowsFiguresAndTheBenefitsNet)
{
    // benefit gross 1000.00, tax 10 %, benefit contributions 199.00, union dues 1 %
    firma().exec(QStringLiteral("update ObraunStal set \"Poro Naknada\" = 1000, \"Poro PIO\" = 199, \"Koef\" = 0, "
                                "\"Sin\" = 50 where \"Sif zaposlenog\" = '003' and \"Mesec\" = 4"));
    const QList<PayLine> lines = PayList(firma(), {kYear, 4, 1, std::nullopt}, april(), staff());
    ASSERT_EQ(lines.size(), 3);
    const PayLine* ana = lineOf(lines, "001");
    ASSERT_NE(ana, nullptr);
    // This employee has no benefit, so the gross is the contribution base alone; 003 below has the
    // benefit's gross added.
    EXPECT_EQ(ana->brutoUk.toDouble(), column("001", 4, 1, "OsnovicaDoprinosi"));
    EXPECT_EQ(ana->odbici.toDouble(), column("001", 4, 1, "23") + column("001", 4, 1, "24"));
    EXPECT_EQ(ana->netoUk.toDouble(), column("001", 4, 1, "27"));
    EXPECT_TRUE(ana->komNaz2.startsWith(u("001 Ana Anic (koef. 10, minuli rad: "))) << ana->komNaz2.toStdString();
    EXPECT_TRUE(ana->komNaz2.endsWith(u(" dana)")));
    const PayLine* vesna = lineOf(lines, "003");
    ASSERT_NE(vesna, nullptr);
    // From the gross of 1000, 10 % tax takes 100 and the contributions 199, which leaves 701.
    EXPECT_EQ(vesna->netNak.toDouble(), 701.0);
    EXPECT_EQ(vesna->sindNak.toDouble(), 7.0);
    // The benefit adds its net less the union dues: 701 - 7 = 694.
    EXPECT_EQ(vesna->netoUk.toDouble(), column("003", 4, 1, "27") + 694);
    EXPECT_EQ(vesna->brutoUk.toDouble(), column("003", 4, 1, "OsnovicaDoprinosi") + 1000);
    EXPECT_EQ(vesna->sinNak.toDouble(), 0.0);   // a row without "Koef" divides nothing
    // Four deductions meet in this figure: column 261, the 50 set in "Sin", the 7 of dues on the
    // benefit and the "Samodoprinos".
    EXPECT_EQ(vesna->obustaveSin.toDouble(), column("003", 4, 1, "261") + 50 + 7 + column("003", 4, 1, "Samodoprinos"));
    EXPECT_EQ(vesna->racun1, QStringLiteral("160-0000000003"));
    // the cash payment way pays at the cash desk even with an account recorded
    firma().exec(u("update Zaposleni set \"Nacin isplate\" = 'keš na ruke' where \"Sifra\" = '003'"));
    // The update went straight to the table, so without this refresh staff() would still hand over
    // the old payment way and the account number would be expected.
    stal().refresh();
    EXPECT_EQ(lineOf(PayList(firma(), {kYear, 4, 1, std::nullopt}, april(), staff()), "003")->racun1, u("Blagajna"));
}

TEST_F(PayLists, ByWorkUnitTheListHoldsThatUnitsStaffAndBothPartsSumPerEmployee)
{
    QStringList codes;
    for (const PayLine& l : PayList(firma(), {kYear, 4, 1, QStringLiteral("002")}, april(), staff()))
        codes << l.sifra;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("002"), QStringLiteral("003")}));
    // May is paid in two parts and has its own rates, so they are read for month 5 instead of
    // taken from april().
    const QList<PayLine> may = PayListBothParts(firma(), kYear, 5, RatesOf(MonthConstants(firma(), 5, kYear)), staff());
    ASSERT_EQ(may.size(), 1);
    // Both parts are turned into Currency before adding, so the expected sum is exact and can be
    // compared without a tolerance.
    EXPECT_EQ(may[0].netoUk, core::Currency::fromDouble(column("001", 5, 1, "27"))
                                 + core::Currency::fromDouble(column("001", 5, 2, "27")));
    // With the parts joined, the label leaves out the employee code and the coefficient that a
    // single run's label begins with.
    EXPECT_TRUE(may[0].komNaz2.startsWith(u("Ana Anic (minuli rad: ")));
    // one line per payroll row of the chosen part only
    EXPECT_EQ(PayList(firma(), {kYear, 5, 2, std::nullopt}, april(), staff()).size(), 1);
}

TEST_F(PayLists, BelowTheMinimumAreThoseWhoseGrossStaysUnderTheirLowestBase)
{
    lowestBaseForThePartTimer();
    const QList<BelowMinimum> below = BelowMinimumList(firma(), {kYear, 4, 1, std::nullopt}, staff());
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below[0].sifra, QStringLiteral("003"));   // the part-time schedule
    EXPECT_EQ(below[0].komNaz, QStringLiteral("Vesna Vesic"));
    EXPECT_EQ(below[0].s22.toDouble(), column("003", 4, 1, "MinRad22"));
    // The shortfall is the lowest base less the recorded figure, so it is positive for a person
    // who belongs on the list.
    EXPECT_EQ(below[0].razlika, below[0].osn - below[0].s22);
    // Unit 001 holds employee 001, whose lowest base was not raised, so the filter leaves an empty
    // list.
    EXPECT_TRUE(BelowMinimumList(firma(), {kYear, 4, 1, QStringLiteral("001")}, staff()).isEmpty());
}

TEST(PayListDates, ServiceYearsRunToMidMonthOrMonthEnd)
{
    struct Case { int year, month, part; QDate date; };
    // Part 1 runs to the 16th and part 2 to the last day of the month. Month 0 of 2024 falls back
    // to December 2023, and February ends on the 29th in 2024 but on the 28th in 2023.
    for (const Case& c : {Case{2024, 0, 1, QDate(2023, 12, 16)}, Case{2024, 0, 2, QDate(2023, 12, 31)},
                          Case{2024, 2, 2, QDate(2024, 2, 29)}, Case{2023, 2, 2, QDate(2023, 2, 28)},
                          Case{2024, 4, 1, QDate(2024, 4, 16)}})
        EXPECT_EQ(ServiceLengthDate(c.year, c.month, c.part), c.date) << c.year << "/" << c.month << "/" << c.part;
    EXPECT_EQ(PeriodLabel(QStringLiteral("april"), 2024, 1, false), QStringLiteral("za mesec april (1. deo) 2024. godine"));
    // The last argument joins the parts: the part number is dropped even though 2 is passed, and
    // the month stands between double spaces.
    EXPECT_EQ(PeriodLabel(QStringLiteral("april"), 2024, 2, true), QStringLiteral("za mesec  april  2024. godine"));
}

TEST_F(PayListLayouts, TotalsAreTheSumsOfTheLinesAsPrintedAndRowsAlternate)
{
    QList<PayLine> lines;
    for (int i = 0; i < 3; ++i) {
        PayLine l;
        l.komNaz2 = QStringLiteral("Zaposleni %1").arg(i + 1);
        // Raw units are ten-thousandths, so 50 is 0.005. Three such lines add up to 0.015, but the
        // total must be 0,03, the sum of the three printed 0,01.
        l.brutoUk = core::Currency::fromRaw(50);   // 0.005 prints 0,01
        l.netoUk = core::Currency::fromUnits(1000 * (i + 1));
        lines << l;
    }
    auto pl = PlatSpisakReport(lines, {}, {});
    const report::Document d = report::layOut(*pl->report);
    const QString t = d.text();
    EXPECT_TRUE(t.contains(u("1 | Zaposleni 1 | 0,01 | 0,00 | 0,00 | 1.000,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("3 | Zaposleni 3 | 0,01 | 0,00 | 0,00 | 3.000,00")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 0,03 | 0,00 | 0,00 | 6.000,00"))) << t.toStdString();
    // an empty list prints its captions and zero totals
    auto empty = PlatSpisakReport({}, {}, {});
    const QString e = report::layOut(*empty->report).text();
    EXPECT_TRUE(e.contains(u("Ime (ime oca) prezime zaposlenog:")));
    EXPECT_TRUE(e.contains(u("Ukupno: | 0,00 | 0,00 | 0,00 | 0,00"))) << e.toStdString();
}

TEST_F(PayLists, PageThirtyOnePrintsThePayListsAndTheListBelowTheMinimum)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("Platnispisak1", 4, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Platni spisak"));
    // isVisibleTo asks whether the field would show together with its page, whatever the state of
    // the windows above.
    EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("Edit41"))->isVisibleTo(w));
    const QString t = printed(w, "BitBtn32");
    EXPECT_TRUE(t.contains(u("za mesec april (1. deo) 2024. godine")));
    EXPECT_TRUE(t.contains(u("Cena rada: 3.000,00")));
    EXPECT_TRUE(t.contains(u("1 | 001 Ana Anic (koef. 10")));
    EXPECT_TRUE(t.contains(u("3 | 003 Vesna Vesic (koef. 8")));
    double neto = 0;
    for (const char* c : {"001", "002", "003"})
        neto += column(c, 4, 1, "27");
    // The separator before and the line break after tie the match to a whole last cell, so a
    // longer number that merely contains this total doesn't pass.
    EXPECT_TRUE(t.contains(u(" | ") + money(neto) + u("\n"))) << t.toStdString();
    EXPECT_EQ(data().ReferenceDate, QDate::currentDate());
    // variant 2: a block per employee
    auto* w2 = openRun("Platnispisakvar21", 4, 1);
    ASSERT_EQ(w2, w);   // the same caption: the same window
    const QString blocks = printed(w, "BitBtn32");
    EXPECT_TRUE(blocks.contains(u("Neto plata: | ") + money(column("002", 4, 1, "27")))) << blocks.toStdString();
    EXPECT_TRUE(blocks.contains(u("JMBG: | 0101990710002")));
    // both parts of May: one line for the employee
    openRun("Platnispisak1", 5, 2);
    // Part 2 was chosen on opening, but the box joins both parts, which gives the label without a
    // part number. The pointer w still serves, since the pay lists share one window.
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox17"))->setChecked(true);
    const QString may = printed(w, "BitBtn32");
    EXPECT_TRUE(may.contains(u("za mesec  maj  2024. godine")));
    EXPECT_TRUE(may.contains(u("1 | Ana Anic (minuli rad: ")));
    // A second row number would mean that the two parts were listed separately.
    EXPECT_FALSE(may.contains(u("2 | ")));
    // the persons below the minimum
    lowestBaseForThePartTimer();
    auto* b = openRun("Spisaklicasaplatamaispodpropisanestope1", 4, 1);
    ASSERT_NE(b, nullptr);
    const QString below = printed(b, "BitBtn32");
    EXPECT_TRUE(below.contains(u("Spisak lica sa platama ispod propisane stope")));
    EXPECT_TRUE(below.contains(u("Vesna Vesic | ") + money(column("003", 4, 1, "MinRad22")))) << below.toStdString();
    EXPECT_FALSE(below.contains(u("Ana Anic")));
}

TEST_F(PayLists, PageFiftyPrintsThePayListOfTheChosenWorkUnit)
{
    main().resize(1200, 800);
    main().show();
    auto* w = openRun("Platnispisakporadnimjedinicama1", 4, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("50"));
    // The page prints for the unit the RadJed dataset stands on, so the record is chosen before
    // the button is pressed.
    ASSERT_TRUE(ds("RadJed").locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    const QString t = printed(w, "BitBtn54");
    EXPECT_TRUE(t.contains(u("za mesec april (1. deo) 2024. godine   (002 Skola)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("002 Bora Boric")));
    EXPECT_FALSE(t.contains(u("Ana Anic")));
}
