#pragma once
// Pages of the report window over one warehouse's goods documents: "5" the
// goods journal ("Dnevnik robno-materijalnog knjigovodstva"), "8" the print of
// one document ("Otpremnica" from the menu, "Dokumenti robno-materijalnog
// knjigovodstva" from F10 of the goods-document and levelling windows; "Market",
// which no menu item opens, the retail price calculation of the document) and
// "15" the turnover book ("KEP").
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

void PrintGoodsJournalPage(ledger::TIzvestaji1F& w);    // page "5", "Ispis" (BitBtn5)
void PrintGoodsDocumentPage(ledger::TIzvestaji1F& w);   // page "8", "Ispis" (BitBtn8)
void PrintTurnoverBookPage(ledger::TIzvestaji1F& w);    // page "15", "Ispis" (BitBtn16)

// Page "8" as "Market", titled as its calculation.
ledger::TIzvestaji1F* OpenMarketCalculation(TGlavnaF& main);

void InstallGoodsDocumentCommands(TGlavnaF& main);

} // namespace commerce_reports
