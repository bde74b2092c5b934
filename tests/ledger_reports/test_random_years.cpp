// Random years through the trial balance, the range cards and the all-cards
// report, each compared with sums worked out here from the generated lines:
// which accounts appear (a line of 0 debit and 0 credit makes none) and what
// they hold.
#include <map>
#include <random>
#include "Fixture.h"
#include "ledger/BalanceQueries.h"
#include "ledger/IzvFinF.h"
#include "ledger/KartKum.h"

using namespace ledger;
using core::Currency;

namespace {

// One posted line as generated, the model from which the expected sums are worked out. It carries
// its header's date and opening flag, so the test can filter lines without reading the database
// back. Amounts are whole paras, which keeps the expected sums exact.
struct GenLine {
    int header;
    QDate date;
    bool opening;
    QString konto;
    qint64 dug, pot;   // paras
};

// The test parameter seeds the generator. SetUp writes each generated line both to a fresh
// database and to `lines`, and the test body compares the reports with the latter.
class RandomYears : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        ui::testing::ensureApplication();
        RegisterLedgerTables();
        ASSERT_TRUE(dir.isValid());
        godina = std::make_unique<db::Database>(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        godina->setFolder(dir.path());
        ASSERT_TRUE(godina->connect(db::OpenMode::Create));
        std::mt19937 rng(GetParam());
        // Both bounds are inclusive, hence the size minus one when an account is picked from the
        // chart.
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < 25; ++i) {
            // Codes have six digits, e.g. 2 and 10017 give "210017", so text order equals numeric
            // order. A repeated draw is skipped, so the chart may hold fewer than 25 accounts.
            const QString k = QString::number(pick(1, 9)) + QString::number(pick(10000, 10040));
            if (!chart.contains(k))
                chart << k;
        }
        godina->exec(QStringLiteral("BEGIN"));
        for (const QString& k : chart)
            godina->exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\") values (:k, :n, 'analiticki')"),
                         {{"k", k}, {"n", QStringLiteral("Konto ") + k}});
        for (int h = 1; h <= 60; ++h) {
            const bool opening = h <= 3;
            // 2024 is a leap year: adding 365 days gives 31 December, so no date leaves the year.
            // An ordinary entry may also fall on 1 January, so the flag, not the date, marks an
            // opening.
            const QDate d = opening ? QDate(2024, 1, 1) : QDate(2024, 1, 1).addDays(pick(0, 365));
            godina->exec(QStringLiteral("insert into finglava (Record, Datum, \"Broj knjizenja\", Broj, "
                                        "\"Sifra dokumenta\", Godina, Pocetno_stanje) values (:r, :d, :r, :r, 'NAL', 2024, :p)"),
                         {{"r", h}, {"d", d}, {"p", opening ? 1 : 0}});
            for (int n = pick(1, 6); n > 0; --n) {
                // Out of ten: four debit only, four credit only, one with equal debit and credit
                // (turnover but no balance), one with zeros.
                const int kind = pick(0, 9);
                GenLine l{h, d, opening, chart.at(pick(0, int(chart.size()) - 1)), 0, 0};
                if (kind < 4)
                    l.dug = pick(1, 2000000);
                else if (kind < 8)
                    l.pot = pick(1, 2000000);
                else if (kind == 8)
                    l.dug = l.pot = pick(1, 50000);
                // kind 9: a line of 0 debit and 0 credit
                lines.push_back(l);
                godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Opis) "
                                            "values (:g, :k, :d, :p, 'x')"),
                             {{"g", h}, {"k", l.konto}, {"d", double(l.dug) / 100}, {"p", double(l.pot) / 100}});
            }
        }
        godina->exec(QStringLiteral("COMMIT"));
    }
    // Raw currency units are hundredths of a para: 12345 paras, or 123.45, become raw 1234500.
    static Currency paras(qint64 p) { return Currency::fromRaw(p * 100); }
    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    // Declared after the folder and the session, so it is destroyed before both; it holds a
    // pointer to the session.
    std::unique_ptr<db::Database> godina;
    QStringList chart;
    std::vector<GenLine> lines;
};

