#pragma once
// The two special recalculations of the payroll row under the cursor: with a
// twelve-month average typed in by hand, and a second part recalculated as
// having no own-source share. Both work like the window's recalculation of the
// row (hours and a fresh constants copy read again, deductions rebuilt) with a
// flag of their own; the payroll window's pop-up commands call them. QtCore
// only: the questions go through the interaction service.
#include <functional>
#include <QString>

namespace payroll {

class TPayrollDM;

// The refusal of the guard both commands share, empty when the row may be
// recalculated: a first part of a month whose second part exists (for any
// employee), payment orders made from the row (message 2066).
QString SpecialRecalcRefusal(TPayrollDM& dm);

// "Unesi rucno dvanaestomesecni prosek": asks for the average (the row's own
// when the box is cancelled), then recalculates the row and its old-rules twin
// with it. True when the row was recalculated; a failing post propagates after
// the flags are cleared and the edit is cancelled.
// chooseMonth, when given, sets the new-payroll dialog to the row's month
// (the window's month logic) where the command does so.
bool RecalculateWithManualAverage(TPayrollDM& dm, const std::function<void(int month)>& chooseMonth = {});

// "Prvi deo ima sopstvene, drugi nema": after message 1022 recalculates the row
// (not its twin) as a second part without own sources. True when recalculated.
bool RecalculateSecondPartWithoutOwnSources(TPayrollDM& dm, const std::function<void(int month)>& chooseMonth = {});

} // namespace payroll
