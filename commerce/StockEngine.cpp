// The stock engine over the year's tables (StockEngine.h).
#include "commerce/StockEngine.h"

#include "commerce/GoodsTables.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace commerce {

namespace {

using namespace stock;

QString u(const char* t) { return QString::fromUtf8(t); }

// Fifteen significant digits hide the binary remainder of a double, so 0.1 + 0.2 is shown as 0.3.
QString number(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

// Found from the article's lines (and the checked document by its booking
// number), never by walking the warehouse's headers.
const QString kDocumentsFrom = QString::fromUtf8(
    "SELECT \"Record\", \"BrKnjiS\", \"S\", \"Vrsta promene\", total(k) FROM ("
    "SELECT g.\"Record\", g.\"BrKnjiS\", g.\"S\", g.\"Vrsta promene\", s.\"Kolicina\" AS k "
    "FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" "
    "WHERE s.\"Sifra artikla\" = :a AND g.\"Sifra magacina\" = :m AND g.\"Datum\" >= :d "
    "UNION ALL SELECT g.\"Record\", g.\"BrKnjiS\", g.\"S\", g.\"Vrsta promene\", NULL FROM MatRobGlava g "
    "WHERE g.\"BrKnjiS\" = :b AND g.\"Sifra magacina\" = :m AND g.\"Datum\" >= :d) "
    "GROUP BY \"Record\" ORDER BY \"Record\"");

// Without a row the card comes back with exists false and zeros. If the pair has several rows, the
// one with the lowest Record is the card.
Card StockEngine::ReadCard(const QString& article, const QString& warehouse, qint64* record) const
{
    Card c;
    const QList<db::Row> rows = m_db.select(
        u("SELECT \"Record\", \"Kolicina\", \"Prosecna nabavna cena\", \"Prosecna prodajna cena\", "
          "\"Stvarna prodajna cena\", \"Planirana prodajna cena\" FROM MatRobStanje "
          "WHERE \"Sifra magacina\" = :m AND \"Sifra artikla\" = :a ORDER BY \"Record\" LIMIT 1"),
        {{u("m"), warehouse}, {u("a"), article}});
    // Set before the early return, so that a missing card leaves 0, which writeCard takes as the
    // sign to insert.
    if (record)
        *record = 0;
    if (rows.isEmpty())
        return c;
    const db::Row& r = rows.first();
    c.exists = true;
    c.quantity = r.at(1).toDouble();
    c.averagePurchase = r.at(2).toDouble();
    c.averageSelling = r.at(3).toDouble();
    c.actualSelling = r.at(4).toDouble();
    c.plannedSelling = r.at(5).toDouble();
    if (record)
        *record = r.at(0).toLongLong();
    return c;
}

// The order by Record is essential: the arithmetic takes a row's position in the log as its place
// in time when it shifts later receipts or reprices following issues.
Log StockEngine::ReadLog(const QString& article, const QString& warehouse) const
{
    Log log;
    m_db.forEachRow(u("SELECT \"Record\", \"RecRob\", \"Tip\", \"Kolicina\", \"Stara cena\", \"Nova cena\", \"Datum\", "
                      "\"BrKnji\" FROM NivStavke WHERE \"Sifra magacina\" = :m AND \"Sif artikla\" = :a "
                      "ORDER BY \"Record\""),
                    {{u("m"), warehouse}, {u("a"), article}}, [&](const db::Row& r) {
                        Movement m;
                        m.record = r.at(0).toLongLong();
                        m.line = r.at(1).toLongLong();
                        // Any type other than kUlaz is read as an issue.
                        m.receipt = r.at(2).toString() == kUlaz;
                        m.quantity = r.at(3).toDouble();
                        m.oldPrice = r.at(4).toDouble();
                        m.newPrice = r.at(5).toDouble();
                        m.date = r.at(6).toDate();
                        m.booking = r.at(7).toLongLong();
                        log.push_back(m);
                    });
    return log;
}

// A positive record updates that row; 0 inserts a new card. The two warning columns get their
// starting values on insert and are left alone by updates, so settings made in them survive stock
// changes.
void StockEngine::writeCard(const QString& article, const QString& warehouse, qint64 record, const Card& c)
{
    const db::Params p = {{u("k"), c.quantity},
                          {u("n"), c.averagePurchase},
                          {u("p"), c.averageSelling},
                          {u("s"), c.actualSelling},
                          {u("l"), c.plannedSelling}};
    if (record > 0) {
        db::Params q = p;
        q.insert(u("r"), record);
        m_db.exec(u("UPDATE MatRobStanje SET \"Kolicina\" = :k, \"Prosecna nabavna cena\" = :n, "
                    "\"Prosecna prodajna cena\" = :p, \"Stvarna prodajna cena\" = :s, \"Planirana prodajna cena\" = :l "
                    "WHERE \"Record\" = :r"),
                  q);
        return;
    }
    db::Params q = p;
    q.insert(u("m"), warehouse);
    q.insert(u("a"), article);
    m_db.exec(u("INSERT INTO MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                "\"Planirana prodajna cena\", \"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\") "
                "VALUES (:m, :a, :k, :n, :p, :s, :l, 'Ne', 0)"),
              q);
}

qint64 StockEngine::appendMovement(const QString& article, const QString& warehouse, const Movement& m)
{
    m_db.exec(u("INSERT INTO NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", \"Kolicina\", "
                "\"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\") "
                "VALUES (:l, 0, :m, :a, :k, :s, :n, :t, :d, :b)"),
              {{u("l"), m.line},
               {u("m"), warehouse},
               {u("a"), article},
               {u("k"), m.quantity},
               {u("s"), m.oldPrice},
               {u("n"), m.newPrice},
               {u("t"), m.receipt ? kUlaz : kIzlaz},
               {u("d"), m.date},
               {u("b"), m.booking}});
    // Must be read straight after the insert, because another insert on the same connection would
    // replace it.
    return m_db.lastInsertRowId();
}

void StockEngine::writeLog(const Log& log)
{
    // Removal comes before change, so a row that was altered and then removed is just deleted.
    // Untouched rows cost no statement. Type, date and booking aren't written, as the arithmetic
    // leaves them alone in existing rows.
    for (const Movement& m : log) {
        if (m.removed)
            m_db.exec(u("DELETE FROM NivStavke WHERE \"Record\" = :r"), {{u("r"), m.record}});
        else if (m.changed)
            m_db.exec(u("UPDATE NivStavke SET \"Kolicina\" = :k, \"Stara cena\" = :s, \"Nova cena\" = :n "
                        "WHERE \"Record\" = :r"),
                      {{u("k"), m.quantity}, {u("s"), m.oldPrice}, {u("n"), m.newPrice}, {u("r"), m.record}});
    }
}

// The frame of every stock change: read the card and, if wanted, the log, let the step alter them
// in memory, then write back what it left. Reading and writing share one transaction, so that card
// and log change together.
void StockEngine::change(const QString& article, const QString& warehouse, bool withLog,
                         const std::function<std::optional<Movement>(Card&, Log&)>& step)
{
    db::inTransaction(m_db, [&] {
        qint64 record = 0;
        Card card = ReadCard(article, warehouse, &record);
        // Posting a new line needs no earlier rows, so the log is skipped there; the step gets an
        // empty one and writeLog has nothing to do.
        Log log = withLog ? ReadLog(article, warehouse) : Log{};
        // A movement the step returns is new and isn't part of log, so writeLog doesn't handle it
        // a second time.
        if (const std::optional<Movement> added = step(card, log))
            appendMovement(article, warehouse, *added);
        writeLog(log);
        // A step may leave the card missing, as the reversal of a receipt does when there was
        // none, and then no row is written. A card the step created still has record 0 and is
        // inserted.
        if (card.exists)
            writeCard(article, warehouse, record, card);
    });
}

void StockEngine::PostStockInput(const QString& article, const QString& warehouse, QDate date, qint64 line,
                                 qint64 booking, double selling, double purchase, double quantity)
{
    change(article, warehouse, false, [&](Card& card, Log&) {
        // LineValues takes quantity, purchase and selling, the reverse of this method's
        // parameters. All three are doubles, so a mix-up would compile unnoticed.
        return std::optional(PostInput(card, line, date, booking, {quantity, purchase, selling}));
    });
}

void StockEngine::PostStockOutput(const QString& article, const QString& warehouse, QDate date, qint64 line,
                                  qint64 booking, double selling, double purchase, double quantity)
{
    change(article, warehouse, false, [&](Card& card, Log&) {
        return std::optional(PostOutput(card, line, date, booking, {quantity, purchase, selling}));
    });
}

void StockEngine::RepostStockInput(const QString& article, const QString& warehouse, qint64 line,
                                   const LineValues& old, const LineValues& now)
{
    // An edited line already has its row in the log. The step changes that row and its neighbours
    // in place and returns no movement, since one would add a second row for the line.
    change(article, warehouse, true, [&](Card& card, Log& log) {
        RepostInput(card, log, line, old, now);
        return std::optional<Movement>();
    });
}

void StockEngine::RepostStockOutput(const QString& article, const QString& warehouse, qint64 line,
                                    const LineValues& old, const LineValues& now)
{
    change(article, warehouse, true, [&](Card& card, Log& log) {
        RepostOutput(card, log, line, old, now);
        return std::optional<Movement>();
    });
}

void StockEngine::ReverseStockInput(const QString& article, const QString& warehouse, qint64 line, double purchase,
                                    double quantity)
{
    change(article, warehouse, true, [&](Card& card, Log& log) {
        // Quantity comes before purchase in the arithmetic, the other way round than in this
        // method.
        ReverseInput(card, log, line, quantity, purchase);
        return std::optional<Movement>();
    });
}

void StockEngine::ReverseStockOutput(const QString& article, const QString& warehouse, qint64 line, double purchase,
                                     double quantity)
{
    change(article, warehouse, true, [&](Card& card, Log& log) {
        // The callback runs inside the same transaction, and just when the card had been emptied,
        // so the usual reversal is spared the query over the documents. The line is passed along
        // because its row may still be stored and mustn't count in the average.
        ReverseOutput(card, log, line, quantity, purchase, [&] { return documentsAverage(article, warehouse, line); });
        return std::optional<Movement>();
    });
}

// V / N of the article's lines in the warehouse, receipts less issues, without the line.
double StockEngine::documentsAverage(const QString& article, const QString& warehouse, qint64 exceptLine) const
{
    // Issues enter with a minus in both value and quantity: receipts of 10 at 5.00 and 10 at 7.00
    // less an issue of 5 at 6.00 give 90 over 15, or 6.00. In SQLite total() returns 0 rather than
    // null when no line matches, so there is one row in any case.
    const QList<db::Row> rows = m_db.select(
        u("SELECT total(CASE WHEN g.\"Vrsta promene\" = 'Ulaz' THEN s.\"Kolicina\" * s.\"Nabavna cena\" "
          "ELSE -s.\"Kolicina\" * s.\"Nabavna cena\" END), "
          "total(CASE WHEN g.\"Vrsta promene\" = 'Ulaz' THEN s.\"Kolicina\" ELSE -s.\"Kolicina\" END) "
          "FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" "
          "WHERE s.\"Sifra artikla\" = :a AND g.\"Sifra magacina\" = :m AND s.\"Record\" <> :l "
          "AND g.\"Vrsta promene\" IN ('Ulaz', 'Izlaz')"),
        {{u("a"), article}, {u("m"), warehouse}, {u("l"), exceptLine}});
    const double n = rows.first().at(1).toDouble();
    // Without a remaining quantity there is nothing to divide by, and 0 is returned. The result
    // isn't rounded here; ReverseOutput does that.
    return n == 0 ? 0 : rows.first().at(0).toDouble() / n;
}

bool StockEngine::CheckStockAvailable(const QString& warehouse, const QString& article, bool reversalOnly,
                                      qint64 booking, QDate date, double quantity, QString* detail)
{
    const db::Params p = {{u("a"), article}, {u("m"), warehouse}, {u("d"), date}};
    // Sums what was received and issued strictly before the date; documents of the day itself come
    // with the next query, so none is counted twice. IS NOT keeps documents whose type is null,
    // which <> would drop.
    const QList<db::Row> before = m_db.select(
        u("SELECT total(CASE WHEN g.\"Vrsta promene\" = 'Ulaz' THEN s.\"Kolicina\" END), "
          "total(CASE WHEN g.\"Vrsta promene\" = 'Izlaz' THEN s.\"Kolicina\" END) "
          "FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" "
          "WHERE s.\"Sifra artikla\" = :a AND g.\"Sifra magacina\" = :m AND g.\"Datum\" < :d "
          "AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju'"),
        p);
    // The headers from the date on with lines of the article, and the checked
    // document itself, in table order.
    std::vector<DocumentQuantity> from;
    // The booking number brings the checked document in even when it has no line of the article
    // yet. That part carries a null quantity, which total() ignores, so a document found both ways
    // isn't doubled.
    db::Params q = p;
    q.insert(u("b"), booking);
    m_db.forEachRow(
        kDocumentsFrom,
        q, [&](const db::Row& r) {
            // The order of the query must be kept, as the check splits the list at the checked
            // document's position. Each header is one entry with its lines already summed.
            from.push_back({r.at(1).toLongLong(), r.at(2).toString() == u("s"), r.at(3).toString() == kUlaz,
                            r.at(4).toDouble()});
        });
    const Availability a = stock::CheckAvailable(before.first().at(0).toDouble(), before.first().at(1).toDouble(),
                                                 from, booking, reversalOnly, quantity);
    // The text is filled in for a refusal alone, and the caller may pass null. The balance is
    // negative here, so adding it to the request gives what could be issued: 4 asked with a
    // balance of -1 shows 3.
    if (!a.available && detail)
        *detail = u("Sifra magacina:") + warehouse + u("\n\rSifra atrikla: ") + article + u("\n\rTrazena kolicina:") +
                  number(quantity) + u("\n\rKolicina u magacinu: ") + number(quantity + a.balance);
    return a.available;
}

} // namespace commerce
