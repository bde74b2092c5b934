#pragma once
// The line bands of the plainer OZ layouts (net values, benefits, summed form):
// number, caption and one or two amount columns, each line a sub-detail over
// the current sheet, so that it prints once per form.
#include "payroll_reports/ObrOZ.h"

namespace payroll_reports::ozlines {

inline const QString kMoney = QStringLiteral("#,##0.00");
constexpr double kColumn = 523;
constexpr double kNoX = 0, kNoW = 34, kCapX = 34, kCapW = 334;
constexpr double kNetX = 372, kGrossX = 448, kAmountW = 74;
constexpr double kLine = 14;

struct Lines {
    OzReport& oz;
    report::Report& r;
    int n = 0;
    // A line band; `shown` (when set) decides whether it prints.
    report::Band& line(std::function<bool(const report::Context&)> shown = {});
    // A line with its caption, the column's amount and optionally its net of
    // the row's tax and contributions.
    report::Band& amount(const QString& no, const QString& caption, const QString& col, bool net, bool hideWhenZero,
                         double netX = kNetX);
    // A line printed whatever its value.
    void hours(const QString& no, const QString& caption, const QString& col);
    // A framed heading: its caption, the net column's and the amount column's.
    void heading(const char* left, const char* net, const char* gross);
    // The values the net factor reads.
    static QHash<QString, QVariant> currentValues(const report::Context& c);
};

// A landscape layout of two columns over the sheets, one form per page.
std::unique_ptr<OzReport> frameOf(QList<Sheet> sheets, const QString& name);

} // namespace payroll_reports::ozlines
