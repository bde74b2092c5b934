// The rules of change documents without tables: the checks of each change
// kind and the valuation of depreciation and of a quantity reduction.
#include <gtest/gtest.h>
#include "assets/ChangeRules.h"

using assets::AssetState;
using assets::Book;
using assets::CheckLine;
using assets::LineChange;
using core::Currency;

namespace {

// Expected amounts go through the same conversion as the inputs, so amounts can be compared for
// exact equality.
Currency m(double v) { return Currency::fromDouble(v); }

// An invalid activation date (QDate()) makes an asset that is not in use, and the default disposal
// date leaves it not disposed of. The default activation lies years before 2024, so valuation
// cases that keep it count months from January.
AssetState held(double kol, double nab, double otp, QDate akt = QDate(2020, 1, 10), QDate otu = {})
{
    AssetState s;
    // Without this flag the state would pass for an asset that has none, as the
    // default-constructed states in these tests do.
    s.exists = true;
    s.kolicina = kol;
    s.nabVr = m(nab);
    s.otpVr = m(otp);
    s.aktivacija = akt;
    s.otudjenje = otu;
    return s;
}

} // namespace

TEST(AssetChecks, EachKindRefusesWhatItMust)
{
    const AssetState none;
    const AssetState inUse = held(1, 1000, 100);
    const AssetState notActive = held(1, 1000, 100, QDate());
    const AssetState gone = held(0, 0, 0, QDate(2020, 1, 10), QDate(2024, 3, 1));
    // A disposal date with quantity still left: 012 accepts this state, while the same date with
    // nothing left gives 2095.
    const AssetState goneWithRest = held(1, 100, 0, QDate(2020, 1, 10), QDate(2024, 3, 1));
    // The state row exists but holds nothing. The small inventory accepts 015 on it, though it
    // refuses 015 with 2093 while the asset is in use.
    const AssetState empty = held(0, 0, 0, QDate());
    struct Case {
        Book book;
        const char* kind;
        // Held by reference, so the states above have to outlive the table; a temporary written
        // into a row would dangle.
        const AssetState& state;
        double kol;
        // Zero stands for no objection. It is independent of discard: 007A on an asset in use
        // gives message 0 and is still discarded.
        int message;
        bool discard;
    };
    const Book F = Book::FixedAssets, S = Book::SmallInventory;
    // Quantity limits depend on kind and book. With 1 held, 016 in the fixed assets takes -1 but
    // answers -2 with 2098 and a discard, while the small inventory lets -5 through; 012A lets -5
    // through in the fixed assets too.
    const Case cases[] = {
        {F, "000", inUse, 0, 2091, false},      {F, "000", notActive, 0, 0, false},
        {F, "007", none, 1, 0, false},          {F, "007", inUse, 1, 2092, false},
        {F, "007A", inUse, 1, 0, true},         {F, "007A", none, 1, 0, false},
        {F, "010", inUse, 1, 2091, false},      {F, "008", none, 1, 0, false},
        {F, "012", none, -1, 2095, false},      {F, "012", gone, 0, 2095, false},
        {F, "012", goneWithRest, -1, 0, false}, {F, "013", inUse, -1, 0, false},
        {F, "012A", notActive, -1, 2098, true}, {F, "012A", gone, -1, 2098, true},
        {F, "012A", inUse, -5, 0, false},       {F, "015", gone, 1, 2093, false},
        {F, "015", none, 1, 0, false},          {F, "016", inUse, -2, 2098, true},
        {F, "016", inUse, -1, 0, false},        {F, "017", none, 0, 2093, false},
        {F, "018", notActive, 0, 2097, false},  {F, "019", none, 0, 2097, false},
        {F, "021", none, 0, 2093, false},       {F, "021", inUse, 0, 0, false},
        {F, "001", none, 0, 0, false},          {F, "011", none, 0, 0, false},
        {S, "007", inUse, 1, 2092, false},      {S, "007A", inUse, 1, 0, true},
        {S, "015", inUse, 1, 2093, false},      {S, "015", empty, 1, 0, false},
        {S, "016", inUse, -5, 0, false},        {S, "016", notActive, -1, 2098, true},
        {S, "012A", gone, -1, 2098, true},      {S, "020", none, 0, 2095, false},
        {S, "021", none, 0, 2093, false},       {S, "000", inUse, 0, 0, false},
        {S, "012", none, 0, 0, false},          {S, "010", inUse, 1, 2091, false},
    };
    for (const Case& c : cases) {
        // Both value changes stay at their defaults, so the verdict turns on book, kind, state and
        // quantity; the value check has its own test below.
        const assets::Verdict v = CheckLine(c.book, QString::fromLatin1(c.kind), c.state, LineChange{c.kol, {}, {}});
        EXPECT_EQ(v.message, c.message) << c.kind << (c.book == F ? " OS" : " SI");
        EXPECT_EQ(v.discard, c.discard) << c.kind << (c.book == F ? " OS" : " SI");
    }
}

