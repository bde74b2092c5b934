#pragma once
// What the ledger's card pages take from the running program for a layout: the names a
// card's lines show.
#include "ledger/BalanceQueries.h"

namespace ledger {

// The partner's name by its code (partner directory), the project's by its code (other
// analytics) and the ledger document kind's; each code read once per print.
CardNames ActiveCardNames();

} // namespace ledger
