// The account report of the general ledger over the fixture year: the marked
// accounts and every account below them, the opening balances, the turnover
// of a period whose end day is left out, and the balance.
#include "Fixture.h"

#include "ledger/IzvFinF.h"
#include "platform/core/Locale.h"

using namespace ledger;
using ledgertest::allLines;

namespace {

QStringList rowTexts(const QList<LevelRow>& rows)
{
    QStringList out;
    for (const LevelRow& r : rows)
        out << QStringLiteral("%1 %2 | %3 %4 %5 %6").arg(r.konto).arg(r.level)
                   .arg(core::formatMoney(r.dugPoc), core::formatMoney(r.potrPoc), core::formatMoney(r.dug),
                        core::formatMoney(r.potrazivanje)) +
                   (r.bold ? QStringLiteral(" bold") : QString());
    return out;
}

} // namespace

using ledgertest::Year;

TEST_F(Year, AccountReportListsTheMarkedAccountsWithEveryAccountBelowThem)
{
    // "24" and its own sub-account "241111" marked: each chart account once.
    const QList<LevelRow> rows =
        AccountReport(*godina, {QStringLiteral("24"), QStringLiteral("241111"), QStringLiteral("4")},
                      QDate(2024, 3, 15), QDate(2024, 6, 30));
    // Opening balances whatever their date; the turnover from 15.03. up to 29.06.:
    // the vouchers of 30.06. are left out. 4111111 has no line in the period: no row.
    EXPECT_EQ(rowTexts(rows), (QStringList{
                                  QStringLiteral("240000 2 | 500,25 1.500,25 0,00 200,10"),
                                  QStringLiteral("241000 3 | 500,25 1.500,25 0,00 200,10"),
                                  QStringLiteral("241111 6 | 500,25 0,00 0,00 200,10"),
                                  QStringLiteral("241112 6 | 0,00 1.500,25 0,00 0,00"),
                                  QStringLiteral("400000 1 | 0,00 0,00 200,10 0,00"),
                                  QStringLiteral("410000 2 | 0,00 0,00 200,10 0,00"),
                                  QStringLiteral("411000 3 | 0,00 0,00 200,10 0,00"),
                                  QStringLiteral("411111 6 | 0,00 0,00 200,10 0,00"),
                              }));
    // One day later the vouchers of 30.06. count, the seven-character account too.
    const QList<LevelRow> later = AccountReport(*godina, {QStringLiteral("41")}, QDate(2024, 3, 15), QDate(2024, 7, 1));
    EXPECT_EQ(rowTexts(later), (QStringList{
                                   QStringLiteral("410000 2 | 0,00 0,00 250,15 0,00"),
                                   QStringLiteral("411000 3 | 0,00 0,00 250,15 0,00"),
                                   QStringLiteral("411111 6 | 0,00 0,00 250,15 0,00"),
                                   QStringLiteral("4111111 7 | 0,00 0,00 50,05 0,00"),
                               }));
    // An account outside the chart and a code that marks nothing give no rows.
    EXPECT_TRUE(AccountReport(*godina, {QStringLiteral("599999"), QStringLiteral("8")}, QDate(2024, 1, 1),
                              QDate(2025, 1, 1)).isEmpty());
    EXPECT_TRUE(AccountReport(*godina, {}, QDate(2024, 1, 1), QDate(2025, 1, 1)).isEmpty());
    // A code is a value, never a pattern.
    EXPECT_TRUE(AccountReport(*godina, {QStringLiteral("%"), QStringLiteral("2_")}, QDate(2024, 1, 1),
                              QDate(2025, 1, 1)).isEmpty());
}

TEST_F(Year, AccountReportPrintsOneSignedBalanceAndNoTotal)
{
    TrialBalanceOptions o;
    o.title = QStringLiteral("Genericki izvestaj");
    o.period = QStringLiteral("od: 15.03.2024 do: 30.06.2024");
    o.periodIsRange = true;
    o.balanceCaption = false;
    o.summary = false;
    LedgerReport r = BrutBilDrelkSumReport(
        AccountReport(*godina, {QStringLiteral("241")}, QDate(2024, 3, 15), QDate(2024, 6, 30)), FirmBlock{}, o);
    const QStringList lines = allLines(r.layOut());
    EXPECT_TRUE(lines.contains(QStringLiteral("od: 15.03.2024 do: 30.06.2024")));
    // opening D | P, turnover D | P, total D | P, balance
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "241000  Obaveze prema dobavljacima | 500,25 | 1.500,25 | 0,00 | 200,10 | 500,25 | 1.700,35 | -1.200,10")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("241111  Dobavljaci u zemlji | 500,25 | 0,00 | 0,00 | 200,10 | 500,25 | 200,10 | 300,15")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "241112  Dobavljaci u inostranstvu | 0,00 | 1.500,25 | 0,00 | 0,00 | 0,00 | 1.500,25 | -1.500,25")));
    const QString text = lines.join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("Ukupno:")));
    EXPECT_FALSE(text.contains(QStringLiteral("Duguje - Potražuje:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Saldo:")));
}
