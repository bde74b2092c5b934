// The current record is read from its row's cells where the table keeps them
// (the window, the rows read at open, the rows kept at the side). Whatever
// the dataset reads or writes meanwhile (a grid reading far rows, the order
// read, blocks that read the record's row again with another workstation's
// values, a calculated field reading other rows, a filter, a close), the
// record shows its row as it was read, short texts, long ones and numbers,
// until the dataset reads it again.
#include <functional>
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

constexpr int Rows = 3000;
const QStringList Fields{QStringLiteral("Sifra"), QStringLiteral("Prezime"), QStringLiteral("godina"),
                         QStringLiteral("Iznos"), QStringLiteral("Opis (sastav)")};

class RecordView : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // short texts (kept in place by a string), long ones (on the heap), numbers
        db->exec(QStringLiteral(
                     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < :n) "
                     "INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\", godina, Iznos, \"Opis (sastav)\") "
                     "SELECT 'S' || x, 'Prezime ' || x || ' Đurić-Petrović', printf('%05d', (x * 7919) % :n), "
                     "x, x / 4.0, printf('%.*c', 200 + x % 50, 'o') || x FROM c"),
                 {{QStringLiteral("n"), Rows}});
    }
    // The fields of the row `id` as the file now holds them.
    std::string stored(qint64 id)
    {
        Table fresh(db.get(), QStringLiteral("Zaposleni"));
        fresh.setFilter(QStringLiteral("Record = %1").arg(id));
        fresh.setFiltered(true);
        fresh.open();
        return values(fresh);
    }
    static std::string values(Dataset& ds)
    {
        QStringList out;
        for (const QString& f : Fields)
            out << ds[f].asString();
        return out.join(QStringLiteral(" | ")).toStdString();
    }
};

// How the record's table is opened and its row reached.
struct Opening {
    const char* name;
    std::function<void(Table&)> open;
};
// What the dataset does while its record stays on its row.
struct Disturbance {
    const char* name;
    std::function<void(Table&)> run;
};

const QList<Opening>& openings()
{
    static const QList<Opening> list{
        {"a walk of the whole table", [](Table& t) {
             t.setIndexName(QStringLiteral("SZ"));
             t.open();
             for (int i = 0; i < 700; ++i)
                 t.next();
         }},
        {"a walk back", [](Table& t) {
             t.setIndexName(QStringLiteral("SZ"));
             t.open();
             t.last();
             for (int i = 0; i < 600; ++i)
                 t.prior();
         }},
        {"a row of the settled order", [](Table& t) {
             t.open();
             t.setRecNo(1500);
         }},
        {"a row found in a table not yet in order", [](Table& t) {
             t.setIndexName(QStringLiteral("SZ"));
             t.open();
             ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), QStringLiteral("S1777")));
         }},
        {"a row read at open", [](Table& t) {
             t.setFilter(QStringLiteral("godina > 10"));
             t.setFiltered(true);
             t.open();
             t.setRecNo(40);
         }},
        {"a row past those read at open", [](Table& t) {
             t.setRowsReadWithValues(30);
             t.setFilter(QStringLiteral("godina > 10"));
             t.setFiltered(true);
             t.open();
             t.setRecNo(900);
         }},
    };
    return list;
}

const QList<Disturbance>& disturbances()
{
    static const QList<Disturbance> list{
        {"a grid reading far rows", [](Table& t) {
             const int n = t.recordCount();
             for (int r : {0, n - 1, n / 2, 5, n - 7, n / 3, n / 2 + 1, 1})
                 for (int k = 0; k < 40 && r + k < n; ++k)
                     t.rowValue(r + k, t[QStringLiteral("Prezime")].index());
         }},
        {"a grid reading every row forwards and back", [](Table& t) {
             const int n = t.recordCount();
             const int f = t[QStringLiteral("Opis (sastav)")].index();
             for (int r = 0; r < n; ++r)
                 t.rowValue(r, f);
             for (int r = n - 1; r >= 0; --r)
                 t.rowValue(r, f);
         }},
        {"the order read and a bookmark checked", [](Table& t) {
             const Bookmark b = t.bookmark();
             (void)t.recordCount();
             EXPECT_TRUE(t.bookmarkValid(b));
         }},
        {"another dataset of the table walking", [](Table& t) {
             Table other(t.database(), QStringLiteral("Zaposleni"));
             other.open();
             for (other.first(); !other.eof(); other.next())
                 (void)other[QStringLiteral("Prezime")].asString();
         }},
    };
    return list;
}

} // namespace

