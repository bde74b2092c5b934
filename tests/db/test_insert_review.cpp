// Inserts and posts attacked from every side: what a new record reads before
// and after its post against what the file holds, posts refused and tried
// again, and walks over rows appended in many ways.
#include <cmath>
#include <limits>
#include <QSet>
#include "DbFixture.h"
#include "platform/core/Currency.h"
#include "platform/db/testing/Workstations.h"

namespace {

using namespace dbtest;
using db::DataSetState;
using db::Table;

const QString kSifra = QStringLiteral("Sifra");

// Every column of the current record as text, and of the file's row of that Record.
QStringList recordTexts(db::Dataset& t)
{
    QStringList out;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const QVariant v = t.field(i).value();
        out << (v.isNull() ? QStringLiteral("<null>") : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
    }
    return out;
}

class InsertReview : public DbTest {
protected:
    // A trigger that refuses the insert of a row of the given kind (Vrsta) with RAISE(how).
    void refuseKind(const QString& name, const QString& vrsta, const QString& how)
    {
        db->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON Zaposleni WHEN NEW.Vrsta = '%2' BEGIN "
                                "SELECT RAISE(%3); END")
                     .arg(name, vrsta, how));
    }
    QStringList fileRow(qint64 record)
    {
        db::Query q(db.get());
        q.setSqlText(QStringLiteral("SELECT * FROM Zaposleni WHERE Record = :r"));
        q.setParam(QStringLiteral("r"), record);
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
        return recordTexts(q);
    }
    // Walks forward and back: the Sifra of each row, the two walks the same.
    QStringList walkBoth(db::Dataset& t)
    {
        QStringList fwd, back;
        for (t.first(); !t.eof(); t.next())
            fwd << t[kSifra].asString();
        for (t.last(); !t.bof(); t.prior())
            back.prepend(t[kSifra].asString());
        EXPECT_EQ(fwd, back);
        return fwd;
    }
    // For each case a new record of t, coded prefix and a running number, given
    // to check: once with no change handler on the case's field, once with one.
    template <class Case, size_t N, class Check>
    void eachNewRecord(Table& t, const Case (&cases)[N], const char* prefix, Check check)
    {
        int n = 0;
        for (const bool handler : {false, true}) {
            for (const Case& c : cases) {
                const QString name = QString::fromUtf8(c.field);
                SCOPED_TRACE(QStringLiteral("%1 %2 handler %3").arg(name).arg(n).arg(handler).toStdString());
                t[name].onChange = handler ? std::function<void(db::Field&)>([](db::Field&) {}) : nullptr;
                t.append();
                t[kSifra] = QLatin1String(prefix) + QString::number(++n);
                check(c, name);
                t[name].onChange = nullptr;
            }
        }
    }
};

