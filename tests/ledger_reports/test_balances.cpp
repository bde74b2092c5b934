// The balance queries against figures worked out by hand on the fixture year.
#include "Fixture.h"

#include "ledger/BalanceQueries.h"
#include "ledger/IzvFinF.h"

using namespace ledger;
using core::Currency;
using ledgertest::m;

namespace {

struct Expected {
    const char* konto;
    const char *dp, *pp, *d, *p;
};

void expectRows(const QList<BalanceRow>& rows, std::initializer_list<Expected> want)
{
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    int i = 0;
    for (const Expected& w : want) {
        const BalanceRow& r = rows[i++];
        EXPECT_EQ(r.konto, QString::fromLatin1(w.konto));
        EXPECT_EQ(r.dugPocetno, m(w.dp)) << w.konto;
        EXPECT_EQ(r.potrazivanjePocetno, m(w.pp)) << w.konto;
        EXPECT_EQ(r.dug, m(w.d)) << w.konto;
        EXPECT_EQ(r.potra, m(w.p)) << w.konto;
    }
}

} // namespace

using ledgertest::Year;

TEST_F(Year, TrialBalanceOnADayCountsEachLineOnItsChartAccountOfLengthN)
{
    BalanceParams p;
    p.to = QDate(2024, 6, 30);   // vouchers of that day count, voucher 5 does not
    // N = 6: the seven-character account counts on 411111; 599999 has no chart account.
    expectRows(BrutBilDrelk(*godina, p), {{"121111", "1000", "0", "0", "0"},
                                          {"241111", "500,25", "0", "300", "250,15"},
                                          {"241112", "0", "1500,25", "0", "0"},
                                          {"411111", "0", "0", "250,15", "0"},
                                          {"791111", "0", "0", "0", "300"}});
    p.length = 3;
    expectRows(BrutBilDrelk(*godina, p), {{"121", "1000", "0", "0", "0"},
                                          {"241", "500,25", "1500,25", "300", "250,15"},
                                          {"411", "0", "0", "250,15", "0"},
                                          {"791", "0", "0", "0", "300"}});
    // N = 7 or more: every line account, whatever its length, chart or not.
    p.length = 7;
    const auto all = BrutBilDrelk(*godina, p);
    expectRows(all, {{"121111", "1000", "0", "0", "0"},
                     {"241111", "500,25", "0", "300", "250,15"},
                     {"241112", "0", "1500,25", "0", "0"},
                     {"411111", "0", "0", "200,10", "0"},
                     {"4111111", "0", "0", "50,05", "0"},
                     {"599999", "0", "0", "10", "0"},
                     {"791111", "0", "0", "0", "300"}});
    EXPECT_EQ(all[5].naziv, QString());
    EXPECT_EQ(all[0].naziv, QStringLiteral("Materijal"));
    // The day before the vouchers of 30.06. leaves them out.
    p.length = 6;
    p.to = QDate(2024, 6, 29);
    expectRows(BrutBilDrelk(*godina, p), {{"121111", "1000", "0", "0", "0"},
                                          {"241111", "500,25", "0", "0", "200,10"},
                                          {"241112", "0", "1500,25", "0", "0"},
                                          {"411111", "0", "0", "200,10", "0"}});
}

