#pragma once
// The recapitulations that go with the payments of a run: the net pay by
// payment method (per bank and payment mode, optionally per work unit), the
// net-pay specification of one bank and mode (per employee), the tax for
// payment by municipality, and the health contribution on unpaid leave; with
// their layouts. Amounts come from the budget or the own sources of the run.
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QString>
#include "payroll_reports/Sheets.h"
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace payroll_reports {

using CodeLookup = std::function<QString(const QString&)>;

// The run a payment recapitulation is made for.
struct PaymentRun {
    int year = 0, month = 0, part = 1;
    int st = 1;                         // 1: the month in one run, 2: in two parts
    QString monthName;
    bool budget = true;                 // budget sources, else own sources
};

// 0 "bez radnih jedinica", 1 per bank (or municipality) and work unit, 2 per work unit.
enum class PaymentGrouping { Whole = 0, BankAndUnit = 1, Unit = 2 };

// A run stored without the budget/own split ("8B" sums to zero) is reckoned
// by the legacy formulas from the row's own-sources percentage.
struct PaymentLine {
    QString unit, unitName;             // grouping 1 and 2
    QString code, mode;                 // bank (or municipality, or employee) code; payment mode
    QString name, account;              // bank name or "Blagajna"; its account (or the employee's)
    core::Currency amount;              // as printed: to the hundredth, or to the dinar (wholeDinars)
};
struct PaymentForm {
    QString title, period, account;     // the payer's account after "Racun:"
    QString bankName, bankAccount;      // the specification's bank ("za banku:")
    PaymentGrouping grouping = PaymentGrouping::Whole;
    bool wholeDinars = false;           // whole amounts followed by ",00"
    std::vector<PaymentLine> lines;
    core::Currency total() const;       // the sum of the lines as printed
};

struct PaymentLookups {
    CodeLookup bankName, bankAccount, unitName, municipalityName, municipalityAccount, employeeName;
};

// "Blagajna" for the payment mode "kes na ruke", else the bank's name.
QString PaymentWayName(const QString& mode, const QString& bankName);

// Net pay by payment method (grouping 0: per bank and mode; 1: also per work
// unit; 2: per work unit). `legacy`: the run has no stored split.
PaymentForm NetByPaymentMethod(db::Database& firma, const PaymentRun& run, PaymentGrouping g, bool legacy,
                               const PaymentLookups& look);
// The net-pay specification of the employees paid through one bank and mode,
// optionally of one work unit (stored split only); `legacy` as above.
PaymentForm NetSpecification(db::Database& firma, const PaymentRun& run, const QString& bank, const QString& mode,
                             const std::optional<QString>& unit, bool legacy, const PaymentLookups& look);
// The distinct pairs of bank code and payment mode of the permanent staff
// (of a work unit), the chooser of the specification.
struct BankMode {
    QString bank, mode;
};
std::vector<BankMode> BankModes(db::Database& firma, const std::optional<QString>& unit);
// The salary tax for payment per municipality of residence (always of the run's part).
PaymentForm TaxByMunicipality(db::Database& firma, const PaymentRun& run, PaymentGrouping g, bool legacy,
                              const PaymentLookups& look);

// The health contribution on unpaid leave with health insurance and its base.
struct UnpaidLeaveRecap {
    QString period;
    core::Currency base, contribution;
};
UnpaidLeaveRecap ComputeUnpaidLeave(db::Database& firma, const PaymentRun& run);

struct PaymentReport {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
std::unique_ptr<PaymentReport> NetRecapLayout(const PaymentForm& f, const FirmHeader& firm);
std::unique_ptr<PaymentReport> NetSpecificationLayout(const PaymentForm& f, const FirmHeader& firm);
std::unique_ptr<PaymentReport> TaxRecapLayout(const PaymentForm& f, const FirmHeader& firm);
std::unique_ptr<PaymentReport> UnpaidLeaveLayout(const UnpaidLeaveRecap& r, const FirmHeader& firm);

} // namespace payroll_reports