// Values of every kind given to a new record read the same before the post,
// after it and from the file, whether the field takes its value's cell in
// place or a handler makes the record's values first.
TEST_F(InsertReview, ValuesGivenReadTheSameBeforeAndAfterThePostAndFromTheFile)
{
    struct Case { const char* field; QVariant value; QVariant expected; };
    const QString four = QString::fromUtf8("Ђурђевић \xF0\x9F\x98\x80 čćž");
    const Case cases[] = {
        {"Prezime", four, four},
        {"Prezime", QString(), QVariant()},
        {"Prezime", QStringLiteral(""), QVariant()},
        {"Prezime", QString(31, QChar(0x416)), QString(30, QChar(0x416))},   // cut at the field's size
        {"Sif zapos.", QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80")},
        {"Vrsta", QString(QChar(0)) + QStringLiteral("a") + QString(QChar(0)), QString(QChar(0)) + QStringLiteral("a") + QString(QChar(0))},
        {"Vrsta", 42, QStringLiteral("42")},
        {"godina", QStringLiteral("2025"), qlonglong(2025)},
        {"godina", qlonglong(-9007199254740993LL), qlonglong(-9007199254740993LL)},
        {"deo", true, qlonglong(1)},
        {"Iznos", 0.00005, 0.0},       // a tie: to even
        {"Iznos", 0.00015, 0.0002},
        {"Iznos", 1.23455, 1.2346},
        {"Iznos", 123456789.12345, 123456789.1234},
        {"Iznos", QVariant::fromValue(core::Currency::fromRaw(-12345)), -1.2345},
        {"Iznos", QStringLiteral("12,5"), 12.5},
        {"Iznos", 7, 7.0},
        {"Koef", 1e-300, 1e-300},
        {"Koef", qlonglong(3), 3.0},
        {"Datum", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"Datum", QDateTime(QDate(2024, 3, 1), QTime(10, 0)), QDate(2024, 3, 1)},
        {"sindikat", true, true},
        {"sindikat", 0, false},
        {"Opis (sastav)", QString(300000, QChar(0x107)) + four, QString(300000, QChar(0x107)) + four},
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    eachNewRecord(t, cases, "V", [&](const Case& c, const QString& name) {
        t[name] = c.value;   // given twice (a text's cell is then made again)
        t[name] = c.value;
        const QVariant given = t[name].value();
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(given.toDouble(), c.expected.toDouble()) << given.toString().toStdString();
        else
            EXPECT_EQ(given, c.expected) << given.toString().toStdString();
        EXPECT_EQ(t[name].isNull(), c.expected.isNull());
        const QStringList before = recordTexts(t);
        t.post();
        const QStringList after = recordTexts(t);
        EXPECT_EQ(after.mid(1), before.mid(1));
        EXPECT_EQ(after, fileRow(t[QStringLiteral("Record")].asInteger()));
    });
}

// Money read back from a new record as what a plain read of the file gives,
// as Currency, for values given as double, Currency and text.
TEST_F(InsertReview, MoneyOfANewRecordIsWhatTheFileHolds)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    const QVariant given[] = {0.125, 2.675, 1.005, -0.00005, 99999999999.9999, QVariant::fromValue(core::Currency::fromRaw(1)),
                              QStringLiteral("-3,5"), QStringLiteral("0.12345")};
    int n = 0;
    for (const QVariant& v : given) {
        SCOPED_TRACE(v.toString().toStdString());
        t.append();
        t[kSifra] = QStringLiteral("M%1").arg(++n);
        try {
            t[QStringLiteral("Iznos")] = v;
        } catch (const db::Error&) {
            t.cancel();
            continue;
        }
        const core::Currency before = t[QStringLiteral("Iznos")].asCurrency();
        t.post();
        const core::Currency after = t[QStringLiteral("Iznos")].asCurrency();
        const double file = db->scalar(QStringLiteral("SELECT Iznos FROM Zaposleni WHERE Sifra = :s"),
                                       {{QStringLiteral("s"), QStringLiteral("M%1").arg(n)}}).toDouble();
        EXPECT_EQ(before, after);
        EXPECT_EQ(after, core::Currency::fromDouble(file));
    }
}

// A post refused by the file (a CHECK, a trigger's ABORT, another
// workstation's lock) leaves the record and the dataset as they were; posted
// again once the cause is gone it binds the values given; a cancel after a
// refusal leaves the rows as they were.
TEST_F(InsertReview, APostRefusedLeavesEverythingAsItWasAndIsPostedAgainRight)
{
    fillNumbered(3);
    refuseKind(QStringLiteral("zap_ne"), QStringLiteral("NE"), QStringLiteral("ABORT, 'ne'"));
    db->exec(QStringLiteral("CREATE TRIGGER zap_dopuna AFTER INSERT ON Zaposleni WHEN NEW.Vrsta = 'DOPUNI' BEGIN "
                            "UPDATE Zaposleni SET Prezime = 'dopunjeno', deo = NEW.Record WHERE Record = NEW.Record; END"));
    dbtest::Workstation s2(QStringLiteral("Treca"), dir.path(), 200);
    db::Database& here = s2.database;
    db::testing::OtherWorkstation other(here);
    Table t(&here, QStringLiteral("Zaposleni"));
    t.open();
    t.last();
    const db::Bookmark third = t.bookmark();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        t.append();
        t[kSifra] = QStringLiteral("N%1").arg(attempt);
        t[QStringLiteral("Prezime")] = QString::fromUtf8("Šćepanović");
        t[QStringLiteral("Iznos")] = 10.5;
        t[QStringLiteral("godina")] = 2030;
        if (attempt == 0)
            t[QStringLiteral("Vrsta")] = QStringLiteral("NE");
        else if (attempt == 1)
            other.holdWriteLock();
        else
            t[kSifra] = QStringLiteral("S0002");   // taken
        const QStringList given = recordTexts(t);
        EXPECT_ANY_THROW(t.post());
        EXPECT_EQ(t.state(), DataSetState::Insert);
        EXPECT_EQ(recordTexts(t), given);
        EXPECT_EQ(t.recordCount(), 3 + attempt);
        if (attempt == 0)
            t[QStringLiteral("Vrsta")] = QStringLiteral("DOPUNI");
        else if (attempt == 1)
            other.releaseWriteLock();
        else {
            // cancelled: nothing of it stays
            t.cancel();
            EXPECT_EQ(t.recordCount(), 5);
            EXPECT_EQ(walkBoth(t), (QStringList{sifra(1), sifra(2), sifra(3), QStringLiteral("N0"), QStringLiteral("N1")}));
            t.gotoBookmark(third);
            EXPECT_EQ(t[kSifra].asString(), sifra(3));
            break;
        }
        t.post();
        const qint64 id = t[QStringLiteral("Record")].asInteger();
        EXPECT_EQ(recordTexts(t), fileRow(id));
        EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(105000));
        if (attempt == 0) {   // what the trigger wrote is seen
            EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("dopunjeno"));
            EXPECT_EQ(t[QStringLiteral("deo")].asInteger(), id);
        } else {
            EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QString::fromUtf8("Šćepanović"));
        }
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 5);
}

