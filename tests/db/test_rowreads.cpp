// Values read on demand: every access order must give each row's own values.
#include <random>
#include "DbFixture.h"
#include "platform/db/testing/Workstations.h"

using namespace db;
using dbtest::DbTest;

namespace {

// Columns compared, in this order, against the file.
const QStringList Compared{QStringLiteral("Record"), QStringLiteral("Sifra"), QStringLiteral("Prezime"),
                           QStringLiteral("Sif zapos."), QStringLiteral("Iznos"), QStringLiteral("godina")};

class RowReadTest : public DbTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const int n = GetParam();
        // "Sif zapos." is a permutation of the rows, so the index order is unlike the row ids;
        // names of every length, with and without letters outside ASCII, follow one another
        db->exec(QStringLiteral(
                     "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x + 1 < :n) "
                     "INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\", Iznos, godina) "
                     "SELECT 'S' || x, CASE x % 3 WHEN 0 THEN 'P' || (x * 7) WHEN 1 THEN 'Đurić ' || x "
                     "ELSE substr('Petrović-Njegoš Ž', 1, x % 18) END, "
                     "printf('%05d', (x * 7919) % :n), x / 4.0, 2000 + x % 50 FROM c"),
                 {{QStringLiteral("n"), n}});
        t = std::make_unique<Table>(db.get(), QStringLiteral("Zaposleni"));
        t->setIndexName(QStringLiteral("SZ"));
        t->open();
        for (const QString& c : Compared)
            fieldIdx << (*t)[c].index();
        readFile();
    }
    // The rows as the file holds them, by row id, and the ids in the index order.
    void readFile()
    {
        byId.clear();
        order.clear();
        QStringList cols;
        for (const QString& c : Compared)
            cols << quoteIdent(c);
        for (const Row& r : db->select(QStringLiteral("SELECT %1 FROM Zaposleni ORDER BY \"Sif zapos.\", rowid")
                                           .arg(cols.join(QLatin1Char(','))))) {
            byId.insert(r.value(0).toLongLong(), r);
            order << r.value(0).toLongLong();
        }
    }
    // Row r read through rowValue (or the current record) equals the file's row
    // that the dataset says it is; in file order unless `anyOrder`.
    ::testing::AssertionResult rowMatches(int r, bool current, bool anyOrder = false)
    {
        auto get = [&](int k) { return current ? (*t)[Compared.at(k)].value() : t->rowValue(r, fieldIdx.at(k)); };
        const qint64 id = get(0).toLongLong();
        if (!anyOrder && (r >= order.size() || order.at(r) != id))
            return ::testing::AssertionFailure() << "row " << r << " has id " << id;
        const auto it = byId.constFind(id);
        if (it == byId.constEnd())
            return ::testing::AssertionFailure() << "row " << r << " has id " << id << " that the file lacks";
        for (int k = 1; k < Compared.size(); ++k)
            if (get(k).toString() != it->value(k).toString())
                return ::testing::AssertionFailure() << "row " << r << " field " << Compared.at(k).toStdString() << ": '"
                                                     << get(k).toString().toStdString() << "' instead of '"
                                                     << it->value(k).toString().toStdString() << "'";
        return ::testing::AssertionSuccess();
    }
    int rows() const { return t->recordCount(); }

    std::unique_ptr<Table> t;
    QList<int> fieldIdx;
    QHash<qint64, Row> byId;
    QList<qint64> order;
};

TEST_P(RowReadTest, WalksForwardsAndBackwardsGiveEveryRowItsValues)
{
    ASSERT_EQ(rows(), GetParam());
    int r = 0;
    for (t->first(); !t->eof(); t->next(), ++r)
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
    EXPECT_EQ(r, rows());
    r = rows() - 1;
    for (t->last(); !t->bof(); t->prior(), --r) {
        ASSERT_EQ(t->recNo() - 1, r);
        ASSERT_TRUE(rowMatches(r, true));
    }
    EXPECT_EQ(r, -1);
    // forwards again after the backward walk, then backwards from the middle
    for (t->first(); !t->eof(); t->next())
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
    for (t->setRecNo(rows() / 2); !t->bof(); t->prior())
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
}

