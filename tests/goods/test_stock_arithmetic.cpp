// The stock engine's arithmetic on hand figures.
#include <gtest/gtest.h>
#include "commerce/StockArithmetic.h"

using namespace commerce::stock;

namespace {

const QDate kDay(2024, 3, 10);

Card card(double k, double a, double actual = -1)
{
    Card c;
    c.exists = true;
    c.quantity = k;
    c.averagePurchase = a;
    c.averageSelling = a;
    c.actualSelling = actual < 0 ? a : actual;
    c.plannedSelling = a;
    return c;
}

Movement row(qint64 record, qint64 line, bool receipt, double q, double oldPrice = 0, double newPrice = 0)
{
    Movement m;
    m.record = record;
    m.line = line;
    m.receipt = receipt;
    m.quantity = q;
    m.oldPrice = oldPrice;
    m.newPrice = newPrice;
    return m;
}

} // namespace

TEST(StockArithmetic, Round2GoesToTheEvenCentOnTheDecimalValue)
{
    EXPECT_DOUBLE_EQ(Round2(1.0 / 3), 0.33);
    EXPECT_DOUBLE_EQ(Round2(2.0 / 3), 0.67);
    EXPECT_DOUBLE_EQ(Round2(0.125), 0.12);
    EXPECT_DOUBLE_EQ(Round2(0.135), 0.14);
    EXPECT_DOUBLE_EQ(Round2(-0.125), -0.12);
}

TEST(StockArithmetic, ReceiptsAndIssuesKeepTheWeightedAverage)
{
    // The first receipt makes the card and a row with nothing before it.
    Card c;
    Movement m = PostInput(c, 1, kDay, 7, {10, 80.004, 95});
    EXPECT_TRUE(c.exists);
    EXPECT_DOUBLE_EQ(c.quantity, 10);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 80.0);
    EXPECT_DOUBLE_EQ(c.actualSelling, 80.0);
    EXPECT_DOUBLE_EQ(c.plannedSelling, 80.0);
    EXPECT_TRUE(m.receipt);
    EXPECT_EQ(m.quantity, 0);
    EXPECT_EQ(m.oldPrice, 0);
    EXPECT_DOUBLE_EQ(m.newPrice, 95);
    EXPECT_EQ(m.booking, 7);
    EXPECT_EQ(m.line, 1);
    // 10 at 100 onto 10 at 80: 20 at 90; the row keeps the stock before it.
    m = PostInput(c, 2, kDay, 8, {10, 100, 100});
    EXPECT_DOUBLE_EQ(c.quantity, 20);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 90);
    EXPECT_DOUBLE_EQ(m.quantity, 10);
    EXPECT_DOUBLE_EQ(m.oldPrice, 80);
    // An issue of 5 at 90 leaves 15 at 90.
    m = PostOutput(c, 3, kDay, 9, {5, 90, 120});
    EXPECT_DOUBLE_EQ(c.quantity, 15);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 90);
    EXPECT_FALSE(m.receipt);
    EXPECT_DOUBLE_EQ(m.quantity, 5);
    EXPECT_DOUBLE_EQ(m.oldPrice, 90);
    EXPECT_DOUBLE_EQ(m.newPrice, 120);
    // An issue of all of it empties the card; the next receipt starts afresh.
    PostOutput(c, 4, kDay, 10, {15, 90, 90});
    EXPECT_EQ(c.quantity, 0);
    EXPECT_EQ(c.averagePurchase, 0);
    EXPECT_EQ(c.actualSelling, 0);
    PostInput(c, 5, kDay, 11, {3, 1, 1});
    EXPECT_DOUBLE_EQ(c.quantity, 3);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 1);
    // 1 + 1 + 0 over 3 is stored as 0.67.
    Card t = card(2, 1);
    PostInput(t, 6, kDay, 12, {1, 0, 0});
    EXPECT_DOUBLE_EQ(t.averagePurchase, 0.67);
    // An issue from no card makes an empty one and never goes below zero.
    Card none;
    PostOutput(none, 7, kDay, 13, {4, 10, 10});
    EXPECT_TRUE(none.exists);
    EXPECT_EQ(none.quantity, 0);
}

TEST(StockArithmetic, RepostingAnIssueMovesItsRowTheLaterReceiptsAndTheCard)
{
    Card c = card(15, 90);
    Log log = {row(1, 10, true, 0, 0, 80), row(2, 11, false, 5, 80, 120), row(3, 12, true, 15, 80, 100),
               row(4, 13, false, 2, 100, 100)};
    RepostOutput(c, log, 11, {5, 90, 120}, {7, 90, 130});
    EXPECT_DOUBLE_EQ(log[1].quantity, 7);
    EXPECT_DOUBLE_EQ(log[1].newPrice, 130);
    EXPECT_DOUBLE_EQ(log[2].quantity, 13) << "the later receipt saw 2 less before it";
    EXPECT_DOUBLE_EQ(log[3].quantity, 2) << "a later issue keeps its quantity";
    EXPECT_FALSE(log[0].changed);
    EXPECT_DOUBLE_EQ(c.quantity, 13);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 90);
    // Raising an issue past the stock empties the card.
    RepostOutput(c, log, 11, {7, 90, 130}, {30, 90, 130});
    EXPECT_EQ(c.quantity, 0);
    EXPECT_EQ(c.averagePurchase, 0);
    // No card: one is made with what the edit gave back.
    Card none;
    RepostOutput(none, log, 99, {5, 10, 10}, {3, 12.345, 10});
    EXPECT_DOUBLE_EQ(none.quantity, 2);
    EXPECT_DOUBLE_EQ(none.averagePurchase, 12.34) << "12.345 is a tie: the even cent";
}