// A table whose key would replace (or ignore) the row it meets, a table of
// the file's own making: a dataset's insert or edit that meets a row's key is
// refused as a key violation, and no row is lost or shown twice.
TEST_F(InsertReview, AnInsertOrEditMeetingAKeyThatWouldReplaceARowIsRefused)
{
    db->exec(QStringLiteral("CREATE TABLE Kodovi (Record INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "Sifra TEXT UNIQUE ON CONFLICT REPLACE, Naziv TEXT)"));
    db->exec(QStringLiteral("INSERT INTO Kodovi (Sifra, Naziv) VALUES ('A', 'prvi'), ('B', 'drugi')"));
    Table t(db.get(), QStringLiteral("Kodovi"));
    t.open();
    const auto names = [&] {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t[QStringLiteral("Naziv")].asString();
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(Naziv) FROM (SELECT Naziv FROM Kodovi ORDER BY Record)")).toString(),
                  out.join(QLatin1Char(',')));
        return out;
    };
    t.append();
    t[kSifra] = QStringLiteral("A");
    t[QStringLiteral("Naziv")] = QStringLiteral("novi");
    EXPECT_THROW(t.post(), db::KeyViolation);
    t[kSifra] = QStringLiteral("C");
    t.post();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prvi"), QStringLiteral("drugi"), QStringLiteral("novi")}));
    t.first();
    t.edit();
    t[kSifra] = QStringLiteral("B");
    EXPECT_THROW(t.post(), db::KeyViolation);
    t.cancel();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("prvi"), QStringLiteral("drugi"), QStringLiteral("novi")}));
    // one that ignores the row it meets
    db->exec(QStringLiteral("CREATE TABLE Tihi (Record INTEGER PRIMARY KEY AUTOINCREMENT, Sifra TEXT UNIQUE ON CONFLICT IGNORE)"));
    db->exec(QStringLiteral("INSERT INTO Tihi (Sifra) VALUES ('A')"));
    Table u(db.get(), QStringLiteral("Tihi"));
    u.open();
    u.append();
    u[kSifra] = QStringLiteral("A");
    EXPECT_THROW(u.post(), db::KeyViolation);
    EXPECT_EQ(u.state(), DataSetState::Insert);
}
// Many appends (more rows than a window keeps), a record inserted before the
// current one and one appended then edited or deleted: walks either way,
// record numbers and bookmarks meet every row once, with its own values, as
// the file holds them; another dataset of the table sees them at refresh.
TEST_F(InsertReview, WalksBookmarksAndRecordNumbersOverManyAppendedRows)
{
    fillNumbered(5);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    Table other(db.get(), QStringLiteral("Zaposleni"));
    other.open();
    t.last();
    std::vector<std::pair<db::Bookmark, QString>> marks;
    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << sifra(i);
    db::inTransaction(*db, [&] {
        for (int i = 6; i <= 1300; ++i) {
            t.append();
            t[kSifra] = sifra(i);
            t[QStringLiteral("godina")] = 2000 + i;
            t[QStringLiteral("Prezime")] = QStringLiteral("P%1").arg(i);
            t.post();
            ASSERT_EQ(t.recNo(), i);
            if (i % 97 == 0)
                marks.emplace_back(t.bookmark(), sifra(i));
            expected << sifra(i);
        }
    });
    // one before the current row, in the middle
    t.setRecNo(700);
    t.insert();
    t[kSifra] = QStringLiteral("X0700");
    t[QStringLiteral("godina")] = 1;
    t.post();
    EXPECT_EQ(t.recNo(), 700);
    EXPECT_EQ(t[kSifra].asString(), QStringLiteral("X0700"));
    expected.insert(699, QStringLiteral("X0700"));
    // appended, edited, then another appended and deleted
    t.append();
    t[kSifra] = QStringLiteral("E1");
    t.post();
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("izmenjen");
    t.post();
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("izmenjen"));
    expected << QStringLiteral("E1");
    t.append();
    t[kSifra] = QStringLiteral("D1");
    t.post();
    t.deleteRecord();
    EXPECT_EQ(t[kSifra].asString(), QStringLiteral("E1"));
    EXPECT_EQ(walkBoth(t), expected);
    for (int r : {1, 5, 6, 512, 513, 699, 700, 701, 1024, 1301, 1302}) {
        t.setRecNo(r);
        EXPECT_EQ(t[kSifra].asString(), expected.at(r - 1)) << r;
    }
    for (const auto& [mark, code] : marks) {
        t.gotoBookmark(mark);
        EXPECT_EQ(t[kSifra].asString(), code);
        const int i = code.mid(1).toInt();
        EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 2000 + i);
        EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("P%1").arg(i));
    }
    other.refresh();
    EXPECT_EQ(other.recordCount(), 1302);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 1302);
    EXPECT_TRUE(other.locate(kSifra, QStringLiteral("E1")));
    EXPECT_EQ(other[QStringLiteral("Prezime")].asString(), QStringLiteral("izmenjen"));
    EXPECT_FALSE(other.locate(kSifra, QStringLiteral("D1")));
}