TEST_P(RowReadTest, JumpsAndGridReadsInAnyOrderGiveEveryRowItsValues)
{
    const int n = rows();
    std::mt19937 rng(11);
    // random jumps of the cursor, with short walks either way from each
    for (int i = 0; i < 300; ++i) {
        t->setRecNo(int(rng() % unsigned(n)) + 1);
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
        const int steps = int(rng() % 5);
        const bool back = rng() % 2;
        for (int s = 0; s < steps; ++s) {
            back ? t->prior() : t->next();
            ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
        }
    }
    // a grid scrolling upwards: pages from the end to the start, each read top to bottom
    const int page = 23;
    for (int top = n - page; top > -page; top -= page)
        for (int r = qMax(top, 0); r < top + page; ++r)
            ASSERT_TRUE(rowMatches(r, false));
    // rowValue row by row backwards, then in random order
    for (int r = n - 1; r >= 0; --r)
        ASSERT_TRUE(rowMatches(r, false));
    std::vector<int> perm(size_t(n), 0);
    for (int r = 0; r < n; ++r)
        perm[size_t(r)] = r;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (size_t i = 0; i < perm.size() && i < 20000; ++i)
        ASSERT_TRUE(rowMatches(perm[i], false));
    // every row once more after all that, forwards
    for (int r = 0; r < n; ++r)
        ASSERT_TRUE(rowMatches(r, false));
}

TEST_P(RowReadTest, ReadsStayRightAfterDeletesAndInserts)
{
    std::mt19937 rng(5);
    const int n = rows();
    // deletes and inserts through the dataset, spread over the table
    for (int i = 0; i < 40; ++i) {
        t->setRecNo(int(rng() % unsigned(t->recordCount())) + 1);
        if (i % 3 == 2) {
            t->insert();
            (*t)[QStringLiteral("Sifra")] = QStringLiteral("N%1").arg(i);
            (*t)[QStringLiteral("Sif zapos.")] = QStringLiteral("%1").arg(int(rng() % unsigned(n)), 5, 10, QLatin1Char('0'));
            (*t)[QStringLiteral("Iznos")] = i * 1.5;
            t->post();
        } else {
            t->deleteRecord();
        }
    }
    // rows deleted by another workstation (straight in the file), then read in every order
    db->exec(QStringLiteral("DELETE FROM Zaposleni WHERE Record % 13 = 0"));
    readFile();
    const int m = t->recordCount();
    EXPECT_EQ(m, n - 27 + 13);   // 27 deleted, 13 inserted
    auto checkAll = [&](bool afterRefresh) {
        std::vector<int> seq;
        for (int r = 0; r < t->recordCount(); ++r)
            seq.push_back(r);
        auto check = [&](int r) {
            if (!afterRefresh && !byId.contains(t->rowValue(r, fieldIdx.at(0)).toLongLong()))
                return ::testing::AssertionSuccess();   // gone from the file: blank until refreshed
            return rowMatches(r, false, !afterRefresh);
        };
        for (int r : seq)
            ASSERT_TRUE(check(r));
        for (auto it = seq.rbegin(); it != seq.rend(); ++it)
            ASSERT_TRUE(check(*it));
        std::shuffle(seq.begin(), seq.end(), rng);
        for (size_t i = 0; i < seq.size() && i < 20000; ++i)
            ASSERT_TRUE(check(seq[i]));
        for (t->last(); !t->bof(); t->prior()) {
            ASSERT_TRUE(afterRefresh ? rowMatches(t->recNo() - 1, true) : ::testing::AssertionSuccess());
        }
    };
    checkAll(false);
    // forward walk over the changed rows: every row that is in the file reads its own
    // values (a row deleted there reads blank, or as it was read before, until refreshed)
    for (t->first(); !t->eof(); t->next()) {
        if (byId.contains((*t)[QStringLiteral("Record")].asInteger())) {
            ASSERT_TRUE(rowMatches(t->recNo() - 1, true, true));
        }
    }
    t->refresh();
    EXPECT_EQ(t->recordCount(), order.size());
    checkAll(true);
}

