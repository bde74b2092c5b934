#pragma once
// Service-year arithmetic of the employee records: the work and pension service
// of one earlier employment, the register's totals (present employment plus the
// sums of the earlier ones), the bounds of a payroll month and the hours of an
// attendance period from the work place's week. Dates are taken apart into
// day, month and year; no count goes through floating days.
#include <array>
#include <QDate>
#include <QString>

namespace hr {

// Days, months, years.
struct Service {
    int days = 0;
    int months = 0;
    int years = 0;
    bool operator==(const Service&) const = default;
};

// d < 0 borrows 30 days from the months, d > 30 gives 30 to them; months below 0
// or above 11 move into the years. A count of exactly 30 days stays.
void Normalise(int& days, int& months, int& years);

// Work service of a period from start to end (the day after its last day) at a
// share of full time in percent.
Service PeriodWorkService(const QDate& start, const QDate& end, double percent);
// Pension service from the work service and the benefit months added per year.
Service PeriodPensionService(const Service& work, double benefitMonthsPerYear);

// Sums of the component differences of an employee's periods (years, months,
// days; floating: weighted by the percent and the benefit factor).
struct ServiceSums {
    double years = 0;
    double months = 0;
    double days = 0;
};

// The present employment from start to end (the employment end, or the date of
// reference while it has none) plus the sums of the earlier periods.
Service RegisterService(const QDate& start, const QDate& end, const ServiceSums& sums);

// The payroll month chosen last on the main window (the payroll button's
// chooser; 0 is December of the year before), where the attendance and
// benefit windows start: TGlavnaF::State<hr::ChosenPayrollMonth>().
struct ChosenPayrollMonth {
    int month = 0;
};

// First day of a payroll month (0 = December of the previous year, 12 or more:
// December) of the business year, and the first day of the month after it.
QDate PayrollMonthStart(int month, int year);
QDate PayrollMonthEnd(int month, int year);

// Hours of each weekday, Monday first.
using WeekHours = std::array<double, 7>;
struct ScheduledTime {
    double hours = 0;
    int days = 0;
};
// Each day from start up to (not including) end whose weekday has hours.
ScheduledTime ScheduleHours(const QDate& start, const QDate& end, const WeekHours& week);

// Month names of the payroll month index.
QString PayrollMonthName(int month);            // "Decembar (prosle godine)", "Januar" ... "Decembar"
QString PayrollMonthNameLower(int month);       // "decembar", "januar" ... "decembar"

} // namespace hr
