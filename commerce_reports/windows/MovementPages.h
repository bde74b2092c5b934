#pragma once
// Pages "22" (sold goods, "Pregled prodate robe", and purchased goods,
// "Pregled nabavljene robe") and "48" (requisitioned goods, "Pregled trebovane
// robe") of the report window, with the goods menu's commands that open them;
// "25" the materials the work orders of a materials warehouse used ("Pregled
// utrosenog repro-materijala", production menu) and "23" the purchased goods
// of one warehouse, which no command of the menus opens.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

void PrintSoldGoodsPage(ledger::TIzvestaji1F& w);          // page "22", BitBtn60
void PrintPurchasedGoodsPage(ledger::TIzvestaji1F& w);     // page "22", BitBtn61
void PrintRequisitionedGoodsPage(ledger::TIzvestaji1F& w); // page "48", BitBtn70
void PrintUsedMaterialsPage(ledger::TIzvestaji1F& w);      // page "25", BitBtn28
void PrintWarehousePurchasesPage(ledger::TIzvestaji1F& w); // page "23", BitBtn27

// Page "23" under its own caption: the warehouse grid, 1 January to tomorrow.
ledger::TIzvestaji1F* OpenWarehousePurchases(TGlavnaF& main);

void InstallMovementCommands(TGlavnaF& main);

} // namespace commerce_reports