TEST_P(RowReadTest, BookmarksFindEveryRowAfterGapsInTheRowIds)
{
    // gaps of every size in the row ids, then every row found by its id
    db->exec(QStringLiteral("DELETE FROM Zaposleni WHERE Record % 7 = 0 OR (Record > 20 AND Record < 45) OR Record = 1"));
    Table u(db.get(), QStringLiteral("Zaposleni"));   // row order
    u.open();
    const QList<Row> ids = db->select(QStringLiteral("SELECT Record FROM Zaposleni ORDER BY rowid"));
    ASSERT_EQ(u.recordCount(), ids.size());
    for (int r = 0; r < ids.size(); r += (r < 200 ? 1 : 37)) {
        u.gotoBookmark(Bookmark{ids.at(r).value(0).toLongLong()});
        ASSERT_EQ(u.recNo(), r + 1);
        ASSERT_TRUE(u.locate(QStringLiteral("Sifra"), u[QStringLiteral("Sifra")].value()));
        ASSERT_EQ(u.recNo(), r + 1);
    }
    EXPECT_FALSE(u.bookmarkValid(Bookmark{7}));
    EXPECT_FALSE(u.bookmarkValid(Bookmark{1}));
    EXPECT_FALSE(u.bookmarkValid(Bookmark{qint64(GetParam()) + 1}));

    // in an index order, with ids dense enough for an array of positions and then sparse
    for (const char* del : {"Record % 11 = 0", "Record % 5 <> 0"}) {
        db->exec(QStringLiteral("DELETE FROM Zaposleni WHERE ") + QLatin1String(del));
        t->refresh();
        const QList<Row> inOrder = db->select(QStringLiteral("SELECT Record FROM Zaposleni ORDER BY \"Sif zapos.\", rowid"));
        ASSERT_EQ(t->recordCount(), inOrder.size());
        for (int r = 0; r < inOrder.size(); r += (r < 200 ? 1 : 29)) {
            t->gotoBookmark(Bookmark{inOrder.at(r).value(0).toLongLong()});
            ASSERT_EQ(t->recNo(), r + 1) << del;
        }
        EXPECT_FALSE(t->bookmarkValid(Bookmark{11}));
    }
}

// A restricted table told to read few rows with their values at open reads the
// ids of the rest and their values on demand: each row still shows its own.
TEST_P(RowReadTest, ARestrictedTableReadingFewRowsWithValuesGivesEveryRowItsValues)
{
    if (GetParam() > 1000)
        GTEST_SKIP() << "the small table reads most of its rows on demand already";
    t->close();
    t->setRowsReadWithValues(7);
    t->setFilter(QStringLiteral("[godina] <= 2039"));
    t->setFiltered(true);
    t->open();
    QList<qint64> expected;
    for (const Row& r : db->select(QStringLiteral("SELECT rowid FROM Zaposleni WHERE godina <= 2039 ORDER BY \"Sif zapos.\", rowid")))
        expected << r.value(0).toLongLong();
    ASSERT_EQ(rows(), expected.size());
    for (int pass = 0; pass < 2; ++pass) {
        int r = 0;
        for (t->first(); !t->eof(); t->next(), ++r) {
            ASSERT_EQ((*t)[QStringLiteral("Record")].asInteger(), expected.at(r));
            ASSERT_TRUE(rowMatches(r, true, true));
        }
        r = rows() - 1;
        for (t->last(); !t->bof(); t->prior(), --r) {
            ASSERT_EQ((*t)[QStringLiteral("Record")].asInteger(), expected.at(r));
            ASSERT_TRUE(rowMatches(r, true, true));
        }
        t->refresh();
    }
}

