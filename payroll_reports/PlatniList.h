#pragma once
// The compact pay sheet (`ObraOZ_ZZPS`, "Platni list za:"): the short form
// OZ of the whole staff, one sheet per employee with a payroll row of the
// month and part, each on a new portrait page of three columns, the
// employee's totals in the page footer.
#include <memory>
#include "payroll_reports/Sheets.h"

namespace payroll_reports {

struct PaySheetReport {
    std::unique_ptr<SheetSource> sheets;
    std::unique_ptr<CurrentSheet> line;
    std::unique_ptr<SheetDeductions> deductions;
    std::unique_ptr<report::Report> report;
    // The page footer's totals, taken when the last line of a sheet has
    // printed: "MinRad22", "23" + "24", "27" and the employee's account.
    core::Currency earnings, taxAndContributions, net;
    QString account;
};

std::unique_ptr<PaySheetReport> PlatniListReport(QList<Sheet> sheets, const FirmHeader& firm);

// The sheets of the compact pay sheets: permanent staff (inactive ones too)
// with a payroll row of the year, month and part, in the register's order.
QList<Sheet> ReadPaySheets(db::Database& firma, const QList<EmployeeFields>& staff, int year, int month, int part,
                           const std::function<void()>& step = {});

} // namespace payroll_reports
