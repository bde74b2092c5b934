#pragma once
// Page "51" of the report window: the travel-cost recapitulation of a run,
// the schedule that goes with form PPP-1 and the return PP OPJ-1, for the kind of
// cost of the menu that opened it ("posao", "ishrana", "smestaj",
// "automobil"). The commands of the four travel-cost menus are installed by
// their component names (the side-panel button that installs those menus is
// kept hidden; TGlavnaF::RunCommand runs them).
#include <QString>

class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

void PrintTravelCosts(ledger::TIzvestaji1F& w);   // "Ispis" (BitBtn55)

// The component names of a kind's three commands: the recapitulation,
// "Specifikacija uz obrazac PPP-1" and "Obrazac PP OPJ-1".
struct TravelCommands {
    QString recap, ppp1, opj1;
};
TravelCommands TravelCostCommands(const QString& kind);

void InstallTravelCostCommands(TGlavnaF& main);

} // namespace payroll_reports
