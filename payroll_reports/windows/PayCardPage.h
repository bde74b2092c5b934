#pragma once
// Page "49" of the report window: the pay card of the employee chosen in its
// grid for the active year, printed ("Ispis") or as a workbook ("Excel").
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

void PrintPayCard(ledger::TIzvestaji1F& w);    // "Ispis" (BitBtn53)
void ExportPayCard(ledger::TIzvestaji1F& w);   // "Excel" (BitBtn66)

void InstallPayCardCommands(TGlavnaF& main);

} // namespace payroll_reports
