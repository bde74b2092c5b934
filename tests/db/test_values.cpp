// Values going into fields: field-to-field assignment, text in the locale form.
#include <cmath>
#include <type_traits>
#include "DbFixture.h"
#include "platform/core/Currency.h"

using namespace db;
using dbtest::DbTest;

static_assert(!std::is_copy_constructible_v<Field>, "a field is not copied");
static_assert(!std::is_move_constructible_v<Field>, "a field is not moved");

// Statements take field values typed: the locale text of a field does not bind
// by mistake; QString(text) says that the text itself is meant.
using FieldTextType = decltype(std::declval<const Field&>().asString());
template <class T>
concept BindsInStatement = requires(Database& d, T v) { d.exec(QString(), {{QStringLiteral("p"), v}}); };
template <class T>
concept BindsInParams = requires(Params& p, T v) { p.insert(QStringLiteral("p"), v); };
template <class T>
concept BindsInQuery = requires(Query& q, T v) { q.setParam(QStringLiteral("p"), v); };
template <class T>
concept BindsInNextKey = requires(Field& f, T v) { f.assignNextKey(QString(), {{QStringLiteral("p"), v}}); };
static_assert(!BindsInStatement<FieldTextType> && !BindsInParams<FieldTextType> && !BindsInQuery<FieldTextType> &&
              !BindsInNextKey<FieldTextType>, "a field's locale text is not bound by mistake");
static_assert(BindsInStatement<QVariant> && BindsInStatement<QString> && BindsInStatement<int> &&
              BindsInStatement<QDate> && BindsInParams<QString> && BindsInQuery<QString> && BindsInNextKey<QString>);
static_assert(std::is_convertible_v<FieldTextType, QString>, "the text is still a string for display");

TEST_F(DbTest, AssigningAFieldToAFieldAssignsItsValue)
{
    addRow("A1", "Antic", true, 2024, QStringLiteral("budzet"), 12.5);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    const int fieldCount = int(t.fields().size());
    t.edit();
    t[QStringLiteral("Prezime")] = t[QStringLiteral("Vrsta")];
    t[QStringLiteral("Koef")] = t[QStringLiteral("Iznos")];        // across types: converted
    t[QStringLiteral("Sif zapos.")] = t[QStringLiteral("Prezime")];  // cut to alpha(5)
    // the field list is intact: every field keeps its own name and place
    ASSERT_EQ(int(t.fields().size()), fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        EXPECT_EQ(t.fields().at(i)->index(), i);
    EXPECT_EQ(t[QStringLiteral("Prezime")].fieldName(), QStringLiteral("Prezime"));
    EXPECT_EQ(t[QStringLiteral("Vrsta")].fieldName(), QStringLiteral("Vrsta"));
    EXPECT_EQ(t[QStringLiteral("Prezime")].dataType(), FieldType::Alpha);
    EXPECT_EQ(t[QStringLiteral("Koef")].dataType(), FieldType::Number);
    t.post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Prezime FROM Zaposleni")).toString(), QStringLiteral("budzet"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Vrsta FROM Zaposleni")).toString(), QStringLiteral("budzet"));
    EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("SELECT Koef FROM Zaposleni")).toDouble(), 12.5);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT \"Sif zapos.\" FROM Zaposleni")).toString(), QStringLiteral("budze"));
    // a value assignment: outside edit it is refused like any other
    EXPECT_THROW(t[QStringLiteral("Prezime")] = t[QStringLiteral("Sifra")], EngineError);
    // onChange of the target runs, as for setValue
    int changes = 0;
    t[QStringLiteral("Prezime")].onChange = [&](Field&) { ++changes; };
    t.edit();
    t[QStringLiteral("Prezime")] = t[QStringLiteral("Sifra")];
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t[QStringLiteral("Prezime")].asString(), QStringLiteral("A1"));
    t.cancel();
}