// A walk that reads on while another workstation changes, deletes and adds rows
// ahead of it and behind it: each row shows its own values as the file held
// them at one moment (before or after a change, never another row's), a row
// deleted there reads blank, and a refresh shows the file as it is.
TEST_P(RowReadTest, AWalkWhileAnotherWorkstationWritesGivesEveryRowItsOwnValues)
{
    db::testing::OtherWorkstation other(*db);
    const QList<qint64> opened = order;
    QHash<qint64, QList<Row>> versions;   // every state of each row the file held
    for (auto it = byId.constBegin(); it != byId.constEnd(); ++it)
        versions[it.key()] << it.value();
    auto ownValues = [&](int r) -> ::testing::AssertionResult {
        const Field& record = (*t)[QStringLiteral("Record")];
        if (record.isNull()) {   // gone from the file
            if (byId.contains(opened.at(r)))
                return ::testing::AssertionFailure() << "row " << r << " reads blank but the file holds it";
            return ::testing::AssertionSuccess();
        }
        if (record.asInteger() != opened.at(r))
            return ::testing::AssertionFailure() << "row " << r << " has id " << record.asInteger();
        for (const Row& v : versions.value(opened.at(r))) {
            bool same = true;
            for (int k = 1; k < Compared.size() && same; ++k)
                same = (*t)[Compared.at(k)].value().toString() == v.value(k).toString();
            if (same)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "row " << r << " (id " << opened.at(r) << ") shows values the file never held: "
                                             << (*t)[QStringLiteral("Prezime")].asString().toStdString();
    };
    const int n = rows();
    const int every = qMax(3, n / 9);
    int round = 0;
    for (t->first(); !t->eof(); t->next()) {
        const int r = t->recNo() - 1;
        ASSERT_TRUE(ownValues(r));
        if (r % every != every - 1)
            continue;
        ++round;
        other.exec(QStringLiteral("UPDATE Zaposleni SET Prezime = Prezime || 'š', Iznos = Iznos + 1 WHERE Record % 7 = :k"),
                   {{QStringLiteral("k"), round % 7}});
        other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Record % 11 = :k"), {{QStringLiteral("k"), round % 11}});
        for (int i = 0; i < 3; ++i)
            other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\", Iznos) VALUES (:s, 'Nov', :z, 1)"),
                       {{QStringLiteral("s"), QStringLiteral("N%1-%2").arg(round).arg(i)},
                        {QStringLiteral("z"), QStringLiteral("%1").arg((r + 5 + i * n / 3) % n, 5, 10, QLatin1Char('0'))}});
        readFile();
        for (auto it = byId.constBegin(); it != byId.constEnd(); ++it)
            versions[it.key()] << it.value();
    }
    ASSERT_GT(round, 2);
    EXPECT_EQ(t->recordCount(), opened.size());   // rows come and go at a refresh
    for (t->last(); !t->bof(); t->prior())
        ASSERT_TRUE(ownValues(t->recNo() - 1));
    t->refresh();
    ASSERT_EQ(t->recordCount(), order.size());
    for (t->first(); !t->eof(); t->next())
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
    for (t->last(); !t->bof(); t->prior())
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
}

