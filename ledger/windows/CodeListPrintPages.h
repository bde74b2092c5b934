#pragma once
// Pages "27" (the chart of accounts) and "32" (currencies, document kinds of the general
// ledger, units of measure, work units) of the report window, and their openers: the main
// menu's print items and the code-list window's F10.
#include <QString>

class TGlavnaF;

namespace ledger {

class TIzvestaji1F;

// Opens the report window with the caption on page "27" with its title "Kontni plan".
TIzvestaji1F* OpenChartPrint(TGlavnaF& main, const QString& caption, int helpContext);
// Opens the report window with the caption on page "32"; the report label chooses the list.
TIzvestaji1F* OpenListPrint(TGlavnaF& main, const QString& caption, const QString& reportLabel,
                            const QString& title, int helpContext);

// "Ispis" of the two pages, as their buttons run it.
void PrintChartPage(TIzvestaji1F& w);
void PrintListPage(TIzvestaji1F& w);

// The code-list menu's print items of these pages.
void InstallCodeListPrintCommands(TGlavnaF& main);
// Installs the code-list window's F10 for the captions these pages print.
void InstallCodeListPrint();

} // namespace ledger
