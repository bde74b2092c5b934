#pragma once
// The layouts of the pay lists: `PlatSpisak` (one line per employee with
// gross pay, taxes and contributions, deductions, the amount to pay and a
// signature box, totals at the end), `PlatSpisak1` (one block per employee for
// the bank or the cash desk) and `IspMin` (the employees below the minimum
// base).
#include <memory>
#include "payroll_reports/PayLists.h"

namespace payroll_reports {

struct PayListOptions {
    QString title = QStringLiteral("Platni spisak");
    QString period;               // the period label
    QVariant cenaRada;            // "Cena rada:" of the month's constants
};

struct PayListReport {
    std::unique_ptr<report::TableSource> lines;
    std::unique_ptr<report::Report> report;
    // The running totals of the lines printed: each line's amounts as printed.
    int row = 0;
    core::Currency bruto, odbici, obustave, neto;
};

std::unique_ptr<PayListReport> PlatSpisakReport(const QList<PayLine>& lines, const FirmHeader& firm,
                                                const PayListOptions& o);
std::unique_ptr<PayListReport> PlatSpisak1Report(const QList<PayLine>& lines,
                                                 const QHash<QString, EmployeeFields>& employees,
                                                 const FirmHeader& firm, const QString& period);
std::unique_ptr<PayListReport> IspMinReport(const QList<BelowMinimum>& lines, const FirmHeader& firm,
                                            const PayListOptions& o);

} // namespace payroll_reports
