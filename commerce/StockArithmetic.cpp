// The stock engine's arithmetic (StockArithmetic.h).
#include "commerce/StockArithmetic.h"

#include "platform/core/Rounding.h"

namespace commerce::stock {

namespace {

// The row of `line` in the log; end() when it has none.
Log::iterator rowOf(Log& log, qint64 line)
{
    // Removed rows stay in the vector until the log is written, so they must be passed over here.
    for (auto it = log.begin(); it != log.end(); ++it)
        if (!it->removed && it->line == line)
            return it;
    return log.end();
}

// Quantities of existing rows are changed through here so that the changed mark is set; without it
// the new value wouldn't reach the table.
void setQuantity(Movement& m, double q)
{
    m.quantity = q;
    m.changed = true;
}

// Every receipt row after `row` (to the end of the log) changes by delta.
void shiftLaterReceipts(Log& log, Log::iterator row, double delta)
{
    // A receipt row holds the stock from before that receipt, so a change in an earlier line moves
    // all later ones. Raising an issue from 5 to 7 lowers each by 2. The row must have been found:
    // row + 1 isn't valid for end().
    for (auto it = row + 1; it != log.end(); ++it)
        if (!it->removed && it->receipt)
            setQuantity(*it, it->quantity + delta);
}

// Every issue row after `row` up to the next receipt row gets oldPrice.
void repriceFollowingIssues(Log& log, Log::iterator row, double oldPrice)
{
    // The walk ends at the next live receipt, because the issues behind that one take their old
    // price from it.
    for (auto it = row + 1; it != log.end() && (it->removed || !it->receipt); ++it)
        if (!it->removed) {
            it->oldPrice = oldPrice;
            it->changed = true;
        }
}

// The actual and planned selling prices are left at 0; the caller has to set them afterwards.
void newCard(Card& card, double quantity, double purchase)
{
    card = Card{};
    card.exists = true;
    card.quantity = quantity;
    card.averagePurchase = Round2(purchase);
    card.averageSelling = card.averagePurchase;
}

void followAverage(Card& card)
{
    card.actualSelling = card.averagePurchase;
    card.plannedSelling = card.averagePurchase;
}

// The card still exists when emptied, so its row is kept and updated with zeros.
void empty(Card& card)
{
    card.averagePurchase = 0;
    card.averageSelling = 0;
    card.quantity = 0;
}

// The card's new average over quantity k with value v, or all zero.
void average(Card& card, double value, double k)
{
    // With 10 pieces at 5.00 and 5 more at 8.00 the value is 90 over 15, giving 6.00. A quantity
    // of zero or less isn't divided by and isn't kept: the whole card goes to zero.
    if (k > 0) {
        card.averagePurchase = Round2(value / k);
        card.averageSelling = card.averagePurchase;
        card.quantity = k;
    } else {
        empty(card);
    }
}

} // namespace

double Round2(double x)
{
    return core::RoundTo(x, -2);
}

Movement PostInput(Card& card, qint64 line, QDate date, qint64 booking, const LineValues& v)
{
    Movement m;
    m.line = line;
    m.receipt = true;
    m.date = date;
    m.booking = booking;
    m.newPrice = Round2(v.selling);
    if (card.exists) {
        // The old price and the stock before the receipt must be taken now, since average() and
        // followAverage() overwrite them. For a new card both stay 0.
        m.oldPrice = Round2(card.actualSelling);
        m.quantity = card.quantity;
        const double k = card.quantity;
        average(card, k * card.averagePurchase + v.purchase * v.quantity, k + v.quantity);
    } else {
        newCard(card, v.quantity, v.purchase);
    }
    followAverage(card);
    return m;
}

Movement PostOutput(Card& card, qint64 line, QDate date, qint64 booking, const LineValues& v)
{
    // An issue without a card starts from an empty one. For a positive quantity the result is
    // below zero, so the card ends with quantity 0.
    if (!card.exists) {
        card = Card{};
        card.exists = true;
    }
    Movement m;
    m.line = line;
    m.date = date;
    m.booking = booking;
    m.newPrice = Round2(v.selling);
    m.oldPrice = Round2(card.actualSelling);
    // In an issue row the quantity is the amount issued, unlike a receipt row, which holds the
    // stock before it.
    m.quantity = v.quantity;
    const double k = card.quantity;
    // The value leaves at the line's purchase price, so the average can move: 10 at 6.00 less 4 at
    // 5.00 leaves 40 over 6, or 6.67.
    average(card, k * card.averagePurchase - v.quantity * v.purchase, k - v.quantity);
    followAverage(card);
    return m;
}

void RepostOutput(Card& card, Log& log, qint64 line, const LineValues& old, const LineValues& now)
{
    const auto row = rowOf(log, line);
    if (row != log.end()) {
        if (old.selling != now.selling) {
            row->newPrice = Round2(now.selling);
            row->changed = true;
        }
        if (old.quantity != now.quantity) {
            // The difference is applied to the row and, with the opposite sign, to the later
            // receipts: 5 changed to 7 adds 2 here and takes 2 from each of them.
            setQuantity(*row, row->quantity - old.quantity + now.quantity);
            shiftLaterReceipts(log, row, old.quantity - now.quantity);
        }
    }
    if (card.exists) {
        const double k = card.quantity;
        average(card, k * card.averagePurchase - now.quantity * now.purchase + old.quantity * old.purchase,
                k - now.quantity + old.quantity);
    } else {
        // Without a card the new one gets just the difference, which is negative when the issue
        // was raised.
        newCard(card, old.quantity - now.quantity, now.purchase);
    }
    followAverage(card);
}

void RepostInput(Card& card, Log& log, qint64 line, const LineValues& old, const LineValues& now)
{
    const auto row = rowOf(log, line);
    if (row != log.end()) {
        if (old.selling != now.selling) {
            row->newPrice = Round2(now.selling);
            row->changed = true;
            repriceFollowingIssues(log, row, Round2(now.selling));
        }
        // The receipt's own row keeps its quantity, since the stock before it hasn't changed.
        if (old.quantity != now.quantity)
            shiftLaterReceipts(log, row, now.quantity - old.quantity);
    }
    // The selling price of the latest receipt (the first row when none is one).
    double latest = 0;
    // This has to follow the price change above, so that an edited line that is itself the latest
    // receipt counts with its new price.
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->removed)
            continue;
        latest = Round2(it->newPrice);
        if (it->receipt)
            break;
    }
    if (card.exists) {
        const double k = card.quantity;
        average(card, k * card.averagePurchase + now.purchase * now.quantity - old.quantity * old.purchase,
                k + now.quantity - old.quantity);
        card.plannedSelling = card.averagePurchase;
    } else {
        newCard(card, now.quantity - old.quantity, now.purchase);
        card.plannedSelling = card.averagePurchase;
    }
    // Unlike in the other operations, the actual price doesn't follow the average: with an average
    // of 6.00 and a latest receipt sold at 9.00, planned is 6.00 and actual 9.00. An empty log
    // gives 0.
    card.actualSelling = latest;
}