TEST_F(DbTest, TextAssignedToAFieldFollowsTheLocaleStrictly)
{
    struct Case { const char* field; const char* text; QVariant stored; };   // stored: invalid = refused
    const QVariant refused;
    const Case cases[] = {
        {"Koef", "1,5", 1.5}, {"Koef", "1.234,5", 1234.5}, {"Koef", "0,125", 0.125}, {"Koef", " -2 ", -2.0},
        {"Koef", "0.125", refused}, {"Koef", "1.2,5", refused}, {"Koef", "1.2.3", refused}, {"Koef", "12.5", refused},
        {"Koef", "1,5e3", refused}, {"Koef", "1.5", refused}, {"Koef", "abc", refused},
        {"Iznos", "1.234,5678", 1234.5678}, {"Iznos", "1.234.567", 1234567.0}, {"Iznos", "0,00015", 0.0002},
        {"Iznos", "500.000.000.000,1234", 500000000000.1234},
        {"Iznos", "0.125", refused}, {"Iznos", "1.2,5", refused}, {"Iznos", "1.2.3", refused},
        {"Iznos", "1234.5678", refused}, {"Iznos", "12,34,5", refused},
        // an amount money fields cannot keep to the fourth decimal is refused, not clamped
        {"Iznos", "1.000.000.000.000,00", refused}, {"Iznos", "99999999999999999999", refused},
        {"godina", "2024", 2024}, {"godina", "1.234", 1234}, {"godina", "-7", -7},
        {"godina", "12,5", refused}, {"godina", "1.2", refused}, {"godina", "99.999.999.999", refused},
        {"deo", "40000", refused}, {"deo", "2", 2},
        {"Datum", "05.03.2024", QDate(2024, 3, 5)}, {"Datum", "5.3.24", QDate(2024, 3, 5)},
        {"Datum", "2024-03-05", QDate(2024, 3, 5)},
        {"Datum", "1.1.-5", refused}, {"Datum", "1.1.5", refused}, {"Datum", "31.2.2024", refused},
        {"Datum", "2024-03-05xyz", refused}, {"Datum", "05.03.2024 10:00", refused},
    };
    addRow("V1", "Antic", {}, 1999);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    for (const Case& c : cases) {
        const QString field = QString::fromLatin1(c.field), text = QString::fromLatin1(c.text);
        t.edit();
        Field& f = t[field];
        const QVariant before = f.value();
        if (!c.stored.isValid()) {
            try {
                f.setAsString(text);
                ADD_FAILURE() << c.field << " accepted " << c.text << " as " << f.value().toString().toStdString();
            } catch (const EngineError& e) {
                // the field's conversion error, naming the text and the field (a number beyond
                // the field's range in Serbian, with the range); the value stays
                const bool beyond = e.message().startsWith(QStringLiteral("Vrednost \"")) &&
                                    e.message().contains(QStringLiteral("\" je izvan opsega polja \"%1\"").arg(field));
                if (!beyond) {
                    EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, field));
                }
                EXPECT_EQ(f.value(), before) << c.field << " " << c.text;
            }
            t.cancel();
            continue;
        }
        EXPECT_NO_THROW(f.setAsString(text)) << c.field << " " << c.text;
        t.post();
        if (f.dataType() == FieldType::Money)
            EXPECT_EQ(f.asCurrency(), core::Currency::fromDouble(c.stored.toDouble())) << c.text;
        else if (c.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(f.asFloat(), c.stored.toDouble()) << c.text;
        else if (c.stored.typeId() == QMetaType::QDate)
            EXPECT_EQ(f.asDate(), c.stored.toDate()) << c.text;
        else
            EXPECT_EQ(f.asInteger(), c.stored.toLongLong()) << c.text;
    }
    // a Currency or a double too large for a money field is refused the same way
    t.edit();
    EXPECT_THROW(t[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromUnits(600000000000)), EngineError);
    EXPECT_THROW(t[QStringLiteral("Iznos")].setValue(-6e11), EngineError);
    EXPECT_THROW(t[QStringLiteral("godina")].setValue(1e30), EngineError);
    EXPECT_THROW(t[QStringLiteral("godina")].setValue(std::nan("")), EngineError);
    EXPECT_THROW(t[QStringLiteral("Iznos")].setValue(std::nan("")), EngineError);
    EXPECT_NO_THROW(t[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromRaw(5497558138879999)));
    t.post();
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency().raw(), 5497558138879999);
}