TEST_F(Year, FinancingFiltersAndRangesAreBoundAndCombined)
{
    BalanceParams p;
    p.to = QDate(2024, 12, 31);
    p.filter.izvor = QStringLiteral("01");
    expectRows(BrutBilDrelk(*godina, p), {{"241111", "0", "0", "300", "200,10"},
                                          {"411111", "0", "0", "200,10", "0"},
                                          {"791111", "0", "0", "0", "300"}});
    // Typed text is a value, never SQL.
    p.filter.izvor = QStringLiteral("01' or '1'='1");
    EXPECT_TRUE(BrutBilDrelk(*godina, p).isEmpty());
    p.filter = {};
    // The period includes both days; a range given only in the second row is used alone.
    p.from = QDate(2024, 3, 15);
    p.to = QDate(2024, 6, 30);
    p.ranges[1] = {QStringLiteral("4"), QStringLiteral("4999")};
    expectRows(BrutBilDrelk(*godina, p), {{"411111", "0", "0", "250,15", "0"}});
    // The range compares the line's code as text: "4111111" lies between "4" and "4999".
    p.length = 7;
    expectRows(BrutBilDrelk(*godina, p), {{"411111", "0", "0", "200,10", "0"},
                                          {"4111111", "0", "0", "50,05", "0"}});
    // Two ranges: opening balances are those of opening vouchers within the period.
    p.ranges[0] = {QStringLiteral("1"), QStringLiteral("2")};
    p.from = QDate(2024, 1, 1);
    p.length = 6;
    expectRows(BrutBilDrelk(*godina, p), {{"121111", "1000", "0", "0", "0"},
                                          {"411111", "0", "0", "250,15", "0"}});
    p.from = QDate(2024, 1, 2);
    p.ranges[0] = {QStringLiteral("12"), QStringLiteral("242")};
    expectRows(BrutBilDrelk(*godina, p), {{"241111", "0", "0", "300", "250,15"},
                                          {"411111", "0", "0", "250,15", "0"}});
}

TEST_F(Year, PerAnalyticRowsAndCaptions)
{
    godina->exec(QStringLiteral("update finstavke set SifProj = 'P1', SifVrstaAnalitike = '001' "
                                "where \"Sifra konta\" = '241111' and RecGla in (2, 4)"));
    BalanceParams p;
    p.perAnalytic = true;
    p.from = QDate(2024, 1, 1);
    p.to = QDate(2024, 6, 30);
    p.ranges[0] = {QStringLiteral("241111"), QStringLiteral("241111")};
    const auto rows = BrutBilDrelk(*godina, p);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].sifProj, QString());
    EXPECT_EQ(rows[0].dugPocetno, m("500,25"));
    EXPECT_EQ(rows[0].potra, m("50,05"));
    EXPECT_EQ(rows[1].sifProj, QStringLiteral("P1"));
    EXPECT_EQ(rows[1].dug, m("300"));
    EXPECT_EQ(rows[1].potra, m("200,10"));
    EXPECT_EQ(BrutBilAnDrelkKomNaz1(rows[1], false, QStringLiteral("P1 Projekat")),
              QStringLiteral("241111 P1 Dobavljaci u zemlji - P1 Projekat"));
    // Not found: the account, eight blanks and the first 17 characters of the name.
    EXPECT_EQ(BrutBilAnDrelkKomNaz1(rows[1], false, QString()), QStringLiteral("241111        Dobavljaci u zeml"));
}

TEST(BalanceCaptions, SixDigitCodesAndLengths)
{
    BalanceRow r;
    r.konto = QStringLiteral("4111");
    r.naziv = QStringLiteral("Plate");
    EXPECT_EQ(BrutBilDrelkKomNaz1(r, true), QStringLiteral("411100 Plate"));
    EXPECT_EQ(BrutBilDrelkKomNaz1(r, false), QStringLiteral("4111 Plate"));
    r.konto = QStringLiteral("4111111");
    EXPECT_EQ(BrutBilDrelkKomNaz1(r, true), QStringLiteral("4111111 Plate"));
    r.naziv = QString(60, u'x');
    EXPECT_EQ(BrutBilDrelkKomNaz1(r, false).size(), 30);
    EXPECT_EQ(BrutBilAnDrelkKomNaz1(r, false, QString(80, u'y')).size(), 60);
    r.konto.clear();
    EXPECT_EQ(BrutBilDrelkKomNaz1(r, true), QString());
}