// A whole table walked from its first row (or back from its last) reads its
// order as it goes. Another workstation inserts, deletes and moves rows (a row
// met moved ahead of the walk) meanwhile: every row is met at most once, with values the file held for it,
// in the order's sequence, and every row the file held throughout and did not
// move is met. The walk back settles at another's insert or delete, and once
// more at a count.
TEST_P(RowReadTest, AWalkReadingTheOrderAsItGoesMeetsEachRowOnceWhileAnotherWorkstationWrites)
{
    db::testing::OtherWorkstation other(*db);
    const int n = GetParam();
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "backwards" : "forwards");
        t->refresh();   // the order not read: it is read as the walk goes
        readFile();
        QHash<qint64, QList<Row>> versions;
        for (auto it = byId.constBegin(); it != byId.constEnd(); ++it)
            versions[it.key()] << it.value();
        const QList<qint64> atStart = byId.keys();
        QSet<qint64> met, moved, deleted;
        QList<std::pair<QString, qint64>> keys;   // (order value, id) as met
        const int every = qMax(3, n / 9);
        int round = 0, steps = 0;
        const Field& record = (*t)[QStringLiteral("Record")];
        for (back ? t->last() : t->first(); !(back ? t->bof() : t->eof()); back ? t->prior() : t->next()) {
            if (record.isNull())
                continue;   // deleted after its order was read: blank, as the file no longer holds it
            const qint64 id = record.asInteger();
            ASSERT_FALSE(met.contains(id)) << "row " << id << " met twice";
            met.insert(id);
            bool held = false;
            for (const Row& v : versions.value(id)) {
                bool same = true;
                for (int k = 1; k < Compared.size() && same; ++k)
                    same = (*t)[Compared.at(k)].value().toString() == v.value(k).toString();
                held = held || same;
            }
            ASSERT_TRUE(held) << "row " << id << " shows values the file never held";
            keys << std::make_pair((*t)[QStringLiteral("Sif zapos.")].asString(), id);
            if (++steps % every != 0)
                continue;
            ++round;
            // a row met moves ahead of the walk; rows are deleted and inserted all over the order
            const qint64 mover = keys.at(keys.size() / 2).second;
            other.exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = :k WHERE Record = :id"),
                       {{QStringLiteral("k"), (back ? QStringLiteral("!%1") : QStringLiteral("z%1")).arg(round)},
                        {QStringLiteral("id"), mover}});
            moved.insert(mover);
            other.exec(QStringLiteral("DELETE FROM Zaposleni WHERE Record % 13 = :k"), {{QStringLiteral("k"), round % 13}});
            for (int i = 0; i < 3; ++i)
                other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\", Iznos) VALUES (:s, 'Nov Ž', :z, 1)"),
                           {{QStringLiteral("s"), QStringLiteral("%1N%2-%3").arg(back).arg(round).arg(i)},
                            {QStringLiteral("z"), QStringLiteral("%1").arg((steps + 5 + i * n / 3) % n, 5, 10, QLatin1Char('0'))}});
            if (back && round == 3) {
                ASSERT_GT(t->recordCount(), 0);   // the rest of the walk goes in the order read now
            }
            // the rows written: the mover's new state and the new rows
            QStringList cols;
            for (const QString& c : Compared)
                cols << quoteIdent(c);
            for (const Row& r : db->select(QStringLiteral("SELECT %1 FROM Zaposleni WHERE Record = :m OR Sifra LIKE '%N%'")
                                               .arg(cols.join(QLatin1Char(','))),
                                           {{QStringLiteral("m"), mover}}))
                if (!versions.value(r.value(0).toLongLong()).contains(r))
                    versions[r.value(0).toLongLong()] << r;
            for (const qint64 id : atStart)
                if (id % 13 == round % 13)
                    deleted.insert(id);
        }
        ASSERT_GT(round, 3);
        for (const qint64 id : atStart) {
            if (!deleted.contains(id) && !moved.contains(id)) {
                ASSERT_TRUE(met.contains(id)) << "row " << id << " held throughout was not met";
            }
        }
        std::pair<QString, qint64> prev;
        bool any = false;
        for (const auto& k : std::as_const(keys)) {
            if (moved.contains(k.second))
                continue;
            if (any) {
                ASSERT_TRUE(back ? k < prev : prev < k) << k.first.toStdString() << " " << k.second << " after "
                                                        << prev.first.toStdString() << " " << prev.second;
            }
            prev = k;
            any = true;
        }
    }
}

// A walk that changes the order value of each row it passes (as a renumbering
// does) meets every row once: rows stay where the walk found them.
TEST_P(RowReadTest, AWalkChangingTheOrderValueOfTheRowsItPassesMeetsEveryRowOnce)
{
    const Field& record = (*t)[QStringLiteral("Record")];
    Field& key = (*t)[QStringLiteral("Sif zapos.")];
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "backwards" : "forwards");
        t->refresh();
        QSet<qint64> met;
        int steps = 0;
        for (back ? t->last() : t->first(); !(back ? t->bof() : t->eof()); back ? t->prior() : t->next(), ++steps) {
            ASSERT_FALSE(met.contains(record.asInteger())) << "row " << record.asInteger() << " met twice";
            met.insert(record.asInteger());
            if (steps >= 300)
                continue;
            // before and after every other row, by turns
            t->edit();
            key.setValue(QStringLiteral("%1%2").arg(steps % 2 ? QLatin1Char('z') : QLatin1Char('!')).arg(steps, 4, 10, QLatin1Char('0')));
            t->post();
        }
        EXPECT_EQ(met.size(), order.size());
        readFile();
    }
}

