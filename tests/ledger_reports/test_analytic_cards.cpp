// The card of one analytic of an account and the account summed per analytic,
// over the fixture year with analytic lines of three kinds, read back as text.
//
// Analytic lines added to the fixture (account 241111 unless named):
//   10.02.  P 120,00   P1 / 100X3    (411111 D 120,00 P1 / 100X3)
//   01.04.  D  20,00   P1 / 100X3
//   01.04.  P  45,50   RJ1 / 005X3
//   01.04.  P   7,25   P1 / 006X3    same code, another kind
//   01.04.  D   0,00   P1 / 100X3    zero line: no card line
//   30.06.  P   3,00   P1 / 100X3    the last day of the period
//   01.07.  P  99,00   P1 / 100X3    after the period
// Card of P1 / 100X3, 01.01.-30.06.: -120,00, -100,00, -103,00; totals D 20,00 P 123,00.
// Summed, 01.01.-30.06.: 005X3 RJ1 P 45,50; 006X3 P1 P 7,25; 100X3 P1 D 20,00 P 123,00;
// totals D 20,00 P 175,75 saldo -155,75 (the fixture's lines without analytics are not in it).
#include "Fixture.h"

#include "ledger/IzvFinF.h"
#include "platform/report/Render.h"

using namespace ledger;
using ledgertest::allLines;

namespace {

class AnalyticYear : public ledgertest::Year {
protected:
    void SetUp() override
    {
        Year::SetUp();
        header(6, "2024-02-10", 0);
        analytic(6, "241111", 0, 120.00, "P1", "100X3");
        analytic(6, "411111", 120.00, 0, "P1", "100X3");
        header(7, "2024-04-01", 0);
        analytic(7, "241111", 20.00, 0, "P1", "100X3");
        analytic(7, "241111", 0, 45.50, "RJ1", "005X3");
        analytic(7, "241111", 0, 7.25, "P1", "006X3");
        analytic(7, "241111", 0, 0, "P1", "100X3");
        header(8, "2024-06-30", 0);
        analytic(8, "241111", 0, 3.00, "P1", "100X3");
        header(9, "2024-07-01", 0);
        analytic(9, "241111", 0, 99.00, "P1", "100X3");
    }
    void analytic(int recGla, const char* konto, double dug, double pot, const char* proj, const char* vrsta)
    {
        godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, SifProj, "
                                    "SifVrstaAnalitike, \"Vrsta stavke\", Opis) values (:g, :k, :d, :p, :a, :v, "
                                    "'Ostale analitike', :o)"),
                     {{"g", recGla}, {"k", QString::fromLatin1(konto)}, {"d", dug}, {"p", pot},
                      {"a", QString::fromLatin1(proj)}, {"v", QString::fromLatin1(vrsta)},
                      {"o", QStringLiteral("Stavka %1").arg(recGla)}});
    }
    static FirmBlock firm()
    {
        FirmBlock f;
        f.naziv = QStringLiteral("Dom zdravlja Sever");
        f.footer = QStringLiteral("Podnožje izveštaja");
        return f;
    }
};

QStringList linesStarting(const QStringList& lines, const QString& start)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(start))
            out << l;
    return out;
}

} // namespace

TEST_F(AnalyticYear, TheCardOfOneAnalyticHasItsLinesOfThePeriodWithTheirRunningBalance)
{
    CardNames names;
    names.project = [](const QString& c) { return c == QLatin1String("P1") ? QStringLiteral("Most") : QString(); };
    const QList<CardLine> lines =
        KarGlKnjiAnalytic(*godina, QStringLiteral("241111"), QStringLiteral("P1"), QStringLiteral("100X3"),
                          QDate(2024, 1, 1), QDate(2024, 6, 30), names);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].datum, QDate(2024, 2, 10));
    EXPECT_EQ(lines[0].opis1, QStringLiteral("A | P1 Most | Stavka 6"));
    EXPECT_EQ(lines[1].saldo, Currency::fromUnits(-100));
    EXPECT_EQ(lines[2].datum, QDate(2024, 6, 30));
    EXPECT_EQ(lines[2].saldo, Currency::fromUnits(-103));
    // The kind counts: the same code of another kind is another analytic.
    EXPECT_EQ(KarGlKnjiAnalytic(*godina, QStringLiteral("241111"), QStringLiteral("P1"), QStringLiteral("006X3"),
                                QDate(2024, 1, 1), QDate(2024, 6, 30)).size(), 1);
    // Codes are values: a quote in a code matches nothing and breaks nothing.
    EXPECT_TRUE(KarGlKnjiAnalytic(*godina, QStringLiteral("241111"), QStringLiteral("P1' or '1'='1"),
                                  QStringLiteral("100X3"), {}, {}).isEmpty());

    CardOptions o;
    o.title = QStringLiteral("Kartica glavna knjige");
    o.from = QDate(2024, 1, 1);
    o.to = QDate(2024, 7, 1);
    o.analytic = QStringLiteral("(za analitiku: P1 Most)");
    LedgerReport lr = KarGlKnjigeReport({Card{QStringLiteral("241111"), QStringLiteral("241111 Dobavljaci u zemlji"), lines}},
                                        firm(), o);
    const QStringList text = allLines(lr.layOut());
    EXPECT_EQ(linesStarting(text, "10.02.2024"),
              QStringList{QStringLiteral("10.02.2024 | 6 | NAL | A | P1 Most | Stavka 6 | 0,00 | 120,00 | -120,00 | ")});
    EXPECT_EQ(linesStarting(text, "30.06.2024"),
              QStringList{QStringLiteral("30.06.2024 | 8 | NAL | A | P1 Most | Stavka 8 | 0,00 | 3,00 | -103,00 | ")});
    EXPECT_EQ(linesStarting(text, "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 20,00 | 123,00 | -103,00")});
    EXPECT_TRUE(text.join(u'\n').contains(QStringLiteral("(za analitiku: P1 Most)")));
    EXPECT_EQ(linesStarting(text, "od datuma:"), QStringList{QStringLiteral("od datuma: | 01.01.2024 | do: | 01.07.2024 | (za analitiku: P1 Most)")});
}

