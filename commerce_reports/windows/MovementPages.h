#pragma once
// Pages "22" (sold goods, "Pregled prodate robe", and purchased goods,
// "Pregled nabavljene robe") and "48" (requisitioned goods, "Pregled trebovane
// robe") of the report window, with the goods menu's commands that open them.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

void PrintSoldGoodsPage(ledger::TIzvestaji1F& w);          // page "22", BitBtn60
void PrintPurchasedGoodsPage(ledger::TIzvestaji1F& w);     // page "22", BitBtn61
void PrintRequisitionedGoodsPage(ledger::TIzvestaji1F& w); // page "48", BitBtn70

void InstallMovementCommands(TGlavnaF& main);

} // namespace commerce_reports
