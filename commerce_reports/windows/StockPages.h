#pragma once
// Pages of the report window that print the state of the goods: "1" the stock
// list ("Lager lista"), "14" the stock value of a warehouse ("Vrednos robe"),
// "40" the price list of a unit ("Cenovnik") and "20" the list of articles,
// materials or services ("Popis artikala, repromaterijala i usluga"), with the
// menu commands that open them and the code-list window's print of articles.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

void PrintStockListPage(ledger::TIzvestaji1F& w);     // page "1", "Ispis" (BitBtn1)
void PrintStockValuePage(ledger::TIzvestaji1F& w);    // page "14", "Ispis" (BitBtn15)
void PrintPriceListPage(ledger::TIzvestaji1F& w);     // page "40", "Ispis" (BitBtn46)
void PrintArticleListPage(ledger::TIzvestaji1F& w);   // page "20", "Ispis" (BitBtn23)

// Opens page "20" under its caption with the kind chosen (0 finished goods,
// 1 materials, 2 services) without running the kind's change rule.
ledger::TIzvestaji1F* OpenArticleList(TGlavnaF& main, int kind);

void InstallStockCommands(TGlavnaF& main);
// The code-list window's print of its article lists opens page "20" (the
// code-list prints of the ledger stay as they are for the other lists).
void InstallArticleListPrint();

} // namespace commerce_reports
