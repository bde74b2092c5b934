#pragma once
// Page "35" of the report window: the list of job positions ("Ispis popisa
// radnih mesta"), with the qualification each needs and how many hold it.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

// "Ispis" of page 35 (BitBtn36): the job list under the page's title.
void PrintJobList(ledger::TIzvestaji1F& w);

// The code-list menu's "Popis radnih mesta" under "Izvestaji".
void InstallJobListCommand(TGlavnaF& main);
// F10 of the code-list window "Popis radnih mesta" runs that command; every
// other list goes on to the print installed before.
void InstallJobListPrint();

} // namespace payroll_reports
