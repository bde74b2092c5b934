// The indented account list of the report pages (UpKon1): its caption by the
// length of the code, the six-digit option and the kind of account.
#include <gtest/gtest.h>
#include "tests/ledger/LedgerTest.h"

TEST_F(LedgerTest, TheAccountListIndentsByCodeLengthAndPadsToSixDigits)
{
    addAccount(QStringLiteral("0"), QStringLiteral("Nefinansijska imovina"), QStringLiteral("sinteticki"));
    addAccount(QStringLiteral("012"), QStringLiteral("Oprema"), QStringLiteral("sinteticki"));
    addAccount(QStringLiteral("012111"), QStringLiteral("Kancelarijska oprema"), QStringLiteral("analiticki"));
    addAccount(QStringLiteral("4111111"), QStringLiteral("Plate - izvor 04"), QStringLiteral("analiticki"));
    db::Query& list = *dm->UpKon1;
    ASSERT_TRUE(podaci().OpenDataSet(list));   // as its report page opens it
    struct Case { bool six; const char* konto; const char* caption; };
    const Case cases[] = {
        {false, "0", "0 NEFINANSIJSKA IMOVINA"},             // one character: no indentation
        {false, "012", "    012 OPREMA"},                    // synthetic: upper case
        {false, "012111", "          012111 Kancelarijska oprema"},
        {false, "4111111", "            4111111 Plate - izvor 04"},
        {true, "0", "000000 NEFINANSIJSKA IMOVINA"},
        {true, "012", "    012000 OPREMA"},                  // four blanks, padded to six
        {true, "012111", "          012111 Kancelarijska oprema"},
        {true, "4111111", "            4111111 Plate - izvor 04"},   // longer codes stay as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konto);
        podaci().SetOption(QStringLiteral("Sestocifreno"), c.six);
        list.refresh();
        ASSERT_TRUE(list.locate(QStringLiteral("Konto"), QString::fromLatin1(c.konto)));
        EXPECT_EQ(list[QStringLiteral("KomNaz")].asString(), QString::fromLatin1(c.caption));
    }
    // The whole chart in code order.
    list.first();
    EXPECT_EQ(list[QStringLiteral("Konto")].asString(), QStringLiteral("0"));
    EXPECT_EQ(list.recordCount(), 4);
}
