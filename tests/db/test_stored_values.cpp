// Values of every column type, as a table dataset reads them by every path
// (a walk, rows read with a filter, a search, a grid's reads, rows written),
// equal what a query reads of the same rows: nulls, empty texts, texts of any
// script, blobs, dates stored otherwise than as dates, a double beyond the
// integers in an integer column.
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

namespace {

TableDef sviDef() { return dbtest::everyTypeDef(40).index(QStringLiteral("BR"), {QStringLiteral("Broj")}); }

// What one field gives by each way of reading it.
QString reading(const Field& f)
{
    const QVariant v = f.value();
    QString out = QStringLiteral("%1|%2|%3|%4").arg(v.typeName() ? v.typeName() : "-").arg(f.isNull()).arg(QString(f.asString()));
    if (v.typeId() == QMetaType::QByteArray)
        out += QStringLiteral("|") + QString::fromLatin1(v.toByteArray().toHex());
    if (f.dataType() == FieldType::Date || f.dataType() == FieldType::Time || f.dataType() == FieldType::DateTime)
        out += QStringLiteral("|") + f.asDateTime().toString(Qt::ISODateWithMs);
    for (auto read : {+[](const Field& x) { return QString::number(x.asInteger()); },
                      +[](const Field& x) { return QString::number(x.asFloat(), 'g', 17); },
                      +[](const Field& x) { return QString::number(x.asBoolean()); }}) {
        try {
            out += QStringLiteral("|") + read(f);
        } catch (const Error&) {
            out += QStringLiteral("|refused");
        }
    }
    return out;
}

QStringList record(const Dataset& ds)
{
    QStringList out;
    for (const Field* f : ds.fields())
        out << f->fieldName() + QStringLiteral("=") + reading(*f);
    return out;
}

class StoredValuesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db->ensureTable(sviDef());
        const QString ins = QStringLiteral(
            "INSERT INTO Svi (Naziv, Broj, Deo, Koef, Iznos, Datum, Vreme, Trenutak, Da, Opis, Podaci) "
            "VALUES (:n, :b, :d, :k, :i, :dt, :v, :t, :da, :o, :p)");
        auto row = [&](const QVariantList& v) {
            const QStringList names{"n", "b", "d", "k", "i", "dt", "v", "t", "da", "o", "p"};
            Params p;
            for (int i = 0; i < names.size(); ++i)
                p.insert(names.at(i), v.value(i));
            db->exec(ins, p);
        };
        row({});   // every value null
        row({QString(""), 0, 0, 0.0, 0.0, QString(""), QString(""), QString(""), 0, QString(""), QByteArray("")});
        row({QStringLiteral("Ђурђевић Љиљана Џ 𝄞 čćžšđ"), -7, -3, -1.25, 123.4567, QStringLiteral("2024-03-05"),
             QStringLiteral("08:30:15"), QStringLiteral("2024-03-05 08:30:15.250"), 1, QStringLiteral("Опис\nдруги ред"),
             QByteArray("\x00\xff\x80 x", 5)});
        // stored otherwise than the columns say
        row({42, 2.7, 9.9, QStringLiteral("1.5"), 7, 20240305, QStringLiteral("x"), QStringLiteral("2024-03-05"), 2,
             QStringLiteral("12"), QStringLiteral("tekst")});
        row({QStringLiteral("ASCII only"), 5, 1e300, 1e15 - 1, 549755813887.9999, QStringLiteral("nije datum"),
             QStringLiteral("25:99"), QStringLiteral("nije trenutak"), QVariant(), QVariant(), QVariant()});
        expected = reference();
    }
    // Every row as a query reads it, in row order.
    QList<QStringList> reference()
    {
        Query q(db.get());
        q.setSql({QStringLiteral("select * from Svi order by Record")});
        q.open();
        QList<QStringList> out;
        for (q.first(); !q.eof(); q.next())
            out << record(q);
        return out;
    }
    QList<QStringList> expected;
};

