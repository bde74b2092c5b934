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
