#pragma once
// Page "7" of the report window: the posting order of the general ledger, of
// the current entry or of every entry of the year; its opener from the
// finance menu and from the journal window's F10.
#include <functional>
#include <optional>
#include "ledger/PostingOrders.h"

class TGlavnaF;
namespace db { class Database; }

namespace ledger {

class TIzvestaji1F;

// Opens the report window "Nalog za kjnizenje glavne knjige" on page 7.
// showChoices: the check boxes "ispis sa rednim brojem" and "cela godina"
// are shown (the finance menu); the journal's F10 leaves them as they are.
TIzvestaji1F* OpenPostingOrder(TGlavnaF& main, bool showChoices);
// "Ispis" of page 7: the current entry of the journal, or with "cela godina"
// every entry of the year.
void PrintPostingOrder(TIzvestaji1F& w);

// The finance menu's "Nalog za knjizenje glavna knjige".
void InstallPostingOrderCommands(TGlavnaF& main);

} // namespace ledger
