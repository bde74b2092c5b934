#pragma once
// Form OZ summed over both parts of a month (`ObrOZ2Dela`): per employee one
// statement of the month, the hours and the build-up lines of the final part,
// tax, contributions, deductions and net of both parts added, the advance
// already paid and the difference still to pay. A4 landscape, two columns.
#include "payroll_reports/ObrOZ.h"

namespace payroll_reports {

// The sheets of the summed form for the employees in their order: each one's
// sums over his payroll rows of the month (`ObracStal2Dela`), on the sheet of
// his final part (its texts "151t", "152t", "Datum isplate", the constants);
// an employee without rows gets a sheet of empty values. The header values
// "CenaRada", "UkKoef" and "Najniza osnovica" are those of his first row of
// the month. `step` runs after each employee.
QList<Sheet> ReadSummedSheets(db::Database& firma, const QList<EmployeeFields>& staff, int year, int month,
                              const std::function<void()>& step = {});

// The date the service years of the summed form count to: the first day of
// the month after `month` of `year` (for month 0, December of the year before,
// the first of January of `year`).
QDate SummedServiceDate(int year, int month);

std::unique_ptr<OzReport> ObrOz2DelaReport(QList<Sheet> sheets, const FirmHeader& firm, const OzOptions& o);

} // namespace payroll_reports
