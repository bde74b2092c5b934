#pragma once
// Page "39" of the report window: the recapitulation of salaries of a run (all
// employees, both parts, old rules) and the recapitulation of contributions
// for payment (budget or own sources, whole institution or by work units);
// page "50" prints the recapitulation of salaries of one work unit.
#include <QString>

class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

// "Ispis" of page 39 (BitBtn42).
void PrintPage39(ledger::TIzvestaji1F& w);
// Page 50 of the window "Rekapitulacija zarada": the chosen work unit.
void PrintRecapOfUnit(ledger::TIzvestaji1F& w, const QString& unit, const QString& unitName);

void InstallRecapCommands(TGlavnaF& main);

} // namespace payroll_reports