// An amount given to a money field stores its four decimals as a number, on
// a new record and on one being edited alike, and reads back as given; the
// limit holds both ways.
TEST_F(DbTest, AnAmountStoresItsFourDecimalsAsAReal)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    const qint64 most = 5497558138879999;   // the largest amount a money field stores
    int k = 0;
    for (const qint64 raw : {qint64(0), qint64(1), qint64(-1), qint64(123456789), qint64(-98765432101), most, -most}) {
        const core::Currency c = core::Currency::fromRaw(raw);
        const QString code = QStringLiteral("C%1").arg(++k);
        for (const bool inserting : {true, false}) {
            if (inserting) {
                t.append();
                t[QStringLiteral("Sifra")].setValue(code);
            } else {
                t.edit();
            }
            t[QStringLiteral("Iznos")].setAsCurrency(c);
            t.post();
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT Iznos FROM Zaposleni WHERE Sifra = :s"),
                                 {{QStringLiteral("s"), code}})
                          .toDouble(),
                      c.toDouble())
                << raw;
            EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency(), c) << raw << inserting;
        }
    }
    t.append();
    EXPECT_THROW(t[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromRaw(most + 1)), EngineError);
    EXPECT_THROW(t[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromRaw(-most - 1)), EngineError);
    t.cancel();
}

// A statement of ? marks takes its values in their order; a count of values
// other than its marks is refused before anything is written.
TEST_F(DbTest, AStatementTakesItsValuesInOrder)
{
    const QString sql = QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, godina, Iznos, Datum) VALUES (?, ?, ?, ?, ?)");
    EXPECT_EQ(db->execValues(sql, {QStringLiteral("P1"), QStringLiteral("Petrovic"), 2024, 12.5, QDate(2024, 4, 1)}), 1);
    EXPECT_EQ(db->execValues(sql, {QStringLiteral("P2"), QVariant(), qint64(1999), QVariant(), QVariant()}), 1);
    for (const QVariantList& wrong : {QVariantList{QStringLiteral("P3")}, QVariantList(6, QStringLiteral("P3"))})
        EXPECT_THROW(db->execValues(sql, wrong), EngineError) << wrong.size();
    const QList<db::Row> rows = db->select(QStringLiteral("SELECT Sifra, Prezime, godina, typeof(Iznos), Iznos, Datum "
                                                          "FROM Zaposleni WHERE Sifra LIKE 'P%' ORDER BY Sifra"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].at(1).toString(), QStringLiteral("Petrovic"));
    EXPECT_EQ(rows[0].at(2).toInt(), 2024);
    EXPECT_EQ(rows[0].at(3).toString(), QStringLiteral("real"));
    EXPECT_EQ(rows[0].at(4).toDouble(), 12.5);
    EXPECT_EQ(rows[0].at(5).toString(), QStringLiteral("2024-04-01"));
    EXPECT_TRUE(rows[1].at(1).isNull());
    EXPECT_EQ(rows[1].at(2).toInt(), 1999);
}