TEST_F(AnalyticYear, TheSummedCardHasOneLinePerAnalyticAndTotalsOfThoseLines)
{
    const QList<AnalyticSum> rows =
        KarGlKnjiSum(*godina, QStringLiteral("241111"), QDate(2024, 1, 1), QDate(2024, 6, 30), [](AnalyticSum& a) {
            a.nazivVrste = QStringLiteral("Vrsta ") + a.vrsta;
            a.nazivAnalitike = a.sifProj + QStringLiteral(" Naziv");
        });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].vrsta, QStringLiteral("005X3"));
    EXPECT_EQ(rows[2].dug, Currency::fromUnits(20));
    EXPECT_EQ(rows[2].potrazivanje, Currency::fromUnits(123));

    CardOptions o;
    o.from = QDate(2024, 1, 1);
    o.to = QDate(2024, 7, 1);
    LedgerReport lr = KarGlKnjigeSumReport(QStringLiteral("241111 Dobavljaci u zemlji"), rows, firm(), o);
    const QStringList text = allLines(lr.layOut());
    EXPECT_EQ(linesStarting(text, "Vrsta "),
              (QStringList{QStringLiteral("Vrsta analitika | Analitika | Duguje: | Potražuje: | Saldo:"),
                           QStringLiteral("Vrsta 005X3 | RJ1 Naziv | 0,00 | 45,50 | -45,50"),
                           QStringLiteral("Vrsta 006X3 | P1 Naziv | 0,00 | 7,25 | -7,25"),
                           QStringLiteral("Vrsta 100X3 | P1 Naziv | 20,00 | 123,00 | -103,00")}));
    // The totals are those of the lines printed, not of the whole account.
    EXPECT_EQ(linesStarting(text, "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 20,00 | 175,75 | -155,75")});
    EXPECT_TRUE(linesStarting(text, "Broj:").isEmpty());
    EXPECT_TRUE(text.join(u'\n').contains(QStringLiteral("241111 Dobavljaci u zemlji")));

    // An account without analytic lines: an empty summed card with zero totals.
    const QList<AnalyticSum> none = KarGlKnjiSum(*godina, QStringLiteral("121111"), {}, {});
    EXPECT_TRUE(none.isEmpty());
    LedgerReport empty = KarGlKnjigeSumReport(QStringLiteral("121111 Materijal"), none, firm(), o);
    EXPECT_EQ(linesStarting(allLines(empty.layOut()), "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 0,00 | 0,00 | 0,00")});
}

TEST_F(AnalyticYear, ALongSummedCardRepeatsItsHeadingsOnTheFollowingPages)
{
    QList<AnalyticSum> rows;
    for (int i = 0; i < 120; ++i)
        rows << AnalyticSum{QStringLiteral("100X3"), QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')),
                            QStringLiteral("Projekti"), QStringLiteral("A%1").arg(i), Currency::fromUnits(1), Currency()};
    LedgerReport lr = KarGlKnjigeSumReport(QStringLiteral("411111 Plate"), rows, firm(), CardOptions{});
    const report::Document doc = lr.layOut();
    ASSERT_GE(doc.pageCount(), 2);
    for (int p = 0; p < doc.pageCount(); ++p)
        EXPECT_EQ(linesStarting(doc.pageLines(p), "Vrsta analitika |").size(), 1) << p;
    EXPECT_EQ(linesStarting(allLines(doc), "Ukupno:"), QStringList{QStringLiteral("Ukupno: | 120,00 | 0,00 | 120,00")});
}