TEST_F(StoredValuesTest, EveryWayOfReadingARowGivesWhatTheFileHolds)
{
    ASSERT_EQ(expected.size(), 5);
    // a walk both ways (blocks read on by key, in row order)
    {
        Table t(db.get(), QStringLiteral("Svi"));
        t.open();
        QList<QStringList> got;
        for (t.first(); !t.eof(); t.next())
            got << record(t);
        EXPECT_EQ(got, expected);
        got.clear();
        for (t.last(); !t.bof(); t.prior())
            got.prepend(record(t));
        EXPECT_EQ(got, expected);
        // a grid's reads of rows other than the current one
        for (int r = 0; r < t.recordCount(); ++r)
            for (int f = 0; f < t.fields().size(); ++f) {
                Table one(db.get(), QStringLiteral("Svi"));
                one.open();
                one.setRecNo(r + 1);
                EXPECT_EQ(t.rowValue(r, f), one.fields().at(f)->value()) << r << " " << f;
            }
    }
    // rows read with their values at open (a filter), and rows found by a search
    {
        Table t(db.get(), QStringLiteral("Svi"));
        t.setFilter(QStringLiteral("[Record] > 0"));
        t.setFiltered(true);
        t.open();
        QList<QStringList> got;
        for (t.first(); !t.eof(); t.next())
            got << record(t);
        EXPECT_EQ(got, expected);
    }
    for (int id = 1; id <= 5; ++id) {
        Table t(db.get(), QStringLiteral("Svi"));
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("Record"), id));
        EXPECT_EQ(record(t), expected.at(id - 1)) << id;
    }
    // ordered by an index over values of several storage classes and nulls
    {
        Table t(db.get(), QStringLiteral("Svi"));
        t.setIndexName(QStringLiteral("BR"));
        t.open();
        int n = 0;
        for (t.first(); !t.eof(); t.next(), ++n)
            EXPECT_EQ(record(t), expected.at(int(t["Record"].asInteger()) - 1));
        EXPECT_EQ(n, 5);
    }
}

TEST_F(StoredValuesTest, RowsWrittenReadBackAsTheFileHoldsThem)
{
    Table t(db.get(), QStringLiteral("Svi"));
    t.open();
    t.setRecNo(3);
    t.edit();
    t["Naziv"] = QStringLiteral("Ново име Ž");
    t["Datum"] = QDate(2025, 12, 31);
    t["Vreme"] = QTime(7, 5, 3);
    t["Da"] = false;
    t["Koef"] = 2.5;
    t.post();
    t.append();
    t["Naziv"] = QStringLiteral("Нов ред");
    t["Broj"] = 11;
    t["Trenutak"] = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 600));
    t["Podaci"] = QByteArray("\x01\x02", 2);
    t["Iznos"] = QVariant::fromValue(core::Currency::fromUnits(12345678));
    t.post();
    const QStringList posted = record(t);   // the record right after the post, its new Record in
    const QList<QStringList> file = reference();
    ASSERT_EQ(file.size(), 6);
    EXPECT_EQ(posted, file.at(5));
    // what the dataset kept of the rows it wrote, then the same rows read again
    t.setRecNo(3);
    EXPECT_EQ(record(t), file.at(2));
    t.last();
    EXPECT_EQ(record(t), file.at(5));
    t.refresh();
    QList<QStringList> got;
    for (t.first(); !t.eof(); t.next())
        got << record(t);
    EXPECT_EQ(got, file);
    // an edit sees the values as read and keeps a field's old value
    t.setRecNo(3);
    t.edit();
    EXPECT_EQ(t["Naziv"].oldValue(), QVariant(QStringLiteral("Ново име Ž")));
    t["Naziv"].clear();
    EXPECT_TRUE(t["Naziv"].isNull());
    t.cancel();
    EXPECT_EQ(record(t), file.at(2));
}