TEST_F(DbTest, StatementsStoreFieldValuesTyped)
{
    addRow("D1", "Antic", {}, 2024, {}, 1234.5);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.edit();
    t[QStringLiteral("Datum")] = QDate(2024, 3, 5);
    t.post();
    // what a statement stores from field.value() compares and sums as the column does
    db->exec(QStringLiteral("CREATE TABLE Kopija (Datum DATE, Iznos CURRENCY, Prezime VARCHAR(30))"));
    db->exec(QStringLiteral("INSERT INTO Kopija VALUES (:d, :i, :p)"),
             {{QStringLiteral("d"), t[QStringLiteral("Datum")].value()}, {QStringLiteral("i"), t[QStringLiteral("Iznos")].value()},
              {QStringLiteral("p"), t[QStringLiteral("Prezime")].value()}});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Kopija k JOIN Zaposleni z ON k.Datum = z.Datum "
                                        "AND k.Iznos = z.Iznos AND k.Prezime = z.Prezime")).toInt(), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Datum FROM Kopija")).toString(), QStringLiteral("2024-03-05"));
    // the text form is still there for display, and binds only when asked for
    EXPECT_EQ(t[QStringLiteral("Datum")].asString(), QStringLiteral("05.03.2024"));
    EXPECT_EQ(t[QStringLiteral("Iznos")].asString(), QStringLiteral("1234,5"));
    const QString label = t[QStringLiteral("Prezime")].asString() + QStringLiteral(", ") + t[QStringLiteral("Datum")].asString();
    EXPECT_EQ(label, QStringLiteral("Antic, 05.03.2024"));
    db->exec(QStringLiteral("UPDATE Kopija SET Prezime = :p"), {{QStringLiteral("p"), QString(t[QStringLiteral("Datum")].asString())}});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Prezime FROM Kopija")).toString(), QStringLiteral("05.03.2024"));
}

// A date is bound in the ISO form, whatever its year (an invalid one as an empty text).
TEST_F(DbTest, DatesAreBoundInTheirIsoForm)
{
    for (const QDate& d : {QDate(2024, 1, 5), QDate(987, 3, 4), QDate(1, 12, 31), QDate(9999, 12, 31), QDate(10000, 1, 1),
                           QDate(-44, 3, 15), QDate()})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT :d"), {{QStringLiteral("d"), d}}).toString(), d.toString(Qt::ISODate))
            << d.year();
}

// A row's texts are bound from the bytes of the row the dataset keeps: a long
// text that makes those bytes move binds the texts before it again.
TEST_F(DbTest, EveryTextOfAnInsertIsStoredWhenALaterOneOutgrowsTheRoom)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString sifra = QStringLiteral("R%1").arg(i), prezime = QStringLiteral("Prezime %1 ").arg(i).repeated(3).left(30);
        QString opis;
        for (int k = 0; opis.size() < 60 * (i * 10 + 1); ++k)
            opis += QStringLiteral("red %1; ").arg(k);
        t.append();
        t[QStringLiteral("Sifra")] = sifra;
        t[QStringLiteral("Prezime")] = prezime;
        t[QStringLiteral("Opis (sastav)")] = opis;
        t.post();
        Query q(db.get());
        q.setSql({QStringLiteral("select Sifra, Prezime, \"Opis (sastav)\" from Zaposleni where Record = :r")});
        q.setParam(QStringLiteral("r"), t[QStringLiteral("Record")].value());
        q.open();
        EXPECT_EQ(q[QStringLiteral("Sifra")].asString(), sifra);
        EXPECT_EQ(q[QStringLiteral("Prezime")].asString(), prezime);
        EXPECT_EQ(q[QStringLiteral("Opis (sastav)")].asString(), opis);
    }
}