TEST_P(RandomYears, TrialBalanceCardsAndAllCardsHoldWhatTheLinesHold)
{
    const QDate day(2024, 7, 31);
    // Trial balance on the day: per account the opening and the turnover up to the day.
    struct Sums { qint64 dp = 0, pp = 0, d = 0, p = 0; bool any = false; };
    // The map iterates in ascending account order, and the rows are matched to it in step, so
    // their order is tested too. The size assertion keeps the iterator from running past the end.
    std::map<QString, Sums> want;
    for (const GenLine& l : lines) {
        if (!l.opening && l.date > day)
            continue;
        // Must come before the map lookup, which would create the account. Equal non-zero debit
        // and credit still count.
        if (l.dug == 0 && l.pot == 0)
            continue;
        Sums& s = want[l.konto];
        s.any = true;
        (l.opening ? s.dp : s.d) += l.dug;
        (l.opening ? s.pp : s.p) += l.pot;
    }
    BalanceParams bp;
    bp.to = day;
    const QList<BalanceRow> rows = BrutBilDrelk(*godina, bp);
    ASSERT_EQ(rows.size(), qsizetype(want.size()));
    auto it = want.begin();
    for (const BalanceRow& r : rows) {
        SCOPED_TRACE(r.konto.toStdString());
        EXPECT_EQ(r.konto, it->first);
        EXPECT_EQ(r.dugPocetno, paras(it->second.dp));
        EXPECT_EQ(r.potrazivanjePocetno, paras(it->second.pp));
        EXPECT_EQ(r.dug, paras(it->second.d));
        EXPECT_EQ(r.potra, paras(it->second.p));
        ++it;
    }

    // Range cards from August on, accounts of classes 2 to 5: every account with a
    // non-zero line in the year, its card holding its non-zero lines of the period.
    const QDate from(2024, 8, 1), to(2024, 12, 31);
    // The bounds compare as text: "410020" lies inside, while "510020" sorts after "5" and is left
    // out.
    const std::array<AccountRange, 3> ranges{AccountRange{QStringLiteral("2"), QStringLiteral("5")}, {}, {}};
    std::map<QString, std::pair<int, qint64>> cards;   // lines in the period, their balance
    for (const GenLine& l : lines) {
        if ((l.dug == 0 && l.pot == 0) || l.konto < QStringLiteral("2") || l.konto > QStringLiteral("5"))
            continue;
        // The lookup precedes the period check on purpose: an account with lines only in March
        // still gets a card, with no lines and a zero balance.
        auto& c = cards[l.konto];
        if (l.date >= from && l.date <= to) {
            ++c.first;
            c.second += l.dug - l.pot;
        }
    }
    const QList<Card> got = RangeCards(*godina, from, to, ranges);
    ASSERT_EQ(got.size(), qsizetype(cards.size()));
    auto c = cards.begin();
    for (const Card& card : got) {
        SCOPED_TRACE(card.konto.toStdString());
        EXPECT_EQ(card.konto, c->first);
        EXPECT_EQ(card.lines.size(), c->second.first);
        // The running balance starts from zero at the period's first line; earlier postings are
        // not carried in.
        EXPECT_EQ(card.lines.isEmpty() ? Currency() : card.lines.last().saldo, paras(c->second.second));
        ++c;
    }

    // All cards of the first half (end excluded): the accounts with non-zero lines there.
    const QDate half(2024, 7, 1);
    std::map<QString, std::pair<qint64, qint64>> all;
    // Opening lines count here like any other, by their date alone.
    for (const GenLine& l : lines)
        if (l.date < half && (l.dug != 0 || l.pot != 0)) {
            all[l.konto].first += l.dug;
            all[l.konto].second += l.pot;
        }
    const QList<KartKumAccount> kk = KartKumAccounts(*godina, QDate(2024, 1, 1), half, false);
    ASSERT_EQ(kk.size(), qsizetype(all.size()));
    auto a = all.begin();
    for (const KartKumAccount& acc : kk) {
        SCOPED_TRACE(acc.konto.toStdString());
        EXPECT_EQ(acc.konto, a->first);
        Currency d, p;
        for (const KartKumLine& l : acc.lines) {
            d += l.dug;
            p += l.potrazivanje;
        }
        EXPECT_EQ(d, paras(a->second.first));
        EXPECT_EQ(p, paras(a->second.second));
        ++a;
    }
}

// Each seed makes its own year, repeatable with the same standard library; the distribution's
// algorithm is left to the implementation.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomYears, ::testing::Values(7u, 2024u, 90210u));

} // namespace