TEST(AssetChecks, DisposalDateOnlyWhenTheWholeAssetGoes)
{
    const AssetState s = held(3, 300, 30);
    // 3 held and 3 taken leaves nothing, which sets the disposal flag; further down, taking 2
    // leaves 1 and the flag stays off.
    EXPECT_TRUE(CheckLine(Book::FixedAssets, QStringLiteral("012"), s, {-3, m(-300), m(-30)}).disposal);
    EXPECT_TRUE(CheckLine(Book::FixedAssets, QStringLiteral("012A"), s, {-3, m(-300), m(-30)}).disposal);
    EXPECT_FALSE(CheckLine(Book::FixedAssets, QStringLiteral("012A"), s, {-2, m(-200), m(-20)}).disposal);
    // 016 empties the quantity just as well but sets no disposal flag, so a remainder of zero is
    // not enough without the right kind.
    EXPECT_FALSE(CheckLine(Book::FixedAssets, QStringLiteral("016"), s, {-3, m(-300), m(-30)}).disposal);
}

TEST(AssetChecks, NeverWrittenOffPastThePurchaseValue)
{
    const AssetState s = held(1, 1000, 950);
    // The limit itself is allowed: 950 + 50 = 1000 equals the purchase value. One hundredth more,
    // 1000.01, gives 2096.
    EXPECT_EQ(CheckLine(Book::FixedAssets, QStringLiteral("018"), s, {0, {}, m(50)}).message, 0);
    EXPECT_EQ(CheckLine(Book::FixedAssets, QStringLiteral("018"), s, {0, {}, m(50.01)}).message, 2096);
    // for a new asset too, and in the small inventory
    EXPECT_EQ(CheckLine(Book::FixedAssets, QStringLiteral("007"), {}, {1, m(100), m(100.5)}).message, 2096);
    // The state is empty and the line brings no purchase value, so a write-off of 1 already
    // exceeds 0.
    EXPECT_EQ(CheckLine(Book::SmallInventory, QStringLiteral("011"), {}, {0, {}, m(1)}).message, 2096);
}

// The factor k is the yearly rate times months over twelve: 10 % for 9 months is 0.10 x 9 / 12 =
// 0.075, and 12000 x 0.075 = 900. Months start after the month of activation, or after the last
// depreciation of the same year.
TEST(AssetValuation, DepreciationCountsWholeMonthsToTheDocumentsMonth)
{
    struct Case {
        const char* what;
        AssetState state;
        double rate;
        QDate doc;
        int months;
        double k;
        double otp;
        bool discard;
    };
    // March itself is not counted, so April to December gives 9 months.
    AssetState march = held(1, 12000, 0, QDate(2024, 3, 15));
    AssetState marchAfterJune = march;
    // An earlier depreciation in the same year moves the start: July to December is 6 months, k is
    // 0.05 and the amount 600.
    marchAfterJune.amortizacija = QDate(2024, 6, 30);
    AssetState lastYear = held(1, 12000, 0, QDate(2024, 3, 15));
    // This date lies outside the year passed to Depreciate, so counting falls back to the
    // activation and gives 9 months again, not 12.
    lastYear.amortizacija = QDate(2023, 12, 31);
    // A line is discarded for zero months or a zero rate, not for a zero amount: 0.2 x 0.025 =
    // 0.005 rounds to 0 and the line stays. The cap works on the amount alone: with 950 of 1000
    // written off, the computed 100 becomes 50 while k remains 0.1.
    const Case cases[] = {
        {"activated 15 March, 31 December, 10 %", march, 10, QDate(2024, 12, 31), 9, 0.075, 900, false},
        {"after a depreciation of 30 June", marchAfterJune, 10, QDate(2024, 12, 31), 6, 0.05, 600, false},
        {"last year's depreciation does not count", lastYear, 10, QDate(2024, 12, 31), 9, 0.075, 900, false},
        {"in use since an earlier year, 30 June, 20 %", held(1, 1000, 0), 20, QDate(2024, 6, 30), 6, 0.1, 100, false},
        {"dated in the month of activation", march, 10, QDate(2024, 3, 31), 0, 0, 0, true},
        {"no rate", held(1, 1000, 0), 0, QDate(2024, 6, 30), 6, 0, 0, true},
        {"never past the purchase value", held(1, 1000, 950), 10, QDate(2024, 12, 31), 12, 0.1, 50, false},
        // 1234.55 x 0.125 = 154.31875 and 1000.05 x 0.125 = 125.00625: to the hundredth
        {"rounded to the hundredth", held(1, 1234.55, 0), 12.5, QDate(2024, 12, 31), 12, 0.125, 154.32, false},
        {"a half goes to the even hundredth", held(1, 0.2, 0), 2.5, QDate(2024, 12, 31), 12, 0.025, 0, false},
    };
    for (const Case& c : cases) {
        const assets::Depreciation d = assets::Depreciate(c.state, c.rate, c.doc, 2024);
        EXPECT_EQ(d.months, c.months) << c.what;
        // The factor is a double and is compared with a tolerance of a few units in the last
        // place; the amounts are Currency and must match exactly.
        EXPECT_DOUBLE_EQ(d.k, c.k) << c.what;
        EXPECT_EQ(d.discard, c.discard) << c.what;
        // The amount of a discarded line is left unchecked, so these cases make no promise about
        // it.
        if (!c.discard) {
            EXPECT_EQ(d.otpVr, m(c.otp)) << c.what;
        }
    }
    // Two neighbouring halves tell the rounding apart: rounding up would give 0.51 here, and
    // cutting off would give 0.51 for the next one.
    EXPECT_EQ(assets::Depreciate(held(1, 10.1, 0), 5, QDate(2024, 12, 31), 2024).otpVr, m(0.50));   // 0.505 -> 0.50
    EXPECT_EQ(assets::Depreciate(held(1, 10.3, 0), 5, QDate(2024, 12, 31), 2024).otpVr, m(0.52));   // 0.515 -> 0.52
}

