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

// Texts of any script go into the file as their UTF-8 (what QString::toUtf8
// makes of them, an unpaired surrogate included), through a dataset's insert
// and through a statement, and read back as they were.
TEST_F(DbTest, TextsOfEveryScriptAreStoredAsTheirUtf8)
{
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
