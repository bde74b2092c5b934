// The row writer: values bound by place store what a table's fields store,
// values beyond a field's range are refused naming the caption, and a
// refused or failing row leaves nothing.
#include <cmath>
#include <functional>
#include "DbFixture.h"
#include "platform/db/Field.h"
#include "platform/db/RowWriter.h"

using namespace db;
using core::Currency;
using dbtest::DbTest;

namespace {

// Seven placeholders in column order: the numbers passed to the writer's binding calls below are
// positions in this list counted from 1, so Sifra is 1 and sindikat is 7. Reordering the columns
// means renumbering the calls in the tests that use it.
const QString kInsert = QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, godina, Iznos, Koef, Datum, sindikat) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)");

} // namespace

// Each case is stored twice, once through a Table's fields and once through the writer, and the
// two rows are then compared column by column. The table's row is thus the expected result, and no
// stored form is spelled out here.
TEST_F(DbTest, RowWriterStoresWhatFieldsStore)
{
    struct Case {
        QString sifra, prezime;   // Prezime 30 characters wide
        qint64 godina;
        Currency iznos;
        double koef;
        QDate datum;
        bool sindikat;
    };
    // The amounts are raw counts of ten-thousandths: 12345678 is 1234.5678, and 5497558138879999
    // is 549755813887.9999. Case D's name has 29 + 2 = 31 characters, so the cut to 30 must keep
    // the first emoji whole and drop the second.
    const Case cases[] = {
        {QStringLiteral("A"), QStringLiteral("Šćepanović"), 2024, Currency::fromRaw(12345678), 0.125, QDate(2024, 3, 5), true},
        {QStringLiteral("B"), QString(), 0, Currency(), 0, QDate(), false},                   // no name, no date
        {QStringLiteral("C"), QStringLiteral(""), -7, Currency::fromRaw(-1), -1e14, QDate(1, 1, 1), false},
        // longer than the column: cut to 30 characters, a character outside the basic plane one of them
        {QStringLiteral("D"), QString(29, u'x') + QStringLiteral("😀😀"), 1, Currency::fromRaw(5497558138879999), 999999999999999,
         QDate(9999, 12, 31), true},
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    RowWriter w(*db, kInsert);
    for (const Case& c : cases) {
        t.append();
        // The suffixes keep the two codes of a case apart, since the code is unique. Sifra is
        // therefore left out of the comparison below.
        t[QStringLiteral("Sifra")].setValue(c.sifra + QStringLiteral("-field"));
        t[QStringLiteral("Prezime")].setValue(c.prezime);
        t[QStringLiteral("godina")].setAsInteger(c.godina);
        t[QStringLiteral("Iznos")].setAsCurrency(c.iznos);
        t[QStringLiteral("Koef")].setAsFloat(c.koef);
        t[QStringLiteral("Datum")].setAsDate(c.datum);
        t[QStringLiteral("sindikat")].setAsBoolean(c.sindikat);
        t.post();
        w.fieldText(1, c.sifra + QStringLiteral("-writer"), 10);
        w.fieldText(2, c.prezime, 30);
        w.integer(3, c.godina);
        w.money(4, c.iznos, QStringLiteral("Iznos"));
        w.number(5, c.koef, QStringLiteral("Koeficijent"));
        w.date(6, c.datum);
        w.logical(7, c.sindikat);
        EXPECT_EQ(w.run(), 1);
        // Taken straight after run(), before anything else is inserted, so that it names the
        // writer's row.
        const qint64 id = w.lastInsertRowId();
        // The field's row was inserted first, so ordering by Record puts it at 0 and the writer's
        // at 1. The typeof columns also compare storage classes, which tells a null from an empty
        // text.
        const QList<Row> rows = db->select(
            QStringLiteral("SELECT Prezime, godina, Iznos, Koef, Datum, sindikat, typeof(Prezime), typeof(Datum) FROM Zaposleni "
                           "WHERE Record IN (:f, :w) ORDER BY Record"),
            {{QStringLiteral("f"), t[QStringLiteral("Record")].value()}, {QStringLiteral("w"), id}});
        ASSERT_EQ(rows.size(), 2);
        for (int col = 0; col < rows[0].size(); ++col)
            EXPECT_EQ(rows[1][col], rows[0][col]) << c.sifra.toStdString() << ", column " << col;
    }
}

TEST_F(DbTest, RowWriterTextAsExecBindsIt)
{
    // One writer serves all three values, with its single place bound anew before each run.
    RowWriter w(*db, QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('T', ?)"));
    for (const QString& v : {QString(), QStringLiteral(""), QStringLiteral("Perić")}) {
        // The code is always 'T' and must be unique, so the table is emptied before each insert.
        // It also leaves scalar() a single row to read.
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
        w.text(1, v);
        w.run();
        const QVariant mine = db->scalar(QStringLiteral("SELECT Prezime FROM Zaposleni"));
        db->exec(QStringLiteral("DELETE FROM Zaposleni"));
        db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime) VALUES ('T', :p)"), {{QStringLiteral("p"), v}});
        EXPECT_EQ(mine, db->scalar(QStringLiteral("SELECT Prezime FROM Zaposleni"))) << v.isNull();
    }
}

TEST_F(DbTest, RowWriterRefusesValuesNoFieldHolds)
{
    // A complete valid row is bound first. Each refused call then aims at place 4 or 5, which
    // already holds a good value.
    RowWriter w(*db, kInsert);
    w.fieldText(1, QStringLiteral("A"), 10);
    w.null(2);
    w.integer(3, 1);
    w.money(4, Currency::fromRaw(10000), QStringLiteral("Iznos"));
    w.number(5, 1, QStringLiteral("Koeficijent"));
    w.null(6);
    w.logical(7, false);
    struct Case {
        std::function<void()> bind;
        const char* caption;
    };
    // The amounts lie one raw unit beyond the largest accepted above, 5497558138879999, on either
    // side of zero, and 1e15 is one more than the accepted 999999999999999. The captions differ
    // from the column names, so the message must carry the text passed in.
    const Case cases[] = {
        {[&] { w.money(4, Currency::fromRaw(5497558138880000), QStringLiteral("Iznos obustave")); }, "\"Iznos obustave\""},
        {[&] { w.money(4, Currency::fromRaw(-5497558138880000), QStringLiteral("Iznos obustave")); }, "\"Iznos obustave\""},
        {[&] { w.number(5, 1e15, QStringLiteral("Koeficijent")); }, "\"Koeficijent\""},
        {[&] { w.number(5, std::nan(""), QStringLiteral("Koeficijent")); }, "Koeficijent"},
        {[&] { w.number(5, -INFINITY, QStringLiteral("Koeficijent")); }, "\"Koeficijent\""},
    };
    for (const Case& c : cases) {
        try {
            c.bind();
            // Reached only when the bind did not throw.
            ADD_FAILURE() << "bound " << c.caption;
        } catch (const Refused& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.caption))) << e.what();
        }
    }
    // the values bound before stay: the row goes in as they were
    EXPECT_EQ(w.run(), 1);
    // Raw 10000 is 1.0, the amount bound before the refusals.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Iznos FROM Zaposleni")).toDouble(), 1.0);
}

TEST_F(DbTest, RowWriterRowsOfAFailedTransactionAreGone)
{
    RowWriter w(*db, QStringLiteral("INSERT INTO Zaposleni (Sifra, godina) VALUES (?, ?)"));
    try {
        db::inTransaction(*db, [&] {
            for (int i = 1; i <= 3; ++i) {
                // The codes run S1, S2, S1: two rows go in, and the third run() throws out of the
                // transaction.
                w.fieldText(1, i == 3 ? QStringLiteral("S1") : QStringLiteral("S%1").arg(i), 10);   // the code is unique
                w.integer(2, i);
                w.run();
            }
        });
        ADD_FAILURE() << "a duplicate code stored";
    } catch (const KeyViolation&) {
    }
    // Zero rather than two: the rows that had succeeded went with the failed one.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 0);
    // the writer goes on after the error
    w.fieldText(1, QStringLiteral("S9"), 10);
    // Both places are bound again, so nothing from the failed row is relied on.
    w.integer(2, 9);
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT godina FROM Zaposleni")).toInt(), 9);
}
