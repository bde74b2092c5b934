// The revaluation coefficients' mode of the constants window, from the
// fixed-asset menu: the active year's row made by the first value typed, kept
// by "Prihvati" and read by the revaluation run; another year's row is not
// shown.
#include <gtest/gtest.h>
#include <QLineEdit>
#include "assets/Runs.h"
#include "payroll/windows/KonstanteF.h"
#include "tests/assets/AssetsProgramTest.h"

using payroll::TKonstanteF;

class RevaluationRatesWindow : public AssetsProgramTest {
protected:
    TKonstanteF* openRates()
    {
        auto* w = open<TKonstanteF>("Stoperevalorizacije1");
        EXPECT_TRUE(w && w->parentWidget()->windowTitle() == QStringLiteral("Stope revalorizacija za osnovna sredstva"));
        return w;
    }
    static QString edit(int set, int month) { return QStringLiteral("DBEditRev%1_%2").arg(set).arg(month); }
    // Set s, month m: s + m/1000 (sets 1 to 3).
    static QString value(int s, int m) { return QStringLiteral("0,%1").arg(s * 100 + m, 3, 10, QLatin1Char('0')); }
};

TEST_F(RevaluationRatesWindow, TheYearsRowIsTypedKeptAndReadByTheRevaluation)
{
    // last year's row: not this year's coefficients
    p().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Godina\", \"Pon\") VALUES "
                                   "('Konstante', 'rev', :g, 0.5)"), {{QStringLiteral("g"), kYear - 1}});
    EXPECT_TRUE(assets::ReadRevaluationCoefficients(p(), kYear).missing);
    TKonstanteF* w = openRates();
    ASSERT_NE(w, nullptr);
    auto* first = w->findChild<QLineEdit*>(edit(3, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->text().isEmpty());
    for (int s = 1; s <= 3; ++s)
        for (int m = 1; m <= 12; ++m)
            ASSERT_TRUE(ui::testing::type(w, edit(s, m), value(s, m))) << s << " " << m;
    // not closed while typed
    w->close();
    EXPECT_EQ(main->ActiveChild(), w);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn7")));
    const assets::RevaluationCoefficients k = assets::ReadRevaluationCoefficients(p(), kYear);
    ASSERT_FALSE(k.missing);
    EXPECT_DOUBLE_EQ(k.monthly[0], 0.101);
    EXPECT_DOUBLE_EQ(k.K2(6), 0.206);   // to the end of the month
    EXPECT_DOUBLE_EQ(k.K1(12), 0.312);  // to the end of the period
    EXPECT_EQ(p().Firma->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Konstante\" = 'rev'")).toInt(), 2);
    w->close();
    ui::testing::processEvents();

    // opened again: the year's values
    w = openRates();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLineEdit*>(edit(2, 6))->text(), QStringLiteral("0,206"));
}
