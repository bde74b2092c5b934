// Goods documents as whole documents (GoodsDocuments.h).
#include "commerce/GoodsDocuments.h"
#include "commerce/WorkOrders.h"

#include "commerce/GoodsTables.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/Messages.h"

namespace commerce {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// headerOf reads these columns by position, 0 to 17. A column added or moved here has to be added
// or moved there in the same way, or fields would silently take each other's values.
const QString kHeaderColumns = u(
    "\"Record\", \"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"BrKnjiS\", \"S\", \"Datum\", \"Sifra magacina\", "
    "\"Sifra partnera\", \"Vrsta promene\", \"Stornirano\", \"Transakciju izvrsio\", \"Opis\", \"Broj dokumenta\", "
    "\"Vrsta veznog dokumenta\", \"Auto\", \"RecFin\", \"RecGla\"");

// A NULL number becomes 0 and a NULL text an empty string. Later tests depend on this: recGla == 0
// means that the header points to no other document.
GoodsHeader headerOf(const db::Row& r)
{
    GoodsHeader h;
    h.record = r.at(0).toLongLong();
    h.kind = r.at(1).toString();
    h.number = r.at(2).toLongLong();
    h.booking = r.at(3).toLongLong();
    h.stockBooking = r.at(4).toLongLong();
    h.s = r.at(5).toString();
    h.date = r.at(6).toDate();
    h.warehouse = r.at(7).toString();
    h.partner = r.at(8).toString();
    h.direction = r.at(9).toString();
    h.reversed = r.at(10).toString();
    h.user = r.at(11).toString();
    h.description = r.at(12).toString();
    h.documentNo = r.at(13).toLongLong();
    h.link = r.at(14).toString();
    h.automatic = r.at(15).toBool();
    h.recFin = r.at(16).toLongLong();
    h.recGla = r.at(17).toLongLong();
    return h;
}

// The same agreement by position holds between this list and lineOf, whose braces fill GoodsLine
// in the order of its fields.
const QString kLineColumns =
    u("\"Record\", \"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", \"Prodajna cena\", \"MnRecGla\"");

GoodsLine lineOf(const db::Row& r)
{
    return {r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toString(), r.at(3).toDouble(),
            r.at(4).toDouble(),   r.at(5).toDouble(),   r.at(6).toLongLong()};
}

// Kinds are compared without regard to case, as the filters on the header datasets do, so a
// differently typed kind is treated alike in both places.
bool is(const GoodsHeader& h, GoodsKind k)
{
    return h.kind.compare(KindInfo(k).text, Qt::CaseInsensitive) == 0;
}

// A refusal carried out of a transaction, which it rolls back.
struct Refused {
    // Distinct from db::Refused: this one carries a numbered refusal and is caught in Reverse,
    // while db::Refused passes on to the caller.
    GoodsRefusal refusal;
};

} // namespace

bool GoodsHeader::receipt() const
{
    return direction == kUlaz;
}

bool GoodsHeader::isReversal() const
{
    return is(*this, GoodsKind::StornoDokument);
}

// All three conditions are needed. The incoming half is of the same kind, but it is automatic and
// its recGla holds the outgoing header; an order made from another document has a recGla as well
// and is not treated as an outgoing half.
bool GoodsHeader::isOutgoingOrder() const
{
    return is(*this, GoodsKind::MedjumagacinskiNalog) && !automatic && recGla == 0;
}

QString GoodsHeader::komNaz() const
{
    return kind + QLatin1Char(' ') + QString::number(number);
}

// The detail, when there is one, goes on its own line above the numbered message.
QString GoodsRefusal::text() const
{
    const QString m = shell::NumberedMessageText(message);
    return detail.isEmpty() ? m : detail + u("\n") + m;
}

