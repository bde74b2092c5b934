#pragma once
// Maintenance of the derived goods tables: the stock rebuild (cards and
// movement log booked again from every goods document of the year), the goods
// opening balance carried from the previous year's cards, and the price reset
// of every card to its average purchase price. Rules only (QtCore).
#include <QString>

class TPodaciF;
namespace db {
class Database;
}

namespace commerce {

// The snapshot of the cards before a rebuild (mrstold, Godina).
void RegisterStockMaintenanceTables();

// The previous year's folder of the active firm and year: "godina<year-1>NK"
// when it exists, else "godina<year-1>"; empty when neither is a folder under
// the data root.
QString PreviousYearFolder(TPodaciF& podaci);

// The opening balance of the active year from the previous year's cards: one
// "Pocetno stanje" document per warehouse that held stock, its lines and the
// cards, all in one write; the check that no opening document exists, the
// numbers and the date are taken inside it. Asks first; reports the outcome.
void OpenGoodsOpeningBalance(TPodaciF& podaci);

// Every card's prices := its average purchase price rounded to 2 decimals, in
// one write. Reports the outcome.
void SetStockPricesToPurchasePrice(TPodaciF& podaci);

// The stock rebuild (its key asks first, message 1024): in one write copies
// the cards into mrstold, empties the cards and the movement log, deletes the
// levelling documents, books every line of every other document in header and
// line order as its post does, re-posts every levelling order and gives the rebuilt cards back what
// is kept on them by hand (retail price, minimum quantity, quantity warning).
// A failure (or the program ending) leaves the old cards. Shows progress.
void RebuildStock(TPodaciF& podaci);

} // namespace commerce