TEST(StockArithmetic, RepostingAReceiptTakesTheActualPriceFromTheLatestReceipt)
{
    Card c = card(18, 85, 85);
    Log log = {row(1, 10, true, 0, 0, 80), row(2, 11, false, 2, 80, 80), row(3, 12, true, 8, 80, 100),
               row(4, 13, false, 3, 100, 100), row(5, 14, false, 1, 100, 100)};
    // The first receipt's selling price changes: the issues after it up to the next receipt follow.
    RepostInput(c, log, 10, {10, 80, 80}, {12, 80, 82});
    EXPECT_DOUBLE_EQ(log[0].newPrice, 82);
    EXPECT_DOUBLE_EQ(log[1].oldPrice, 82);
    EXPECT_DOUBLE_EQ(log[3].oldPrice, 100) << "past the next receipt nothing follows";
    EXPECT_DOUBLE_EQ(log[2].quantity, 10) << "later receipts saw 2 more";
    EXPECT_DOUBLE_EQ(c.quantity, 20);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 84.5);   // (18*85 + 12*80 - 10*80) / 20
    EXPECT_DOUBLE_EQ(c.plannedSelling, 84.5);
    EXPECT_DOUBLE_EQ(c.actualSelling, 100) << "the latest movement is an issue: the latest receipt's price";
}

TEST(StockArithmetic, ReversingLinesGivesBackTheirEffect)
{
    // Deleting an issue: later receipts saw more before them; the card takes the goods back.
    Card c = card(10, 90);
    Log log = {row(1, 10, true, 0, 0, 90), row(2, 11, false, 5, 90, 90), row(3, 12, true, 5, 90, 90)};
    bool asked = false;
    ReverseOutput(c, log, 11, 5, 96, [&] { asked = true; return 0.0; });
    EXPECT_TRUE(log[1].removed);
    EXPECT_DOUBLE_EQ(log[2].quantity, 10);
    EXPECT_DOUBLE_EQ(c.quantity, 15);
    EXPECT_DOUBLE_EQ(c.averagePurchase, 92);
    EXPECT_FALSE(asked);
    // From an emptied card the average comes from the remaining documents.
    Card emptied = card(0, 0);
    ReverseOutput(emptied, log, 99, 4, 50, [] { return 61.237; });
    EXPECT_DOUBLE_EQ(emptied.quantity, 4);
    EXPECT_DOUBLE_EQ(emptied.averagePurchase, 61.24);
    EXPECT_DOUBLE_EQ(emptied.actualSelling, 61.24);

    // Deleting a receipt: the issues after it get back the price before it.
    Card r = card(12, 90, 100);
    Log in = {row(1, 10, true, 0, 0, 80), row(2, 11, true, 10, 80, 100), row(3, 12, false, 3, 100, 100),
              row(4, 13, true, 7, 100, 100)};
    ReverseInput(r, in, 11, 5, 100);
    EXPECT_TRUE(in[1].removed);
    EXPECT_DOUBLE_EQ(in[2].oldPrice, 80);
    EXPECT_DOUBLE_EQ(in[3].quantity, 2);
    EXPECT_DOUBLE_EQ(r.quantity, 7);
    EXPECT_DOUBLE_EQ(r.averagePurchase, 82.86);   // (1080 - 500) / 7
    // A receipt larger than the stock leaves a negative quantity and no prices.
    Card small = card(3, 10);
    ReverseInput(small, in, 99, 5, 10);
    EXPECT_DOUBLE_EQ(small.quantity, -2);
    EXPECT_EQ(small.averagePurchase, 0);
    EXPECT_EQ(small.plannedSelling, 0);
    // No card: nothing to change.
    Card none;
    ReverseInput(none, in, 99, 5, 10);
    EXPECT_FALSE(none.exists);
}

TEST(StockArithmetic, AvailabilityCountsTheDocumentAndEveryLaterBalance)
{
    struct Case {
        const char* what;
        double received, issued;
        std::vector<DocumentQuantity> from;
        qint64 booking;
        bool reversalOnly;
        double quantity;
        bool available;
        double balance;
    } cases[] = {
        {"enough before the date", 10, 4, {{5, false, false, 0}}, 5, false, 6, true, 0},
        {"one unit short", 10, 4, {{5, false, false, 0}}, 5, false, 7, false, -1},
        {"a later issue would go below zero", 10, 0, {{5, false, false, 0}, {6, false, false, 8}}, 5, false, 5, false,
         -3},
        {"a later receipt does not help an earlier shortfall", 2, 0, {{5, false, false, 0}, {6, false, true, 10}}, 5,
         false, 3, false, -1},
        {"a document entered before it counts before the check", 10, 0, {{4, false, false, 6}, {5, false, false, 0}},
         5, false, 5, false, -1},
        {"the document's own stored lines count as issued", 10, 0, {{5, false, false, 4}}, 5, false, 6, true, 0},
        {"a reversal is found by its mark", 0, 0, {{5, false, true, 10}, {5, true, true, -10}, {6, false, false, 0}}, 5,
         true, -10, true, 0},
    };
    for (const Case& c : cases) {
        const Availability a = CheckAvailable(c.received, c.issued, c.from, c.booking, c.reversalOnly, c.quantity);
        EXPECT_EQ(a.available, c.available) << c.what;
        if (!c.available) {
            EXPECT_DOUBLE_EQ(a.balance, c.balance) << c.what;
        }
    }
}