// A new record reads as it was given while it is inserted and after a refused
// post, and after its post as the file holds it: whether its fields took their
// values straight (no handler) or one has a handler to run; a text given twice,
// a value cleared after it was given, numbers given as text.
TEST_F(StoredValuesTest, ANewRecordReadsAsGivenWhileInsertedAndAsTheFileHoldsItAfterThePost)
{
    Table t(db.get(), QStringLiteral("Svi"));
    t.open();
    for (const bool handler : {false, true}) {
        SCOPED_TRACE(handler ? "a handler on one field" : "no handler");
        int changes = 0;
        if (handler)
            t["Koef"].onChange = [&](Field&) { ++changes; };
        t.append();
        EXPECT_TRUE(t["Naziv"].isNull());
        t["Record"] = 3;   // taken: the post is refused
        t["Naziv"] = QStringLiteral("prvi");
        t["Naziv"] = QStringLiteral("Ђурђевић 𝄞 čćž");
        t["Broj"] = qint64(-7);
        t["Deo"] = QStringLiteral(" 12 ");
        t["Koef"] = 2.5;
        t["Iznos"] = 123.45678;
        t["Datum"] = QDate(2025, 12, 31);
        t["Vreme"] = QTime(7, 5, 3, 250);
        t["Trenutak"] = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 600));
        t["Da"] = true;
        t["Opis"] = QStringLiteral("opis");
        t["Opis"].clear();
        t["Podaci"] = QByteArray("\x00\xff", 2);
        EXPECT_EQ(changes, handler ? 1 : 0);
        EXPECT_EQ(t["Naziv"].value(), QVariant(QStringLiteral("Ђурђевић 𝄞 čćž")));
        EXPECT_EQ(t["Broj"].asInteger(), -7);
        EXPECT_EQ(t["Deo"].asInteger(), 12);
        EXPECT_EQ(t["Iznos"].asCurrency(), core::Currency::fromRaw(1234568));
        EXPECT_EQ(t["Vreme"].asTime(), QTime(7, 5, 3));
        EXPECT_TRUE(t["Opis"].isNull());
        EXPECT_EQ(t["Podaci"].value().toByteArray(), QByteArray("\x00\xff", 2));
        QStringList given = record(t);
        EXPECT_THROW(t.post(), KeyViolation);
        EXPECT_EQ(t.state(), DataSetState::Insert);
        EXPECT_EQ(record(t), given);
        t["Record"].clear();
        t.post();
        const QStringList posted = record(t);
        const QList<QStringList> file = reference();
        ASSERT_EQ(file.size(), handler ? 7 : 6);
        EXPECT_EQ(posted, file.last());
        // the record as given is the record as stored, but for its new Record
        given.removeFirst();
        EXPECT_EQ(posted.mid(1), given);
    }
}

// A text made over the last row's text in place (a walk reads each row's text
// into the value the record kept): every length, a letter beyond ASCII at the
// start, in the middle, at the end or nowhere, walking both ways.
TEST_F(StoredValuesTest, TextsOfEveryLengthReadOverTheLastRowsTextStayExact)
{
    QStringList texts;
    for (int n = 1; n <= 20; ++n)
        for (int at : {-1, 0, -1, n / 2, -1, n - 1, -1}) {   // (each read over a text as long)
            QString s(n, QLatin1Char('a' + n % 26));
            if (at >= 0)
                s[at] = QChar(0x17E);   // ž
            texts << s;
        }
    texts << QStringLiteral("kratko") << QString(40, QLatin1Char('x')) << QStringLiteral("č");
    {
        Transaction tx(*db);
        for (const QString& s : texts)
            db->exec(QStringLiteral("INSERT INTO Svi (Naziv) VALUES (:n)"), {{QStringLiteral("n"), s}});
        tx.commit();
    }
    Table t(db.get(), QStringLiteral("Svi"));
    t.setFilter(QStringLiteral("[Record] > 5"));
    for (bool filtered : {false, true}) {
        t.setFiltered(filtered);
        t.open();
        // a copy of its own: the record's text is no one else's when the next row is read
        auto text = [&] {
            const QString v = t["Naziv"].value().toString();
            return QString(v.constData(), v.size());
        };
        QStringList got;
        for (t.first(); !t.eof(); t.next())
            if (t["Record"].asInteger() > 5)
                got << text();
        EXPECT_EQ(got, texts) << filtered;
        got.clear();
        for (t.last(); !t.bof(); t.prior())
            if (t["Record"].asInteger() > 5)
                got.prepend(text());
        EXPECT_EQ(got, texts) << filtered;
        t.close();
    }
}

