// Service years and attendance: the worked figures of periods and totals, the
// register following stored periods at once, the month bounds and the hours of
// the work place's week, the part of pay.
#include "hr/ServiceYears.h"
#include "tests/hr/HrTest.h"

using hr::Service;

// Feeds each period through the two steps, work service from the dates and percentage, then
// pension service from that result and the benefit. After that it adds sums of earlier periods to
// a running employment.
TEST(ServiceYears, PeriodsAndTotalsGiveTheWorkedFigures)
{
    // A Service is written days, months, years. In the first case 3.5 years with benefit 3 count
    // as 3.5 x 15/12 = 4.375 years; 0.375 x 12 = 4.5 months, and the half month is 15 days, hence
    // {15, 4, 4}.
    struct Case {
        QDate from, to;
        // In the last case 3 years at 33.3333 % are 0.999999 years. That gives 0 whole years,
        // 11.999988 months cut to 11, and 29.99964 days shown as 30. The 30 days are not carried
        // into a twelfth month.
        double percent, benefit;
        // Months count as 30 days: 15 December to 10 January is one month less 5 days, so 25 and
        // not the calendar's 26.
        Service work, pension;
    } cases[] = {
        {{2000, 3, 1}, {2003, 9, 1}, 100, 3, {0, 6, 3}, {15, 4, 4}},
        {{2000, 12, 15}, {2001, 1, 10}, 100, 0, {25, 0, 0}, {25, 0, 0}},
        {{2000, 1, 1}, {2001, 1, 1}, 50, 0, {0, 6, 0}, {0, 6, 0}},
        {{2010, 1, 1}, {2010, 1, 31}, 100, 0, {30, 0, 0}, {30, 0, 0}},   // 30 days stay 30
        {{2001, 1, 1}, {2004, 1, 1}, 33.3333, 0, {30, 11, 0}, {30, 11, 0}},   // cut, not rounded up
    };
    for (const Case& c : cases) {
        // Names the failing case by its start date, which differs in every row of the table.
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        const Service w = hr::PeriodWorkService(c.from, c.to, c.percent);
        EXPECT_EQ(w, c.work) << w.days << " " << w.months << " " << w.years;
        // Built on the work service just computed, so a wrong result there makes this check fail
        // as well.
        const Service p = hr::PeriodPensionService(w, c.benefit);
        EXPECT_EQ(p, c.pension) << p.days << " " << p.months << " " << p.years;
    }
    // From 15 January 2000 to 10 March 2006 are 6 years and 2 months less 5 days. One month is
    // borrowed as 30 days, leaving 25 days, 1 month, 6 years.
    EXPECT_EQ(hr::RegisterService({2000, 1, 15}, {2006, 3, 10}, {}), (Service{25, 1, 6}));
    // The sums are given years first, the reverse of a Service. Here 2.5 years add 2 years and 6
    // months to the line above.
    EXPECT_EQ(hr::RegisterService({2000, 1, 15}, {2006, 3, 10}, {2.5, 0, 0}), (Service{25, 7, 8}));
    // A half month of the sums becomes 15 days.
    EXPECT_EQ(hr::RegisterService({2020, 1, 1}, {2020, 1, 1}, {0, 1.5, 0}), (Service{15, 1, 0}));
}

TEST(ServiceYears, MonthBoundsAndTheWeek)
{
    // Month 0 stands for December of the year before. The end of a month is the first day of the
    // next, so it does not belong to the month, and December's end falls in the following year.
    EXPECT_EQ(hr::PayrollMonthStart(0, 2024), QDate(2023, 12, 1));
    EXPECT_EQ(hr::PayrollMonthEnd(0, 2024), QDate(2024, 1, 1));
    EXPECT_EQ(hr::PayrollMonthStart(12, 2024), QDate(2024, 12, 1));
    EXPECT_EQ(hr::PayrollMonthEnd(12, 2024), QDate(2025, 1, 1));
    EXPECT_EQ(hr::PayrollMonthEnd(2, 2024), QDate(2024, 3, 1));
    // The week begins with Monday. 6 and 13 March 2006 are both Mondays, and the result of 5 days
    // shows that the end date is not counted.
    const hr::WeekHours week{8, 8, 8, 8, 8, 0, 0};
    const hr::ScheduledTime t = hr::ScheduleHours({2006, 3, 6}, {2006, 3, 13}, week);
    EXPECT_EQ(t.days, 5);
    EXPECT_DOUBLE_EQ(t.hours, 40);
    EXPECT_EQ(hr::PayrollMonthName(0), QStringLiteral("Decembar (prosle godine)"));
    EXPECT_EQ(hr::PayrollMonthNameLower(12), QStringLiteral("decembar"));
}

