#pragma once
// The recapitulations of a payroll run: the salary statement (sums of the
// run's rows split into budget and own sources), the weighted statement
// (rows calculated to the month end count +1, the month's other rows -1),
// their calculated fields, the salary recapitulation's lines and the
// recapitulation of contributions for payment, with their layouts.
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Exact.h"

namespace db { class Database; }

namespace payroll_reports {

// The payroll rows a statement sums: a month of the payroll table (or of its
// old-rules twin), one part or all, all employees or the permanent staff of
// one work unit.
struct RecapSelect {
    bool oldRules = false;
    int year = 0, month = 0;
    std::optional<int> part;
    std::optional<QString> unit;
};

// One result row by column name ("U8", "SPIO", "SUM OF Osn", "UNeto", ...);
// a sum over no rows is empty.
class RecapValues {
public:
    std::optional<core::Num> get(const QString& name) const { return m_v.value(name); }
    // Empty as zero, as the calculated fields read their sums.
    core::Num num(const QString& name) const { return m_v.value(name).value_or(core::Num()); }
    void set(const QString& name, std::optional<core::Num> v) { m_v.insert(name, v); }
    bool contains(const QString& name) const { return m_v.contains(name); }
private:
    QHash<QString, std::optional<core::Num>> m_v;
};

// The salary statement with its calculated fields (gross, posting gross,
// nets, the amount to pay out).
RecapValues RecapStatement(db::Database& firma, const RecapSelect& s);
// The weighted statement; its nets take the base, taxes, contributions and
// deductions of `plain`, the salary statement of the same print.
RecapValues WeightedRecapStatement(db::Database& firma, const RecapSelect& s, const RecapValues& plain);
// The sum of "8B" over the run's rows: zero for a run stored without the split.
core::Num BudgetSplitSum(db::Database& firma, int year, int month, int part);

struct RecapRun {
    int year = 0, month = 0, part = 1, st = 1;
    QString monthName;
    bool bothParts = false;        // "za oba dela"
    bool oldRules = false;         // "bez umanjenja"
    std::optional<QString> unit;   // page "50": the work unit's permanent staff
    QString unitName;
    QString title;                 // the page's title edit
};

struct RecapLine {
    QString caption;
    bool bold = false;
    bool heading = false;          // a caption alone
    std::array<QString, 5> cells;  // budget posting, budget, own posting, own, total
};
struct RecapForm {
    QString title, period, unitLabel;
    std::vector<RecapLine> lines;
};
RecapForm ComputeRecap(db::Database& firma, const RecapRun& run);

// Contributions for payment of a run, budget or own sources, for the whole
// institution or per work unit. Every section sums the run's own rows (those
// of its part), so the sections of the work units add up to the whole.
struct ContributionSection {
    QString unitName;
    core::Num pio, zdrav, zapo, pioPosl, zapoPosl;   // employer health = employee health
    core::Num employeeTotal() const { return pio + zdrav + zapo; }
    core::Num employerTotal() const { return pioPosl + zdrav + zapoPosl; }
    core::Num total() const { return employeeTotal() + employerTotal(); }
};
struct ContributionRun {
    int year = 0, month = 0, part = 1;
    QString monthName;
    bool budget = true;
    bool byUnits = false;
    QString title, account;        // title edit, payer's account
};
struct ContributionForm {
    QString title, period, account;
    bool byUnits = false;
    bool wholeDinars = false;      // the amounts print as whole dinars with ",00", the totals add them so
    std::vector<ContributionSection> sections;
};
ContributionForm ComputeContributions(db::Database& firma, const ContributionRun& run,
                                      const std::function<QString(const QString&)>& unitName);

// Runs stored without the budget/own split ("8B" sums to zero): the own
// share of each amount from the row's own-sources percentage "7a", the budget
// part the rest. `advance` (0 or 1) is added to each row's month-end mark.
RecapValues LegacyRecapStatement(db::Database& firma, const RecapSelect& s, int advance);
// The legacy own share of a row of ObraunStal `s`, as SQL: of its tax or
// contribution `column` (none on a row without a salary with years of
// service, "MinRad22" 0), and of its salary (the whole parts of its shares).
QString LegacyOwnShareOf(const char* column);
QString LegacyOwnSalary();
// Whether the run's rows carry an own-sources percentage.
bool OwnSourcesPresent(db::Database& firma, int year, int month, int part);
// The salary recapitulation of such a run; `advanceRun`: the run is an advance.
RecapForm ComputeLegacyRecap(db::Database& firma, const RecapRun& run, bool advanceRun);
// Its contributions for payment: the employer's lines repeat the employee's
// amounts; per work unit with the own share reckoned as for the whole.
ContributionForm ComputeLegacyContributions(db::Database& firma, const ContributionRun& run,
                                            const std::function<QString(const QString&)>& unitName);

struct RecapReport {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
std::unique_ptr<RecapReport> RecapLayout(const RecapForm& form, const FirmHeader& firm);
// `accounts`: the firm's "Racun3" .. "Racun8".
std::unique_ptr<RecapReport> ContributionLayout(const ContributionForm& form, const FirmHeader& firm,
                                                const std::array<QString, 6>& accounts);

// "za mesec april (deo 1.) 2024 godine"; both parts: "za mesec maj. 2024 godine".
QString RecapPeriod(const QString& monthName, int year, int part, bool bothParts);

} // namespace payroll_reports