// A record's text is written over in place only while no one holds it: the
// values a caller keeps from every row (and the texts in them) stay that
// row's, each read of a row gives its text again, with its terminating null,
// texts growing and shrinking from row to row, ASCII or not, either way.
TEST_F(StoredValuesTest, TextsKeptFromEveryRowStayTheirRowsAsTheRecordMovesOn)
{
    const QStringList texts = {QStringLiteral("abcdefghijklmnopqrstu"), QStringLiteral("abc"), QStringLiteral("abcdefgh"),
                               QStringLiteral("šabc"), QStringLiteral("x"), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"),
                               QStringLiteral("ab"), QStringLiteral("abcdefghiž"), QStringLiteral("abcdefghi")};
    {
        Transaction tx(*db);
        db->exec(QStringLiteral("DELETE FROM Svi"));
        for (const QString& s : texts)
            db->exec(QStringLiteral("INSERT INTO Svi (Naziv) VALUES (:n)"), {{QStringLiteral("n"), s}});
        tx.commit();
    }
    Table t(db.get(), QStringLiteral("Svi"));
    t.open();
    for (const bool keep : {false, true})
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(keep ? "kept" : "copied", backwards ? "back" : "on").toStdString());
            QVariantList kept;
            QStringList got;
            for (backwards ? t.last() : t.first(); !(backwards ? t.bof() : t.eof()); backwards ? t.prior() : t.next()) {
                if (keep)
                    kept << t["Naziv"].value();
                {
                    const QString v = t["Naziv"].value().toString();
                    ASSERT_EQ(v.utf16()[v.size()], 0);
                    got << QString(v.constData(), v.size());   // (a copy of its own)
                }
                ASSERT_EQ(QString(t["Naziv"].asString()), got.last());
            }
            if (backwards) {
                std::reverse(kept.begin(), kept.end());
                std::reverse(got.begin(), got.end());
            }
            EXPECT_EQ(got, texts);
            if (keep) {
                ASSERT_EQ(kept.size(), texts.size());
                for (qsizetype i = 0; i < texts.size(); ++i)
                    EXPECT_EQ(kept.at(i), QVariant(texts.at(i))) << i;
            }
        }
}

// A post whose own transaction fails at its commit (a deferred check of the
// file) leaves the new record as it was given, without a Record: once mended it
// is stored once, with the number the file gives it then.
TEST_F(StoredValuesTest, ANewRecordWhoseCommitFailsIsLeftAsGiven)
{
    db->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    db->exec(QStringLiteral("CREATE TABLE Roditelj (Id INTEGER PRIMARY KEY)"));
    db->exec(QStringLiteral("INSERT INTO Roditelj (Id) VALUES (1)"));
    db->exec(QStringLiteral("CREATE TABLE Dete (Record INTEGER PRIMARY KEY AUTOINCREMENT, Naziv TEXT, "
                            "Roditelj INTEGER REFERENCES Roditelj (Id) DEFERRABLE INITIALLY DEFERRED)"));
    Table t(db.get(), QStringLiteral("Dete"));
    t.whileWriting = [](Dataset&) {};   // the post writes in a transaction of its own
    t.open();
    t.append();
    t["Naziv"] = QStringLiteral("Ђурђа");
    t["Roditelj"] = 2;   // no such parent: refused at the commit
    EXPECT_ANY_THROW(t.post());
    ASSERT_EQ(t.state(), DataSetState::Insert);
    EXPECT_TRUE(t["Record"].isNull());
    EXPECT_EQ(t["Naziv"].value(), QVariant(QStringLiteral("Ђурђа")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Dete")).toInt(), 0);
    t["Roditelj"] = 1;
    t.post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Dete")).toInt(), 1);
    EXPECT_EQ(t["Record"].asInteger(), db->scalar(QStringLiteral("SELECT Record FROM Dete")).toLongLong());
    EXPECT_EQ(t["Naziv"].value(), QVariant(QStringLiteral("Ђурђа")));
}

} // namespace