// Appends in a dataset ordered by an index and in a filtered one whose filter
// the new row does not match: the row is shown where it was put until the
// rows are read again, each walk meets every row once, and a refresh shows
// the file's order and filter.
TEST_F(InsertReview, AppendsInAnOrderedOrFilteredDatasetMeetEveryRowOnce)
{
    fillNumbered(4);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setIndexName(QStringLiteral("SifraIdx"));
    t.setFilter(QStringLiteral("[godina] > 2001"));
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(walkBoth(t), (QStringList{sifra(2), sifra(3), sifra(4)}));
    t.first();
    t.insert();
    t[kSifra] = QStringLiteral("Z9");
    t[QStringLiteral("godina")] = 2100;
    t.post();
    t.append();
    t[kSifra] = QStringLiteral("A0");
    t[QStringLiteral("godina")] = 1990;   // not in the filter
    t.post();
    EXPECT_EQ(t[kSifra].asString(), QStringLiteral("A0"));
    const QStringList shown = walkBoth(t);
    EXPECT_EQ(shown.size(), 5);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 5);
    t.refresh();
    EXPECT_EQ(walkBoth(t), (QStringList{sifra(2), sifra(3), sifra(4), QStringLiteral("Z9")}));
}

// A rollback of the program's transaction after many appends leaves the
// dataset as it was (count, bookmarks, values); the rows appended after it
// (the file may give their numbers again) are read right.
TEST_F(InsertReview, AppendsRolledBackLeaveNothingAndTheNextAppendsReadRight)
{
    fillNumbered(3);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.last();
    const db::Bookmark last = t.bookmark();
    {
        db::Transaction tx(*db);
        for (int i = 0; i < 600; ++i) {
            t.append();
            t[kSifra] = QStringLiteral("R%1").arg(i);
            t[QStringLiteral("godina")] = i;
            t.post();
        }
        t.append();
        t[kSifra] = sifra(1);   // taken: refused inside the transaction
        EXPECT_THROW(t.post(), db::KeyViolation);
        t.cancel();
    }   // not committed
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(walkBoth(t), (QStringList{sifra(1), sifra(2), sifra(3)}));
    t.gotoBookmark(last);
    EXPECT_EQ(t[kSifra].asString(), sifra(3));
    for (int i = 0; i < 5; ++i) {
        t.append();
        t[kSifra] = QStringLiteral("N%1").arg(i);
        t[QStringLiteral("godina")] = 100 + i;
        t.post();
        EXPECT_EQ(fileRow(t[QStringLiteral("Record")].asInteger()), recordTexts(t));
    }
    EXPECT_EQ(walkBoth(t), (QStringList{sifra(1), sifra(2), sifra(3), "N0", "N1", "N2", "N3", "N4"}));
    for (int r = 1; r <= 8; ++r) {
        t.setRecNo(r);
        EXPECT_EQ(t.recNo(), r);
    }
}

// Next numbers taken by two workstations on one data root, each inside its
// own insert's write: no number twice, every row stored.
TEST_F(InsertReview, NextNumbersOfTwoWorkstationsAreTakenAgainInsideTheWrite)
{
    dbtest::Workstation s2(QStringLiteral("Druga"), dir.path(), 2000);
    db::Database& there = s2.database;
    Table a(db.get(), QStringLiteral("Zaposleni"));
    Table b(&there, QStringLiteral("Zaposleni"));
    a.open();
    b.open();
    for (int i = 0; i < 20; ++i) {
        // both take a number before either posts
        a.append();
        a[QStringLiteral("godina")].assignNextKey();
        b.append();
        b[QStringLiteral("godina")].assignNextKey();
        a[kSifra] = QStringLiteral("A%1").arg(i);
        b[kSifra] = QStringLiteral("B%1").arg(i);
        if (i % 2) {
            a.post();
            b.post();
        } else {
            b.post();
            a.post();
        }
        EXPECT_NE(a[QStringLiteral("godina")].asInteger(), b[QStringLiteral("godina")].asInteger());
        EXPECT_EQ(recordTexts(a), fileRow(a[QStringLiteral("Record")].asInteger()));
        EXPECT_EQ(recordTexts(b), fileRow(b[QStringLiteral("Record")].asInteger()));
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT godina) FROM Zaposleni")).toInt(), 40);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT MAX(godina) FROM Zaposleni")).toInt(), 40);
}

