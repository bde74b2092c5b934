#pragma once
// Pages "16" and "17" of the report window: the customer overview of a
// period, of all sales or of the sales agent chosen in the staff grid.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

ledger::TIzvestaji1F* OpenCustomerOverview(TGlavnaF& main, bool byAgent);
void PrintCustomerOverview(ledger::TIzvestaji1F& w);        // page "16"
void PrintAgentCustomerOverview(ledger::TIzvestaji1F& w);   // page "17"

void InstallCustomerOverviewCommands(TGlavnaF& main);

} // namespace commerce_reports
