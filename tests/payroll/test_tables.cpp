// The payroll tables as declared: the row, its old-rules twin and its deductions.
#include <gtest/gtest.h>
#include "payroll/PayrollTables.h"

using db::FieldType;

TEST(PayrollTables, RowAndTwinHoldTheirColumnsInFileOrderWithTheirTypes)
{
    const db::TableDef row = payroll::ObraunStalTable();
    const db::TableDef twin = payroll::ObraunStalPoStaromTable();
    // The old-rules twin is eight columns shorter than the row, 244 against 236, so a column added
    // to one table only breaks one of these two counts.
    EXPECT_EQ(row.fields.size(), 244);
    EXPECT_EQ(twin.fields.size(), 236);
    EXPECT_EQ(row.fields.first().type, FieldType::AutoInc);
    EXPECT_EQ(row.fields.last().name, QStringLiteral("DblZapo_SPosl"));
    struct Case { const char* name; FieldType type; int size; };
    // Alpha columns are checked with their stored width; the columns of the other types in this
    // list have size 0.
    for (const Case& c : {Case{"Sif zaposlenog", FieldType::Alpha, 25}, {"St", FieldType::Alpha, 2},
                          {"151t", FieldType::Alpha, 250}, {"Od", FieldType::Date, 0},
                          {"Deo", FieldType::Short, 0}, {"1s", FieldType::Number, 0}, {"1d", FieldType::Short, 0},
                          {"2cs", FieldType::Number, 0}, {"2cd", FieldType::Number, 0}, {"131ad", FieldType::Long, 0},
                          {"Mesec", FieldType::Long, 0}, {"27", FieldType::Money, 0}, {"7a", FieldType::Money, 0},
                          {"152B", FieldType::Number, 0}, {"8B", FieldType::Money, 0},
                          {"Prosek3MesOK", FieldType::Logical, 0}, {"KorOsnSO", FieldType::Number, 0},
                          {"Budzet_Neto_cur", FieldType::Money, 0}, {"Osn2", FieldType::Long, 0}}) {
        const db::FieldDef* f = row.field(QString::fromLatin1(c.name));
        // Stops before the pointer is used: a missing column fails with its name instead of a null
        // dereference below.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->type, c.type) << c.name;
        EXPECT_EQ(f->size, c.size) << c.name;
    }
    for (const char* gone : {"DblCenaRadaDodaci", "G", "M", "D", "DblNetoCenaCasaNova"})
        EXPECT_EQ(twin.field(QString::fromLatin1(gone)), nullptr) << gone;
    // The search has no end test, so the column must exist in the twin; the next check then fixes
    // which column follows it, since order counts as well as presence.
    int at = 0;
    while (twin.fields.at(at).name != QLatin1String("IntRecKoeficijent")) ++at;
    EXPECT_EQ(twin.fields.at(at + 1).name, QStringLiteral("FltProcNaknadaProsek"));
    EXPECT_EQ(payroll::ObraunStalOdbTable().fields.size(), 12);
}
