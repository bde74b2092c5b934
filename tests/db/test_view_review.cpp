// The current record against what the file holds while other reads of the
// same dataset's rows go on: grids and searches far away and next to it,
// lookups and calculated fields that read other rows, jumps, bookmarks,
// refreshes, writes before it, another workstation's writes, the window of
// kept rows growing, moving and reset, rows kept at the side and the rows of
// a restricted load. Every field of every type (texts of several scripts and
// lengths, a long memo, blobs, nulls, money, dates) is read only after those
// reads, so a record that shows storage the source has since used for
// another row, or read anew, shows it here. Also values the caller holds,
// edits of rows a walk reached, and handlers set or cleared during a walk.
#include <random>
#include <QSet>
#include "DbFixture.h"
#include "platform/core/Locale.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

const QString T = QStringLiteral("Pregled");

TableDef pregledDef()
{
    return dbtest::withEveryType(TableDef::named(T).autoInc(), 200)
        .primaryKey({QStringLiteral("Record")})
        .index(QStringLiteral("BrojIdx"), {QStringLiteral("Broj")}, true)
        .index(QStringLiteral("DeoIdx"), {QStringLiteral("Deo")});
}

// The same columns keyed by a code (Broj), the row id apart from them.
TableDef pregledKodDef()
{
    return dbtest::withEveryType(TableDef::named(QStringLiteral("PregledKod")).integer(QStringLiteral("Record")), 200)
        .primaryKey({QStringLiteral("Broj")})
        .index(QStringLiteral("DeoIdx"), {QStringLiteral("Deo")});
}

// The fields in their order, and what row i holds in each at version v (the
// number of times the row was written since it was made).
const QStringList Fields{QStringLiteral("Record"), QStringLiteral("Naziv"), QStringLiteral("Broj"),   QStringLiteral("Deo"),
                         QStringLiteral("Koef"),   QStringLiteral("Iznos"), QStringLiteral("Datum"),  QStringLiteral("Vreme"),
                         QStringLiteral("Trenutak"), QStringLiteral("Da"),  QStringLiteral("Opis"),   QStringLiteral("Podaci")};

