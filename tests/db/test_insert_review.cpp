// Inserts and posts attacked from every side: what a new record reads before
// and after its post against what the file holds, posts refused and tried
// again, and walks over rows appended in many ways.
#include <cmath>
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
    int n = 0;
    for (const bool handler : {false, true}) {
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.field);
            SCOPED_TRACE(QStringLiteral("%1 %2 handler %3").arg(name).arg(n).arg(handler).toStdString());
            t[name].onChange = handler ? std::function<void(db::Field&)>([](db::Field&) {}) : nullptr;
            t.append();
            t[kSifra] = QStringLiteral("V%1").arg(++n);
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
        }
    }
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
    db->exec(QStringLiteral("CREATE TRIGGER zap_ne BEFORE INSERT ON Zaposleni WHEN NEW.Vrsta = 'NE' BEGIN "
                            "SELECT RAISE(ABORT, 'ne'); END"));
    db->exec(QStringLiteral("CREATE TRIGGER zap_dopuna AFTER INSERT ON Zaposleni WHEN NEW.Vrsta = 'DOPUNI' BEGIN "
                            "UPDATE Zaposleni SET Prezime = 'dopunjeno', deo = NEW.Record WHERE Record = NEW.Record; END"));
    db::Database::setBusyTimeoutMsForTests(200);
    db::Session s2(QStringLiteral("Treca"));
    db::Database here(QStringLiteral("Godina"), db::DatabaseKind::Godina, &s2);
    here.setFolder(dir.path());
    here.open();
    db::Database::setBusyTimeoutMsForTests(0);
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
} // namespace
