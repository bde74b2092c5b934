#pragma once
// Page "12" of the report window: the goods card ("Robna kartica") of the
// article and the warehouse chosen in its grids, over a period.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

void PrintGoodsCardPage(ledger::TIzvestaji1F& w);   // "Ispis" (BitBtn13)
void InstallGoodsCardCommand(TGlavnaF& main);

} // namespace commerce_reports
