#pragma once
// Goods documents as whole documents in a year's tables: reading a header and
// its lines, booking and unbooking a line's stock effect by its document's
// direction, the checks that keep a deletion from leaving a later balance
// below zero, deleting a document with everything that goes with it (its
// lines, the incoming half of an inter-warehouse order, what a reversal
// restores), and reversing a document. Every operation writes inside the
// caller's transaction (or one of its own); the dataset events of the kinds
// (GoodsRules.h) call these inside their writes.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "commerce/GoodsTables.h"
#include "commerce/StockEngine.h"

namespace db {
class Database;
}

namespace commerce {

struct GoodsHeader {
    qint64 record = 0;
    QString kind;        // "Vrsta dokumenta"
    qint64 number = 0;   // "Broj"
    qint64 booking = 0;  // "Broj kjnizenja"
    qint64 stockBooking = 0;   // "BrKnjiS"
    QString s;
    QDate date;
    QString warehouse;
    QString partner;
    QString direction;   // "Vrsta promene"
    QString reversed;    // "Stornirano"
    QString user;
    QString description;
    qint64 documentNo = 0;   // "Broj dokumenta"
    QString link;            // "Vrsta veznog dokumenta"
    bool automatic = false;  // "Auto"
    qint64 recFin = 0;
    qint64 recGla = 0;

    bool receipt() const;
    bool isReversal() const;
    // The outgoing half of an inter-warehouse order (the incoming one points to it).
    bool isOutgoingOrder() const;
    QString komNaz() const;   // kind and number
};

struct GoodsLine {
    qint64 record = 0;
    qint64 header = 0;
    QString article;
    double quantity = 0;
    double purchase = 0;
    double selling = 0;
    qint64 mirrors = 0;   // "MnRecGla": the outgoing line an incoming one mirrors, the line a reversal line reverses
};

// Why a write was refused: a numbered message and the detail shown before it.
struct GoodsRefusal {
    int message = 0;
    QString detail;
    QString text() const;   // the message's text, with the detail after it
};

class GoodsBook {
public:
    explicit GoodsBook(db::Database& year) : m_db(year), m_stock(year) {}

    std::optional<GoodsHeader> Header(qint64 record) const;
    QList<GoodsLine> Lines(qint64 header) const;
    std::optional<GoodsLine> Line(qint64 record) const;
    // The incoming half of an outgoing order, the reversal of a document.
    std::optional<GoodsHeader> IncomingHalf(qint64 outgoing) const;
    std::optional<GoodsHeader> ReversalOf(qint64 record) const;

    StockEngine& stock() { return m_stock; }

    // 2027 with the four-line detail when the warehouse cannot give `quantity`.
    std::optional<GoodsRefusal> Shortfall(const QString& warehouse, const QString& article, bool reversalOnly,
                                          qint64 booking, QDate date, double quantity);

    // A line's stock effect, by its document's direction: posted (old empty) or
    // reposted; a line whose article changed is taken back from the old article
    // and posted anew. A reversal line's movement row then mirrors the row of
    // the line it reverses.
    void BookLine(const GoodsHeader& h, const GoodsLine& now, const std::optional<GoodsLine>& old = {});
    // Takes a line's stock effect back (before its row is deleted).
    void UnbookLine(const GoodsHeader& h, const GoodsLine& line);

    // What stops the document's deletion: 2027 when taking its lines back would
    // leave a later balance below zero, 2040 and 2049 for the work orders.
    std::optional<GoodsRefusal> DeletionRefusal(const GoodsHeader& h);
    // What stops "Obrisi" from deleting or reversing the document as stored:
    // 2036 once reversed, 2064 once it has a voucher; the opening balance,
    // customer returns, stock-count surpluses and shortfalls and the reversals
    // themselves are not held by either.
    static std::optional<GoodsRefusal> ReversedOrBookedRefusal(const GoodsHeader& h);
    // Deletes the document's lines with their stock effect, and what goes with
    // the document: the incoming half of an outgoing order, and for a reversal
    // the reversed document's mark (with the reversal of an order's incoming
    // half). The header row itself only when deleteHeader.
    void DeleteDocument(const GoodsHeader& h, bool deleteHeader);

    // A new header written with its numbers taken here: Broj within its
    // warehouse and kind, Broj kjnizenja over the year; BrKnjiS as given or
    // the booking number. Returns it with its Record.
    GoodsHeader InsertHeader(GoodsHeader h);
    qint64 InsertLine(const GoodsLine& line);
    // The incoming half of an outgoing order made or brought in step with it.
    void MirrorOrderHeader(const GoodsHeader& outgoing);
    // An outgoing line's incoming line made or brought in step, with its stock.
    void MirrorOrderLine(const GoodsHeader& outgoing, const GoodsLine& line);
    // Deletes an outgoing line's incoming line with its stock (refused when
    // the receiving warehouse no longer has the goods).
    std::optional<GoodsRefusal> DeleteMirroredLine(const GoodsHeader& outgoing, const GoodsLine& line, bool check);

    // Reverses a document (and an outgoing order's incoming half) in one
    // transaction: a reversal header dated as the document, lines of the
    // opposite quantities booked under its booking number, the document
    // marked "Da". A line that cannot be taken back refuses the whole of it.
    std::optional<GoodsRefusal> Reverse(qint64 record, const QString& user);

private:
    // The first header of the kind whose RecGla is record.
    std::optional<GoodsHeader> pointingTo(qint64 record, GoodsKind kind) const;
    GoodsHeader reversalHeader(const GoodsHeader& d, const QString& user, bool automatic);
    std::optional<GoodsRefusal> reverseInto(const GoodsHeader& d, const GoodsHeader& r);
    void setReversed(qint64 record, bool reversed);
    std::optional<GoodsRefusal> workOrderRefusal(const GoodsHeader& reversedOrIssue, bool reversal);

    db::Database& m_db;
    StockEngine m_stock;
};

} // namespace commerce