// Datasets that are not a table take the general way: a query of a table and
// a memory table store and read back what was given.
TEST_F(InsertReview, AQueryAndAMemoryTableInsertAsBefore)
{
    db::Query q(db.get());
    q.setSqlText(QStringLiteral("SELECT * FROM Zaposleni"));
    q.setRequestLive(true);
    q.open();
    q.append();
    q[kSifra] = QStringLiteral("Q1");
    q[QStringLiteral("Iznos")] = 1.23455;
    q[QStringLiteral("Prezime")] = QString::fromUtf8("Ћирић");
    q.post();
    EXPECT_EQ(q[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromRaw(12346));
    EXPECT_EQ(recordTexts(q), fileRow(q[QStringLiteral("Record")].asInteger()));
    db::MemTable m;
    m.addField(kSifra, db::FieldType::Alpha, 4);
    m.addField(QStringLiteral("Iznos"), db::FieldType::Money);
    m.open();
    for (int i = 0; i < 3; ++i) {
        m.append();
        m[kSifra] = QStringLiteral("MM%1xx").arg(i);   // cut at its size
        m[QStringLiteral("Iznos")] = 0.00015 * (i + 1);
        m.post();
    }
    EXPECT_EQ(column(m, kSifra), (QStringList{"MM0x", "MM1x", "MM2x"}));
    m.last();
    EXPECT_EQ(m[QStringLiteral("Iznos")].asCurrency(), core::Currency::fromDouble(0.00015 * 3));
}

// A rollback of the program's transaction while a record is being inserted
// keeps the values given (texts, numbers, money, a memo); posted afterwards,
// they are what is stored.
TEST_F(InsertReview, ARollbackWhileARecordIsInsertedKeepsItsValues)
{
    fillNumbered(2);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    for (const bool handler : {false, true}) {
        SCOPED_TRACE(handler);
        t[QStringLiteral("Koef")].onChange = handler ? std::function<void(db::Field&)>([](db::Field&) {}) : nullptr;
        QStringList given;
        {
            db::Transaction tx(*db);
            t.append();
            t[kSifra] = QStringLiteral("T%1").arg(handler);
            t.post();
            t.append();
            t[kSifra] = QStringLiteral("K%1").arg(handler);
            t[QStringLiteral("Prezime")] = QString::fromUtf8("Ђорђевић");
            t[QStringLiteral("godina")] = 1999;
            t[QStringLiteral("Iznos")] = 12.3456;
            t[QStringLiteral("Koef")] = 0.5;
            t[QStringLiteral("Opis (sastav)")] = QString(5000, QChar(0x161));
            given = recordTexts(t);
        }   // rolled back
        EXPECT_EQ(t.state(), DataSetState::Insert);
        EXPECT_EQ(recordTexts(t), given);
        t.post();
        EXPECT_EQ(recordTexts(t).mid(1), given.mid(1));
        EXPECT_EQ(recordTexts(t), fileRow(t[QStringLiteral("Record")].asInteger()));
    }
    EXPECT_EQ(walkBoth(t), (QStringList{sifra(1), sifra(2), QStringLiteral("K0"), QStringLiteral("K1")}));
}

// Inside the program's transaction, a post a trigger aborts leaves the rows
// appended before it; one whose trigger rolls the whole transaction back
// leaves none of them once the transaction ends, and the record as given.
TEST_F(InsertReview, ATriggerRefusingAPostInsideTheProgramsTransaction)
{
    fillNumbered(2);
    refuseKind(QStringLiteral("zap_ne"), QStringLiteral("NE"), QStringLiteral("ABORT, 'ne'"));
    refuseKind(QStringLiteral("zap_sve"), QStringLiteral("SVE"), QStringLiteral("ROLLBACK, 'sve'"));
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    for (const char* vrsta : {"NE", "SVE"}) {
        SCOPED_TRACE(vrsta);
        QStringList given;
        try {
            db::inTransaction(*db, [&] {
                for (int i = 0; i < 3; ++i) {
                    t.append();
                    t[kSifra] = QStringLiteral("%1%2").arg(QString::fromLatin1(vrsta)).arg(i);
                    t.post();
                }
                t.append();
                t[kSifra] = QStringLiteral("X");
                t[QStringLiteral("Vrsta")] = QString::fromLatin1(vrsta);
                given = recordTexts(t);
                EXPECT_ANY_THROW(t.post());
                EXPECT_EQ(t.state(), DataSetState::Insert);
                EXPECT_EQ(recordTexts(t), given);
                t.cancel();
            });
        } catch (const db::Error&) {
            EXPECT_STREQ(vrsta, "SVE");   // the transaction was lost
        }
        EXPECT_FALSE(db->inTransaction());
    }
    EXPECT_EQ(walkBoth(t), (QStringList{sifra(1), sifra(2), "NE0", "NE1", "NE2"}));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 5);
}

