// The VAT book fields: the book of issued invoices (outgoing invoices and the
// daily retail reports), the book of received invoices and its view by VAT
// article, each rate in its own base.
#include <gtest/gtest.h>
#include "commerce/VatBookFields.h"
#include "tests/commerce/InvoicingTest.h"

using commerce::kVatRates;
using commerce::Money;

namespace {

// Turns a rate in percent into its slot in the per-rate arrays (base, vat, por, osnPor). Call it
// with a rate from kVatRates: one outside the list, such as 7 %, has no base of its own and goes
// to baseOther.
size_t at(int rate) { return size_t(commerce::VatRateIndex(rate)); }

// Adds to the invoicing fixture a writer of outgoing invoices and a reader for each book. The
// readers take the whole year as the period, so the rows a test gets depend on kind, subkind and
// the retail flag, not on the dates it chose within kYear.
class VatBookTest : public InvoicingTest {
protected:
    // An outgoing invoice of 5 March to D1 with lines (quantity, price, rate, article 25).
    void outgoing(int broj, const char* podvrsta, const QList<std::tuple<double, double, double, int>>& lines,
                  const char* vrsta = "racun")
    {
        outgoingInvoice(broj, vrsta, podvrsta, QDate(kYear, 3, 5), lines);
    }
    QList<commerce::IssuedBookRow> issued(const char* vrsta, const char* podvrsta, bool retail)
    {
        return commerce::IssuedInvoicesBook(godina(), *p().Stalni,
                                            {QDate(kYear, 1, 1), QDate(kYear, 12, 31), QString::fromLatin1(vrsta),
                                             QString::fromLatin1(podvrsta), retail});
    }
    QList<commerce::ReceivedBookRow> received(const char* vrsta = "konacan")
    {
        return commerce::ReceivedInvoicesBook(godina(), *p().Stalni, QDate(kYear, 1, 1), QDate(kYear, 12, 31),
                                              QString::fromLatin1(vrsta));
    }
};

} // namespace

TEST_F(VatBookTest, IssuedInvoicesOfTheDomesticBookAndRetailReports)
{
    outgoing(1, "domaca", {{2, 50, 18, 0}, {1, 100, 8, 0}});
    outgoing(2, "strana", {{1, 300, 20, 0}, {1, 40, 0, 1}});
    // The bases of the retail report are worked back from its VAT amounts: 36 x 100 / 18 = 200 and
    // 8 x 100 / 8 = 100, the figures expected in kol12 and kol14 below.
    report(7, 244, {{QStringLiteral("P18"), 36}, {QStringLiteral("P8"), 8}});

    const auto rows = issued("racun", "domaca", true);
    ASSERT_EQ(rows.size(), 2);
    const auto& inv = rows[0];
    EXPECT_EQ(inv.broj, 1);
    EXPECT_EQ(inv.base[at(18)], money(100));
    EXPECT_EQ(inv.base[at(8)], money(100));
    // kol12 and kol13 hold base and VAT at the higher rate, kol14 and kol15 at the lower one: 2 x
    // 50 at 18 % gives 100 and 18, and 1 x 100 at 8 % gives VAT of 8.
    EXPECT_EQ(*inv.kol12, money(100));
    EXPECT_EQ(*inv.kol13, money(18));
    EXPECT_EQ(*inv.kol15, money(8));
    EXPECT_EQ(inv.kol16, money(200));
    EXPECT_EQ(inv.kol17, money(200));
    EXPECT_FALSE(inv.kol10.has_value());
    EXPECT_EQ(inv.kol5, "Dobavljac Jedan, Beograd");
    EXPECT_EQ(inv.partner.pib, "100000001");
    const auto& z = rows[1];
    EXPECT_EQ(z.vrstaRacuna, "maloprodaja");
    EXPECT_EQ(z.broj, 7);
    EXPECT_EQ(z.ukuNak, money(244));
    EXPECT_EQ(z.kol5, "Maloprodaja (dnevni izvestaj)");
    EXPECT_EQ(*z.kol13, money(36));
    EXPECT_EQ(*z.kol15, money(8));
    EXPECT_EQ(*z.kol12, money(200));
    EXPECT_EQ(*z.kol14, money(100));

    // The other books leave the retail reports out; an export puts its bases in 10 and 11.
    const auto exports = issued("racun", "strana", false);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(*exports[0].kol10, money(300));
    EXPECT_EQ(*exports[0].kol11, money(40));
    // The domestic columns must hold no value at all, which is not the same as zero; the 300 at 20
    // % shows in none of them.
    for (const auto* k : {&exports[0].kol12, &exports[0].kol13, &exports[0].kol14, &exports[0].kol15})
        EXPECT_FALSE(k->has_value());
    EXPECT_EQ(exports[0].kol16, money(340));
}

