#pragma once
// The batch depreciation and revaluation runs over the register OS: one run
// document ("018" "amortizacija", "019" "revalorizacija") with a line per
// booked change, the values booked straight into the assets' register rows.
// A run is one write of the year's and the firm's files together; the choice
// of assets is made inside it, so two workstations running the same period
// make one run.
#include <array>
#include <functional>
#include <QDate>
#include <QString>

class TPodaciF;

namespace assets {

// What the period dialog gives a run: only the end date is booked; with
// allCodes cleared, only the assets whose code number (the code without its
// suffix) lies from fromCode to toCode.
struct RunPeriod {
    QDate end;
    bool final = true;
    bool allCodes = true;
    qint64 fromCode = 0, toCode = 0;
};

struct RunResult {
    qint64 header = 0;   // the run document, 0 when nothing was written
    int lines = 0;
    int assets = 0;
    QString error;       // the refusal or the failure; nothing was written
    bool ok() const { return error.isEmpty(); }
};

// The revaluation coefficients of a year: three sets of twelve months
// (a relative change each, an index minus 1).
struct RevaluationCoefficients {
    std::array<double, 12> monthly{}, toMonthEnd{}, toPeriodEnd{};
    bool missing = true;   // no row for the year, or one of its 36 values empty
    // K1: from each month to the end of the period; K2: from the start of the
    // year to the end of the month. A month outside 1..12 gives 0.
    double K1(int month) const { return month >= 1 && month <= 12 ? toPeriodEnd[month - 1] : 0; }
    double K2(int month) const { return month >= 1 && month <= 12 ? toMonthEnd[month - 1] : 0; }
};
RevaluationCoefficients ReadRevaluationCoefficients(TPodaciF& podaci, int year);
// The columns of the coefficient row of "Konstante" "rev", January to December.
const std::array<const char*, 12>& MonthlyColumns();
const std::array<const char*, 12>& ToMonthEndColumns();
const std::array<const char*, 12>& ToPeriodEndColumns();

inline const QString kDepreciationRun = QStringLiteral("amortizacija");
inline const QString kRevaluationRun = QStringLiteral("revalorizacija");

using RunProgress = std::function<void(int done, int total)>;
RunResult RunDepreciation(TPodaciF& podaci, const RunPeriod& period, const RunProgress& progress = {});
// Refused with "Morate popuniti koeficijente za tekucu godinu" while a
// coefficient of the year is missing.
RunResult RunRevaluation(TPodaciF& podaci, const RunPeriod& period, const RunProgress& progress = {});

// The declarations the runs read: the coefficient columns of the firm's
// code-list table where no subsystem above declared them.
void DeclareRunColumns();

} // namespace assets