std::optional<GoodsHeader> GoodsBook::Header(qint64 record) const
{
    const QList<db::Row> rows = m_db.select(u("SELECT ") + kHeaderColumns + u(" FROM MatRobGlava WHERE \"Record\" = :r"),
                                            {{u("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    return headerOf(rows.first());
}

// Finds a document by its back link. RecGla is used by several kinds, for an order's other half
// and for the reversed document alike, so the kind must be part of the condition. With several
// matches the lowest Record is taken, which keeps the answer stable.
std::optional<GoodsHeader> GoodsBook::pointingTo(qint64 record, GoodsKind kind) const
{
    const QList<db::Row> rows =
        m_db.select(u("SELECT ") + kHeaderColumns +
                        u(" FROM MatRobGlava WHERE \"RecGla\" = :r AND \"Vrsta dokumenta\" = :k ORDER BY \"Record\" LIMIT 1"),
                    {{u("r"), record}, {u("k"), KindInfo(kind).text}});
    if (rows.isEmpty())
        return std::nullopt;
    return headerOf(rows.first());
}

std::optional<GoodsHeader> GoodsBook::IncomingHalf(qint64 outgoing) const
{
    return pointingTo(outgoing, GoodsKind::MedjumagacinskiNalog);
}

std::optional<GoodsHeader> GoodsBook::ReversalOf(qint64 record) const
{
    return pointingTo(record, GoodsKind::StornoDokument);
}

// Copies the rows into a list before returning, so callers can book, change or delete lines while
// they go through it.
QList<GoodsLine> GoodsBook::Lines(qint64 header) const
{
    QList<GoodsLine> lines;
    m_db.forEachRow(u("SELECT ") + kLineColumns + u(" FROM MatRobStavke WHERE \"RecGla\" = :r ORDER BY \"Record\""),
                    {{u("r"), header}}, [&](const db::Row& r) { lines.append(lineOf(r)); });
    return lines;
}

std::optional<GoodsLine> GoodsBook::Line(qint64 record) const
{
    const QList<db::Row> rows =
        m_db.select(u("SELECT ") + kLineColumns + u(" FROM MatRobStavke WHERE \"Record\" = :r"), {{u("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    return lineOf(rows.first());
}

// Turns the stock engine's answer round: no value means that the quantity is available. The engine
// fills detail, which becomes the first part of the refusal's text. It only checks; nothing is
// booked.
std::optional<GoodsRefusal> GoodsBook::Shortfall(const QString& warehouse, const QString& article, bool reversalOnly,
                                                 qint64 booking, QDate date, double quantity)
{
    QString detail;
    if (m_stock.CheckStockAvailable(warehouse, article, reversalOnly, booking, date, quantity, &detail))
        return std::nullopt;
    return GoodsRefusal{2027, detail};
}

// Brings stock in step with a line that has been written. Without old it posts a new movement;
// with old it reposts the difference between two sets of values. now.record must already be the
// stored line's Record, since the movement is kept under it.
void GoodsBook::BookLine(const GoodsHeader& h, const GoodsLine& now, const std::optional<GoodsLine>& old)
{
    // Stock is kept by article, so a changed article cannot be reposted as a difference: the old
    // article gets its quantity back in full and the new one is posted as a first booking. The
    // second call has no old and so does not come back here.
    if (old && old->article != now.article) {
        UnbookLine(h, *old);
        BookLine(h, now);
        return;
    }
    if (old) {
        const stock::LineValues was{old->quantity, old->purchase, old->selling};
        const stock::LineValues is{now.quantity, now.purchase, now.selling};
        if (h.receipt())
            m_stock.RepostStockInput(now.article, h.warehouse, now.record, was, is);
        else
            m_stock.RepostStockOutput(now.article, h.warehouse, now.record, was, is);
        return;
    }
    if (h.receipt())
        m_stock.PostStockInput(now.article, h.warehouse, h.date, now.record, h.stockBooking, now.selling, now.purchase,
                               now.quantity);
    else
        m_stock.PostStockOutput(now.article, h.warehouse, h.date, now.record, h.stockBooking, now.selling, now.purchase,
                                now.quantity);
    // MnRecGla is also filled in the lines of an order's incoming half, hence the test for a
    // reversal. The posting above has to come first, because the UPDATE changes the row it left
    // for this line. If the reversed line moved a price from 100 to 120, this row is set to go
    // from 120 to 100, with the reversed line's quantity as logged. When no movement is found for
    // the reversed line, the posted row stays as it is.
    if (h.isReversal() && now.mirrors > 0) {
        // The reversal's row shows the reversed line's movement the other way round.
        const QList<db::Row> m = m_db.select(
            u("SELECT \"Kolicina\", \"Stara cena\", \"Nova cena\" FROM NivStavke WHERE \"RecRob\" = :l "
              "AND \"Sifra magacina\" = :w AND \"Sif artikla\" = :a ORDER BY \"Record\" LIMIT 1"),
            {{u("l"), now.mirrors}, {u("w"), h.warehouse}, {u("a"), now.article}});
        if (!m.isEmpty())
            m_db.exec(u("UPDATE NivStavke SET \"Kolicina\" = :k, \"Stara cena\" = :s, \"Nova cena\" = :n "
                        "WHERE \"Record\" = (SELECT \"Record\" FROM NivStavke WHERE \"RecRob\" = :l "
                        "AND \"Sifra magacina\" = :w AND \"Sif artikla\" = :a ORDER BY \"Record\" LIMIT 1)"),
                      {{u("k"), m.first().at(0)},
                       {u("s"), m.first().at(2)},
                       {u("n"), m.first().at(1)},
                       {u("l"), now.record},
                       {u("w"), h.warehouse},
                       {u("a"), now.article}});
    }
}

// Must be given the values that were booked, not edited ones, because article, price and quantity
// are passed on to be taken back. The header's direction chooses the same side that BookLine
// posted on.
void GoodsBook::UnbookLine(const GoodsHeader& h, const GoodsLine& line)
{
    if (h.receipt())
        m_stock.ReverseStockInput(line.article, h.warehouse, line.record, line.purchase, line.quantity);
    else
        m_stock.ReverseStockOutput(line.article, h.warehouse, line.record, line.purchase, line.quantity);
}

// Concerns only internal receipts and issues linked to a work order; any other document passes.
// Here d is the internal document itself: when a reversal is being deleted, the caller passes the
// document it reversed.
std::optional<GoodsRefusal> GoodsBook::workOrderRefusal(const GoodsHeader& d, bool reversal)
{
    const bool receipt = is(d, GoodsKind::InternaPrijemnica);
    if (!receipt && !is(d, GoodsKind::InternaOtpremnica))
        return std::nullopt;
    const std::optional<qint64> w = LinkedWorkOrder(m_db, d);
    if (!w)
        return std::nullopt;
    // A reversal goes back while the work order has not moved on; an internal
    // issue is deleted while its finished goods are not discharged.
    const WorkOrderFlags f = FlagsOf(m_db, *w);
    // Reversal and issue together look at issued; the reversal of a receipt and the deletion of an
    // issue look at received. So an issue whose work order is marked issued but not received may
    // be deleted, while its reversal may not.
    if (!(reversal && !receipt ? f.issued : f.received))
        return std::nullopt;
    return GoodsRefusal{reversal ? 2049 : 2040, {}};
}

// Tells whether a document may still be reversed. The kinds listed first are not tested, and
// neither is a kind that KindOfText does not know. For the others an earlier reversal is reported
// before a voucher draft, so a document with both gets message 2036.
std::optional<GoodsRefusal> GoodsBook::ReversedOrBookedRefusal(const GoodsHeader& h)
{
    const GoodsKindInfo* k = KindOfText(h.kind);
    if (!k)
        return std::nullopt;
    switch (k->kind) {
    case GoodsKind::PocetnoStanje:
    case GoodsKind::PovratnicaKupca:
    case GoodsKind::InventurniVisak:
    case GoodsKind::InventurniManjak:
    case GoodsKind::StornoDokument:
        return std::nullopt;
    default:
        break;
    }
    if (h.reversed == QLatin1String("Da"))
        return GoodsRefusal{2036, {}};
    if (h.recFin >= 1)
        return GoodsRefusal{2064, {}};
    return std::nullopt;
}

// Answers whether the stock and the linked work order allow h to be deleted, without changing
// anything. DeleteDocument does not ask again, so this has to be called before it. The first
// refusing line ends the check.
std::optional<GoodsRefusal> GoodsBook::DeletionRefusal(const GoodsHeader& h)
{
    const GoodsKindInfo* k = KindOfText(h.kind);
    if (!k)
        return std::nullopt;
    switch (k->kind) {
    case GoodsKind::PocetnoStanje:
    case GoodsKind::KalkulacijaUlaza:
    case GoodsKind::InventurniVisak:
    case GoodsKind::PovratnicaKupca:
    case GoodsKind::InternaPrijemnica:
        // These documents brought goods in, and deleting them takes the goods out again; each
        // line's quantity must therefore still be available at the document's own booking place
        // and date.
        for (const GoodsLine& l : Lines(h.record))
            if (auto r = Shortfall(h.warehouse, l.article, false, h.stockBooking, h.date, l.quantity))
                return r;
        return std::nullopt;
    case GoodsKind::InternaOtpremnica:
        return workOrderRefusal(h, false);
    case GoodsKind::MedjumagacinskiNalog: {
        // The incoming half alone is not checked; it is the outgoing half that decides for both.
        if (!h.isOutgoingOrder())
            return std::nullopt;
        const std::optional<GoodsHeader> in = IncomingHalf(h.record);
        if (!in)
            return std::nullopt;
        // Deleting the outgoing half returns goods to the sender, which needs no check. The
        // receiving warehouse loses them, so the test uses the warehouse, booking and date of the
        // incoming half.
        for (const GoodsLine& l : Lines(h.record))
            if (auto r = Shortfall(in->warehouse, l.article, false, in->stockBooking, in->date, l.quantity))
                return r;
        return std::nullopt;
    }
    case GoodsKind::StornoDokument: {
        const std::optional<GoodsHeader> d = Header(h.recGla);
        if (d)
            if (auto r = workOrderRefusal(*d, true))
                return r;
        // Reversing an issue put the goods back, so deleting that reversal takes them away once
        // more. Its lines hold negative quantities: -5 is checked as 5. Deleting the reversal of a
        // receipt only gives goods back and needs no such check.
        if (h.direction == kIzlaz)
            for (const GoodsLine& l : Lines(h.record))
                if (auto r = Shortfall(h.warehouse, l.article, true, h.stockBooking, h.date, -l.quantity))
                    return r;
        // The reversal of an order goes with the reversal of its incoming half.
        if (d && d->isOutgoingOrder())
            if (const std::optional<GoodsHeader> in = IncomingHalf(d->record))
                if (const std::optional<GoodsHeader> r2 = ReversalOf(in->record))
                    return DeletionRefusal(*r2);
        // The recursion above goes one level deep: the second reversal points to the incoming
        // half, which is automatic and so is not an outgoing order.
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Removes a document with everything that hangs on it, in one transaction, so a failure midway
// leaves stock and documents as they were. The recursive calls run inside the outer transaction.
// With deleteHeader false the lines and bookings go but the header row remains for the caller.
void GoodsBook::DeleteDocument(const GoodsHeader& h, bool deleteHeader)
{
    db::inTransaction(m_db, [&] {
        // The incoming half is found through the outgoing header's Record, so it goes first, with
        // its own lines and bookings.
        if (h.isOutgoingOrder())
            if (const std::optional<GoodsHeader> in = IncomingHalf(h.record))
                DeleteDocument(*in, true);
        // Booked movements are taken back while the lines can still be read; after the DELETE
        // their articles and quantities would be lost.
        for (const GoodsLine& l : Lines(h.record))
            UnbookLine(h, l);
        m_db.exec(u("DELETE FROM MatRobStavke WHERE \"RecGla\" = :r"), {{u("r"), h.record}});
        // Deleting a reversal makes the reversed document valid again, so its mark goes back to
        // "Ne". For an order, the reversal of the incoming half is deleted too, and that call
        // clears the other half's mark in turn.
        if (h.isReversal()) {
            if (const std::optional<GoodsHeader> d = Header(h.recGla)) {
                setReversed(d->record, false);
                if (d->isOutgoingOrder())
                    if (const std::optional<GoodsHeader> in = IncomingHalf(d->record))
                        if (const std::optional<GoodsHeader> r2 = ReversalOf(in->record))
                            DeleteDocument(*r2, true);
            }
        }
        if (deleteHeader)
            m_db.exec(u("DELETE FROM MatRobGlava WHERE \"Record\" = :r"), {{u("r"), h.record}});
    });
}

void GoodsBook::setReversed(qint64 record, bool reversed)
{
    m_db.exec(u("UPDATE MatRobGlava SET \"Stornirano\" = :s WHERE \"Record\" = :r"),
              {{u("s"), reversed ? u("Da") : u("Ne")}, {u("r"), record}});
}

// Numbers and stores a header and returns it with number, bookings and record filled in. Broj runs
// separately for each warehouse and kind, Broj kjnizenja over the whole table. Keys and insert
// share a transaction, so a number is not taken without its row. Broj dokumenta, Vrsta veznog
// dokumenta and RecFin are not written, whatever h holds.
GoodsHeader GoodsBook::InsertHeader(GoodsHeader h)
{
    db::inTransaction(m_db, [&] {
        h.number = m_db.nextKey(u("MatRobGlava"), u("Broj"),
                                u("where T.\"Sifra magacina\" = :m and T.\"Vrsta dokumenta\" = :k"),
                                {{u("m"), h.warehouse}, {u("k"), h.kind}});
        h.booking = m_db.nextKey(u("MatRobGlava"), u("Broj kjnizenja"));
        // An ordinary document takes its own booking number as its place in stock. A reversal
        // arrives with that of the reversed document: reversing booking 40 when the next number is
        // 57 stores 57 as booking and 40 as BrKnjiS.
        if (h.stockBooking == 0)
            h.stockBooking = h.booking;
        m_db.exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"BrKnjiS\", \"S\", "
                    "\"Datum\", \"Sifra magacina\", \"Sifra partnera\", \"Vrsta promene\", \"Stornirano\", "
                    "\"Transakciju izvrsio\", \"Opis\", \"Auto\", \"RecGla\") "
                    "VALUES (:k, :b, :bk, :bs, :s, :d, :m, :p, :v, :st, :u, :o, :a, :rg)"),
                  {{u("k"), h.kind},
                   {u("b"), h.number},
                   {u("bk"), h.booking},
                   {u("bs"), h.stockBooking},
                   {u("s"), h.s},
                   {u("d"), h.date},
                   {u("m"), h.warehouse},
                   {u("p"), h.partner},
                   {u("v"), h.direction},
                   {u("st"), h.reversed.isEmpty() ? u("Ne") : h.reversed},
                   {u("u"), h.user},
                   {u("o"), h.description},
                   {u("a"), h.automatic},
                   {u("rg"), h.recGla == 0 ? QVariant() : QVariant(h.recGla)}});
        h.record = m_db.lastInsertRowId();
    });
    return h;
}

// Stores the line without touching stock; l.record is ignored. The caller has to put the returned
// Record into the line before BookLine, which files the movement under it.
qint64 GoodsBook::InsertLine(const GoodsLine& l)
{
    m_db.exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                "\"Prodajna cena\", \"MnRecGla\") VALUES (:r, :a, :k, :n, :p, :m)"),
              {{u("r"), l.header},
               {u("a"), l.article},
               {u("k"), l.quantity},
               {u("n"), l.purchase},
               {u("p"), l.selling},
               {u("m"), l.mirrors == 0 ? QVariant() : QVariant(l.mirrors)}});
    return m_db.lastInsertRowId();
}

// Keeps the incoming half of an order in step with the outgoing one and may be called repeatedly.
// When the half exists, only its date and text are changed; warehouse, partner and numbers stay as
// first made.
void GoodsBook::MirrorOrderHeader(const GoodsHeader& out)
{
    const QString opis = u("Po medjumagacinskom nalogu broj: ") + QString::number(out.number) + u("; br.knji: ") +
                         QString::number(out.booking);
    db::inTransaction(m_db, [&] {
        if (const std::optional<GoodsHeader> in = IncomingHalf(out.record)) {
            m_db.exec(u("UPDATE MatRobGlava SET \"Datum\" = :d, \"Opis\" = :o WHERE \"Record\" = :r"),
                      {{u("d"), out.date}, {u("o"), opis}, {u("r"), in->record}});
            return;
        }
        GoodsHeader in;
        in.kind = out.kind;
        in.date = out.date;
        // The two sides change places: an order from warehouse 01 to partner 05 gets an incoming
        // half in warehouse 05 with partner 01.
        in.warehouse = out.partner;
        in.partner = out.warehouse;
        in.direction = kUlaz;
        in.user = out.user;
        in.description = opis;
        // Together with recGla this marks the half as made by the program, so isOutgoingOrder is
        // false for it and it is not mirrored again.
        in.automatic = true;
        in.recGla = out.record;
        InsertHeader(in);
    });
}

// Copies an outgoing line to the incoming half, as a new line or over the earlier copy found by
// MnRecGla, and books it there. Without an incoming half nothing happens, so MirrorOrderHeader has
// to run first. line.record must already be stored, because the copy is found by it next time.
void GoodsBook::MirrorOrderLine(const GoodsHeader& out, const GoodsLine& line)
{
    const std::optional<GoodsHeader> in = IncomingHalf(out.record);
    if (!in)
        return;
    const QVariant existing = m_db.scalar(
        u("SELECT \"Record\" FROM MatRobStavke WHERE \"RecGla\" = :h AND \"MnRecGla\" = :l ORDER BY \"Record\" LIMIT 1"),
        {{u("h"), in->record}, {u("l"), line.record}});
    GoodsLine mirror = line;
    mirror.header = in->record;
    mirror.mirrors = line.record;
    if (existing.isNull()) {
        mirror.record = InsertLine(mirror);
        BookLine(*in, mirror);
        return;
    }
    mirror.record = existing.toLongLong();
    // Read before the UPDATE: BookLine needs the values booked last time, and afterwards the row
    // would hold only the new ones.
    const std::optional<GoodsLine> old = Line(mirror.record);
    m_db.exec(u("UPDATE MatRobStavke SET \"Sifra artikla\" = :a, \"Kolicina\" = :k, \"Nabavna cena\" = :n, "
                "\"Prodajna cena\" = :p WHERE \"Record\" = :r"),
              {{u("a"), mirror.article},
               {u("k"), mirror.quantity},
               {u("n"), mirror.purchase},
               {u("p"), mirror.selling},
               {u("r"), mirror.record}});
    BookLine(*in, mirror, old);
}

// Takes the copies of one outgoing line out of stock and out of the incoming half. With check set,
// each copy must still be available in the receiving warehouse. It opens no transaction itself, so
// after a refusal the caller has to roll back its own.
std::optional<GoodsRefusal> GoodsBook::DeleteMirroredLine(const GoodsHeader& out, const GoodsLine& line, bool check)
{
    const std::optional<GoodsHeader> in = IncomingHalf(out.record);
    if (!in)
        return std::nullopt;
    const QList<db::Row> rows = m_db.select(u("SELECT ") + kLineColumns +
                                                u(" FROM MatRobStavke WHERE \"RecGla\" = :h AND \"MnRecGla\" = :l"),
                                            {{u("h"), in->record}, {u("l"), line.record}});
    for (const db::Row& r : rows) {
        const GoodsLine mirror = lineOf(r);
        if (check)
            if (auto refusal =
                    Shortfall(in->warehouse, mirror.article, false, in->stockBooking, in->date, mirror.quantity))
                return refusal;
        UnbookLine(*in, mirror);
        m_db.exec(u("DELETE FROM MatRobStavke WHERE \"Record\" = :r"), {{u("r"), mirror.record}});
    }
    return std::nullopt;
}

// Creates the header of a reversal in the same warehouse, with the same date and direction as the
// reversed document. The direction is not turned round; the negative quantities of the lines do
// that.
GoodsHeader GoodsBook::reversalHeader(const GoodsHeader& d, const QString& user, bool automatic)
{
    GoodsHeader r;
    r.kind = KindInfo(GoodsKind::StornoDokument).text;
    r.date = d.date;
    r.direction = d.direction;
    r.warehouse = d.warehouse;
    r.recGla = d.record;
    r.description = u("Storno - ") + d.komNaz();
    r.s = u("s");
    // Places the reversal at the booking of the document it takes back, not at its own later
    // number.
    r.stockBooking = d.booking;
    r.user = user;
    r.automatic = automatic;
    return InsertHeader(r);
}

// Marks d as reversed, then writes and books one opposite line for each of its lines under r,
// whose header must already be stored. A refusal returns in the middle of this work; Reverse turns
// it into an exception so that the mark and the lines written so far are rolled back.
std::optional<GoodsRefusal> GoodsBook::reverseInto(const GoodsHeader& d, const GoodsHeader& r)
{
    setReversed(d.record, true);
    for (const GoodsLine& l : Lines(d.record)) {
        // Taking back a receipt needs the goods; an issue only returns them.
        if (d.receipt())
            if (auto refusal = Shortfall(r.warehouse, l.article, true, r.stockBooking, r.date, l.quantity))
                return refusal;
        GoodsLine back = l;
        back.header = r.record;
        // A line of 5 is reversed by -5. Subtracting from 0 turns a zero quantity into plain 0,
        // where a unary minus would give -0.0.
        back.quantity = 0 - l.quantity;
        // Replaces the copied link: in a line of an incoming half it held the outgoing line, while
        // here it must name the line being reversed, whose movement BookLine looks up.
        back.mirrors = l.record;
        back.record = InsertLine(back);
        BookLine(r, back);
    }
    return std::nullopt;
}

// Reverses a document, and an order with both its halves, either entirely or not at all. The
// header is read again inside the transaction, so the decision rests on its present state.
// Numbered refusals are returned; a document deleted meanwhile leaves as db::Refused, which the
// catch below does not take.
std::optional<GoodsRefusal> GoodsBook::Reverse(qint64 record, const QString& user)
{
    try {
        db::inTransaction(m_db, [&] {
            const std::optional<GoodsHeader> d = Header(record);
            if (!d)
                throw db::Refused(u("Dokument je u medjuvremenu obrisan. Storniranje nije izvrseno."));
            // reversed or booked on another workstation since it was shown
            if (auto refusal = ReversedOrBookedRefusal(*d))
                throw Refused{*refusal};
            if (auto refusal = reverseInto(*d, reversalHeader(*d, user, false)))
                throw Refused{*refusal};
            // For an order of 5 from 01 to 05, the first reversal returns 5 to 01 and this one
            // takes 5 from 05. If 05 no longer has them, the exception undoes the first reversal
            // too.
            if (d->isOutgoingOrder())
                if (const std::optional<GoodsHeader> in = IncomingHalf(d->record))
                    if (auto refusal = reverseInto(*in, reversalHeader(*in, user, true)))
                        throw Refused{*refusal};
        });
    } catch (const Refused& r) {
        return r.refusal;
    }
    return std::nullopt;
}

} // namespace commerce