QVariant naziv(int i, int v)
{
    const QString pre = v > 0 ? QStringLiteral("v%1 ").arg(v) : QString();
    switch (i % 8) {
    case 0: return v == 0 ? QVariant() : QVariant(pre + QString::number(i));
    case 1: return pre + QStringLiteral("a%1").arg(i);   // a short text
    case 2: return pre + QStringLiteral("Čačak ćuprija Đurđevdan žabac Š %1").arg(i);
    case 3: return pre + QStringLiteral("Ђорђе Шћепановић Љиљана Његош %1").arg(i);
    case 4: return pre + QStringLiteral("𝄞 нота 😀 %1").arg(i);   // outside the basic plane
    case 5: return pre + QStringLiteral("%1 ").arg(i) + QString(140, QLatin1Char('x'));
    case 6: return pre + QStringLiteral("中文 ελληνικά %1").arg(i);
    default: return pre + QString::number(i % 10);
    }
}
double koef(int i, int v) { return i / 8.0 + v * 1000; }
core::Currency iznos(int i, int v) { return core::Currency::fromRaw((qint64(i) * 7919 % 100000000) * (i % 2 ? 1 : -1) + v); }
QDate datum(int i, int v) { return i % 13 == 0 && v == 0 ? QDate() : QDate(1990, 1, 1).addDays(i * 3 + v); }
QTime vreme(int i, int v) { return QTime(0, 0).addSecs((i * 37 + v) % 86400); }
QString trenutak(int i, int v)
{
    return QDateTime(QDate(2020, 1, 1).addDays(i), QTime(0, 0).addSecs((i * 11 + v) % 86400)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QVariant da(int i, int v) { return (i + v) % 3 == 0 ? QVariant() : QVariant((i + v) % 3 == 1); }
QVariant opis(int i, int v)
{
    if (i % 97 == 0)   // a long memo
        return QStringLiteral("Дуг опис %1 v%2 ").arg(i).arg(v).repeated(12000);
    if (i % 5 == 0 && v == 0)
        return {};
    return QStringLiteral("Opis %1 v%2 ђ").arg(i).arg(v);
}
QVariant podaci(int i, int v)
{
    if (i % 4 == 0 && v == 0)
        return {};
    QByteArray b((i * 13) % 300 + 1, Qt::Uninitialized);
    for (qsizetype k = 0; k < b.size(); ++k)
        b[k] = char((i * 31 + k * 7 + v) & 0xff);
    return b;
}

// The text (asString) of field k of row i at version v, for the fields of
// numbers, dates and logicals.
QString textOf(int k, int i, int v)
{
    auto decimal = [](QString s) {
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
            s.chop(1);
        return s.replace(QLatin1Char('.'), core::locale().decimalSeparator);
    };
    switch (k) {
    case 0: case 2: return QString::number(i);
    case 3: return QString::number(i % 50);
    case 4: return decimal(QString::number(koef(i, v), 'f', 10));
    case 5: return decimal(iznos(i, v).toPlainString());
    case 6: return datum(i, v).isValid() ? core::formatDate(datum(i, v)) : QString();
    case 7: return core::formatTime(vreme(i, v));
    case 8: return core::formatDateTime(QDateTime::fromString(trenutak(i, v), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default: return da(i, v).isNull() ? QString() : da(i, v).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
}

// What field k of row i at version v reads as (mismatch below adds the texts of numbers, dates and logicals).
QString mismatchOf(const Field& f, int k, int i, int v, bool typed)
{
    auto differ = [&](const QString& got, const QString& want) {
        return got == want ? QString()
                           : QStringLiteral("%1 of row %2 (v%3): got '%4', want '%5'").arg(f.fieldName()).arg(i).arg(v)
                                 .arg(got.left(80), want.left(80));
    };
    const QVariant val = typed ? QVariant() : f.value();
    switch (k) {
    case 0: return differ(QString::number(typed ? f.asInteger() : val.toLongLong()), QString::number(i));
    case 1: {
        const QVariant w = naziv(i, v);
        if (typed)
            return differ(QStringLiteral("%1|%2").arg(f.isNull()).arg(QString(f.asString())),
                          QStringLiteral("%1|%2").arg(w.isNull()).arg(w.toString()));
        return differ(QStringLiteral("%1|%2").arg(val.isNull()).arg(val.toString()), QStringLiteral("%1|%2").arg(w.isNull()).arg(w.toString()));
    }
    case 2: return differ(QString::number(typed ? f.asInteger() : val.toLongLong()), QString::number(i));
    case 3: return differ(QString::number(typed ? f.asInteger() : val.toLongLong()), QString::number(i % 50));
    case 4: return differ(QString::number(typed ? f.asFloat() : val.toDouble(), 'g', 17), QString::number(koef(i, v), 'g', 17));
    case 5: return differ(QString::number((typed ? f.asCurrency() : core::Currency::fromDouble(val.toDouble())).raw()),
                          QString::number(iznos(i, v).raw()));
    case 6: return differ((typed ? f.asDate() : val.toDate()).toString(Qt::ISODate), datum(i, v).toString(Qt::ISODate));
    case 7: return differ((typed ? f.asTime() : val.toTime()).toString(Qt::ISODate), vreme(i, v).toString(Qt::ISODate));
    case 8: return differ((typed ? f.asDateTime() : val.toDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), trenutak(i, v));
    case 9: {
        const QVariant w = da(i, v);
        const QString want = w.isNull() ? QStringLiteral("null") : w.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (typed)
            return differ(f.isNull() ? QStringLiteral("null") : f.asBoolean() ? QStringLiteral("true") : QStringLiteral("false"), want);
        return differ(val.isNull() ? QStringLiteral("null") : val.toBool() ? QStringLiteral("true") : QStringLiteral("false"), want);
    }
    case 10: {
        const QVariant w = opis(i, v);
        const QString got = typed ? (f.isNull() ? QStringLiteral("<null>") : QString(f.asString()))
                                  : (val.isNull() ? QStringLiteral("<null>") : val.toString());
        const QString want = w.isNull() ? QStringLiteral("<null>") : w.toString();
        if (got == want)
            return {};
        return differ(QStringLiteral("%1 chars: %2").arg(got.size()).arg(got.left(40)), QStringLiteral("%1 chars: %2").arg(want.size()).arg(want.left(40)));
    }
    default: {
        const QVariant w = podaci(i, v);
        const QVariant g = typed ? (f.isNull() ? QVariant() : f.value()) : val;
        return differ(g.isNull() ? QStringLiteral("<null>") : QString::fromLatin1(g.toByteArray().toHex()),
                      w.isNull() ? QStringLiteral("<null>") : QString::fromLatin1(w.toByteArray().toHex()));
    }
    }
}

// What field k of row i at version v reads as; empty when it reads so.
// typed: the typed reads (asInteger, asDate..., and asString), else value().
QString mismatch(const Field& f, int k, int i, int v, bool typed)
{
    const QString m = mismatchOf(f, k, i, v, typed);
    if (!m.isEmpty() || !typed || k == 1 || k >= 10)
        return m;
    const QString text = f.asString(), want = textOf(k, i, v);
    return text == want ? QString() : QStringLiteral("%1 of row %2 (v%3) as text: got '%4', want '%5'").arg(f.fieldName()).arg(i).arg(v).arg(text, want);
}

void insertRow(Database& d, int i, int v)
{
    d.exec(QStringLiteral("INSERT INTO Pregled (Record, Naziv, Broj, Deo, Koef, Iznos, Datum, Vreme, Trenutak, Da, Opis, Podaci) "
                          "VALUES (:r, :n, :b, :d, :k, :i, :dt, :vr, :tr, :da, :o, :p)"),
           {{QStringLiteral("r"), i}, {QStringLiteral("n"), naziv(i, v)}, {QStringLiteral("b"), i}, {QStringLiteral("d"), i % 50},
            {QStringLiteral("k"), koef(i, v)}, {QStringLiteral("i"), iznos(i, v).toDouble()},
            {QStringLiteral("dt"), datum(i, v).isValid() ? QVariant(datum(i, v)) : QVariant()}, {QStringLiteral("vr"), vreme(i, v)},
            {QStringLiteral("tr"), trenutak(i, v)}, {QStringLiteral("da"), da(i, v)}, {QStringLiteral("o"), opis(i, v)},
            {QStringLiteral("p"), podaci(i, v)}});
}

// Row i written anew at version v (by any workstation's connection).
void rewriteRow(Database& d, int i, int v, const QString& table = T)
{
    d.exec(QStringLiteral("UPDATE %1 SET Naziv = :n, Koef = :k, Iznos = :i, Datum = :dt, Vreme = :vr, Trenutak = :tr, "
                          "Da = :da, Opis = :o, Podaci = :p WHERE Record = :r").arg(table),
           {{QStringLiteral("r"), i}, {QStringLiteral("n"), naziv(i, v)}, {QStringLiteral("k"), koef(i, v)},
            {QStringLiteral("i"), iznos(i, v).toDouble()},
            {QStringLiteral("dt"), datum(i, v).isValid() ? QVariant(datum(i, v)) : QVariant()}, {QStringLiteral("vr"), vreme(i, v)},
            {QStringLiteral("tr"), trenutak(i, v)}, {QStringLiteral("da"), da(i, v)}, {QStringLiteral("o"), opis(i, v)},
            {QStringLiteral("p"), podaci(i, v)}});
}

// The record written at version v through the dataset's fields (in edit or insert).
void assignRow(Dataset& t, int i, int v)
{
    t[QStringLiteral("Naziv")] = naziv(i, v);
    t[QStringLiteral("Koef")] = koef(i, v);
    t[QStringLiteral("Iznos")].setAsCurrency(iznos(i, v));
    t[QStringLiteral("Datum")] = datum(i, v).isValid() ? QVariant(datum(i, v)) : QVariant();
    t[QStringLiteral("Vreme")] = vreme(i, v);
    t[QStringLiteral("Trenutak")] = QDateTime::fromString(trenutak(i, v), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t[QStringLiteral("Da")] = da(i, v);
    t[QStringLiteral("Opis")] = opis(i, v);
    t[QStringLiteral("Podaci")] = podaci(i, v);
}

// How a dataset over the table is opened.
enum class Opened { Whole, ByTies, Restricted, LiveQuery, Keyed };
const Opened EveryWay[] = {Opened::Whole, Opened::ByTies, Opened::Restricted, Opened::LiveQuery};
// and a table keyed by a code (a copy of the rows made when it is opened)
const Opened WithKeyed[] = {Opened::Whole, Opened::ByTies, Opened::Restricted, Opened::LiveQuery, Opened::Keyed};
const char* nameOf(Opened o)
{
    return o == Opened::Whole ? "whole" : o == Opened::ByTies ? "by an index of ties" : o == Opened::Restricted ? "restricted"
         : o == Opened::LiveQuery ? "a live query" : "keyed by a code";
}
QString tableOf(Opened o) { return o == Opened::Keyed ? QStringLiteral("PregledKod") : T; }

class ViewReview : public DbTest {
public:
    static constexpr int Rows = 1200;
    void SetUp() override
    {
        DbTest::SetUp();
        db->ensureTable(pregledDef());
        db::inTransaction(*db, [&] {
            for (int i = 1; i <= Rows; ++i)
                insertRow(*db, i, 0);
        });
        version.assign(Rows + 1, 0);
    }
    static QList<unsigned> seeds() { return dbtest::reviewSeeds(); }
    std::unique_ptr<Dataset> dataset(Opened how)
    {
        if (how == Opened::LiveQuery) {   // (its row ids at open, values on demand)
            auto q = std::make_unique<Query>(db.get());
            q->setSqlText(QStringLiteral("select * from Pregled p order by Broj"));
            q->setRequestLive(true);
            return q;
        }
        if (how == Opened::Keyed && !keyedMade) {   // the rows as they are now, their row ids 1.. in the same order
            keyedMade = true;   // (from then on its rows are written there)
            db->ensureTable(pregledKodDef());
            db->exec(QStringLiteral("DELETE FROM PregledKod"));
            db->exec(QStringLiteral("INSERT INTO PregledKod SELECT Record, Naziv, Broj, Deo, Koef, Iznos, Datum, Vreme, Trenutak, Da, "
                                    "Opis, Podaci FROM Pregled ORDER BY Record"));
        }
        auto t = std::make_unique<Table>(db.get(), tableOf(how));
        if (how == Opened::ByTies)
            t->setIndexName(QStringLiteral("DeoIdx"));
        if (how == Opened::Restricted) {
            t->setFilter(QStringLiteral("[Broj] > 0"));
            t->setFiltered(true);
            t->setRowsReadWithValues(300);   // the first 300 with their values, the rest on demand
        }
        return t;
    }
    static int recordField(const Dataset& t) { return t.fieldByName(QStringLiteral("Record")).index(); }
    // The row the dataset stands on (by its held row id, not its cells).
    static int current(const Dataset& t) { return int(t.bookmark().id); }
    // Every field of the record (in an order of `seed`, typed and value reads
    // mixed) is row `current`'s at its version.
    // atVersion: the record read before another workstation's writes of the
    // row (-1: at the row's last version).
    ::testing::AssertionResult wholeRecord(const Dataset& t, unsigned seed = 0, int atVersion = -1) const
    {
        const int i = current(t);
        if (i < 1 || i >= int(version.size()))
            return ::testing::AssertionFailure() << "on no row (" << i << ")";
        const int v = atVersion >= 0 ? atVersion : version[size_t(i)];
        QList<int> order;
        for (int k = 0; k < Fields.size(); ++k)
            order << k;
        std::mt19937 rng(seed);
        if (seed)
            std::shuffle(order.begin(), order.end(), rng);
        QStringList bad;
        for (const int k : order)
            for (const bool typed : {(rng() & 1) != 0, (rng() & 1) == 0}) {
                const QString m = mismatch(t.fieldByName(Fields.at(k)), k, i, v, typed);
                if (!m.isEmpty())
                    bad << m;
            }
        if (bad.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << bad.join(QStringLiteral("\n")).toStdString();
    }
    // Values of rows far and near read as a grid reads them, each its row's.
    ::testing::AssertionResult gridRows(const Dataset& t, int from, int to) const
    {
        const int step = from <= to ? 1 : -1;
        for (int r = from; r != to + step; r += step) {
            if (r < 0 || r >= t.recordCount())
                continue;
            const int id = int(t.rowValue(r, t.fieldByName(QStringLiteral("Record")).index()).toLongLong());
            if (id < 1 || id >= int(version.size()))
                return ::testing::AssertionFailure() << "row " << r << " read as id " << id;
            for (const int k : {1, 10, 11, 5}) {
                const QVariant got = t.rowValue(r, t.fieldByName(Fields.at(k)).index());
                bool known = false;   // (another workstation's write is seen when the row is read again)
                for (int v = version[size_t(id)]; v >= 0 && !known; --v) {
                    const QVariant want = k == 1 ? naziv(id, v) : k == 10 ? opis(id, v) : k == 11 ? podaci(id, v) : QVariant(iznos(id, v).toDouble());
                    known = got.isNull() == want.isNull() &&
                            (k == 11 ? got.toByteArray() == want.toByteArray()
                             : k == 5 ? core::Currency::fromDouble(got.toDouble()) == core::Currency::fromDouble(want.toDouble())
                                      : got.toString() == want.toString());
                }
                if (!known)
                    return ::testing::AssertionFailure() << Fields.at(k).toStdString() << " of row " << r << " (id " << id
                                                         << ") is not its own: " << got.toString().left(60).toStdString();
            }
        }
        return ::testing::AssertionSuccess();
    }
    std::vector<int> version;
    bool keyedMade = false;
};

// The record stands on a row reached by a walk, a jump or a search, with a
// field or two read; then reads that make the source read, reuse, move or
// read anew its kept rows; then every field of the record is its row's.
TEST_F(ViewReview, TheRecordStaysItsRowWhateverElseReadsTheRowsOfItsSource)
{
    // what the rows are expected to hold is what a plain read of the file gives
    int rows = 0;
    for (const Row& r : db->select(QStringLiteral("SELECT Record, Naziv, hex(Podaci), Opis, Iznos, Datum, Trenutak, Da FROM Pregled"))) {
        const int i = r.value(0).toInt();
        ++rows;
        ASSERT_EQ(r.value(1).toString(), naziv(i, 0).toString()) << i;
        ASSERT_EQ(r.value(2).toString(), QString::fromLatin1(podaci(i, 0).toByteArray().toHex().toUpper())) << i;
        ASSERT_EQ(r.value(3).toString(), opis(i, 0).toString()) << i;
        ASSERT_EQ(core::Currency::fromDouble(r.value(4).toDouble()), iznos(i, 0)) << i;
        ASSERT_EQ(r.value(5).toString(), datum(i, 0).isValid() ? datum(i, 0).toString(Qt::ISODate) : QString()) << i;
        ASSERT_EQ(r.value(6).toString(), trenutak(i, 0)) << i;
        ASSERT_EQ(r.value(7), da(i, 0).isNull() ? QVariant() : QVariant(da(i, 0).toBool() ? 1 : 0)) << i;
    }
    ASSERT_EQ(rows, Rows);
    enum Reach { Walked, WalkedBack, Jumped, Found };
    struct Disturb {
        const char* name;
        std::function<void(ViewReview&, Dataset&, int row)> run;
    };
    const Disturb disturbs[] = {
        {"a grid far ahead", [](ViewReview& f, Dataset& t, int row) { ASSERT_TRUE(f.gridRows(t, row + 300, row + 800)); }},
        {"a grid far behind, backwards", [](ViewReview& f, Dataset& t, int row) { ASSERT_TRUE(f.gridRows(t, row - 300, row - 900)); }},
        {"a grid over the row and past the window both ways",
         [](ViewReview& f, Dataset& t, int row) {
             ASSERT_TRUE(f.gridRows(t, row - 5, row + 700));
             ASSERT_TRUE(f.gridRows(t, row + 5, row - 700));
         }},
        {"the row's block read anew",
         [](ViewReview& f, Dataset& t, int row) {
             ASSERT_TRUE(f.gridRows(t, Rows - 1, Rows - 1));
             ASSERT_TRUE(f.gridRows(t, row - 10, row - 10));
             ASSERT_TRUE(f.gridRows(t, row + 1, row + 1));
         }},
        {"searches without moving (lookups) of rows all over",
         [](ViewReview&, Dataset& t, int) {
             for (int n = 0; n < Rows / 3; ++n) {
                 const int id = 1 + (n * 733) % Rows;
                 ASSERT_EQ(t.lookup(QStringLiteral("Broj"), id, QStringLiteral("Naziv")).toString(), naziv(id, 0).toString());
             }
         }},
        {"searches by a field of ties and by a text",
         [](ViewReview&, Dataset& t, int) {
             for (int n = 0; n < 50; ++n)
                 ASSERT_FALSE(t.lookup(QStringLiteral("Deo"), n, QStringLiteral("Record")).isNull());
             ASSERT_EQ(t.lookup(QStringLiteral("Naziv"), naziv(1003, 0), QStringLiteral("Broj")).toInt(), 1003);
         }},
        {"counts, numbers and bookmarks asked",
         [](ViewReview&, Dataset& t, int) {
             ASSERT_EQ(t.recordCount(), Rows);
             ASSERT_GT(t.recNo(), 0);
             ASSERT_TRUE(t.bookmarkValid(Bookmark{Rows / 2}));
             ASSERT_FALSE(t.bookmarkValid(Bookmark{Rows + 5}));
         }},
    };
    for (const Opened how : WithKeyed) {
        for (const Reach reach : {Walked, WalkedBack, Jumped, Found}) {
            for (const Disturb& dist : disturbs) {
                // (140: a row of those read at open with their values; the first block's rows otherwise)
                for (const int at : {3, how == Opened::Restricted ? 140 : -1, 600}) {
                    if (at < 0)
                        continue;
                    SCOPED_TRACE(QStringLiteral("%1, reached %2 at %3, then %4").arg(QLatin1String(nameOf(how))).arg(int(reach)).arg(at)
                                     .arg(QLatin1String(dist.name)).toStdString());
                    const auto ds = dataset(how);
                    Dataset& t = *ds;
                    t.open();
                    int row = 0;
                    if (reach == Walked) {
                        t.first();
                        for (int n = 0; n < at; ++n)
                            t.next();
                        row = at;
                    } else if (reach == WalkedBack) {
                        t.last();
                        for (int n = 0; n < at; ++n)
                            t.prior();
                        row = Rows - 1 - at;
                    } else if (reach == Jumped) {
                        t.setRecNo(at * 2 + 1);
                        row = at * 2;
                    } else {
                        ASSERT_TRUE(t.locate(QStringLiteral("Broj"), at + 7));
                    }
                    t[QStringLiteral("Deo")].asInteger();   // a field or two made, the rest not
                    t[QStringLiteral("Naziv")].value();
                    const int id = current(t);
                    if (reach == Found)
                        row = at + 6;   // (about: the number is not asked, a whole table stays unordered)
                    dist.run(*this, t, row);
                    ASSERT_EQ(current(t), id);
                    ASSERT_TRUE(wholeRecord(t, unsigned(at)));
                    t.next();   // and the walk goes on from it with its neighbour
                    if (!t.eof()) {
                        ASSERT_TRUE(wholeRecord(t));
                    }
                }
            }
        }
    }
}

// Another workstation writes the row the record stands on: the record keeps
// the row as it read it, every field of one reading, however the source reads
// that row anew meanwhile; a refresh shows the new row, and the rows the
// other workstation added and deleted before and after it.
TEST_F(ViewReview, AnotherWorkstationsWritesShowAtRefreshNeverHalfOfThemBefore)
{
    db::testing::OtherWorkstation other(*db);
    for (const Opened how : EveryWay) {
        for (const int at : {0, 2, 250, 700}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1String(nameOf(how))).arg(at).toStdString());
            const auto ds = dataset(how);
            Dataset& t = *ds;
            t.open();
            t.first();
            for (int n = 0; n < at; ++n)
                t.next();
            const int id = current(t);
            t[QStringLiteral("Koef")].asFloat();
            rewriteRow(other.db(), id, version[size_t(id)] + 1);
            // the source moves its window away and back and reads the row's block anew
            const int row = t.recNo() - 1;
            ASSERT_TRUE(gridRows(t, row + 600, row + 650));
            t.rowValue(qMax(0, row - 3), 1);
            t.rowValue(row + 1, 1);
            ASSERT_TRUE(gridRows(t, row + 1, row + 70));
            ASSERT_EQ(current(t), id);
            ASSERT_TRUE(wholeRecord(t, unsigned(at) + 1)) << "the record changed before it was read again";
            // rows before and after it deleted there, and a row added
            ++version[size_t(id)];
            const int prev = row > 0 ? int(t.rowValue(row - 1, recordField(t)).toLongLong()) : -1;
            const int after = int(t.rowValue(row + 1, recordField(t)).toLongLong());
            for (const int gone : {prev, after})
                if (gone > 0)
                    other.exec(QStringLiteral("DELETE FROM Pregled WHERE Record = :r"), {{QStringLiteral("r"), gone}});
            insertRow(other.db(), Rows + 1, 0);
            t.refresh();
            ASSERT_EQ(current(t), id);
            ASSERT_TRUE(wholeRecord(t, unsigned(at) + 2));
            EXPECT_EQ(t.recordCount(), Rows + 1 - (prev > 0 ? 2 : 1));
            EXPECT_TRUE(t.bookmarkValid(Bookmark{Rows + 1}));
            for (const int gone : {prev, after})
                if (gone > 0) {
                    EXPECT_FALSE(t.bookmarkValid(Bookmark{gone}));
                }
            t.next();
            if (!t.eof() && current(t) <= Rows) {
                ASSERT_TRUE(wholeRecord(t));
            }
            // the table as it was, for the next case
            other.exec(QStringLiteral("DELETE FROM Pregled WHERE Record = :r"), {{QStringLiteral("r"), Rows + 1}});
            for (const int gone : {prev, after})
                if (gone > 0)
                    insertRow(other.db(), gone, version[size_t(gone)]);
        }
    }
}

// Writes of the dataset before and at its row: an insert before the row, a
// delete before it, an edit posted and one cancelled on a row a walk reached
// either way; the rows the walk meets after them are their own, and so is
// every row a bookmark goes back to.
TEST_F(ViewReview, WritesOnAndBeforeTheRowOfAWalkLeaveEveryRowItsOwn)
{
    for (const Opened how : EveryWay) {
        for (const bool backwards : {false, true}) {
            for (const int at : {1, 130, 520}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 at %3").arg(QLatin1String(nameOf(how)), backwards ? "back" : "on").arg(at).toStdString());
                const auto ds = dataset(how);
                Dataset& t = *ds;
                t.open();
                backwards ? t.last() : t.first();
                for (int n = 0; n < at; ++n)
                    backwards ? t.prior() : t.next();
                const int id = current(t);
                const Bookmark here = t.bookmark();
                // an edit cancelled: the record is the row again, every field
                t.edit();
                assignRow(t, id, version[size_t(id)] + 1);
                t.cancel();
                ASSERT_TRUE(wholeRecord(t, 1));
                // an edit posted: the record and the file hold the new row
                t.edit();
                assignRow(t, id, ++version[size_t(id)]);
                t.post();
                ASSERT_TRUE(wholeRecord(t, 2));
                EXPECT_EQ(db->scalar(QStringLiteral("SELECT Opis FROM Pregled WHERE Record = :r"), {{QStringLiteral("r"), id}}).toString(),
                          opis(id, version[size_t(id)]).toString());
                // a new row inserted before it, and a row before it deleted
                t.prior();
                t.prior();
                t.insert();
                t[QStringLiteral("Broj")] = Rows + 1;
                t[QStringLiteral("Deo")] = 3;
                t[QStringLiteral("Naziv")] = QStringLiteral("Нови");
                t.post();
                const int added = current(t);
                ASSERT_EQ(t[QStringLiteral("Naziv")].asString(), QStringLiteral("Нови"));
                t.gotoBookmark(here);
                ASSERT_TRUE(wholeRecord(t, 3));
                t.prior();
                t.prior();
                if (current(t) == added)
                    t.prior();
                const int gone = current(t);
                if (!t.bof() && gone != id && gone >= 1) {
                    t.deleteRecord();
                    t.gotoBookmark(here);
                    ASSERT_TRUE(wholeRecord(t, 4));
                }
                // the walk goes on from it: each row its own
                for (int n = 0; n < 300 && !(backwards ? t.bof() : t.eof()); ++n) {
                    if (current(t) != added) {
                        ASSERT_TRUE(wholeRecord(t, unsigned(n)));
                    }
                    backwards ? t.prior() : t.next();
                }
                // put the table back as it was
                db->exec(QStringLiteral("DELETE FROM Pregled WHERE Record = :r"), {{QStringLiteral("r"), added}});
                if (gone >= 1 && gone <= Rows && gone != id && !db->scalar(QStringLiteral("SELECT count(*) FROM Pregled WHERE Record = :r"),
                                                                           {{QStringLiteral("r"), gone}}).toInt())
                    insertRow(*db, gone, version[size_t(gone)]);
            }
        }
    }
}

// What the caller took from fields (values, texts, blobs, a long memo) stays
// as it was taken while the dataset walks on, edits, refreshes and closes.
TEST_F(ViewReview, ValuesTakenFromFieldsStayWhenTheDatasetMovesOn)
{
    for (const Opened how : WithKeyed) {
        SCOPED_TRACE(nameOf(how));
        const auto ds = dataset(how);
        Dataset& t = *ds;
        t.open();
        struct Held {
            int id;
            QVariant naziv, opis, podaci, iznos, datum;
            QString text, memo;
        };
        QList<Held> held;
        t.first();
        for (int n = 0; !t.eof(); ++n, t.next()) {
            const int id = current(t);
            if (n % 37 == 0 || id % 97 == 0) {
                held << Held{id, t[QStringLiteral("Naziv")].value(), t[QStringLiteral("Opis")].value(), t[QStringLiteral("Podaci")].value(),
                             t[QStringLiteral("Iznos")].value(), t[QStringLiteral("Datum")].value(), t[QStringLiteral("Naziv")].asString(),
                             t[QStringLiteral("Opis")].asString()};
            } else if (n % 3 == 0) {
                ASSERT_TRUE(wholeRecord(t));
            }
        }
        t.last();
        t.edit();
        assignRow(t, current(t), 9);
        t.cancel();
        t.refresh();
        ASSERT_TRUE(gridRows(t, 0, Rows - 1));
        t.close();
        for (const Held& h : held) {
            const int v = version[size_t(h.id)];
            ASSERT_EQ(h.naziv, naziv(h.id, v)) << h.id;
            ASSERT_EQ(h.text, naziv(h.id, v).toString()) << h.id;
            ASSERT_EQ(h.opis.toString(), opis(h.id, v).toString()) << h.id;
            ASSERT_EQ(h.memo, opis(h.id, v).toString()) << h.id;
            ASSERT_EQ(h.podaci.toByteArray(), podaci(h.id, v).toByteArray()) << h.id;
            ASSERT_EQ(core::Currency::fromDouble(h.iznos.toDouble()), iznos(h.id, v)) << h.id;
            ASSERT_EQ(h.datum.toDate(), datum(h.id, v)) << h.id;
        }
    }
}

// Handlers set and cleared in the middle of a walk run from the next move
// on, every move, and not after they are cleared; a control attached in
// the middle hears every move from then; a calculated field whose handler
// is set then is computed for each row, and one that reads other rows of
// the same dataset (and a lookup into the dataset itself) leaves the record
// its own.
TEST_F(ViewReview, HandlersAndControlsSetDuringAWalkRunOnEveryMove)
{
    for (const Opened how : WithKeyed) {
        for (const int variant : {0, 1, 2, 3}) {
            const bool backwards = variant & 1, calculated = variant & 2;
            SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(QLatin1String(nameOf(how)), backwards ? "back" : "on",
                                                        calculated ? " calculated" : "").toStdString());
            const auto ds = dataset(how);
            Dataset& t = *ds;
            if (calculated) {
                t.addCalculated(QStringLiteral("Daleko"), FieldType::Alpha, 200);
                // the row whose Broj is this row's Deo, found in the dataset itself
                t.addLookup(QStringLiteral("Sused"), FieldType::Alpha, 200, &t, QStringLiteral("Deo"), QStringLiteral("Broj"),
                            QStringLiteral("Opis"));
            }
            t.open();
            int before = 0, after = 0, calc = 0, heard = 0, resets = 0, changed = 0, moves = 0;
            std::unique_ptr<DataSource> control;
            for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                ++moves;
                const int id = current(t);
                switch (moves) {
                case 100: t.afterScroll = [&](Dataset&) { ++after; }; break;
                case 150:
                    t.beforeScroll = [&](Dataset& ds) {
                        ++before;
                        // the row being left, read while the source has read on
                        ASSERT_TRUE(wholeRecord(ds, unsigned(before)));
                    };
                    break;
                case 200:
                    if (!calculated)
                        break;
                    t.onCalcFields = [&](Dataset& ds) {
                        ++calc;
                        // reads other rows of the same dataset while the record is computed
                        const int far = (current(ds) + 500) % ds.recordCount();   // a row number
                        const QString there = ds.rowValue(far, ds.fieldByName(QStringLiteral("Naziv")).index()).toString();
                        // and then its own fields, not yet made
                        ds[QStringLiteral("Daleko")] = there + QStringLiteral("|") + QString(ds[QStringLiteral("Opis")].asString()).left(10) +
                                                        QStringLiteral("|") + QString(ds[QStringLiteral("Iznos")].asString());
                    };
                    break;
                case 300: t.afterScroll = nullptr; break;
                case 350:
                    control = std::make_unique<DataSource>(&t);
                    QObject::connect(control.get(), &DataSource::scrolled, [&](int) { ++heard; });
                    QObject::connect(control.get(), &DataSource::rowsReset, [&] { ++resets; });
                    break;
                case 400: t[QStringLiteral("Naziv")].onChange = [&](Field&) { ++changed; }; break;
                case 450: t.beforeScroll = nullptr; break;
                case 600: t.disableControls(); break;
                case 700: t.enableControls(); break;   // everything changed, once
                case 500:
                    t.edit();
                    t[QStringLiteral("Naziv")] = naziv(id, ++version[size_t(id)]);
                    assignRow(t, id, version[size_t(id)]);
                    t.post();
                    break;
                default: break;
                }
                if (moves % 5 == 0 || moves % 50 < 2) {
                    ASSERT_TRUE(wholeRecord(t, unsigned(moves)));
                }
                if (calculated && moves > 200) {
                    const QVariant want = t.rowValue((id + 500) % t.recordCount(), t.fieldByName(QStringLiteral("Naziv")).index());
                    ASSERT_EQ(t[QStringLiteral("Daleko")].value().toString(), want.toString() + QStringLiteral("|") +
                                                                                  opis(id, version[size_t(id)]).toString().left(10) +
                                                                                  QStringLiteral("|") + textOf(5, id, version[size_t(id)]));
                }
                const int deo = id % 50;   // Broj is the row id: the row of Broj deo
                if (calculated) {
                    ASSERT_EQ(t[QStringLiteral("Sused")].value().toString(), deo >= 1 ? opis(deo, version[size_t(deo)]).toString() : QString());
                }
                ASSERT_LE(moves, Rows);
            }
            EXPECT_EQ(moves, Rows);
            EXPECT_EQ(after, 300 - 100);
            EXPECT_EQ(before, 450 - 150);
            // every move from its attaching on but those while controls were held back, and one at the end of that
            EXPECT_EQ(heard, (600 - 350) + (Rows - 700) + 1);
            EXPECT_EQ(resets, 1);
            EXPECT_EQ(changed, 2);   // the two assignments of the edit
            EXPECT_GE(calc, calculated ? Rows - 200 : 0);
        }
    }
}

// A grid reading a calculated field of every row (each computed from its
// own row while the record stands) leaves the record and its own calculated
// field its row's, before and after the cursor moves on.
TEST_F(ViewReview, AGridOfACalculatedFieldLeavesTheRecordItsOwn)
{
    auto oznaka = [](int i) {
        return QStringLiteral("%1#%2#%3").arg(naziv(i, 0).toString()).arg(i).arg(opis(i, 0).toString().left(12));
    };
    for (const Opened how : WithKeyed) {
        SCOPED_TRACE(nameOf(how));
        const auto ds = dataset(how);
        Dataset& t = *ds;
        t.addCalculated(QStringLiteral("Oznaka"), FieldType::Memo);
        t.onCalcFields = [](Dataset& d) {
            d[QStringLiteral("Oznaka")] = QStringLiteral("%1#%2#%3").arg(QString(d[QStringLiteral("Naziv")].asString()))
                                              .arg(d[QStringLiteral("Broj")].asInteger())
                                              .arg(QString(d[QStringLiteral("Opis")].asString()).left(12));
        };
        t.open();
        const int calc = t.fieldByName(QStringLiteral("Oznaka")).index();
        for (const int at : {1, 400, Rows - 2}) {
            t.setRecNo(at);
            t[QStringLiteral("Deo")].asInteger();
            for (const bool backwards : {false, true})
                for (int r = 0; r < Rows; ++r) {
                    const int row = backwards ? Rows - 1 - r : r;
                    const int id = int(t.rowValue(row, recordField(t)).toLongLong());
                    ASSERT_EQ(t.rowValue(row, calc).toString(), oznaka(id)) << row;
                }
            ASSERT_TRUE(wholeRecord(t, unsigned(at)));
            ASSERT_EQ(t[QStringLiteral("Oznaka")].value().toString(), oznaka(current(t)));
            t.next();
            ASSERT_TRUE(wholeRecord(t));
            ASSERT_EQ(t[QStringLiteral("Oznaka")].value().toString(), oznaka(current(t)));
            ASSERT_EQ(t.rowValue(t.recNo() - 2, calc).toString(), oznaka(int(t.rowValue(t.recNo() - 2, recordField(t)).toLongLong())));
        }
    }
}

// Rows found in a whole table before its order is read (searches by a
// unique index, each row kept apart from the window), then the order read:
// a bookmark goes back to each of them, one after another with grid reads
// and searches between, and the record is that row's, every field.
TEST_F(ViewReview, RowsFoundBeforeTheOrderIsReadAreTheirOwnWhenGoneBackTo)
{
    for (const int found : {3, 40, 300}) {   // (more than a table keeps numbered before its order)
        SCOPED_TRACE(found);
        Table t(db.get(), T);
        t.open();
        QList<Bookmark> marks;
        for (int n = 0; n < found; ++n) {
            ASSERT_TRUE(t.locate(QStringLiteral("Broj"), 1 + (n * 389) % Rows));
            if (n % 7 == 0) {
                ASSERT_TRUE(wholeRecord(t, unsigned(n)));
            }
            marks << t.bookmark();
        }
        ASSERT_EQ(t.recordCount(), Rows);   // the order read
        ASSERT_TRUE(wholeRecord(t));
        for (int n = 0; n < marks.size(); ++n) {
            const Bookmark& b = marks.at(marks.size() - 1 - n);
            t.gotoBookmark(b);
            ASSERT_EQ(current(t), b.id);
            t[QStringLiteral("Broj")].asInteger();
            if (n % 3 == 0) {
                ASSERT_TRUE(gridRows(t, (n * 97) % Rows, (n * 97) % Rows + 100));
            } else {
                const int id = 1 + (n * 53) % Rows;
                ASSERT_EQ(t.lookup(QStringLiteral("Broj"), id, QStringLiteral("Opis")).toString(), opis(id, 0).toString());
            }
            ASSERT_TRUE(wholeRecord(t, unsigned(n)));
        }
    }
}

// A memory table whose rows went in through the dataset (kept as they were
// written, dates and times as values): the record stays its row's while grids
// and searches read others, walking either way, after jumps and bookmarks.
TEST_F(ViewReview, AMemoryTableFilledThroughItsFieldsKeepsTheRecordItsRow)
{
    MemTable m;
    m.addField(QStringLiteral("Record"), FieldType::Long);
    m.addField(QStringLiteral("Naziv"), FieldType::Alpha, 200);
    m.addField(QStringLiteral("Broj"), FieldType::Long);
    m.addField(QStringLiteral("Deo"), FieldType::Short);
    m.addField(QStringLiteral("Koef"), FieldType::Number);
    m.addField(QStringLiteral("Iznos"), FieldType::Money);
    m.addField(QStringLiteral("Datum"), FieldType::Date);
    m.addField(QStringLiteral("Vreme"), FieldType::Time);
    m.addField(QStringLiteral("Trenutak"), FieldType::DateTime);
    m.addField(QStringLiteral("Da"), FieldType::Logical);
    m.addField(QStringLiteral("Opis"), FieldType::Memo);
    m.addField(QStringLiteral("Podaci"), FieldType::Blob);
    m.open();
    constexpr int N = 700;
    for (int i = 1; i <= N; ++i) {
        m.append();
        m[QStringLiteral("Record")] = i;
        m[QStringLiteral("Broj")] = i;
        m[QStringLiteral("Deo")] = i % 50;
        assignRow(m, i, 0);
        m.post();
        if (i % 50 == 0) {
            ASSERT_TRUE(wholeRecord(m, unsigned(i)));
        }
    }
    ASSERT_EQ(m.recordCount(), N);
    for (const int at : {1, 5, 300, N - 1, 150, N}) {
        SCOPED_TRACE(at);
        m.setRecNo(at);
        m[QStringLiteral("Deo")].asInteger();
        ASSERT_TRUE(gridRows(m, at + 200, at + 650));
        ASSERT_TRUE(gridRows(m, at - 1, 0));
        ASSERT_EQ(m.lookup(QStringLiteral("Broj"), N + 1 - at, QStringLiteral("Naziv")), naziv(N + 1 - at, 0));
        ASSERT_TRUE(wholeRecord(m, unsigned(at)));
        const Bookmark b = m.bookmark();
        m.setRecNo(N + 1 - at);
        m.gotoBookmark(b);
        ASSERT_TRUE(wholeRecord(m));
    }
    m.beforeScroll = [&](Dataset& ds) { ASSERT_TRUE(wholeRecord(ds)); };
    int met = 0;
    for (m.last(); !m.bof(); m.prior())
        ++met;
    for (m.first(); !m.eof(); m.next())
        ++met;
    EXPECT_EQ(met, 2 * N);
}

// A move whose read of its row fails (another workstation renamed the table
// away; as an error of the file or a lock held too long would) reports the
// error; the record then is its row's or shows nothing, never the values of
// the row it left or of one read before. With the table back, a refresh
// shows the row.
TEST_F(ViewReview, AReadThatFailsShowsNoOtherRowsValues)
{
    db::testing::OtherWorkstation other(*db);
    enum Move { Jump, Next, Prior, Back, Last };
    for (const Opened how : {Opened::Whole, Opened::ByTies, Opened::Restricted}) {
        for (const Move move : {Jump, Next, Prior, Back, Last}) {
            SCOPED_TRACE(QStringLiteral("%1, move %2").arg(QLatin1String(nameOf(how))).arg(int(move)).toStdString());
            const auto ds = dataset(how);
            Dataset& t = *ds;
            t.open();
            t.setRecNo(900);   // a row read far away and let go, then the row stood on
            t[QStringLiteral("Naziv")].value();
            const Bookmark far = t.bookmark();
            t.setRecNo(600);
            t.setRecNo(330);
            for (int n = 0; n < 3; ++n)
                t.next();
            t[QStringLiteral("Opis")].value();
            const int was = current(t);
            other.exec(QStringLiteral("ALTER TABLE Pregled RENAME TO Pregled2"));
            bool failed = false;
            try {
                switch (move) {
                case Jump: t.setRecNo(1100); break;
                case Next: for (int n = 0; n < 300; ++n) t.next(); break;
                case Prior: for (int n = 0; n < 300; ++n) t.prior(); break;
                case Back: t.gotoBookmark(far); break;
                case Last: t.last(); break;
                }
            } catch (const Error&) {
                failed = true;
            }
            EXPECT_TRUE(failed);
            QStringList shown;
            for (const QString& f : Fields)
                if (!t.fieldByName(f).isNull())
                    shown << f;
            if (!shown.isEmpty()) {   // then they are its own row's
                ASSERT_TRUE(wholeRecord(t)) << "the record stands on " << current(t) << " (was on " << was << ")";
            }
            other.exec(QStringLiteral("ALTER TABLE Pregled2 RENAME TO Pregled"));
            t.refresh();
            ASSERT_TRUE(wholeRecord(t));
        }
    }
}

// A live query over more rows than it holds values of at once: grids and a
// walk past them let go of rows and read them again while the record stays
// its row's.
TEST_F(ViewReview, ALargeLiveQueryKeepsTheRecordItsRowAsItLetsGoOfRows)
{
    constexpr int Many = 5000;
    db::inTransaction(*db, [&] {
        for (int i = Rows + 1; i <= Many; ++i)
            insertRow(*db, i, 0);
    });
    version.assign(Many + 1, 0);
    const auto ds = dataset(Opened::LiveQuery);
    Dataset& t = *ds;
    t.open();
    for (const int at : {2500, 10, Many - 3}) {
        SCOPED_TRACE(at);
        t.setRecNo(at);
        t[QStringLiteral("Deo")].asInteger();
        ASSERT_TRUE(gridRows(t, 0, Many - 1));
        ASSERT_TRUE(gridRows(t, Many - 1, 0));
        ASSERT_TRUE(wholeRecord(t, unsigned(at)));
        t.next();
        ASSERT_TRUE(wholeRecord(t));
    }
    t.beforeScroll = [&](Dataset& d) {
        if (current(d) % 7 == 0) {
            ASSERT_TRUE(wholeRecord(d));
        }
    };
    int met = 0;
    for (t.first(); !t.eof(); t.next())
        ++met;
    EXPECT_EQ(met, Many);
}

// Random runs of moves, jumps, searches, bookmarks, grid reads far and near,
// lookups, counts, refreshes, edits and another workstation's writes, with a
// few fields of the record read after each and the others later: every
// field the record shows is of the row it stands on, all of one reading of
// that row, unchanged until the dataset moves or reads it again.
TEST_F(ViewReview, RandomRunsKeepTheRecordOneReadingOfItsOwnRow)
{
    db::testing::OtherWorkstation other(*db);
    for (const Opened how : WithKeyed) {
        for (const unsigned seed : seeds()) {
            SCOPED_TRACE(QStringLiteral("%1, seed %2").arg(QLatin1String(nameOf(how))).arg(seed).toStdString());
            std::mt19937 rng(seed * 7919 + unsigned(how));
            auto pick = [&](int n) { return int(rng() % unsigned(n)); };
            const auto ds = dataset(how);
            Dataset& t = *ds;
            t.open();
            QList<Bookmark> marks;
            int scrolledTo = -1, heardAt = -1;   // where the handler and the control last heard of a move
            std::unique_ptr<DataSource> control;
            int reading = -1;   // the version the record was read at; -1: not known since it was read
            int readingOf = -1;
            auto checkSome = [&](int fields) -> ::testing::AssertionResult {
                const int i = current(t);
                if (i < 1 || i > Rows)
                    return ::testing::AssertionSuccess();   // empty
                if (readingOf != i)
                    reading = -1, readingOf = i;
                for (int n = 0; n < fields; ++n) {
                    const int k = pick(int(Fields.size()));
                    const bool typed = pick(2) == 0;
                    if (k == 0 || k == 2 || k == 3 || k == 9) {   // the same at every version (Da: nearly)
                        bool known = false;
                        for (int v = version[size_t(i)]; v >= 0 && !known; --v)
                            known = mismatch(t.fieldByName(Fields.at(k)), k, i, v, typed).isEmpty();
                        if (!known)
                            return ::testing::AssertionFailure()
                                   << mismatch(t.fieldByName(Fields.at(k)), k, i, version[size_t(i)], typed).toStdString();
                        continue;
                    }
                    if (reading < 0) {   // which of the row's versions, from the first field read
                        for (int v = version[size_t(i)]; v >= 0 && reading < 0; --v)
                            if (mismatch(t.fieldByName(Fields.at(k)), k, i, v, typed).isEmpty())
                                reading = v;
                        if (reading < 0)
                            return ::testing::AssertionFailure()
                                   << mismatch(t.fieldByName(Fields.at(k)), k, i, version[size_t(i)], typed).toStdString();
                        continue;
                    }
                    const QString m = mismatch(t.fieldByName(Fields.at(k)), k, i, reading, typed);
                    if (!m.isEmpty())
                        return ::testing::AssertionFailure() << m.toStdString();
                }
                return ::testing::AssertionSuccess();
            };
            const int steps = 260;
            for (int s = 0; s < steps; ++s) {
                const int op = pick(18);
                SCOPED_TRACE(QStringLiteral("step %1 op %2 on %3").arg(s).arg(op).arg(current(t)).toStdString());
                bool moved = true;
                const int from = current(t);
                scrolledTo = heardAt = -1;
                switch (op) {
                case 0: t.next(); if (t.eof()) t.first(); break;
                case 1: t.prior(); if (t.bof()) t.last(); break;
                case 2: for (int n = pick(80); n > 0 && !t.eof(); --n) t.next(); break;
                case 3: pick(2) ? t.first() : t.last(); break;
                case 4: t.setRecNo(1 + pick(Rows)); break;
                case 5: t.moveBy(pick(1400) - 700); break;
                case 6: ASSERT_TRUE(t.locate(QStringLiteral("Broj"), 1 + pick(Rows))); break;
                case 7: if (!marks.isEmpty()) t.gotoBookmark(marks.at(pick(int(marks.size())))); break;
                case 8: t.refresh(); reading = -1; break;
                case 9: {
                    moved = false;
                    const int r = pick(Rows), len = pick(400);
                    ASSERT_TRUE(gridRows(t, r, pick(2) ? r + len : r - len));
                    break;
                }
                case 10: {
                    moved = false;
                    const int id = 1 + pick(Rows);
                    ASSERT_EQ(t.lookup(QStringLiteral("Broj"), id, QStringLiteral("Broj")).toInt(), id);
                    break;
                }
                case 11:
                    moved = false;
                    marks << t.bookmark();
                    ASSERT_EQ(t.recordCount(), Rows);
                    ASSERT_TRUE(t.bookmarkValid(Bookmark{1 + pick(Rows)}));
                    break;
                case 12: {   // another workstation writes a row (now and then this one's)
                    moved = false;
                    const int id = pick(3) == 0 ? current(t) : 1 + pick(Rows);
                    if (id >= 1)
                        rewriteRow(other.db(), id, ++version[size_t(id)], tableOf(how));
                    break;
                }
                case 13: {   // an edit of the record, posted or cancelled
                    const int id = current(t);
                    t.edit();
                    const bool post = pick(2);
                    assignRow(t, id, version[size_t(id)] + 1);
                    if (post) {
                        t.post();
                        ++version[size_t(id)];
                    } else {
                        t.cancel();
                    }
                    reading = -1;
                    break;
                }
                case 14: t.refreshRecord(); reading = -1; break;
                case 16:   // a handler set or cleared between moves
                    moved = false;
                    if (t.afterScroll)
                        t.afterScroll = nullptr;
                    else
                        t.afterScroll = [&](Dataset& d) {
                            scrolledTo = current(d);
                            // every field of one reading of the row (the version its Koef tells)
                            const int v = int(std::lround((d[QStringLiteral("Koef")].asFloat() - scrolledTo / 8.0) / 1000));
                            EXPECT_TRUE(v >= 0 && v <= version[size_t(scrolledTo)]) << v;
                            EXPECT_TRUE(wholeRecord(d, unsigned(scrolledTo), v));
                        };
                    break;
                case 17:   // a control attached or gone
                    moved = false;
                    if (control) {
                        control.reset();
                    } else {
                        control = std::make_unique<DataSource>(&t);
                        QObject::connect(control.get(), &DataSource::scrolled, [&](int) { heardAt = current(t); });
                    }
                    break;
                default: moved = false; break;   // only reads
                }
                if (moved)
                    readingOf = -1;
                if (moved && current(t) != from && op != 8 && op != 13 && op != 14) {   // a move to another row
                    if (t.afterScroll) {
                        ASSERT_EQ(scrolledTo, current(t));
                    }
                    if (control) {
                        ASSERT_EQ(heardAt, current(t));
                    }
                }
                ASSERT_TRUE(checkSome(1 + pick(4)));
            }
            t.refresh();
            readingOf = -1;
            ASSERT_TRUE(wholeRecord(t, seed));
        }
        // the other workstation's versions stay for the next runs: the expectations follow them
    }
}

} // namespace