// Walks that turn, start again from the other end or meet null order values
// (which cannot be read on from) give the rows of the order, one by one.
TEST_P(RowReadTest, WalksThatTurnOrMeetNullOrderValuesGiveTheOrdersRows)
{
    // 70 rows first in the order with no order value: a whole first block of them
    db->exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = NULL WHERE rowid IN "
                            "(SELECT rowid FROM Zaposleni ORDER BY \"Sif zapos.\", rowid LIMIT 70)"));
    readFile();
    const int n = int(order.size());
    const Field& record = (*t)[QStringLiteral("Record")];
    auto at = [&](int r) -> ::testing::AssertionResult {
        if (record.asInteger() == order.at(r))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << r << " is " << record.asInteger() << " instead of " << order.at(r);
    };
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "backwards" : "forwards");
        t->refresh();
        int r = back ? n - 1 : 0;
        for (back ? t->last() : t->first(); !(back ? t->bof() : t->eof()); back ? t->prior() : t->next())
            ASSERT_TRUE(at(back ? r-- : r++));
        EXPECT_EQ(r, back ? -1 : n);
        // turning: 300 rows on, 150 back, then to the other end and 10 rows back from it
        t->refresh();
        back ? t->last() : t->first();
        r = back ? n - 1 : 0;
        for (int i = 0; i < qMin(300, n - 1); ++i, back ? --r : ++r)
            back ? t->prior() : t->next();
        ASSERT_TRUE(at(r));
        for (int i = 0; i < qMin(150, n - 1); ++i, back ? ++r : --r)
            back ? t->next() : t->prior();
        ASSERT_TRUE(at(r));
        EXPECT_EQ(t->recNo(), r + 1);
        back ? t->first() : t->last();
        r = back ? 0 : n - 1;
        ASSERT_TRUE(at(r));
        for (int i = 0; i < 10; ++i) {
            back ? t->next() : t->prior();
            ASSERT_TRUE(at(back ? ++r : --r));
        }
        EXPECT_EQ(t->recNo(), r + 1);
        EXPECT_FALSE(t->eof() || t->bof());
    }
    // an empty table walked either way
    db->exec(QStringLiteral("DELETE FROM Zaposleni"));
    for (const bool back : {false, true}) {
        t->refresh();
        back ? t->last() : t->first();
        EXPECT_TRUE(t->eof() && t->bof());
        back ? t->prior() : t->next();
        EXPECT_TRUE(t->eof() && t->bof());
        EXPECT_EQ(t->recordCount(), 0);
    }
}