namespace {

// Stores one earlier period through the dataset, so the post runs the rules that update the
// register. Only a linked period counts in the register's present figures.
void period(db::Dataset& staz, const QDate& from, const QDate& to, double percent, bool linked, double benefit = 0)
{
    staz.append();
    staz[QStringLiteral("Radna organizacija")] = QStringLiteral("Ranije");
    staz[QStringLiteral("Pocetak")].setValue(from);
    staz[QStringLiteral("Kraj")].setValue(to);
    staz[QStringLiteral("Beneficirani staz")].setValue(benefit);
    staz[QStringLiteral("Procenat")].setValue(percent);
    staz[QStringLiteral("BlnPovezan")].setValue(linked);
    staz.post();
}

// Reads the current row, so a test that wants a certain period must locate it first.
int v(db::Dataset& ds, const char* f)
{
    return int(ds.fieldByName(QString::fromLatin1(f)).asInteger());
}

} // namespace

TEST_F(HrTest, TheRegisterShowsServiceOfLinkedPeriodsAtOnce)
{
    employee("Petar", "Petrovic", QDate(2000, 1, 15));
    // A fixed reference date keeps the figures independent of the day the test runs. It is set
    // outside the dataset, hence the refresh before reading.
    data().ReferenceDate = QDate(2006, 3, 10);
    db::Dataset& z = stal();
    z.refresh();
    EXPECT_EQ(v(z, "raddan"), 25);
    EXPECT_EQ(v(z, "radmes"), 1);
    EXPECT_EQ(v(z, "radgod"), 6);
    db::Dataset& staz = *hr().Staz;
    // Opened only to read the default percentage. The cancel keeps this empty row out of the sums
    // below.
    staz.append();
    EXPECT_DOUBLE_EQ(staz[QStringLiteral("Procenat")].asFloat(), 100.0);
    staz.cancel();
    // Unlinked: only the older counting sees it.
    period(staz, {1990, 1, 1}, {1992, 1, 1}, 100, false);
    // The unlinked two years leave the 6 as they are, while the older counting reaches 6 + 2 = 8.
    EXPECT_EQ(v(z, "radgod"), 6);
    EXPECT_EQ(v(z, "radgod_stari"), 8);
    // Five years at half time, linked: 2.5 years more.
    period(staz, {1993, 1, 1}, {1998, 1, 1}, 50, true, 3);
    // Two periods are stored by now, and the search by the link picks the half-time one.
    ASSERT_TRUE(staz.locate(QStringLiteral("BlnPovezan"), true));
    EXPECT_EQ(v(staz, "rgodina"), 2);
    EXPECT_EQ(v(staz, "rmeseci"), 6);
    EXPECT_EQ(v(z, "raddan"), 25);
    // 1 month and 6 years plus 2 years 6 months give 7 months and 8 years. The older counting adds
    // the unlinked two years as well and so reaches 10.
    EXPECT_EQ(v(z, "radmes"), 7);
    EXPECT_EQ(v(z, "radgod"), 8);
    EXPECT_EQ(v(z, "radgod_stari"), 10);
    // Pension: the sums hold 5 x 1.25 x 0.5 = 3.125 years, of which 0.125 x 12 =
    // 1.5 months, of which half a month is 15 days: -5 + 15 days, 2 + 1 months.
    EXPECT_EQ(v(z, "pengod"), 9);
    EXPECT_EQ(v(z, "penmes"), 3);
    EXPECT_EQ(v(z, "pendan"), 10);
    EXPECT_DOUBLE_EQ(z[QStringLiteral("pgod")].asFloat(), 9.0);
    ASSERT_TRUE(staz.locate(QStringLiteral("BlnPovezan"), true));
    // The register must drop the period again without a refresh, just as it took it up.
    staz.deleteRecord();
    EXPECT_EQ(v(z, "radgod"), 6);
    // An employment that ended counts to its end.
    z.edit();
    z[QStringLiteral("Kraj radnog odnosa")].setValue(QDate(2001, 1, 15));
    z.post();
    // From 15 January 2000 to 15 January 2001 is exactly one year, so the later reference date no
    // longer plays a part.
    EXPECT_EQ(v(z, "radgod"), 1);
    EXPECT_EQ(v(z, "radmes"), 0);
}

namespace {

// Leaves the new row in edit: the caller changes it further, posts it or cancels it. The part is
// set last because moving the period needs the days, and without a part the row keeps its default.
void attendance(db::Dataset& e, double days, const char* part = nullptr)
{
    e.append();
    e[QStringLiteral("Vrsta")] = QStringLiteral("Nocni rad");
    e[QStringLiteral("Broj radnih dana U")].setValue(days);
    e[QStringLiteral("Broj radnih sati U")].setValue(days * 8);
    if (part)
        e[QStringLiteral("IsplataUzDeo")] = QString::fromLatin1(part);
}

} // namespace