// Texts of any script go into the file as their UTF-8 (what QString::toUtf8
// makes of them, an unpaired surrogate included), through a dataset's insert
// and through a statement, and read back as they were.
TEST_F(DbTest, TextsOfEveryScriptAreStoredAsTheirUtf8)
{
    const auto ascii = [](int n, int from) {   // n different characters
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(0x21 + (from + i * 7) % 94);
        return s;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // a pair of UTF-16 units
    const QString longNonAscii = QString(4096, QChar(0x10D));      // the longest kept in the bind buffer
    struct Case { QString text; bool valid; };
    const Case cases[] = {
        {QStringLiteral("Naziv 1"), true},
        {QString::fromUtf8("Đorđe Čučković, šž ĆĐ"), true},
        {QString::fromUtf8("Ђорђе Чучковић"), true},
        {QString::fromUtf8("漢字 €"), true},
        {QStringLiteral("a") + emoji + QStringLiteral("b"), true},
        {QStringLiteral("x") + emoji, true},
        {QString(QChar(0)) + QStringLiteral("a") + QString(QChar(0)), true},
        {longNonAscii, true},
        {longNonAscii + QChar(0x10D), true},
        {QString(4095, QLatin1Char('a')) + emoji, true},   // the pair across the buffer's end
        {QString(700000, QChar(0x107)) + emoji, true},      // a memo longer than the buffers kept
        {QStringLiteral("x") + QChar(0xD83D), false},
        {QChar(0xD83D) + QStringLiteral("x"), false},
        {QChar(0xDE00) + QStringLiteral("y"), false},
        // ASCII in runs of eight units and less, and what follows such a run
        {ascii(8, 0), true},
        {ascii(9, 1), true},
        {ascii(23, 2), true},
        {ascii(16, 3) + QChar(0x17E), true},
        {ascii(8, 4) + QChar(0x17E) + ascii(8, 5), true},
        {ascii(7, 6) + emoji + ascii(8, 7), true},   // the pair across a run's end
        {ascii(13, 8) + QChar(0x402), true},
        {ascii(12, 9) + emoji, true},
        {ascii(9, 10) + QChar(0xD83D), false},
        {ascii(8, 11) + QChar(0xDE00) + ascii(1, 12), false},
        {ascii(20, 13) + QChar(0xD83D) + ascii(3, 14), false},
    };
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const QString sifra = QStringLiteral("K%1").arg(++n);
        t.append();
        t[QStringLiteral("Sifra")] = sifra;
        t[QStringLiteral("Opis (sastav)")] = c.text;
        t.post();
        EXPECT_EQ(t[QStringLiteral("Opis (sastav)")].value().toString(), c.text);   // readable at once
        const Params key{{QStringLiteral("s"), sifra}};
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT hex(\"Opis (sastav)\") FROM Zaposleni WHERE Sifra = :s"), key).toString(),
                  QString::fromLatin1(c.text.toUtf8().toHex().toUpper()));
        if (c.valid) {
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT \"Opis (sastav)\" FROM Zaposleni WHERE Sifra = :s"), key).toString(), c.text);
        }
        // a statement binds the same bytes
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni WHERE Sifra = :s AND \"Opis (sastav)\" = :o"),
                             {{QStringLiteral("s"), sifra}, {QStringLiteral("o"), c.text}}).toInt(), 1);
    }
    // a write refused (a key already used) binds its texts again when posted anew
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("K1");
    t[QStringLiteral("Opis (sastav)")] = QString::fromUtf8("Žuta kuća");
    EXPECT_THROW(t.post(), KeyViolation);
    t[QStringLiteral("Sifra")] = QStringLiteral("K99");
    t.post();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT \"Opis (sastav)\" FROM Zaposleni WHERE Sifra = 'K99'")).toString(),
              QString::fromUtf8("Žuta kuća"));
    // the rows the dataset kept of its inserts read as they were written
    n = 0;
    for (t.first(); !t.eof(); t.next()) {
        bool number = false;
        const int k = t[QStringLiteral("Sifra")].asString().mid(1).toInt(&number);
        if (!number || k < 1 || k > int(std::size(cases)))
            continue;
        EXPECT_EQ(t[QStringLiteral("Opis (sastav)")].value().toString(), cases[k - 1].text) << k;
        ++n;
    }
    EXPECT_EQ(n, int(std::size(cases)));
    t.refresh();
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(t.locate(QStringLiteral("Sifra"), QStringLiteral("K%1").arg(++n)));
        if (c.valid) {
            EXPECT_EQ(t[QStringLiteral("Opis (sastav)")].value().toString(), c.text);
        }
    }
}
