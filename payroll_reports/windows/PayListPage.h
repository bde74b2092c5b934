#pragma once
// Pages "31" (all employees) and "50" (one work unit) of the report window:
// the run list and the pay lists of the chosen run, the list of persons below
// the minimum base; the payroll menu's commands that open them.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

// "Ispis" of page 31 (BitBtn32) and of page 50 (BitBtn54).
void PrintPage31(ledger::TIzvestaji1F& w);
void PrintPage50(ledger::TIzvestaji1F& w);

void InstallPayListCommands(TGlavnaF& main);

} // namespace payroll_reports
