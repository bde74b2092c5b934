#pragma once
// The PPP-PO commands of the six "PPP_PO" submenus: the initial fill of the
// year's data and its workbook export.
class TGlavnaF;

namespace returns {

// "Inicijalno punjenje podataka pre kreiranja izvestaja": the fill of the
// active year, its success or its failure told.
void InitPppPoData();
// "Izvoz podataka iz Rulendo-a u excel".
void ExportPppPoToExcel();

// Installs the commands of the PPP-PO items of every menu that holds them.
void InstallPppPoCommands(TGlavnaF& main);

} // namespace returns
