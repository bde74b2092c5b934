#pragma once
// Page "55" of the report window: the instalments withheld for banks of the
// chosen run, by bank, or of the chosen employee over all runs.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

void PrintLoans(ledger::TIzvestaji1F& w);   // "Ispis" (BitBtn59)

void InstallLoansCommands(TGlavnaF& main);

} // namespace payroll_reports