TEST(AccountRanges, BothEndsOrNeitherAndDigitsOnly)
{
    struct Case {
        std::array<AccountRange, 3> ranges;
        const char* message;   // nullptr: accepted
        int edit;
    };
    const Case cases[] = {
        {{}, nullptr, 0},
        {{AccountRange{"4", "4999"}, {}, {}}, nullptr, 0},
        {{AccountRange{}, {"1", "2"}, {}}, nullptr, 0},
        {{AccountRange{"4", ""}, {}, {}}, "Morate uneti konto od - do", 0},
        {{AccountRange{}, {}, {"", "9"}}, "Morate uneti konto od - do", 2},
        {{AccountRange{"4a", "5"}, {}, {}}, "Unos konta nije pravilan", 0},
        {{AccountRange{"4", "5"}, {"1", "2 "}, {}}, "Unos konta nije pravilan", 4},
        {{AccountRange{"4", "5"}, {}, {"1'", "2"}}, "Unos konta nije pravilan", 2},
    };
    for (const Case& c : cases) {
        const auto err = CheckAccountRanges(c.ranges);
        if (!c.message) {
            EXPECT_FALSE(err.has_value());
            continue;
        }
        ASSERT_TRUE(err.has_value()) << c.message;
        EXPECT_EQ(err->message, QString::fromUtf8(c.message));
        EXPECT_EQ(err->edit, c.edit);
    }
}

TEST_F(Year, SeventhLevelGroupsByTheSeventhDigitWithPrefixes)
{
    const auto groups = SeventhLevel(*godina, QDate(2024, 6, 30), 5);
    ASSERT_EQ(groups.size(), 10);
    EXPECT_EQ(groups[0].digit, QStringLiteral("1"));
    EXPECT_EQ(groups[9].digit, QStringLiteral("0"));
    // Group 1: the master sums and the rows up to the day.
    EXPECT_TRUE(groups[0].hasLines);
    EXPECT_EQ(groups[0].dug, m("50,05"));
    ASSERT_EQ(groups[0].rows.size(), 3);
    EXPECT_EQ(groups[0].rows[0].sifraKonta, QStringLiteral("41111"));
    EXPECT_EQ(groups[0].rows[0].komNaz, QString());
    EXPECT_EQ(groups[0].rows[0].dug, m("50,05"));
    EXPECT_EQ(groups[0].rows[1].sifraKonta, QStringLiteral("411111"));
    // Captions are the chart's: indented by level, summary accounts in upper case.
    EXPECT_EQ(groups[0].rows[1].komNaz, QStringLiteral("          411111 Plate po osnovu cene rada"));
    EXPECT_EQ(groups[0].rows[1].dug, m("50,05"));   // the group's lines only, not 411111's own
    EXPECT_EQ(groups[0].rows[2].sifraKonta, QStringLiteral("4111111"));
    // Group 2: its only account has lines after the day only: the master and the shared
    // prefixes are listed with the group's sums up to the day (none), the account is not.
    EXPECT_TRUE(groups[1].hasLines);
    EXPECT_EQ(groups[1].dug, Currency());
    ASSERT_EQ(groups[1].rows.size(), 2);
    EXPECT_EQ(groups[1].rows[1].sifraKonta, QStringLiteral("411111"));
    EXPECT_EQ(groups[1].rows[1].dug, Currency());
    // A group without seven-character accounts: empty sums and no rows.
    EXPECT_FALSE(groups[2].hasLines);
    EXPECT_TRUE(groups[2].rows.isEmpty());
    const auto fromThree = SeventhLevel(*godina, QDate(2024, 6, 30), 3, true);
    ASSERT_FALSE(fromThree[0].rows.isEmpty());
    EXPECT_EQ(fromThree[0].rows[0].komNaz, QStringLiteral("    411000 PLATE"));   // padded under "Sestocifreno"
    // A length outside 1..6 adds no prefixes.
    EXPECT_EQ(SeventhLevel(*godina, QDate(2024, 6, 30), 7)[0].rows.size(), 1);
}

