/*
 * Keeps an asset's state row in step with the lines of change documents: a posted line is added to
 * the row, a removed one subtracted. Both directions read the row with State, change that copy in
 * memory and pass it to store, which alone chooses between deleting, updating and inserting. Table
 * names come from the book, and the depreciation and revaluation columns take part for fixed
 * assets only. The questions about later changes only read, and order documents by date and then
 * by posting number.
 */
#include "assets/ChangeBook.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace assets {

namespace {

// State reads these columns by position, 0 to 6, so their order here is binding; %2 adds positions
// 7 and 8 for fixed assets.
const QString kState = QStringLiteral(
    "SELECT \"Record\", \"Kolicina\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", "
    "\"Datum_aktivacije\", \"Datum_otudjenja\"%2 FROM %1 WHERE \"Sifra_osnovnog_sredstva\" = :s");

// An invalid date is stored as NULL, and an empty text below likewise, so "none" has one form in
// the table.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textValue(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

core::Currency money(const QVariant& v) { return core::Currency::fromDouble(v.toDouble()); }

} // namespace

// Both the database and the book's tables are held by reference, so the database must outlive this
// object; the tables are static in TablesOf.
ChangeBook::ChangeBook(db::Database& year, Book book) : m_db(year), m_book(book), m_t(TablesOf(book))
{
    const bool f = m_t.fixedAssets;
    // The inserted text brings its own leading comma, so the column list stays valid when small
    // inventory inserts nothing.
    m_selectState = kState.arg(m_t.stanje, f ? QStringLiteral(", \"Datum_amortizacije\", \"Datum_revalorizacije\"") : QString());
    // The row must match by record and by asset code, so a record number belonging to another
    // asset changes nothing.
    m_updateState =
        QStringLiteral("UPDATE %1 SET \"Kolicina\" = :k, \"Sifra_popisnog_mesta\" = :m, \"Nabavna_vrednost\" = :n, "
                       "\"Otpisana_vrednost\" = :o, \"Datum_aktivacije\" = :a, \"Datum_otudjenja\" = :t%2 "
                       "WHERE \"Record\" = :r AND \"Sifra_osnovnog_sredstva\" = :s")
            .arg(m_t.stanje, f ? QStringLiteral(", \"Datum_amortizacije\" = :am, \"Datum_revalorizacije\" = :rv") : QString());
    m_insertState = QStringLiteral("INSERT INTO %1 (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", "
                                   "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Datum_aktivacije\", \"Datum_otudjenja\"%2) "
                                   "VALUES (:s, :k, :m, :n, :o, :a, :t%3)")
                        .arg(m_t.stanje, f ? QStringLiteral(", \"Datum_amortizacije\", \"Datum_revalorizacije\"") : QString(),
                             f ? QStringLiteral(", :am, :rv") : QString());
    m_deleteState = QStringLiteral("DELETE FROM %1 WHERE \"Record\" = :r").arg(m_t.stanje);
}

// An asset without a row comes back with exists false, its code filled in and zero values. ApplyTo
// can therefore add to it like any other, and store then inserts it.
AssetState ChangeBook::State(const QString& code) const
{
    AssetState s;
    s.code = code;
    const QList<db::Row> rows = m_db.select(m_selectState, {{QStringLiteral("s"), code}});
    if (rows.isEmpty())
        return s;
    const db::Row& r = rows.first();
    s.exists = true;
    s.record = r.value(0).toLongLong();
    s.kolicina = r.value(1).toDouble();
    s.place = r.value(2).toString();
    s.nabVr = money(r.value(3));
    s.otpVr = money(r.value(4));
    s.aktivacija = r.value(5).toDate();
    s.otudjenje = r.value(6).toDate();
    // The small inventory statement has no columns 7 and 8, so they are read under the same flag
    // that built it.
    if (m_t.fixedAssets) {
        s.amortizacija = r.value(7).toDate();
        s.revalorizacija = r.value(8).toDate();
    }
    return s;
}

BookedHeader ChangeBook::Header(qint64 recGla) const
{
    BookedHeader h;
    const QList<db::Row> rows = m_db.select(
        QStringLiteral("SELECT \"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\" FROM %1 WHERE \"Record\" = :r")
            .arg(m_t.gla),
        {{QStringLiteral("r"), recGla}});
    if (rows.isEmpty())
        return h;
    h.exists = true;
    h.date = rows.first().value(0).toDate();
    h.brojKnjizenja = rows.first().value(1).toLongLong();
    h.kind = rows.first().value(2).toString();
    return h;
}