TEST_F(HrTest, AttendanceRowsStayWithinTheirMonth)
{
    employee("Petar", "Petrovic", QDate(kYear, 3, 5));
    db::Dataset& e = *hr().EvidPris;
    // Has to be set before the append, as a new row takes its month from here.
    hr().NewAttendanceMonth = 3;
    attendance(e, 10);
    EXPECT_EQ(e[QStringLiteral("Mesec")].asInteger(), 3);
    EXPECT_EQ(e[QStringLiteral("IsplataUzDeo")].asString(), QStringLiteral("1. deo"));
    e.post();
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear, 3, 5));   // not before the employment
    // The end is the start plus the days, 5 + 10 = 15 March, and is itself no longer part of the
    // period.
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear, 3, 15));
    EXPECT_EQ(e[QStringLiteral("NazMesec")].asString(), QStringLiteral("Mart - 1. deo"));

    stal().edit();
    // Moves the start of employment back so that it no longer limits where the next rows may
    // begin.
    stal()[QStringLiteral("Pocetak radnog odnosa")].setValue(QDate(2020, 1, 1));
    stal().post();
    hr().NewAttendanceMonth = 1;
    // 31 days from 1 January end on 1 February, the most January can hold. The next row asks for
    // 32 and is refused.
    attendance(e, 31);
    e.post();
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear, 2, 1));
    attendance(e, 32);
    ask().button(1);
    EXPECT_THROW(e.post(), db::Abort);
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2017)"));
    EXPECT_TRUE(e.isEditing());
    // Drops the refused row, which would otherwise still be open at the next append.
    e.cancel();
    // December of the previous year.
    hr().NewAttendanceMonth = 0;
    attendance(e, 5);
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear - 1, 12, 1));
    e.post();
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear - 1, 12, 6));
    // March, January and December rows are stored, and month 0 must return only the December one.
    EXPECT_EQ(hr::ReadAttendance(QStringLiteral("001"), 0).size(), 1);
}

TEST_F(HrTest, ThePartOfPayMovesThePeriodAndRefusesOneThatLeavesTheMonth)
{
    employee("Petar", "Petrovic");
    db::Dataset& e = *hr().EvidPris;
    hr().NewAttendanceMonth = 4;   // April: 30 days
    attendance(e, 5, "2. deo");
    // The second part starts on the 16th, and 5 days from there end on the 21st.
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear, 4, 16));
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear, 4, 21));
    e[QStringLiteral("IsplataUzDeo")] = QStringLiteral("oba dela");
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear, 4, 1));
    // From the 16th, 16 days would end on 2 May, past the limit of 1 May. From the 1st they fit,
    // so only the change of part can fail.
    e[QStringLiteral("Broj radnih dana U")].setValue(16.0);
    ask().button(1);
    // The refusal comes out of the assignment, not a post, and must put the part back as well as
    // the dates.
    EXPECT_THROW(e[QStringLiteral("IsplataUzDeo")] = QStringLiteral("2. deo"), db::Abort);
    EXPECT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(e[QStringLiteral("IsplataUzDeo")].asString(), QStringLiteral("oba dela"));   // nothing moved
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear, 4, 1));
    e[QStringLiteral("Broj radnih dana U")].setValue(15.0);
    e[QStringLiteral("IsplataUzDeo")] = QStringLiteral("2. deo");
    // 15 days from the 16th end exactly on the month's limit, which is still allowed.
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear, 5, 1));
    // Hours from the work place's week (8 hours Monday to Friday).
    e[QStringLiteral("Br radnih iz rv")] = true;
    EXPECT_DOUBLE_EQ(e[QStringLiteral("Broj radnih sati U")].asFloat(), 88.0);   // 16-30 April: 11 working days
    // The days entered by hand, 15, are replaced by the working days of the period.
    EXPECT_DOUBLE_EQ(e[QStringLiteral("Broj radnih dana U")].asFloat(), 11.0);
    e.cancel();
}

TEST_F(HrTest, AttendanceHoursTheRowsDaysCannotHoldAreRefused)
{
    employee("Petar", "Petrovic");
    db::Dataset& e = *hr().EvidPris;
    hr().NewAttendanceMonth = 4;
    struct Case { double days, hours; bool stored; };
    for (const Case& c : {Case{10, -1, false}, Case{10, 240.5, false}, Case{0, 1, false}, Case{10, 240, true},
                          Case{10, 0, true}}) {
        attendance(e, c.days);
        // Replaces the 8 hours a day that the helper filled in.
        e[QStringLiteral("Broj radnih sati U")].setValue(c.hours);
        if (c.stored) {
            EXPECT_NO_THROW(e.post()) << c.hours;
            continue;
        }
        // Set anew for every refused case, since each one brings up its own message.
        ask().button(1);
        EXPECT_THROW(e.post(), db::Abort) << c.hours;
        EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("\"Ukupan broj radnih sati\"")))
            << ask().asked().last().text.toStdString();
        EXPECT_TRUE(e.isEditing());
        e.cancel();
    }
    EXPECT_EQ(hr::ReadAttendance(QStringLiteral("001"), 4).size(), 2);
    // a row stored before the check is no input of a run
    data().Godina->exec(QStringLiteral("UPDATE Prisustvo SET \"Broj radnih sati U\" = -8"));
    // The update by plain SQL passes by the dataset's check, so reading the month for a
    // calculation has to make the check itself.
    EXPECT_THROW(hr::ReadAttendance(QStringLiteral("001"), 4), db::Refused);
}
