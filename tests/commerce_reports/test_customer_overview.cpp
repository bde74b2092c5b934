// The customer overview of a period, of all sales and of one sales agent, read
// back from the preview: largest customer first, advance invoices counted, the
// end of the period excluded, a 100 % discount, totals equal to the rows.
#include "commerce_reports/CustomerOverview.h"
#include "commerce_reports/windows/CustomerPages.h"
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/ReportTest.h"

namespace {

using ledger::TIzvestaji1F;

// Writes invoices by SQL, past the datasets, and reads them back through the report page. header()
// and item() are tied together by nothing but the highest Record in RacGlava.
class CustomerOverview : public ReportTest {
protected:
    // An empty agent is stored as NULL, so such an invoice belongs to no agent and shows only in
    // the overview of all sales.
    void header(const char* kind, qint64 broj, const char* partner, const QDate& datum, const char* agent = "")
    {
        godina().exec(QStringLiteral("insert into RacGlava (Vrsta_racuna, Broj, Datum, \"Sifra partnera\", "
                                     "\"Sifra komercijaliste\") values (:v, :b, :d, :p, :k)"),
                      {{QStringLiteral("v"), u(kind)}, {QStringLiteral("b"), broj}, {QStringLiteral("d"), datum},
                       {QStringLiteral("p"), u(partner)}, {QStringLiteral("k"), *agent ? QVariant(u(agent)) : QVariant()}});
    }
    // Attaches to the newest header through max(Record), so write all items of an invoice before
    // the next header().
    void item(double kol, double cena, double rabat)
    {
        godina().exec(QStringLiteral("insert into RacStavke (RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", "
                                     "Rabat, PDV_stopa) values ((select max(Record) from RacGlava), 'U20', :k, :c, :r, 20)"),
                      {{QStringLiteral("k"), kol}, {QStringLiteral("c"), cena}, {QStringLiteral("r"), rabat}});
    }
};

} // namespace

TEST_F(CustomerOverview, CustomersFromTheLargestWithAdvancesAndTotalsOfTheirRows)
{
    // Taken once, because it is both the date of P4's invoice and the end date the page must
    // propose.
    const QDate today = QDate::currentDate();
    // P1: 3 x 100,00 less 10 % (agent 001) and an advance invoice 1 x 50,00;
    // P2: 1 x 1.000,00 and 1 x 0,005 (prints 0,01); P3: 2 x 40,00 all discounted;
    // P4's invoice dated today falls outside the period that ends today.
    header("racun", 1, "P1", QDate(kYear, 1, 10), "001");
    item(3, 100, 10);
    header("avans", 2, "P1", QDate(kYear, 1, 11));
    item(1, 50, 0);
    header("racun", 3, "P2", QDate(kYear, 2, 1), "002");
    item(1, 1000, 0);
    item(1, 0.005, 0);
    header("racun", 4, "P3", QDate(kYear, 2, 2), "001");
    item(2, 40, 100);
    header("racun", 5, "P4", today);
    item(1, 999, 0);
    TIzvestaji1F* w = open("Pregledkupaa1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("16"));
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker16"))->date(), QDate(kYear, 1, 1));
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker17"))->date(), today);
    const QString t = print(w, "BitBtn16");
    // P1 has 300 + 50 = 350, less 30 makes 320. P2 has 1.000,005, printed as 1.000,01. P3 has 80
    // less 80, and a net of zero still gets a row. The total of 1.000,01 + 350 + 80 = 1.430,01
    // adds the printed figures.
    const QStringList want = {u("Pregled kupaca"),
                              u("Kupac: | Iznos bez rabata: | Rabat: | Iznos sa rabatom:"),
                              u("Preduzece doo | 1.000,01 | 0,00 | 1.000,01"),
                              u("Dom zdravlja | 350,00 | 30,00 | 320,00"),
                              u("Foreign Ltd | 80,00 | 80,00 | 0,00"),
                              u("Ukupno: | 1.430,01 | 110,00 | 1.320,01")};
    // Each search starts where the last match ended, so the lines must come in this order; this is
    // how the sorting from the largest customer is tested.
    qsizetype at = 0;
    for (const QString& line : want) {
        const qsizetype found = t.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString() << "\n" << t.toStdString();
        at = found + line.size();
    }
    EXPECT_FALSE(t.contains(u("Firma KM"))) << t.toStdString();

    // One agent: only the invoices of agent 001.
    p().Firma->exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\", \"Prezime\") "
                                   "values ('stalno zaposlen', 1, '001', 'Petar', 'Petrovic')"));
    // The agent was inserted by SQL behind the dataset; the refresh lets locate() below find the
    // new row.
    ds("ZaposleniStal").refresh();
    TIzvestaji1F* a = open("Pregledkupacapokomercijalistima1");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ActivePage(), QStringLiteral("17"));
    // The current record of ZaposleniStal tells the page which agent to print.
    ASSERT_TRUE(ds("ZaposleniStal").locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    const QString s = print(a, "BitBtn17");
    EXPECT_TRUE(s.contains(u("za komercijalistu:"))) << s.toStdString();
    // P1 drops from 350 to 300, since its advance invoice has no agent.
    EXPECT_TRUE(s.contains(u("Dom zdravlja | 300,00 | 30,00 | 270,00"))) << s.toStdString();
    EXPECT_TRUE(s.contains(u("Foreign Ltd | 80,00 | 80,00 | 0,00"))) << s.toStdString();
    EXPECT_FALSE(s.contains(u("Preduzece doo"))) << s.toStdString();
    // 300 + 80, 30 + 80 and 270 + 0.
    EXPECT_TRUE(s.contains(u("Ukupno: | 380,00 | 110,00 | 270,00"))) << s.toStdString();
}

TEST_F(CustomerOverview, TheTotalOfManyPagesIsTheSumOfItsRows)
{
    // 120 customers' rows over several pages: the total adds the printed rows.
    const codelists::PrintHeading firm;
    // The amounts are chosen so that adding before rounding would show: 120 x 10,005 is 1.200,60
    // and 120 x 0,004 is 0,48, while the printed 10,01 and 0,00 add up to 1.201,20 and 0,00.
    QList<commerce_reports::CustomerRow> rows;
    for (int i = 0; i < 120; ++i)
        rows << commerce_reports::CustomerRow{QString::number(i), QStringLiteral("Kupac %1").arg(i),
                                              core::Currency::fromDouble(10.005), core::Currency::fromDouble(0.004),
                                              core::Currency::fromDouble(10.001)};
    const auto l = commerce_reports::CustomerOverview(rows, QDate(kYear, 1, 1), QDate(kYear, 2, 1), {}, firm,
                                                      QStringLiteral("Pregled kupaca"));
    const report::Document doc = report::layOut(l->report);
    // With a single page the test would not show that the sums carry across page breaks.
    EXPECT_GT(doc.pageCount(), 1);
    // each row prints 10,01 | 0,00 | 10,00
    EXPECT_TRUE(doc.text().contains(u("Ukupno: | 1.201,20 | 0,00 | 1.200,00"))) << doc.text().toStdString();
    // a second print is the same
    EXPECT_EQ(report::layOut(l->report).text().count(u("Ukupno: | 1.201,20")), 1);
}
