#pragma once
// Pages "43" (the list of the analytics of one kind) and "44" (the ledger card
// of one account restricted to one of its analytics, or summed per analytic)
// of the report window, their openers and their menu commands.
#include <QString>

class TGlavnaF;

namespace ledger {

class TIzvestaji1F;

// "Ispis popisa analitika" on page "43".
TIzvestaji1F* OpenAnalyticsList(TGlavnaF& main);
// "Kartice glavne knjige (sa analitikama)" on page "44": the account list read
// again, both searches by their first field, 1 January of the active year to
// tomorrow.
TIzvestaji1F* OpenAnalyticCards(TGlavnaF& main);

// "Ispis" of the two pages, as their buttons run it.
void PrintAnalyticsList(TIzvestaji1F& w);
void PrintAnalyticCard(TIzvestaji1F& w);

// The code-list menu's "Popis analitika" and the finance menu's
// "Kartice glavne knjige (sa analitikama)".
void InstallAnalyticCardCommands(TGlavnaF& main);

} // namespace ledger
