#pragma once
// Page "13" of the report window: the value of every warehouse on a day
// ("Vrednos magacina", the command the goods menu installs without showing an
// item for it) and, under the caption "Korekcija", the price correction of
// the warehouses, which no menu item opens.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

inline constexpr const char* kWarehouseValueCommand = "Vrednosmagacina1";

// The page under its caption, the day today (the correction uses none).
ledger::TIzvestaji1F* OpenWarehouseValue(TGlavnaF& main, bool correction = false);
void PrintWarehouseValuePage(ledger::TIzvestaji1F& w);   // page "13", "Ispis" (BitBtn14)
void InstallWarehouseValueCommand(TGlavnaF& main);

} // namespace commerce_reports
