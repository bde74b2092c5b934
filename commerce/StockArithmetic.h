#pragma once
// The arithmetic of the stock engine, on plain values: a stock card, the
// movement log of one warehouse and article, and the quantities of the
// documents a check of availability walks. StockEngine.h binds it to the
// tables; nothing here reads or writes a file.
#include <QDate>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace commerce::stock {

// Prices to two decimals, a tie to the even cent (decided on the decimal value).
double Round2(double x);

struct Card {
    bool exists = false;
    double quantity = 0;
    double averagePurchase = 0;   // "Prosecna nabavna cena"
    double averageSelling = 0;    // "Prosecna prodajna cena"
    double actualSelling = 0;     // "Stvarna prodajna cena"
    double plannedSelling = 0;    // "Planirana prodajna cena"
};

// One row of the movement log.
struct Movement {
    qint64 record = 0;   // 0 until written
    qint64 line = 0;     // RecRob: the goods line that made it
    bool receipt = false;
    double quantity = 0;
    double oldPrice = 0;   // "Stara cena"
    double newPrice = 0;   // "Nova cena"
    QDate date;
    qint64 booking = 0;
    bool changed = false;   // set by the operations on a row they change
    bool removed = false;
};

// The log of one warehouse and article in write order (ascending Record).
using Log = std::vector<Movement>;

struct LineValues {
    double quantity = 0;
    double purchase = 0;
    double selling = 0;
};

// An inserted receipt or issue line: changes the card and returns its movement row.
Movement PostInput(Card& card, qint64 line, QDate date, qint64 booking, const LineValues& v);
Movement PostOutput(Card& card, qint64 line, QDate date, qint64 booking, const LineValues& v);
// An edited line: old values as they were stored, now as they are posted.
void RepostInput(Card& card, Log& log, qint64 line, const LineValues& old, const LineValues& now);
void RepostOutput(Card& card, Log& log, qint64 line, const LineValues& old, const LineValues& now);
// A line about to be deleted. emptiedAverage gives the average purchase price of
// the article's remaining documents in the warehouse; it is asked only when the
// card had been emptied.
void ReverseOutput(Card& card, Log& log, qint64 line, double quantity, double purchase,
                   const std::function<double()>& emptiedAverage);
void ReverseInput(Card& card, Log& log, qint64 line, double quantity, double purchase);

// A header of the warehouse dated on or after the checked date, with the sum
// of its lines of the article, in table order.
struct DocumentQuantity {
    qint64 booking = 0;    // BrKnjiS
    bool reversal = false; // S = "s"
    bool receipt = false;  // Vrsta promene "Ulaz"
    double quantity = 0;
};

struct Availability {
    bool available = true;
    double balance = 0;   // G: what stays after the request at the first point it went below zero
};

// Whether `quantity` can be given at the date without a later balance going
// below zero: received and issued before the date, then the headers from the
// date on, up to and including the checked document (the first with `booking`,
// and, when reversalOnly, a reversal), then the rest while the balance holds.
Availability CheckAvailable(double receivedBefore, double issuedBefore, const std::vector<DocumentQuantity>& from,
                            qint64 booking, bool reversalOnly, double quantity);

} // namespace commerce::stock