// The list is complete before it is returned, which lets ReverseDocument delete the lines while
// walking through it.
QList<BookedLine> ChangeBook::Lines(qint64 recGla) const
{
    QList<BookedLine> lines;
    for (const db::Row& r : m_db.select(
             QStringLiteral("SELECT \"Record\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", \"Sifra_popisnog_mesta\", "
                            "\"Sifra_novog_popisnog_mes\", \"BlnSredstvo_se_aktivira\", \"DatDatumAktivacije\" FROM %1 "
                            "WHERE \"RecGla\" = :r ORDER BY \"Record\"")
                 .arg(m_t.stavke),
             {{QStringLiteral("r"), recGla}})) {
        BookedLine l;
        l.record = r.value(0).toLongLong();
        l.recGla = recGla;
        l.code = r.value(1).toString();
        l.change = {r.value(2).toDouble(), money(r.value(3)), money(r.value(4))};
        l.place = r.value(5).toString();
        l.newPlace = r.value(6).toString();
        l.activates = r.value(7).toBool();
        l.activationDate = r.value(8).toDate();
        lines << l;
    }
    return lines;
}

// Writes the state back and updates record and exists in s, so the caller's copy matches the table
// afterwards.
void ChangeBook::store(AssetState& s, const QString& kind) const
{
    // A disposal date keeps a row even at zero; place and activation date do not. Adding 3 pieces
    // worth 300.00 and reversing them leaves 0 and 0.00, so the row is deleted unless the kind
    // keeps it.
    const bool empty = !s.otudjenje.isValid() && s.kolicina == 0 && s.nabVr == core::Currency() &&
                       s.otpVr == core::Currency();
    if (empty && !KeepsEmptiedState(kind)) {
        if (s.exists)
            m_db.exec(m_deleteState, {{QStringLiteral("r"), s.record}});
        s.exists = false;
        return;
    }
    db::Params p{{QStringLiteral("s"), s.code},
                 {QStringLiteral("k"), s.kolicina},
                 {QStringLiteral("m"), textValue(s.place)},
                 {QStringLiteral("n"), db::moneyToStore(s.nabVr, QStringLiteral("Nabavna vrednost"))},
                 {QStringLiteral("o"), db::moneyToStore(s.otpVr, QStringLiteral("Otpisana vrednost"))},
                 {QStringLiteral("a"), dateValue(s.aktivacija)},
                 {QStringLiteral("t"), dateValue(s.otudjenje)}};
    // These two values are bound only when the constructor put :am and :rv into the statements.
    if (m_t.fixedAssets) {
        p.insert(QStringLiteral("am"), dateValue(s.amortizacija));
        p.insert(QStringLiteral("rv"), dateValue(s.revalorizacija));
    }
    if (s.exists) {
        p.insert(QStringLiteral("r"), s.record);
        m_db.exec(m_updateState, p);
    } else {
        m_db.exec(m_insertState, p);
        // With the new record number in s, a second store of the same copy updates this row
        // instead of inserting another.
        s.record = m_db.lastInsertRowId();
        s.exists = true;
    }
}

void ChangeBook::Apply(const BookedHeader& header, const BookedLine& line, const Verdict& verdict) const
{
    AssetState s = State(line.code);
    ApplyTo(s, header, line, verdict);
}

void ChangeBook::ApplyTo(AssetState& s, const BookedHeader& header, const BookedLine& line, const Verdict& verdict) const
{
    s.kolicina += line.change.kolicina;
    // A move "021" takes the new place. In fixed assets "018" and "019" record the document's date
    // and leave the place alone; the remaining cases take the place named on the line.
    if (header.kind == QLatin1String("021"))
        s.place = line.newPlace;
    else if (m_t.fixedAssets && header.kind == QLatin1String("018"))
        s.amortizacija = header.date;
    else if (m_t.fixedAssets && header.kind == QLatin1String("019"))
        s.revalorizacija = header.date;
    else
        s.place = line.place;
    s.nabVr += line.change.nabVr;
    s.otpVr += line.change.otpVr;
    if (line.activates)
        s.aktivacija = line.activationDate;
    if (verdict.disposal)
        s.otudjenje = header.date;
    store(s, header.kind);
}