TEST_F(RecordView, TheRecordShowsItsRowAsReadWhateverElseTheDatasetReads)
{
    db::testing::OtherWorkstation other(*db);
    for (const Opening& o : openings()) {
        for (const Disturbance& d : disturbances()) {
            SCOPED_TRACE(std::string(o.name) + ", then " + d.name);
            Table t(db.get(), QStringLiteral("Zaposleni"));
            o.open(t);
            ASSERT_FALSE(t.eof());
            const qint64 id = t[QStringLiteral("Record")].asInteger();   // (one field made, the others not)
            const std::string asRead = stored(id);
            // another workstation writes the row: blocks read again hold its new values
            other.exec(QStringLiteral("UPDATE Zaposleni SET Sifra = 'X' || Record, Prezime = 'Drugo ' || Record, "
                                      "godina = godina + 100000, Iznos = -Iznos, \"Opis (sastav)\" = 'kratko' "
                                      "WHERE Record = %1").arg(id));
            d.run(t);
            EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), id);
            EXPECT_EQ(values(t), asRead);
            // until the dataset reads it again
            t.refreshRecord();
            EXPECT_EQ(values(t), stored(id));
            other.exec(QStringLiteral("UPDATE Zaposleni SET Sifra = 'S' || Record, Prezime = 'Prezime ' || Record || "
                                      "' Đurić-Petrović', godina = godina - 100000, Iznos = -Iznos, "
                                      "\"Opis (sastav)\" = printf('%.*c', 200 + Record % 50, 'o') || Record "
                                      "WHERE Record = %1").arg(id));
        }
    }
}

// A calculated field that reads other rows while the record is being read
// (the rows it reads take the record's place in the window), and edits that
// follow: the record's values are its row's, an edit starts from them, a
// cancel reads the row again.
TEST_F(RecordView, ACalculationReadingOtherRowsAndAnEditKeepTheRecordsValues)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setIndexName(QStringLiteral("SZ"));
    t.addCalculated(QStringLiteral("Daleko"), FieldType::Alpha, 60);
    int far = 0;
    t.onCalcFields = [&](Dataset& ds) {
        const int n = ds.recordCount();
        const int f = ds[QStringLiteral("Sifra")].index();
        QString s;
        for (int k = 0; k < 600; ++k)
            s = ds.rowValue((far + k) % n, f).toString();
        ds[QStringLiteral("Daleko")].setValue(s);
    };
    t.open();
    for (int step = 0; step < 5; ++step) {
        far = (far + 1300) % Rows;
        for (int i = 0; i < 37; ++i)
            t.next();
        const qint64 id = t[QStringLiteral("Record")].asInteger();
        ASSERT_EQ(values(t), stored(id));
        t.edit();
        EXPECT_EQ(values(t), stored(id));
        t[QStringLiteral("Prezime")].setValue(QStringLiteral("Izmena"));
        t.cancel();
        EXPECT_EQ(values(t), stored(id));
    }
}

// The record outlives what it was read from: the rows read again (a filter,
// a refresh), the dataset closed and opened.
TEST_F(RecordView, TheRecordIsItsRowAfterTheRowsAreReadAgain)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setIndexName(QStringLiteral("SZ"));
    std::string seen;
    t.beforeRefresh = [&](Dataset& ds) { seen = values(ds); };
    t.open();
    for (int i = 0; i < 300; ++i)
        t.next();
    const qint64 id = t[QStringLiteral("Record")].asInteger();
    const std::string asRead = stored(id);
    t.refresh();
    EXPECT_EQ(seen, asRead);
    EXPECT_EQ(t[QStringLiteral("Record")].asInteger(), id);
    EXPECT_EQ(values(t), asRead);
    t.setFilter(QStringLiteral("godina <> 7"));
    t.setFiltered(true);
    for (int i = 0; i < 100; ++i)
        t.next();
    EXPECT_EQ(values(t), stored(t[QStringLiteral("Record")].asInteger()));
    t.close();
    t.open();
    EXPECT_EQ(values(t), stored(t[QStringLiteral("Record")].asInteger()));
}