// Every typed read of a new record's field gives the same whether the field
// took its value's cell in place or the record's values were made (a handler
// on the field), before the post and after it.
TEST_F(InsertReview, TypedReadsOfANewRecordAreTheSameOnEitherWay)
{
    struct Case { const char* field; QVariant value; };
    const Case cases[] = {
        {"godina", 7}, {"godina", qlonglong(-1)}, {"godina", QVariant()}, {"godina", QStringLiteral(" 12 ")},
        {"deo", true}, {"Iznos", 12.5}, {"Iznos", -0.99995}, {"Iznos", 2.5}, {"Iznos", QVariant()},
        {"Koef", 2.5}, {"Koef", -3.5}, {"Koef", 999999999999999.0}, {"Koef", 7},
        {"Prezime", QStringLiteral("12")}, {"Prezime", QStringLiteral("1")}, {"Prezime", QStringLiteral("Da")},
        {"Prezime", QStringLiteral("2024-01-02")}, {"Vrsta", QStringLiteral("12,5")},
        {"Datum", QDate(2025, 1, 31)}, {"Datum", QStringLiteral("31.12.2025")},
        {"sindikat", true}, {"sindikat", false}, {"sindikat", QVariant()},
    };
    const auto reads = [](db::Field& f) {
        QStringList out;
        const auto read = [&](const std::function<QString()>& r) {
            try {
                out << r();
            } catch (const db::Error&) {
                out << QStringLiteral("refused");
            }
        };
        read([&] { return QString::number(f.isNull()); });
        read([&] { return QString(f.asString()); });
        read([&] { return QString::number(f.asFloat(), 'g', 17); });
        read([&] { return f.asCurrency().toPlainString(); });
        read([&] { return f.asDate().toString(Qt::ISODate); });
        read([&] { return f.asDateTime().toString(Qt::ISODate); });
        read([&] { return QString::number(f.asBoolean()); });
        read([&] { return f.value().toString(); });
        read([&] { return QString::number(f.asInteger()); });
        return out;
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.field);
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(name, c.value.toString()).toStdString());
        QStringList seen[2][2];
        for (const bool handler : {false, true}) {
            t[name].onChange = handler ? std::function<void(db::Field&)>([](db::Field&) {}) : nullptr;
            t.append();
            t[kSifra] = QStringLiteral("T%1").arg(++n);
            t[name] = c.value;
            seen[handler][0] = reads(t[name]);
            t.post();
            seen[handler][1] = reads(t[name]);
        }
        t[name].onChange = nullptr;
        EXPECT_EQ(seen[0][0], seen[1][0]);
        EXPECT_EQ(seen[0][1], seen[1][1]);
        EXPECT_EQ(seen[0][0], seen[0][1]);
    }
}

// A view is read like a table and refuses a dataset's insert before anything
// is given (the row of a view is no row of the file).
TEST_F(InsertReview, AViewIsReadAndRefusesAnInsert)
{
    fillNumbered(3);
    db->exec(QStringLiteral("CREATE VIEW Pogled AS SELECT Record, Sifra, Prezime FROM Zaposleni WHERE godina > 2001"));
    db->exec(QStringLiteral("CREATE TRIGGER pogled_unos INSTEAD OF INSERT ON Pogled BEGIN "
                            "INSERT INTO Zaposleni (Sifra, Prezime, godina) VALUES (NEW.Sifra, NEW.Prezime, 2050); END"));
    Table v(db.get(), QStringLiteral("Pogled"));
    v.open();
    EXPECT_EQ(walkBoth(v), (QStringList{sifra(2), sifra(3)}));
    EXPECT_THROW(v.append(), db::Error);
    EXPECT_EQ(v.state(), DataSetState::Browse);
    EXPECT_EQ(v.recordCount(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 3);
}

// A value a field refuses (a text into a number, money out of range, NaN)
// leaves the value given before it, on either way, and that value is stored.
TEST_F(InsertReview, AValueRefusedLeavesTheOneGivenBefore)
{
    struct Case { const char* field; QVariant first, refused; };
    const Case cases[] = {
        {"godina", 5, QStringLiteral("abc")},
        {"godina", QVariant(), QStringLiteral("1.5.")},
        {"Iznos", 1.5, QStringLiteral("x")},
        {"Iznos", 2.25, 1e300},
        {"Iznos", 3.0, std::nan("")},
        {"Koef", 0.5, std::numeric_limits<double>::infinity()},
        {"Datum", QDate(2024, 5, 6), QStringLiteral("32.13.2024")},
        {"deo", 3, QStringLiteral("tri")},
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    eachNewRecord(t, cases, "R", [&](const Case& c, const QString& name) {
        t[name] = c.first;
        const QVariant before = t[name].value();
        EXPECT_THROW(t[name] = c.refused, db::Error);
        EXPECT_EQ(t[name].value(), before);
        t.post();
        EXPECT_EQ(t[name].value(), before);
        EXPECT_EQ(recordTexts(t), fileRow(t[QStringLiteral("Record")].asInteger()));
    });
}

// Two workstations appending to one table in turn: each dataset walks its own
// rows and its appended ones, with their values; refreshed, both show every
// row of the file once.
TEST_F(InsertReview, TwoWorkstationsAppendingInTurnEachSeeTheirRowsAndAllAfterARefresh)
{
    fillNumbered(2);
    dbtest::Workstation s2(QStringLiteral("Druga"), dir.path());
    db::Database& there = s2.database;
    Table a(db.get(), QStringLiteral("Zaposleni"));
    Table b(&there, QStringLiteral("Zaposleni"));
    a.open();
    b.open();
    a.last();
    b.last();
    QStringList all{sifra(1), sifra(2)}, mineA = all, mineB = all;
    for (int i = 0; i < 700; ++i) {
        Table& t = i % 3 ? a : b;
        const QString code = QStringLiteral("%1%2").arg(i % 3 ? QStringLiteral("A") : QStringLiteral("B")).arg(i);
        t.append();
        t[kSifra] = code;
        t[QStringLiteral("godina")] = i;
        t.post();
        (i % 3 ? mineA : mineB) << code;
        all << code;
    }
    EXPECT_EQ(walkBoth(a), mineA);
    EXPECT_EQ(walkBoth(b), mineB);
    for (Table* t : {&a, &b}) {
        t->refresh();
        EXPECT_EQ(walkBoth(*t), all);
        t->setRecNo(500);
        EXPECT_EQ((*t)[QStringLiteral("godina")].asInteger(), 497);
    }
}

// A move, a search or a reading again while a record is inserted posts it
// first (or leaves it as given): its values are never lost nor mixed with
// the row it lands on.
TEST_F(InsertReview, AMoveOrAReadingAgainWhileInsertingPostsTheRecordAsGiven)
{
    fillNumbered(3);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.first();
    const db::Bookmark first = t.bookmark();
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"next", [&] { t.next(); }},
        {"prior", [&] { t.prior(); }},
        {"first", [&] { t.first(); }},
        {"last", [&] { t.last(); }},
        {"recNo", [&] { t.setRecNo(2); }},
        {"bookmark", [&] { t.gotoBookmark(first); }},
        {"locate", [&] { t.locate(kSifra, sifra(3)); }},
        {"refresh", [&] { t.refresh(); }},
        {"filter", [&] { t.setFilter(QStringLiteral("[godina] > 0")); t.setFiltered(true); }},
        {"append", [&] { t.append(); t.cancel(); }},
    };
    int n = 0;
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        const QString code = QStringLiteral("G%1").arg(++n);
        t.append();
        t[kSifra] = code;
        t[QStringLiteral("Prezime")] = QString::fromUtf8("Жарко %1").arg(n);
        t[QStringLiteral("godina")] = 3000 + n;
        t[QStringLiteral("Iznos")] = 0.0001 * n;
        try {
            move();
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.what();
        }
        if (t.state() == DataSetState::Insert) {
            EXPECT_EQ(t[kSifra].asString(), code);
            t.post();
        }
        EXPECT_EQ(t.state(), DataSetState::Browse);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni WHERE Sifra = :s AND godina = :g AND Prezime = :p AND CAST(round(Iznos * 10000) AS INTEGER) = :i"),
                             {{QStringLiteral("s"), code}, {QStringLiteral("g"), 3000 + n},
                              {QStringLiteral("p"), QString::fromUtf8("Жарко %1").arg(n)}, {QStringLiteral("i"), n}}).toInt(), 1);
        // the row met shows its own values
        const QString at = t[kSifra].asString();
        const qint64 id = t[QStringLiteral("Record")].asInteger();
        EXPECT_EQ(recordTexts(t), fileRow(id)) << at.toStdString();
    }
    t.setFiltered(false);
    EXPECT_EQ(walkBoth(t).size(), 3 + n);
}