TEST_F(VatBookTest, EveryRateHasItsOwnBase)
{
    outgoing(1, "domaca", {{1, 100, 20, 0}, {1, 200, 18, 0}, {1, 300, 10, 0}, {1, 400, 8, 0}, {1, 500, 5, 0},
                           {1, 60, 0, 0}, {1, 70, 0, 1}, {1, 80, 7, 0}});
    const auto rows = issued("racun", "domaca", false);
    ASSERT_EQ(rows.size(), 1);
    const auto& b = rows[0];
    // Same order as kVatRates (20, 18, 10, 8, 5), because the loop pairs them by index; a rate
    // added to kVatRates needs an entry here too, or bases[i] reads past the end.
    const double bases[] = {100, 200, 300, 400, 500};
    for (size_t i = 0; i < kVatRates.size(); ++i) {
        EXPECT_EQ(b.base[i], money(bases[i])) << kVatRates[i];
        EXPECT_EQ(b.vat[i], money(bases[i] * kVatRates[i] / 100)) << kVatRates[i];
    }
    EXPECT_EQ(b.base0Clan24, money(60));
    EXPECT_EQ(b.base0Clan25, money(70));
    EXPECT_EQ(b.baseOther, money(80));
    // Two rates share a pair of columns: kol12 = 100 + 200 and kol13 = 20 + 36 for 20 and 18 %,
    // kol14 = 300 + 400 and kol15 = 30 + 32 for 10 and 8 %. The 500 at 5 % enters neither pair.
    EXPECT_EQ(*b.kol12, money(300));
    EXPECT_EQ(*b.kol13, money(56));
    EXPECT_EQ(*b.kol14, money(700));
    EXPECT_EQ(*b.kol15, money(62));
    // 1.500 over the five rates, 60 + 70 at zero and 80 at the unlisted 7 %.
    EXPECT_EQ(b.kol16, money(1710));   // no line is left out of the total

    // Received: deductible VAT of every rate in its own column, its base at that rate.
    invoice(false, QStringLiteral("D1"), 5000, QStringLiteral("F-1"));
    // Each VAT amount equals its rate, so the base worked back from it is 100 every time.
    const std::pair<const char*, double> lines[] = {{"P20", 20}, {"P18", 18}, {"P10", 10}, {"P8", 8}, {"P5", 5}};
    for (const auto& [tax, vat] : lines)
        line(false, QString::fromLatin1(tax), vat);
    line(false, QStringLiteral("P0"), 0);
    // The trailing false makes the line non-deductible: its 40 goes to porNeMoz with a base of 40
    // x 100 / 20 = 200, and por at 20 % stays at 20.
    line(false, QStringLiteral("P20"), 40, false);
    const auto kuf = received();
    ASSERT_EQ(kuf.size(), 1);
    for (size_t i = 0; i < kVatRates.size(); ++i) {
        EXPECT_EQ(kuf[0].por[i], money(kVatRates[i])) << kVatRates[i];
        EXPECT_EQ(kuf[0].osnPor[i], money(100)) << kVatRates[i];
    }
    EXPECT_EQ(kuf[0].porNeMoz[at(20)], money(40));
    EXPECT_EQ(kuf[0].osnPorNeMoz[at(20)], money(200));
    EXPECT_EQ(kuf[0].ukuPDVOsn, money(700));   // the zero-rate line implies no base
}

