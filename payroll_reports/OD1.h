#pragma once
// Form OD-1, the monthly contributions return for the salary compensations
// paid on behalf of other payers: maternity and child-care leave (column 3),
// sick leave over 30 days (column 4, or its 100 % compensation) and the
// invalid employees of categories II and III (column 5, a count only); and
// the rounded contribution totals of the benefit calculation's OD-1 data set,
// which the statutory returns print.
#include <memory>
#include <optional>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Exact.h"

namespace payroll_reports {

// The variant of a window caption: "Obrazac OD-1", "Obrazac OD-1 por" (no
// sick-leave column), "Obrazac OD-1 bol" (no maternity column),
// "Obrazac OD-1 30bol100" (no maternity column, sick leave at 100 %).
struct Od1Variant {
    bool maternity = true, sickLeave = true, sickPay100 = false;
};
std::optional<Od1Variant> Od1VariantOf(const QString& caption);

struct Od1Run {
    int year = 0, month = 0, part = 1, st = 1;
    std::optional<QString> unit;
};

struct Od1Row {
    QString no, text, maternity, sickLeave, invalid;   // the cells as printed
};
struct Od1Form {
    QString caption;
    bool underline = false;
    std::vector<Od1Row> rows;
};
Od1Form ComputeOd1(db::Database& firma, const Od1Run& run, const Od1Variant& v, const QString& monthName,
                   int activeYear, const QString& unitName);

struct Od1Report {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
std::unique_ptr<Od1Report> Od1Layout(const Od1Form& form, const FirmHeader& firm);

// For the returns' benefit forms (the benefit calculation's OD-1 data set):
// the employee's and the payer's contributions, each amount taken to whole
// dinars (a half to the even neighbour) before they are added.
core::Num DoprinosiZaokr(const core::Num& pio, const core::Num& zdrav, const core::Num& zapo);
core::Num DoprinosiPosl(const core::Num& pioPosl, const core::Num& zdrav, const core::Num& zapo);

} // namespace payroll_reports