// An order of few values, each held by many rows (runs longer than a block
// read, whose ends fall within them), walked either way as the order is read
// as it goes, then read, from the middle, and with a filter: the rows come in
// the order's sequence, ties by row id. A row another workstation adds to the
// run the walk is in comes at its end.
TEST_P(RowReadTest, WalksOverRunsOfEqualOrderValuesGiveTheOrdersRows)
{
    const int n = GetParam();
    const int values = qMax(3, n / 300);
    db->exec(QStringLiteral("UPDATE Zaposleni SET \"Sif zapos.\" = printf('%03d', (Record * 7) % :v)"),
             {{QStringLiteral("v"), values}});
    readFile();
    auto walks = [&](const char* what) {
        SCOPED_TRACE(what);
        int r = 0;
        for (t->first(); !t->eof(); t->next(), ++r)
            ASSERT_TRUE(rowMatches(r, true));
        ASSERT_EQ(r, order.size());
        t->refresh();
        for (t->last(); !t->bof(); t->prior())
            ASSERT_TRUE(rowMatches(--r, true));
        ASSERT_EQ(r, 0);
        // the order read: reads on from the middle either way
        for (t->setRecNo(t->recordCount() / 2 + 1); !t->eof(); t->next())
            ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
        for (t->setRecNo(t->recordCount() / 2 + 1); !t->bof(); t->prior())
            ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
    };
    t->refresh();
    walks("whole table");
    // a filter that keeps most rows (more than are read with their values at open)
    t->setFilter(QStringLiteral("[godina] < 2045"));
    t->setFiltered(true);
    QStringList cols;
    for (const QString& c : Compared)
        cols << quoteIdent(c);
    byId.clear();
    order.clear();
    for (const Row& row : db->select(QStringLiteral("SELECT %1 FROM Zaposleni WHERE godina < 2045 ORDER BY \"Sif zapos.\", rowid")
                                         .arg(cols.join(QLatin1Char(','))))) {
        byId.insert(row.value(0).toLongLong(), row);
        order << row.value(0).toLongLong();
    }
    walks("filtered");
    t->setFiltered(false);
    // a row added to the run the walk stands in (not read to its end) comes at the run's end
    db::testing::OtherWorkstation other(*db);
    t->refresh();
    readFile();
    const Field& record = (*t)[QStringLiteral("Record")];
    const Field& key = (*t)[QStringLiteral("Sif zapos.")];
    t->first();
    for (int i = 0; i < 63; ++i)
        t->next();
    const QString run = key.asString();
    other.exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, \"Sif zapos.\") VALUES ('N', 'Nov Ž', :k)"),
               {{QStringLiteral("k"), run}});
    const qint64 added = other.scalar(QStringLiteral("SELECT max(Record) FROM Zaposleni")).toLongLong();
    qint64 last = record.asInteger();
    while (!t->eof() && key.asString() == run) {
        last = record.asInteger();
        t->next();
    }
    EXPECT_EQ(last, added);
}

// Searches in a table whose order is read (the found row read alone, where the
// cursor then stands), lookups in between, walks from each found row either
// way, grid reads around it, edits of found rows and another workstation's
// writes: every row shows its own values.
TEST_P(RowReadTest, SearchesInIndexOrderThenWalksAndGridReadsGiveEveryRowItsValues)
{
    db::testing::OtherWorkstation other(*db);
    const int n = rows();
    std::mt19937 rng(17);
    for (int i = 0; i < 200; ++i) {
        const int k = int(rng() % unsigned(n));
        ASSERT_TRUE(t->locate(QStringLiteral("Sifra"), QStringLiteral("S%1").arg(k)));
        ASSERT_EQ((*t)[QStringLiteral("Sifra")].asString(), QStringLiteral("S%1").arg(k));
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
        const int found = t->recNo() - 1;
        // a lookup of another row does not move the cursor nor change its record
        const int other_k = int(rng() % unsigned(n));
        ASSERT_EQ(t->lookup(QStringLiteral("Sifra"), QStringLiteral("S%1").arg(other_k), QStringLiteral("Prezime")).toString(),
                  byId.value(other_k + 1).value(2).toString());
        ASSERT_EQ(t->recNo() - 1, found);
        ASSERT_TRUE(rowMatches(found, true));
        const int steps = int(rng() % 80);
        const bool back = rng() % 2;
        for (int s = 0; s < steps; ++s) {
            back ? t->prior() : t->next();
            ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
        }
        for (int r = qMax(0, found - 12); r < qMin(n, found + 12); ++r)
            ASSERT_TRUE(rowMatches(r, false));
        if (i % 40 == 39) {
            // the found row edited here, rows around it changed elsewhere
            ASSERT_TRUE(t->locate(QStringLiteral("Sifra"), QStringLiteral("S%1").arg(k)));
            t->edit();
            (*t)[QStringLiteral("Prezime")] = QStringLiteral("Šević %1").arg(i);
            (*t)[QStringLiteral("Iznos")] = QVariant();
            t->post();
            other.exec(QStringLiteral("UPDATE Zaposleni SET Prezime = 'Čađo ' || Record WHERE Record % 5 = :m"),
                       {{QStringLiteral("m"), i % 5}});
            readFile();
            t->refresh();
            ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
            EXPECT_EQ((*t)[QStringLiteral("Prezime")].asString(), byId.value(k + 1).value(2).toString());
            EXPECT_TRUE((*t)[QStringLiteral("Iznos")].isNull());
        }
    }
    // a search by a field that is not unique stops at the first match in the order
    const QString name = QStringLiteral("Đurić 1");
    const QList<Row> first = db->select(QStringLiteral("SELECT rowid FROM Zaposleni WHERE substr(Prezime, 1, 7) = :p "
                                                       "ORDER BY \"Sif zapos.\", rowid LIMIT 1"),
                                        {{QStringLiteral("p"), name}});
    ASSERT_EQ(first.size(), 1);
    ASSERT_TRUE(t->locate(QStringLiteral("Prezime"), name, LocateOption::PartialKey));
    EXPECT_EQ((*t)[QStringLiteral("Record")].asInteger(), first.first().value(0).toLongLong());
    for (int s = 0; s < 70 && !t->eof(); ++s, t->next())
        ASSERT_TRUE(rowMatches(t->recNo() - 1, true));
}

