// Values going into fields: field-to-field assignment, text in the locale form.
#include <type_traits>
#include "DbFixture.h"
#include "platform/core/Currency.h"

using namespace db;
using dbtest::DbTest;

static_assert(!std::is_copy_constructible_v<Field>, "a field is not copied");
static_assert(!std::is_move_constructible_v<Field>, "a field is not moved");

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
                // the field's conversion error, naming the text and the field; the value stays
                EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, field));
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
    EXPECT_NO_THROW(t[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromRaw(5497558138879999)));
    t.post();
    EXPECT_EQ(t[QStringLiteral("Iznos")].asCurrency().raw(), 5497558138879999);
}