// Appends made while the rows kept are far from the end (the first rows, the
// middle after a jump): each appended row is read with its own values on a
// walk to it from either side.
TEST_F(InsertReview, AppendsFarFromTheRowsKeptReadTheirOwnValues)
{
    fillNumbered(1500);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    QStringList expected;
    for (int i = 1; i <= 1500; ++i)
        expected << sifra(i);
    int n = 0;
    const std::function<void()> places[] = {
        [&] { t.first(); },
        [&] { t.setRecNo(750); t.next(); t.next(); },
        [&] { t.last(); t.prior(); },
        [&] { t.first(); t.next(); },
    };
    for (const auto& place : places) {
        for (int k = 0; k < 3; ++k) {
            place();
            t.append();
            const QString code = QStringLiteral("F%1").arg(++n);
            t[kSifra] = code;
            t[QStringLiteral("godina")] = -n;
            t.post();
            expected << code;
            EXPECT_EQ(t.recNo(), expected.size());
        }
    }
    EXPECT_EQ(walkBoth(t), expected);
    for (t.last(); t[kSifra].asString().startsWith(QLatin1Char('F')); t.prior())
        EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), -t[kSifra].asString().mid(1).toInt());
    t.setRecNo(1501);
    EXPECT_EQ(t[kSifra].asString(), QStringLiteral("F1"));
    EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), -1);
}

