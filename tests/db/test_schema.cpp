#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "platform/db/Schema.h"

using namespace db;

TEST(Schema, FieldsAndTablesMatchWithoutRegardToCase)
{
    TableDef t = TableDef::named(QStringLiteral("SchemaProbe"));
    t.autoInc().alpha(QStringLiteral("Sif zapos."), 10, true).money(QStringLiteral("Iznos"));
    registerTable(DatabaseKind::Stalni, t);
    ASSERT_NE(declaredTable(DatabaseKind::Stalni, QStringLiteral("schemaprobe")), nullptr);
    const TableDef* d = declaredTable(DatabaseKind::Stalni, QStringLiteral("SCHEMAPROBE"));
    ASSERT_NE(d->field(QStringLiteral("sif ZAPOS.")), nullptr);
    EXPECT_EQ(d->field(QStringLiteral("sif zapos."))->size, 10);
    EXPECT_TRUE(d->field(QStringLiteral("Sif zapos."))->required);
    EXPECT_EQ(d->field(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(declaredTable(DatabaseKind::Firma, QStringLiteral("SchemaProbe")), nullptr);
}

TEST(Errors, MessagesLetCallersTellKindsApart)
{
    EXPECT_TRUE(KeyViolation().message().contains(QStringLiteral("Key violation")));
    EXPECT_TRUE(RequiredFieldMissing(QStringLiteral("Naziv")).message().contains(QStringLiteral("must have a value")));
    EXPECT_EQ(RequiredFieldMissing(QStringLiteral("Naziv")).fieldName(), QStringLiteral("Naziv"));
}