// A table whose auto-increment key stands between other columns: a walk
// either way (blocks read by key, growing) gives every row the values of the
// columns before and after the key, nulls and texts outside ASCII among them.
TEST_F(DbTest, WalksOfATableWhoseKeyStandsAmongItsColumnsGiveEveryRowItsValues)
{
    db->ensureTable(TableDef::named(QStringLiteral("Sredina"))
                        .alpha(QStringLiteral("Naziv"), 30)
                        .autoInc()
                        .money(QStringLiteral("Iznos"))
                        .alpha(QStringLiteral("Oznaka"), 10)
                        .primaryKey({QStringLiteral("Record")})
                        .index(QStringLiteral("Oz"), {QStringLiteral("Oznaka")}));
    const int n = 1500;
    db->exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < :n) "
                            "INSERT INTO Sredina (Naziv, Iznos, Oznaka) "
                            "SELECT CASE x % 5 WHEN 0 THEN NULL WHEN 1 THEN 'Šumić ' || x ELSE 'N' || x END, "
                            "CASE x % 7 WHEN 0 THEN NULL ELSE x / 4.0 END, printf('%04d', (x * 37) % 700) FROM c"),
             {{QStringLiteral("n"), n}});
    QHash<qint64, QVariantList> byId;
    QList<qint64> order;
    for (const Row& r : db->select(QStringLiteral("SELECT Record, Naziv, Iznos, Oznaka FROM Sredina ORDER BY Oznaka, rowid"))) {
        byId.insert(r.value(0).toLongLong(), {r.value(1), r.value(2), r.value(3)});
        order << r.value(0).toLongLong();
    }
    auto check = [&](Table& t) {
        const qint64 id = t[QStringLiteral("Record")].asInteger();
        const QVariantList& want = byId.value(id);
        if (want.isEmpty())
            return ::testing::AssertionFailure() << "no row " << id;
        const QVariant naziv = t[QStringLiteral("Naziv")].value(), iznos = t[QStringLiteral("Iznos")].value();
        if (naziv.isNull() != want.at(0).isNull() || naziv.toString() != want.at(0).toString() ||
            iznos.isNull() != want.at(1).isNull() || iznos.toDouble() != want.at(1).toDouble() ||
            t[QStringLiteral("Oznaka")].asString() != want.at(2).toString())
            return ::testing::AssertionFailure() << "row " << id << " reads " << naziv.toString().toStdString() << ", "
                                                 << iznos.toString().toStdString();
        return ::testing::AssertionSuccess();
    };
    for (bool back : {false, true}) {
        Table t(db.get(), QStringLiteral("Sredina"));
        t.setIndexName(QStringLiteral("Oz"));
        t.open();
        QList<qint64> met;
        for (back ? t.last() : t.first(); !(back ? t.bof() : t.eof()); back ? t.prior() : t.next()) {
            ASSERT_TRUE(check(t));
            met << t[QStringLiteral("Record")].asInteger();
        }
        if (back)
            std::reverse(met.begin(), met.end());
        EXPECT_EQ(met, order) << (back ? "backwards" : "forwards");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RowReadTest, ::testing::Values(100, 100000),
                         [](const ::testing::TestParamInfo<int>& p) { return "Rows" + std::to_string(p.param); });

} // namespace