TEST_F(VatBookTest, ReceivedInvoicesBook)
{
    // line() adds to the invoice written last, so each invoice is followed at once by its own
    // lines.
    invoice(false, QStringLiteral("D1"), 250, QStringLiteral("F-1"), QDate(kYear, 2, 1));
    line(false, QStringLiteral("P18"), 18);
    line(false, QStringLiteral("P8"), 8);
    invoice(false, QStringLiteral("D2"), 55.55, QStringLiteral("F-2"), QDate(kYear, 2, 2));
    line(false, QStringLiteral("P18"), 10);
    invoice(false, QStringLiteral("D3"), 100, QStringLiteral("F-3"), QDate(kYear, 2, 3));   // no lines: absent
    invoice(false, QStringLiteral("D3"), 100, QStringLiteral("F-4"), QDate(kYear, 2, 4));
    // This has to stay the last invoice written: the UPDATE below finds its lines through the
    // current record of UlazRacGla.
    line(false, QStringLiteral("P20"), 20);
    // A line whose deductibility is empty counts as neither.
    godina().exec(QStringLiteral("UPDATE UlazRacPor SET \"Moze_se_odbiti\" = NULL WHERE \"RecGla\" = :r"),
                  {{QStringLiteral("r"), (*d->UlazRacGla)[QStringLiteral("Record")].value()}});

    const auto rows = received();
    ASSERT_EQ(rows.size(), 3);
    const auto& a = rows[0];
    EXPECT_EQ(a.broj, "F-1");
    EXPECT_EQ(a.ukupno, money(276));
    EXPECT_EQ(a.por[at(18)], money(18));
    EXPECT_EQ(a.por[at(8)], money(8));
    EXPECT_EQ(a.osnPor[at(18)], money(100));
    EXPECT_EQ(a.osnPor[at(8)], money(100));
    EXPECT_FALSE(a.ukupnoNePDV.has_value());
    EXPECT_EQ(*a.oslNab, money(50));   // 276 - 200 - 26: the exempt part
    const auto& b = rows[1];
    // 10 x 100 / 18 = 55,555... is rounded to 55,56 in the rate's column, while the total base is
    // the invoice's own 55,55. As 65,55 = 55,55 + 10, no exempt part is left, not even -0,01.
    EXPECT_EQ(b.osnPor[at(18)], money(55.56));
    EXPECT_EQ(b.ukuPDVOsn, money(55.55));
    EXPECT_FALSE(b.oslNab.has_value());   // total = base + VAT
    const auto& c = rows[2];
    EXPECT_EQ(c.ukuPDV, money(20));
    EXPECT_EQ(c.mozPDV, money(0));
    EXPECT_EQ(c.neMozPDV, money(0));
    EXPECT_EQ(*c.ukupnoNePDV, money(120));   // the supplier is not a VAT payer

    const auto art = commerce::ReceivedInvoicesByArticle(godina(), *p().Stalni, QDate(kYear, 1, 1),
                                                         QDate(kYear, 12, 31), QStringLiteral("konacan"));
    ASSERT_EQ(art.size(), 3);
    EXPECT_EQ(art[0].ukupnaNaknada, money(276));
    EXPECT_EQ(art[0].ukupanaPDVOsnovica, money(200));
    EXPECT_EQ(art[0].cl30Sa.pdv, money(26));
    EXPECT_EQ(art[0].cl30Sa.osnovica, money(200));
    EXPECT_EQ(art[0].oslobodjenoPDV, money(50));
}

TEST_F(VatBookTest, TheArticleViewCountsNonDeductibleAndFarmersVat)
{
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-1"));
    // A non-deductible 5 % line shows twice within cl29, in its own sum and in the farmers' part,
    // yet counts once in the total base of 200.
    line(false, QStringLiteral("P5"), 5, false);
    // The last argument picks the column group: a deductible line with 92 goes to cl30Bez, with a
    // base of 20 x 100 / 20 = 100.
    line(false, QStringLiteral("P20"), 20, true, QStringLiteral("92"));
    line(false, QStringLiteral("P0"), 0, true, QStringLiteral("93"));
    const auto art = commerce::ReceivedInvoicesByArticle(godina(), *p().Stalni, QDate(kYear, 1, 1),
                                                         QDate(kYear, 12, 31), QStringLiteral("konacan"));
    ASSERT_EQ(art.size(), 1);
    EXPECT_EQ(art[0].cl29.pdv, money(5));
    EXPECT_EQ(art[0].cl29.osnovica, money(100));
    EXPECT_EQ(art[0].cl29.pdvPolj, money(5));
    EXPECT_EQ(art[0].cl29.osnovicaPolj, money(100));
    EXPECT_EQ(art[0].cl30Bez.pdv, money(20));
    EXPECT_EQ(art[0].cl30Bez.osnovica, money(100));
    EXPECT_EQ(art[0].cl30SaIBez.osnovica, money(0));
    EXPECT_EQ(art[0].ukupanaPDVOsnovica, money(200));
    // 1000 + 5 + 20 = 1025 in all; less bases of 200 and VAT of 25, the exempt part is 800.
    EXPECT_EQ(art[0].oslobodjenoPDV, money(1025) - money(200) - money(25));
}

// The result is value x multiplier / divisor to two decimals, with exact halves going to the even
// digit: 0,125 gives 0,12 but 0,135 gives 0,14. Money has to keep more than two decimals for such
// halves to exist.
TEST(VatBookRounding, ScaledRound2RoundsHalvesToEven)
{
    EXPECT_EQ(commerce::ScaledRound2(Money::fromDouble(10), 100, 18), Money::fromDouble(55.56));
    EXPECT_EQ(commerce::ScaledRound2(Money::fromDouble(0.125), 1, 1), Money::fromDouble(0.12));
    EXPECT_EQ(commerce::ScaledRound2(Money::fromDouble(0.135), 1, 1), Money::fromDouble(0.14));
    EXPECT_EQ(commerce::ScaledRound2(Money::fromDouble(-0.125), 1, 1), Money::fromDouble(-0.12));
    // Not a half: -55,555... goes to the nearer -55,56, so negative amounts are not simply cut
    // off.
    EXPECT_EQ(commerce::ScaledRound2(Money::fromDouble(-10), 100, 18), Money::fromDouble(-55.56));
}