TEST_F(Year, AllLevelsSumsEveryLevelAndLeavesOutZeroRows)
{
    const auto rows = AllLevels(*godina, QDate(2024, 6, 30), 6);
    QStringList codes;
    for (const auto& r : rows)
        codes << r.konto + u'/' + QString::number(r.level) + (r.bold ? u'B' : u'-');
    EXPECT_EQ(codes, (QStringList{"100000/1B", "120000/2B", "121000/3B", "121111/6-", "200000/1B", "240000/2B",
                                  "241000/3B", "241111/6-", "241112/6-", "400000/1B", "410000/2B", "411000/3B",
                                  "411111/6-", "700000/1B", "790000/2B", "791000/3B", "791111/6-"}));
    const LevelRow& two = rows[4];
    EXPECT_EQ(two.dugPoc, m("500,25"));
    EXPECT_EQ(two.potrPoc, m("1500,25"));
    EXPECT_EQ(two.dug, m("300"));
    EXPECT_EQ(two.potrazivanje, m("250,15"));
    EXPECT_EQ(rows[9].dug, m("250,15"));   // class 4 holds the seven-character account
    // Level 2 only: the rows of codes of one and two characters.
    EXPECT_EQ(AllLevels(*godina, QDate(2024, 6, 30), 2).size(), 8);
    // The scratch rows are private to the connection: a second connection sees none.
    db::Session other(QStringLiteral("Druga"));
    db::Database second(QStringLiteral("Godina"), db::DatabaseKind::Godina, &other);
    second.setFolder(dir.path());
    ASSERT_TRUE(second.connect());
    EXPECT_EQ(AllLevels(second, QDate(2024, 6, 30), 6).size(), rows.size());
    EXPECT_EQ(AllLevels(*godina, QDate(2024, 6, 30), 6).size(), rows.size());
}

TEST_F(Year, CardRunsTheBalanceInDateOrderOverTheWholePeriod)
{
    const auto lines = KarGlKnji(*godina, QStringLiteral("241111"), QDate(2024, 1, 1), QDate(2024, 6, 30));
    ASSERT_EQ(lines.size(), 4);
    const char* saldo[] = {"500,25", "300,15", "250,10", "550,10"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].saldo, m(saldo[i])) << i;
    EXPECT_EQ(lines[0].datum, QDate(2024, 1, 1));
    EXPECT_EQ(lines[3].brojKnjizenja, 4);
    // The end day is included, the zero line is not a card line.
    EXPECT_EQ(KarGlKnji(*godina, QStringLiteral("411111"), QDate(2024, 3, 15), QDate(2024, 3, 15)).size(), 1);
    // Chart accounts with a line anywhere in the year, within the ranges: the
    // list has no period condition.
    EXPECT_EQ(CardAccounts(*godina, {}), (QStringList{"121111", "241111", "241112", "411111", "4111111", "791111"}));
    EXPECT_EQ(CardAccounts(*godina, {AccountRange{}, {"2", "3"}, {}}), (QStringList{"241111", "241112"}));
    // An account whose lines all lie before the period still gets its card, without lines.
    const QList<Card> cards =
        RangeCards(*godina, QDate(2024, 7, 1), QDate(2024, 12, 31), {AccountRange{}, {"2", "3"}, {}});
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].konto, QStringLiteral("241111"));
    EXPECT_TRUE(cards[0].lines.isEmpty());
    EXPECT_FALSE(cards[1].lines.isEmpty());
}

TEST(CardDescription, ByKindOfLine)
{
    EXPECT_EQ(CardDescription("Finansijska", "P1", "Partner", "A1", "Proj", "Opis"), QStringLiteral("Opis"));
    EXPECT_EQ(CardDescription(QStringLiteral("Knjiženje kupaca"), "P1", "Partner", "A1", "Proj", "Opis"),
              QStringLiteral("K | P1 Partner | Opis"));
    EXPECT_EQ(CardDescription("Ostale analitike", "P1", "Partner", "A1", "Proj", "Opis"),
              QStringLiteral("A | A1 Proj | Opis"));
    EXPECT_EQ(CardDescription(QStringLiteral("Knjiženje dobavljača"), "P1", "Partner", "A1", "Proj", "Opis"),
              QStringLiteral("D | P1 Partner | Opis"));
}