// Finds the date to fall back to when a depreciation or revaluation is reversed: with documents of
// 30 June and 31 December, reversing the second restores 30 June. The document itself is excluded
// because its line is still in the table then. With no other document max gives NULL, hence an
// invalid date.
QDate ChangeBook::latestDateOfOthers(const QString& code, const QString& kind, qint64 recGla) const
{
    return m_db
        .scalar(QStringLiteral("SELECT max(g.\"DatumKnjizenja\") FROM %1 g JOIN %2 s ON s.\"RecGla\" = g.\"Record\" "
                               "WHERE g.\"SifraVrstaPromene\" = :k AND s.\"SifraOS\" = :s AND g.\"Record\" <> :r")
                    .arg(m_t.gla, m_t.stavke),
                {{QStringLiteral("k"), kind}, {QStringLiteral("s"), code}, {QStringLiteral("r"), recGla}})
        .toDate();
}

// Undoes ApplyTo by subtracting the same amounts; an asset without a state row is left alone.
void ChangeBook::Reverse(const BookedHeader& header, const BookedLine& line) const
{
    AssetState s = State(line.code);
    if (!s.exists)
        return;
    s.kolicina -= line.change.kolicina;
    s.nabVr -= line.change.nabVr;
    s.otpVr -= line.change.otpVr;
    // The line's own place is the one before a move, so this also undoes the newPlace of "021".
    s.place = line.place;
    if (line.activates)
        s.aktivacija = QDate();
    if (ReversalClearsDisposal(m_book, header.kind))
        s.otudjenje = QDate();
    if (m_t.fixedAssets && header.kind == QLatin1String("018"))
        s.amortizacija = latestDateOfOthers(line.code, header.kind, line.recGla);
    if (m_t.fixedAssets && header.kind == QLatin1String("019"))
        s.revalorizacija = latestDateOfOthers(line.code, header.kind, line.recGla);
    store(s, header.kind);
}

// On the same date the posting number decides: number 12 comes after number 11. Equal date and
// number do not count as later, so a document never blocks itself.
bool ChangeBook::LaterChangeOf(const QString& code, const BookedHeader& header) const
{
    return m_db
               .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %2 s JOIN %1 g ON g.\"Record\" = s.\"RecGla\" "
                                      "WHERE s.\"SifraOS\" = :s AND (g.\"DatumKnjizenja\" > :d OR "
                                      "(g.\"DatumKnjizenja\" = :d AND g.\"BrojKnjizenja\" > :b)))")
                           .arg(m_t.gla, m_t.stavke),
                       {{QStringLiteral("s"), code}, {QStringLiteral("d"), header.date},
                        {QStringLiteral("b"), header.brojKnjizenja}})
               .toBool();
}

bool ChangeBook::LaterChangeOfDocument(qint64 recGla) const
{
    const BookedHeader h = Header(recGla);
    if (!h.exists)
        return false;
    // The document's own lines also match the join on the asset, but drop out because their date
    // and number are not later. One later line of one asset is enough for true.
    return m_db
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %2 mine JOIN %2 s ON s.\"SifraOS\" = mine.\"SifraOS\" "
                               "JOIN %1 g ON g.\"Record\" = s.\"RecGla\" WHERE mine.\"RecGla\" = :r AND "
                               "(g.\"DatumKnjizenja\" > :d OR (g.\"DatumKnjizenja\" = :d AND g.\"BrojKnjizenja\" > :b)))")
                    .arg(m_t.gla, m_t.stavke),
                {{QStringLiteral("r"), recGla}, {QStringLiteral("d"), h.date}, {QStringLiteral("b"), h.brojKnjizenja}})
        .toBool();
}

// Later changes are not tested for here; that stays with the caller.
void ChangeBook::ReverseDocument(qint64 recGla) const
{
    const BookedHeader h = Header(recGla);
    for (const BookedLine& l : Lines(recGla)) {
        // The state is corrected before the line is deleted, using the values read from it.
        Reverse(h, l);
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE \"Record\" = :r").arg(m_t.stavke), {{QStringLiteral("r"), l.record}});
    }
}

} // namespace assets
