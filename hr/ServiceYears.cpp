/*
 * Computes lengths of service in whole days, months and years, and the bounds, names and scheduled
 * hours of payroll months. The service functions subtract dates part by part, carry the fraction
 * of a year into months and that of a month into days, and finish with Normalise. A month counts
 * as 30 days whatever the calendar says. Floating values are cleaned before they are cut, because
 * a cut would turn 5.999... into 5.
 */
#include "hr/ServiceYears.h"

#include <cmath>
#include "platform/core/Rounding.h"

namespace hr {

namespace {

// Keeps the sign: frac(-1.25) is -0.25.
double frac(double x)
{
    return x - std::trunc(x);
}

int trunc(double x)
{
    return static_cast<int>(std::trunc(x));
}

// Round of the original: ties to even, on the decimal value (15.0000000001 from
// binary noise is 15).
int roundEven(double x)
{
    return static_cast<int>(core::RoundBankers(core::RoundTo(x, -9)));
}

// The fractions of percent arithmetic, cleaned of binary noise before they are
// cut (0.5 * 12 must be 6, not 5.999...).
double clean(double x)
{
    return core::RoundTo(x, -9);
}

} // namespace

// Days go first because their carry changes the months, which in turn may change the years. Years
// are not bounded and can end negative. Example: -15 days, -2 months, 1 year becomes 15 days, -3
// months, then 9 months and 0 years.
void Normalise(int& days, int& months, int& years)
{
    while (days < 0) {
        days += 30;
        --months;
    }
    while (days > 30) {
        days -= 30;
        ++months;
    }
    while (months < 0) {
        months += 12;
        --years;
    }
    while (months > 11) {
        months -= 12;
        ++years;
    }
}

// From 20 March 2020 to 5 January 2021 the normalised parts are 15 days and 9 months. At 50
// percent b is 4.5 and c is 7.5, which gives 4 months and 7 + 15 = 22 days. An invalid date gives
// zero service.
Service PeriodWorkService(const QDate& start, const QDate& end, double percent)
{
    if (!start.isValid() || !end.isValid())
        return {};
    int d = end.day() - start.day();
    int m = end.month() - start.month();
    int y = end.year() - start.year();
    Normalise(d, m, y);
    const double a = clean(percent * y / 100);
    const double b = clean(percent * m / 100);
    const double c = clean(percent * d / 100);
    const double f = clean(frac(a) * 12);
    Service s;
    s.years = trunc(a);
    s.months = trunc(b) + trunc(f);
    s.days = trunc(c) + roundEven(frac(b) * 30 + frac(f) * 30);
    Normalise(s.days, s.months, s.years);
    return s;
}

// With 3 benefit months f is 1.25, so 3 years, 5 months, 10 days give a = 3.75, b = 6.25 + 9 =
// 15.25 and 12.5 + 7.5 = 20 days, normalised to 4 years, 3 months, 20 days. The days are cut here,
// not rounded.
Service PeriodPensionService(const Service& work, double benefitMonthsPerYear)
{
    const double f = 1 + benefitMonthsPerYear / 12;
    const double a = clean(f * work.years);
    Service s;
    s.years = trunc(a);
    const double g = clean(frac(a) * 12);
    const double b = clean(f * work.months + g);
    s.months = trunc(b);
    const double h = clean(frac(b) * 30);
    s.days = trunc(clean(f * work.days + h));
    Normalise(s.days, s.months, s.years);
    return s;
}

Service RegisterService(const QDate& start, const QDate& end, const ServiceSums& sums)
{
    Service s;
    const double f = clean(frac(sums.years) * 12);
    const int x = roundEven(frac(sums.months) * 30 + frac(f) * 30);
    // Without two valid dates the result is the sums alone. The differences may be negative; they
    // are normalised once, together with the sums.
    const int d = start.isValid() && end.isValid() ? end.day() - start.day() : 0;
    const int m = start.isValid() && end.isValid() ? end.month() - start.month() : 0;
    const int y = start.isValid() && end.isValid() ? end.year() - start.year() : 0;
    s.days = d + trunc(clean(sums.days)) + x;
    s.months = m + trunc(clean(sums.months)) + trunc(f);
    s.years = y + trunc(clean(sums.years));
    Normalise(s.days, s.months, s.years);
    return s;
}

QDate PayrollMonthStart(int month, int year)
{
    if (month <= 0)
        return QDate(year - 1, 12, 1);
    if (month >= 12)
        return QDate(year, 12, 1);
    return QDate(year, month, 1);
}

QDate PayrollMonthEnd(int month, int year)
{
    if (month <= 0)
        return QDate(year, 1, 1);
    if (month >= 12)
        return QDate(year + 1, 1, 1);
    return QDate(year, month + 1, 1);
}

ScheduledTime ScheduleHours(const QDate& start, const QDate& end, const WeekHours& week)
{
    ScheduledTime t;
    if (!start.isValid() || !end.isValid())
        return t;
    // A period never spans more than a month; a year bounds a mistyped one.
    const QDate stop = std::min(end, start.addDays(366));
    for (QDate d = start; d < stop; d = d.addDays(1)) {
        // dayOfWeek() runs from 1 for Monday to 7, the array from 0.
        const double h = week[static_cast<size_t>(d.dayOfWeek() - 1)];
        if (h > 0) {
            ++t.days;
            t.hours += h;
        }
    }
    return t;
}

QString PayrollMonthName(int month)
{
    static const char* const names[] = {"Decembar (prosle godine)", "Januar", "Februar", "Mart", "April",
                                        "Maj", "Jun", "Jul", "Avgust", "Septembar", "Oktobar", "Novembar",
                                        "Decembar"};
    return month >= 0 && month <= 12 ? QString::fromLatin1(names[month]) : QString();
}

QString PayrollMonthNameLower(int month)
{
    // Index 0 is handled apart because PayrollMonthName adds "(prosle godine)" to it.
    if (month == 0)
        return QStringLiteral("decembar");
    return PayrollMonthName(month).toLower();
}

} // namespace hr
