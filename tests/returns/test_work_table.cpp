// The work table of the PPP-PD and PPP-PO returns: its sets, and what a writer stores.
#include <gtest/gtest.h>
#include "platform/db/Transaction.h"
#include "returns/PppPdTable.h"
#include "tests/returns/ReturnsTest.h"

using returns::PppPdRow;
using returns::PppPdWriter;

namespace {

// Checks through a real year database that a PPP_PD writer replaces one set without touching the
// others. A first transaction puts the same person into five sets, a second deletes the payroll
// set and stores one fully filled row in it, and a last one empties the table. The rows are read
// back by column name in between, so field and column are checked as pairs.
PppPdRow row(const char* jmbg, int set)
{
    PppPdRow r;
    r.identification = QString::fromUtf8(jmbg);
    r.set = set;
    return r;
}

} // namespace

TEST_F(ReturnsTest, AWriterReplacesOneSetOrTheWholeTableAndStoresWhatItIsGiven)
{
    db::Database& g = godina();
    db::inTransaction(g, [&] {
        PppPdWriter w(g, QStringLiteral("PPP_PD"));
        for (int set : {1, 2, 3, 6, 7})
            w.insert(row("0101990710011", set));
    });
    // a salary fill's delete leaves the PPP-PO sets
    db::inTransaction(g, [&] {
        PppPdWriter w(g, QStringLiteral("PPP_PD"));
        w.deleteSet(returns::kSetPayroll);
        PppPdRow r = row("0203985715022", returns::kSetPayroll);
        r.surname = QStringLiteral("O'Brajen");
        r.name = QStringLiteral("Đorđe");
        r.municipality = QStringLiteral("070106");
        // The two parts, 01 and 101, are read back below as the single code 101101000.
        r.receiptKind = returns::ReceiptKindCode(QStringLiteral("01"), QStringLiteral("101"));
        r.bruto = core::Currency::fromDouble(1234.5);
        // The array counts from 0 and the columns from 1: element 9 is read back as Mfp10.
        r.mfp[9] = core::Currency::fromUnits(1);
        r.days = 31;
        w.insert(r);
        // The count is this writer's own: neither the delete nor the five rows of the earlier
        // writer are in it.
        EXPECT_EQ(w.inserted(), 1);
    });
    // 5 rows, less the 1 deleted, plus the 1 inserted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD")), 5);
    const QList<QVariantMap> one = pppPd(1);
    // Stops the case here, since first() must not be called on an empty list.
    ASSERT_EQ(one.size(), 1);
    const QVariantMap& r = one.first();
    EXPECT_EQ(r.value("StrPrezime").toString(), QStringLiteral("O'Brajen"));   // one apostrophe, as given
    EXPECT_EQ(r.value("StrIme").toString(), QStringLiteral("Đorđe"));
    EXPECT_EQ(r.value("StrPrebivaliste").toString(), QStringLiteral("070106"));   // a code keeps its leading zero
    EXPECT_EQ(r.value("StrSifraVrstaPrimanja").toString(), QStringLiteral("101101000"));
    EXPECT_EQ(r.value("DblBruto").toDouble(), 1234.5);
    EXPECT_EQ(r.value("Mfp10").toDouble(), 1);
    EXPECT_EQ(r.value("IntBrojDana").toLongLong(), 31);
    EXPECT_EQ(r.value("IntVrstaIdentifikatora").toLongLong(), 1);
    EXPECT_TRUE(r.value("DblPIOPosl").isNull());   // the PPP-PO columns stay empty
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" = 1 and "
                                   "\"StrIdentifikacijaLica\" = '0101990710011'")),
              0);
    // the contract fill empties the whole table
    db::inTransaction(g, [&] { PppPdWriter(g, QStringLiteral("PPP_PD")).emptyTable(); });
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD")), 0);
}