TEST(AssetValuation, ReductionTakesItsShareOfBothValues)
{
    Currency nab, otp;
    // The results come back through the two references and mean something only on true, hence
    // ASSERT. Taking 1 of 4 is a quarter: 400 gives -100 and 100 gives -25, negative like the
    // quantity change.
    ASSERT_TRUE(assets::ProportionalReduction(held(4, 400, 100), -1, nab, otp));
    EXPECT_EQ(nab, m(-100));
    EXPECT_EQ(otp, m(-25));
    // a third to four decimals, ties to even
    ASSERT_TRUE(assets::ProportionalReduction(held(3, 100, 10), -1, nab, otp));
    EXPECT_EQ(nab, m(-33.3333));
    EXPECT_EQ(otp, m(-3.3333));
    ASSERT_TRUE(assets::ProportionalReduction(held(8, 0.0001, 0.0003), -4, nab, otp));
    EXPECT_EQ(nab, m(0));          // -0.00005 -> even
    EXPECT_EQ(otp, m(-0.0002));    // -0.00015 -> even
    // With no quantity held there is nothing to take a share of, so the function returns false
    // instead of dividing by zero.
    EXPECT_FALSE(assets::ProportionalReduction(held(0, 400, 100), -1, nab, otp));
    EXPECT_FALSE(assets::ProportionalReduction(AssetState{}, -1, nab, otp));
}

TEST(AssetValuation, LineDefaultsByBookAndKind)
{
    // The defaults depend on the pair of book and kind, so the lambda takes both: 008 starts with
    // quantity 1 in the fixed assets and 0 in the small inventory.
    const auto d = [](Book b, const char* k) { return assets::DefaultsFor(b, QString::fromLatin1(k)); };
    EXPECT_EQ(d(Book::FixedAssets, "010").kolicina, 1);
    EXPECT_TRUE(d(Book::FixedAssets, "010").inUse);
    EXPECT_EQ(d(Book::FixedAssets, "011").kolicina, 0);
    EXPECT_FALSE(d(Book::FixedAssets, "011").inUse);
    EXPECT_EQ(d(Book::FixedAssets, "008").kolicina, 1);
    EXPECT_TRUE(d(Book::FixedAssets, "000").inUse);
    EXPECT_EQ(d(Book::SmallInventory, "008").kolicina, 0);
    EXPECT_FALSE(d(Book::SmallInventory, "008").inUse);
    // Quantity and the in-use flag are set separately: 015 in the small inventory proposes one
    // piece that is not yet in use.
    EXPECT_EQ(d(Book::SmallInventory, "015").kolicina, 1);
    EXPECT_FALSE(d(Book::SmallInventory, "015").inUse);
}
