#pragma once
// Pages "36" and "37" of the report window: the work order chosen in the
// grids of the production units and their work orders, and the recipe chosen
// in the grid of recipes or all recipes.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

ledger::TIzvestaji1F* OpenWorkOrderPrint(TGlavnaF& main);
ledger::TIzvestaji1F* OpenRecipePrint(TGlavnaF& main);
void PrintWorkOrder(ledger::TIzvestaji1F& w);     // page "36"
void PrintRecipe(ledger::TIzvestaji1F& w);        // page "37", "Ispis"
void PrintAllRecipes(ledger::TIzvestaji1F& w);    // "Ispis svih receptura"

// The production menu's "Radni nalog" and "Recepture"; F10 of the work-order
// and recipe windows runs "RadNalF.F10" and "ReceptF.F10".
void InstallProductionCommands(TGlavnaF& main);

} // namespace commerce_reports
