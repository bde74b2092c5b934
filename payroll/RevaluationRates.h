#pragma once
// The revaluation coefficients of fixed assets are kept in the firm's
// constants rows ("Konstante" "rev", one row per year), in columns of the
// payroll constants reused: three sets of twelve months, January first.
#include <array>

namespace payroll {

// "Mesec prema preth mesecu": each month against the previous one.
const std::array<const char*, 12>& RevaluationMonthlyColumns();
// "Od pocetka do kraja mes": from the start of the year to the end of the month.
const std::array<const char*, 12>& RevaluationToMonthEndColumns();
// "Od svak mes do kraja per": from each month to the end of the period.
const std::array<const char*, 12>& RevaluationToPeriodEndColumns();

} // namespace payroll