void ReverseOutput(Card& card, Log& log, qint64 line, double quantity, double purchase,
                   const std::function<double()>& emptiedAverage)
{
    const auto row = rowOf(log, line);
    if (row != log.end()) {
        shiftLaterReceipts(log, row, quantity);
        row->removed = true;
    }
    if (!card.exists) {
        newCard(card, quantity, purchase);
        followAverage(card);
        return;
    }
    const double k = card.quantity;
    if (quantity + k > 0) {
        // A zero in any of the three means the card was emptied and its average is lost, so it is
        // taken from the documents, or is 0 without a callback. Otherwise the issue returns at its
        // purchase price: 6 at 5.00 and 4 at 6.00 give 54 over 10, or 5.40.
        if (card.averagePurchase != 0 && card.averageSelling != 0 && card.quantity != 0)
            card.averagePurchase = Round2((k * card.averagePurchase + quantity * purchase) / (quantity + k));
        else
            card.averagePurchase = Round2(emptiedAverage ? emptiedAverage() : 0);
        card.averageSelling = card.averagePurchase;
        card.quantity = quantity + k;
    } else {
        empty(card);
    }
    followAverage(card);
}

void ReverseInput(Card& card, Log& log, qint64 line, double quantity, double purchase)
{
    const auto row = rowOf(log, line);
    if (row != log.end()) {
        // The issues that followed this receipt go back to the price in force before it, which its
        // own row still holds as the old price.
        repriceFollowingIssues(log, row, Round2(row->oldPrice));
        shiftLaterReceipts(log, row, -quantity);
        row->removed = true;
    }
    // The log is corrected even without a card, but no card is created.
    if (!card.exists)
        return;
    const double k = card.quantity;
    if (k - quantity > 0) {
        card.averagePurchase = Round2((k * card.averagePurchase - quantity * purchase) / (k - quantity));
        card.averageSelling = card.averagePurchase;
    } else {
        // Only the averages are zeroed here, not the quantity as in empty(): 12 taken from 10
        // leaves -2.
        card.averagePurchase = 0;
        card.averageSelling = 0;
    }
    card.quantity = k - quantity;   // a receipt's deletion may leave a negative quantity
    followAverage(card);
}

Availability CheckAvailable(double receivedBefore, double issuedBefore, const std::vector<DocumentQuantity>& from,
                            qint64 booking, bool reversalOnly, double quantity)
{
    double received = receivedBefore;
    double issued = issuedBefore;
    auto add = [&](const DocumentQuantity& d) { (d.receipt ? received : issued) += d.quantity; };
    auto it = from.begin();
    // Documents up to and including the checked one count in full before the request is tested.
    // When none matches, the loop takes them all and the request is held against the final
    // balance.
    for (; it != from.end(); ++it) {
        add(*it);
        if (it->booking == booking && (!reversalOnly || it->reversal)) {
            ++it;
            break;
        }
    }
    double g = received - issued - quantity;
    // Stops at the first shortage, so a later receipt can't hide it. With 10 received, 2 issued
    // and a request for 4 the balance is 4; a following issue of 5 makes it -1, and that is
    // returned.
    for (; it != from.end() && g >= 0; ++it)
        g += it->receipt ? it->quantity : -it->quantity;
    return {g >= 0, g};
}

} // namespace commerce::stock