// A required field left empty refuses the post whatever made it empty (never
// given, a blank text, cleared after a value); the record stays as given.
// Calculated and lookup fields of a new record follow its values before and
// after the post, also while calculation is held off.
TEST_F(InsertReview, RequiredCalculatedAndLookupFieldsOfANewRecord)
{
    fillNumbered(2);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    for (const auto& empty : std::vector<std::function<void()>>{
             [] {}, [&] { t[kSifra] = QStringLiteral(""); }, [&] { t[kSifra] = QStringLiteral("X"); t[kSifra].clear(); },
             [&] { t[kSifra] = QStringLiteral("X"); t[kSifra] = QVariant(); }}) {
        t.open();
        t.append();
        t[QStringLiteral("Prezime")] = QStringLiteral("bez šifre");
        empty();
        EXPECT_THROW(t.post(), db::RequiredFieldMissing);
        EXPECT_EQ(t.state(), DataSetState::Insert);
        EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("bez šifre"));
        t.cancel();
        t.close();
    }
    Table names(db.get(), QStringLiteral("Zaposleni"));
    names.open();
    Table c(db.get(), QStringLiteral("Zaposleni"));
    c.addCalculated(QStringLiteral("Opis"), db::FieldType::Alpha, 60);
    c.addLookup(QStringLiteral("Ime prvog"), db::FieldType::Alpha, 30, &names, QStringLiteral("Sif zapos."),
                QStringLiteral("Sifra"), QStringLiteral("Prezime"));
    c.onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("Opis")] = ds[QStringLiteral("Prezime")].asString() + QStringLiteral("/") +
                                     QString::number(ds[QStringLiteral("godina")].asInteger());
    };
    c.open();
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        if (held)
            c.disableCalcFields();
        c.append();
        c[kSifra] = QStringLiteral("C%1").arg(held);
        c[QStringLiteral("Prezime")] = QString::fromUtf8("Đurić");
        c[QStringLiteral("godina")] = 1977;
        c[QStringLiteral("Sif zapos.")] = sifra(2);
        if (held)
            c.enableCalcFields();
        EXPECT_EQ(c[QStringLiteral("Opis")].asString(), QString::fromUtf8("Đurić/1977"));
        EXPECT_EQ(c[QStringLiteral("Ime prvog")].asString(), QStringLiteral("P2"));
        c.post();
        EXPECT_EQ(c[QStringLiteral("Opis")].asString(), QString::fromUtf8("Đurić/1977"));
        EXPECT_EQ(c[QStringLiteral("Ime prvog")].asString(), QStringLiteral("P2"));
        EXPECT_EQ(c[kSifra].asString(), QStringLiteral("C%1").arg(held));
    }
}

// A table of the file's own making whose key is an integer but not the row id
// (declared INT, or the first of two key columns): a new record that does not
// give it shows what the file holds, not the row id.
TEST_F(InsertReview, AnIntegerKeyThatIsNotTheRowIdShowsWhatTheFileHolds)
{
    db->exec(QStringLiteral("CREATE TABLE Kurs (Broj INT PRIMARY KEY, Naziv TEXT)"));
    db->exec(QStringLiteral("CREATE TABLE Stavka (Godina INTEGER, Broj INTEGER, Naziv TEXT, PRIMARY KEY (Godina, Broj))"));
    db->exec(QStringLiteral("CREATE TABLE Sam (Broj INTEGER PRIMARY KEY, Naziv TEXT)"));
    for (const char* table : {"Kurs", "Stavka", "Sam"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        Table t(db.get(), name);
        t.open();
        t.append();
        t[QStringLiteral("Naziv")] = QStringLiteral("bez broja");
        if (name == QLatin1String("Stavka"))
            t[QStringLiteral("Broj")] = 7;
        t.post();
        t.append();
        t[QStringLiteral("Naziv")] = QStringLiteral("sa brojem");
        t[t.field(0).fieldName()] = 40;
        if (name == QLatin1String("Stavka"))
            t[QStringLiteral("Broj")] = 8;
        t.post();
        db::Query q(db.get());
        q.setSqlText(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(name));
        q.open();
        QList<QStringList> file;
        for (q.first(); !q.eof(); q.next())
            file << recordTexts(q);
        QList<QStringList> shown;
        for (t.first(); !t.eof(); t.next())
            shown << recordTexts(t);
        EXPECT_EQ(shown, file);
        t.last();
        EXPECT_EQ(t[t.field(0).fieldName()].asInteger(), 40);
        t.first();
        EXPECT_EQ(t[t.field(0).fieldName()].isNull(), name != QLatin1String("Sam"));
    }
}

// A live query's insert that a trigger of the file ignores is refused and
// adds no row: before, the row written last was shown again as the new one.
TEST_F(InsertReview, AQuerysInsertATriggerIgnoresIsRefusedAndShowsNoOtherRow)
{
    db->exec(QStringLiteral("CREATE TRIGGER zap_tiho BEFORE INSERT ON Zaposleni WHEN NEW.Prezime = 'tiho' BEGIN "
                            "SELECT RAISE(IGNORE); END"));
    db::Query q(db.get());
    q.setSqlText(QStringLiteral("SELECT * FROM Zaposleni"));
    q.setRequestLive(true);
    q.open();
    q.append();
    q[kSifra] = QStringLiteral("Q1");
    q.post();
    q.append();
    q[kSifra] = QStringLiteral("Q2");
    q[QStringLiteral("Prezime")] = QStringLiteral("tiho");
    EXPECT_THROW(q.post(), db::Error);
    EXPECT_EQ(q.state(), DataSetState::Insert);
    EXPECT_EQ(q[kSifra].asString(), QStringLiteral("Q2"));
    q.cancel();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(walkBoth(q), QStringList{QStringLiteral("Q1")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Zaposleni")).toInt(), 1);
}

} // namespace
