#pragma once
// The loan and other instalments withheld from salaries that go to a bank
// (the payroll rows' deductions naming a bank): those of a run by bank, each
// bank with its own total, and those of one employee over all runs.
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace payroll_reports {

using CodeName = std::function<QString(const QString&)>;

struct LoanLine {
    QString employee, name, opis;
    core::Currency iznos;
};
struct LoanBank {
    QString code, name, account;
    std::vector<LoanLine> lines;
    core::Currency total() const;
};
// The run's instalments per bank and bank account, in the order of the bank
// codes; deductions without a bank are left out.
std::vector<LoanBank> RunLoans(db::Database& firma, int year, int month, int part, const CodeName& bankName,
                               const CodeName& employeeName);

struct EmployeeLoan {
    QString opis, bank, period;
    core::Currency iznos;
};
// The employee's instalments to banks summed per description, bank and run,
// the newest run first.
std::vector<EmployeeLoan> EmployeeLoans(db::Database& firma, const QString& employee, const CodeName& bankName);

struct LoansReport {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
// `period`: "za isplatu licnih dohodaka za mesec ...", `paid`: "datum isplate: ...".
std::unique_ptr<LoansReport> RunLoansLayout(const std::vector<LoanBank>& banks, const FirmHeader& firm,
                                            const QString& title, const QString& period, const QString& paid);
std::unique_ptr<LoansReport> EmployeeLoansLayout(const std::vector<EmployeeLoan>& lines, const FirmHeader& firm,
                                                 const QString& title, const QString& employeeName);

} // namespace payroll_reports
