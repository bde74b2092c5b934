// Open items: lines of one linked document, account and analytic, open while
// their debit and credit differ; the open-items window searches them.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QToolButton>
#include "ledger/windows/StavkeF.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/ledger/LedgerTest.h"

namespace {

using C = core::Currency;

// The tests write journal lines straight into finstavke and read the open items back through the
// data set OtvoreneStavke, the same one the window searches. Lines added after that set was opened
// show up once it is refreshed or searched again.
class OpenItems : public LedgerTest {
protected:
    // Adds one journal line; a null vez is stored as NULL, which means no linked document. Every
    // line has RecGla 1, so lines are grouped into items by document, account and analytic and not
    // by voucher.
    void add(const char* vez, const char* konto, const char* kind, const char* proj, double dug, double pot)
    {
        godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"VezniDokument\", \"Sifra konta\", "
                                     "\"SifVrstaAnalitike\", \"SifProj\", \"Dug\", \"Potrazivanje\") "
                                     "VALUES (1, :v, :k, :vr, :p, :d, :o)"),
                      {{QStringLiteral("v"), vez ? QVariant(QString::fromUtf8(vez)) : QVariant()},
                       {QStringLiteral("k"), QString::fromLatin1(konto)},
                       {QStringLiteral("vr"), QString::fromLatin1(kind)},
                       {QStringLiteral("p"), QString::fromLatin1(proj)},
                       {QStringLiteral("d"), dug},
                       {QStringLiteral("o"), pot}});
    }
    // Gives each item as "document/account/analytic difference". The walk leaves the cursor at the
    // end, so a caller that wants a field afterwards has to call first() again.
    QStringList rows()
    {
        db::Dataset& q = *dm->OtvoreneStavke;
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q[QStringLiteral("veznidokument")].asString() + QLatin1Char('/') + q[QStringLiteral("Sifra konta")].asString() +
                       QLatin1Char('/') + q[QStringLiteral("sifProj")].asString() + QLatin1Char(' ') +
                       q[QStringLiteral("razlika")].asString();
        return out;
    }
};

} // namespace

TEST_F(OpenItems, ItemsAreOpenWhileDebitAndCreditDiffer)
{
    add("R-1", "204111", "006X3", "F1", 100, 0);
    add("R-1", "204111", "006X3", "F1", 0, 100);     // closed
    add("R-2", "204111", "006X3", "F1", 100, 0);
    add("R-2", "204111", "006X3", "F1", 0, 40);      // open: -60
    add("R-2", "204112", "006X3", "F1", 5, 0);       // other account: its own item
    add("R-2", "204111", "006X3", "F2", 0, 7);       // other analytic: its own item
    add(nullptr, "204111", "006X3", "F1", 9, 0);     // no linked document: never an item
    add("r'3", "204111", "006X3", "F1", 0.1, 0);
    // Added as binary doubles, 0.1 + 0.2 differs from 0.3 in the last digits, and the item would
    // stay open for good.
    add("r'3", "204111", "006X3", "F1", 0.2, 0.3);   // 0.1 + 0.2 = 0.3 exactly: closed
    ASSERT_TRUE(podaci().OpenDataSet(*dm->OtvoreneStavke));
    dm->OtvoreneStavke->refresh();
    // The difference is credit minus debit: 40 - 100 = -60, 7 - 0 = 7 and 0 - 5 = -5. The list
    // also fixes the order, by document, then account, then analytic.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("R-2/204111/F1 -60"), QStringLiteral("R-2/204111/F2 7"),
                                   QStringLiteral("R-2/204112/F1 -5")}));
    db::Dataset& q = *dm->OtvoreneStavke;
    q.first();
    EXPECT_EQ(q[QStringLiteral("sumDug")].asCurrency(), C::fromUnits(100));
    EXPECT_EQ(q[QStringLiteral("sumPotr")].asCurrency(), C::fromUnits(40));
}

// Counts the records of the data set after each search. The table mixes upper and lower case, a
// quote inside the text and filters set one without the other.
TEST_F(OpenItems, TheWindowSearchesByLinkedDocumentKindAndAnalytic)
{
    add("Ab-1", "204111", "006X3", "F1", 10, 0);
    add("ab-2", "204111", "003X3", "Z1", 10, 0);
    add("x'y", "204111", "006X3", "F2", 10, 0);
    auto* w = new TStavkeF;
    w->show();
    const auto count = [this] { return dm->OtvoreneStavke->recordCount(); };
    EXPECT_EQ(count(), 3);
    struct Case { const char* s; const char* k; const char* a; int rows; };
    // "ab" finds Ab-1 and ab-2, and the kind 006X3 leaves the first of them. The text with "or
    // 1=1" is searched for as it stands and finds nothing. In the last case F2 is given without a
    // kind and has no effect, so all three lines stay.
    const Case cases[] = {{"ab", "", "", 2}, {"AB", "006X3", "", 1}, {"", "006X3", "", 2}, {"", "006X3", "F2", 1},
                          {"x'", "", "", 1}, {"x'y' or 1=1", "", "", 0}, {"", "", "F2", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        w->Edit3->setText(QString::fromUtf8(c.k));
        w->Edit5->setText(QString::fromUtf8(c.a));
        // QLineEdit reports no change when it is given the text it already holds, as with the
        // empty text in consecutive cases. Going through "#" makes sure the search runs once more,
        // with the kind and analytic set just before.
        w->Edit1->setText(QStringLiteral("#"));
        w->Edit1->setText(QString::fromUtf8(c.s));
        EXPECT_EQ(count(), c.rows);
    }
    w->SpeedButton1->click();
    EXPECT_EQ(count(), 3);
    w->close();
    ui::testing::processEvents();
}

TEST_F(OpenItems, TheAccountCaptionIsPaddedToSixDigitsUnderSestocifreno)
{
    addAccount(QStringLiteral("2041"), QStringLiteral("Kupci"), QStringLiteral("analiticki"));
    add("R-1", "2041", "006X3", "F1", 100, 0);
    ASSERT_TRUE(podaci().OpenDataSet(*dm->OtvoreneStavke));
    db::Dataset& q = *dm->OtvoreneStavke;
    // Zeros are added on the right, 2041 becoming 204100. The data set is refreshed after each
    // change of the option so that the caption is built under the new setting.
    for (const bool six : {false, true}) {
        podaci().SetOption(QStringLiteral("Sestocifreno"), six);
        q.refresh();
        q.first();
        EXPECT_EQ(q[QStringLiteral("KomNazKonto")].asString(), six ? QStringLiteral("204100 Kupci") : QStringLiteral("2041 Kupci"));
    }
}
