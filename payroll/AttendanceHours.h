#pragma once
// The hours and days of a payroll row from the employee's schedule and the
// attendance rows of the month, less what an earlier part of the month holds.
#include <vector>
#include <QDate>
#include <QString>
#include "payroll/Values.h"

namespace payroll {

struct AttendanceRow {
    QDate start;          // Pocetak
    QDate end;            // Kraj, the first day not covered
    bool fromSchedule = false;   // Br radnih iz rv
    Num hours;            // Broj radnih sati U
    QString kind;         // Vrsta
};

struct HoursInput {
    QDate employmentStart, employmentEnd;   // Pocetak / Kraj radnog odnosa (end may be invalid)
    Num weekday[7];                         // Pon .. Ned
    QDate periodStart, periodEnd;           // only the month of the start counts; the end is exclusive
    std::vector<AttendanceRow> rows;        // the employee's rows of the month
    const Values* earlier = nullptr;        // the earlier part of the month counted before, if any
};

// The hour columns of an attendance kind ("Godišnji odmor" -> "124s", "124d"); empty for other kinds.
QString HoursColumnOf(const QString& kind);

// Writes "1s", "1d" and the columns of the nineteen kinds into row; returns
// whether scheduled hours are left in the period (above the earlier part's "1s").
bool AttendanceHours(Values& row, const HoursInput& in);

} // namespace payroll
