#pragma once
// Page "30" of the report window: form OZ of the chosen employee's payroll
// row (the advance statement for an advance row), with or without the budget
// and own-sources columns; opened by the payroll menu's "Obrazac OZ" and by the
// payroll window's print action.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

// Builds page 30's controls once (the net-pay specification by work units
// reuses its unit grid and print button).
void BuildOzPage(ledger::TIzvestaji1F& w);
// "Ispis" of page 30 (BitBtn31): dispatches on the window's caption (and the
// variant of the specification by work units).
void PrintOzPage(ledger::TIzvestaji1F& w);
// "Ispis za sve zaposlene" (BitBtn37): form OZ (or the advance statement) of
// every active permanent employee for the chosen row's month and part.
void PrintOzForAll(ledger::TIzvestaji1F& w);

// The payroll menu's commands of form OZ.
void InstallOzCommands(TGlavnaF& main);

} // namespace payroll_reports
