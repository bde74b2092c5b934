/*
 * Computes the rows of the issued and received invoice books for a range of dates. Each book is
 * one SQL query that adds up an invoice's amounts by VAT rate, and a callback that reads the
 * result by column position and derives bases, VAT and totals. The positions and the index pairs
 * for general and special rates depend on the order and number of kVatRates. Sums come from the
 * year's database, while partner details come from the permanent one through a cache that lasts
 * for one call.
 */
#include "commerce/VatBookFields.h"

#include <QHash>
#include "platform/db/Database.h"

namespace commerce {

namespace {

using core::Currency;

Money money(const QVariant& v) { return v.isNull() ? Money() : Currency::fromDouble(v.toDouble()); }

// "money_sum(CASE WHEN <rate> = r THEN <x> END) AS <name>r, ..." for every rate of the books.
QString byRate(const QString& rateColumn, const QString& amount, const QString& extra = {})
{
    // The columns come in the order of kVatRates and are read back by position. CASE has no ELSE,
    // so a line of another rate gives null. The extra text narrows the rate test, for example to
    // deductible lines.
    QStringList parts;
    for (int r : kVatRates)
        parts << QStringLiteral("money_sum(CASE WHEN %1 = %2%3 THEN %4 END)").arg(rateColumn).arg(r).arg(extra, amount);
    return parts.join(QStringLiteral(", "));
}

QString knownRates()
{
    // Zero counts as known, so NOT IN over this list picks rates that are neither zero nor in
    // kVatRates. A null rate does not satisfy NOT IN, so a query that wants such lines also tests
    // IS NULL.
    QStringList r{QStringLiteral("0")};
    for (int x : kVatRates)
        r << QString::number(x);
    return r.join(QLatin1Char(','));
}

// The partners the rows name, each read once.
class Partners {
public:
    explicit Partners(db::Database& permanent) : m_db(permanent) {}
    // The reference points into the hash, and a later call that inserts another partner may
    // invalidate it, so callers copy the partner at once.
    const BookPartner& of(const QString& code)
    {
        auto it = m_known.find(code);
        if (it != m_known.end())
            return *it;
        // Stored even when the code is empty or not found, so an unknown code costs one query per
        // book and yields a default BookPartner.
        BookPartner p;
        if (!code.isEmpty()) {
            const QList<db::Row> rows = m_db.select(
                QStringLiteral("SELECT \"Naziv\", \"Kon Grad\", \"Kon Drzava\", \"Tip\", \"PIB\", \"PDV\" FROM ImenikFirme "
                               "WHERE \"Sifra\" = :s"),
                {{QStringLiteral("s"), code}});
            if (!rows.isEmpty()) {
                const db::Row& r = rows.first();
                const QString naziv = r.value(0).toString(), grad = r.value(1).toString(), drzava = r.value(2).toString();
                p.tip = r.value(3).toString();
                p.pib = r.value(4).toString();
                p.pdvObveznik = r.value(5).toBool();
                // The two names differ only for a partner of type strana, where komNaz3 adds the
                // town and komNaz2 the country. A missing part is left out along with its comma.
                p.komNaz3 = grad.isEmpty() ? naziv : naziv + QStringLiteral(", ") + grad;
                p.komNaz2 = naziv;
                if (p.tip != QLatin1String("strana")) {
                    if (!grad.isEmpty())
                        p.komNaz2 += QStringLiteral(", ") + grad;
                } else if (!drzava.isEmpty()) {
                    p.komNaz2 += QStringLiteral(", ") + drzava;
                }
            }
        }
        return *m_known.insert(code, p);
    }

private:
    db::Database& m_db;
    QHash<QString, BookPartner> m_known;
};

// The VAT of a retail report's tax lines at each rate of the books.
QString retailVatByRate()
{
    QStringList v;
    for (int r : kVatRates)
        v << QStringLiteral("(SELECT money_sum(p.\"Iznos\") FROM MpPor p WHERE p.\"RecGla\" = m.\"Record\" AND "
                            "p.\"PDV_Stopa\" = %1)")
                 .arg(r);
    return v.join(QStringLiteral(", "));
}

Money sum(const MaybeMoney& a) { return a.value_or(Money()); }

} // namespace

int VatRateIndex(double rate)
{
    // The comparison is exact: a rate a fraction off a listed one gives -1. Otherwise the result
    // is the position used in the arrays by rate.
    for (size_t i = 0; i < kVatRates.size(); ++i)
        if (rate == kVatRates[i])
            return int(i);
    return -1;
}

// Raw values count ten-thousandths. For 0.125 x 20 / 100 this is 1250 x 20 = 25000 over 10000:
// quotient 2, remainder exactly half, and 2 is even, so the result is 0.02. With 0.175 the
// quotient is 3, which is odd, and the result is 0.04. The divisor must be positive, or the
// comparisons with the remainder fail.
Money ScaledRound2(Money amount, int multiplier, int divisor)
{
    // Hundredths = raw x multiplier / (divisor x 100), rounded half to even.
    const __int128 num = static_cast<__int128>(amount.raw()) * multiplier;
    const __int128 den = static_cast<__int128>(divisor) * 100;
    __int128 q = num / den, r = num % den;
    // Division truncates toward zero and leaves the remainder with the sign of the dividend. A
    // negative amount therefore rounds by moving the quotient down, so that -0.175 x 20 / 100
    // gives -0.04, the mirror of the positive case.
    if (r < 0) {
        r = -r;
        if (2 * r > den || (2 * r == den && (q % 2 != 0)))
            --q;
    } else if (2 * r > den || (2 * r == den && (q % 2 != 0))) {
        ++q;
    }
    return Currency::fromRaw(static_cast<std::int64_t>(q * 100));
}

QList<IssuedBookRow> IssuedInvoicesBook(db::Database& year, db::Database& permanent, const IssuedBookQuery& q)
{
    const QString qp = QStringLiteral("s.\"Kolicina\" * s.\"Prodajna cena\"");
    // Positions: 0 to 5 the invoice, 6 the total with VAT, then n bases by rate, two zero-rate
    // bases, the base of other rates, and n places for VAT that only retail reports fill. The five
    // NULLs are written out for five rates and must change with kVatRates. The join drops invoices
    // without lines, and LIKE drops those with a null sub-kind.
    QString sql = QStringLiteral(
                      "SELECT g.\"Record\", g.\"Vrsta_racuna\", g.\"Podvrsta_racuna\", g.\"Broj\", g.\"Datum\", "
                      "g.\"Sifra partnera\", money_sum(s.\"Kolicina\" * s.\"Prodajna_cena_sa_PDV\"), %1, "
                      "money_sum(CASE WHEN s.\"PDV_stopa\" = 0 AND s.\"Clan25\" IS NOT 1 THEN %2 END), "
                      "money_sum(CASE WHEN s.\"PDV_stopa\" = 0 AND s.\"Clan25\" = 1 THEN %2 END), "
                      "money_sum(CASE WHEN s.\"PDV_stopa\" IS NULL OR s.\"PDV_stopa\" NOT IN (%3) THEN %2 END), "
                      "NULL, NULL, NULL, NULL, NULL "
                      "FROM RacGlava g JOIN RacStavke s ON s.\"RecGla\" = g.\"Record\" "
                      "WHERE g.\"Datum\" BETWEEN :od AND :do AND g.\"Vrsta_racuna\" = :v AND g.\"Podvrsta_racuna\" LIKE :pv "
                      "GROUP BY g.\"Record\"")
                      .arg(byRate(QStringLiteral("s.\"PDV_stopa\""), qp), qp, knownRates());
    // This branch must give its columns in the same order as the first one. Its seven zeros stand
    // for the five bases by rate, which the callback replaces, and the two zero-rate bases.
    if (q.withRetail) {
        // A retail report carries the VAT of its tax lines; its bases come from them.
        sql += QStringLiteral(
                   " UNION ALL SELECT m.\"Record\", 'maloprodaja', NULL, m.\"Broj_dnevnog_isecka\", m.\"Datum\", NULL, "
                   "m.\"Iznos_maloprodajna_cena\", 0, 0, 0, 0, 0, 0, 0, "
                   "(SELECT money_sum(CASE WHEN p.\"PDV_Stopa\" > 0 THEN p.\"Iznos\" * 100 / p.\"PDV_Stopa\" END) FROM MpPor p "
                   "WHERE p.\"RecGla\" = m.\"Record\" AND p.\"PDV_Stopa\" NOT IN (%2)), "
                   "%1 FROM MpRac m WHERE m.\"Datum\" BETWEEN :od AND :do")
                   .arg(retailVatByRate(), knownRates());
    }
    sql += QStringLiteral(" ORDER BY 4, 3");

    constexpr size_t n = kVatRates.size();
    Partners partners(permanent);
    QList<IssuedBookRow> out;
    year.forEachRow(sql,
                    {{QStringLiteral("od"), q.from},
                     {QStringLiteral("do"), q.to},
                     {QStringLiteral("v"), q.vrsta},
                     {QStringLiteral("pv"), q.podvrsta}},
                    [&](const db::Row& r) {
                        IssuedBookRow b;
                        b.record = r.value(0).toLongLong();
                        b.vrstaRacuna = r.value(1).toString();
                        b.podvrstaRacuna = r.value(2).toString();
                        b.broj = r.value(3).toLongLong();
                        b.datum = r.value(4).toDate();
                        b.sifraPartnera = r.value(5).toString();
                        b.ukuNak = money(r.value(6));
                        for (size_t i = 0; i < n; ++i)
                            b.base[i] = money(r.value(int(7 + i)));
                        b.base0Clan24 = money(r.value(int(7 + n)));
                        b.base0Clan25 = money(r.value(int(8 + n)));
                        b.baseOther = money(r.value(int(9 + n)));
                        const bool retail = b.vrstaRacuna == QLatin1String("maloprodaja");
                        for (size_t i = 0; i < n; ++i) {
                            if (retail) {
                                b.vat[i] = money(r.value(int(10 + n + i)));
                                // Here the VAT is the given amount and the base is worked back,
                                // replacing the zero read above: VAT of 20.00 at rate 20 gives a
                                // base of 100.00.
                                b.base[i] = ScaledRound2(b.vat[i], 100, kVatRates[i]);
                            } else {
                                // VAT is taken on the invoice's summed base for the rate, not line
                                // by line, so rounding happens once per rate.
                                b.vat[i] = ScaledRound2(b.base[i], kVatRates[i], 100);
                            }
                        }
                        if (!retail) {
                            b.partner = partners.of(b.sifraPartnera);
                            b.kol5 = b.partner.komNaz2;
                        }
                        // The pairs rest on the order of kVatRates: 0 and 1 are general, 2 and 3
                        // special, and 4 joins the unknown rates in rest.
                        const Money general = b.base[0] + b.base[1], special = b.base[2] + b.base[3];
                        const Money generalVat = b.vat[0] + b.vat[1], specialVat = b.vat[2] + b.vat[3];
                        const Money rest = b.base[4] + b.baseOther;
                        const bool domestic = b.vrstaRacuna == QLatin1String("avans") ||
                                              (b.vrstaRacuna == QLatin1String("racun") &&
                                               b.podvrstaRacuna == QLatin1String("domaca"));
                        if (retail) {
                            b.kol5 = QStringLiteral("Maloprodaja (dnevni izvestaj)");
                            b.kol12 = general;
                            b.kol13 = generalVat;
                            b.kol14 = special;
                            b.kol15 = specialVat;
                        } else if (domestic) {
                            b.kol8 = b.base0Clan24;
                            b.kol9 = b.base0Clan25;
                            b.kol12 = general;
                            b.kol13 = generalVat;
                            b.kol14 = special;
                            b.kol15 = specialVat;
                        } else {
                            b.kol10 = general + special + rest + b.base0Clan24;
                            b.kol11 = b.base0Clan25;
                        }
                        // Bases of the farmers' rate and of unknown rates count in the totals.
                        const Money extra = retail || domestic ? rest : Money();
                        // For invoices that are not domestic, kol10 already contains rest, so
                        // extra is zero and nothing is counted twice. The VAT columns kol13 and
                        // kol15 stay out of both totals. kol17 also leaves out kol9 and kol11:
                        // with kol8 at 100, kol9 at 50 and kol12 at 200, kol16 is 350 and kol17 is
                        // 300.
                        b.kol16 = sum(b.kol8) + sum(b.kol9) + sum(b.kol10) + sum(b.kol11) + sum(b.kol12) +
                                  sum(b.kol14) + extra;
                        b.kol17 = sum(b.kol8) + sum(b.kol10) + sum(b.kol12) + sum(b.kol14) + extra;
                        out.append(b);
                    });
    return out;
}

namespace {

// The columns both received books read of an invoice with its lines.
const char* const kReceivedFrom =
    " FROM UlazRacGla g JOIN UlazRacPor p ON p.\"RecGla\" = g.\"Record\" "
    "WHERE g.\"Datum_racuna\" BETWEEN :od AND :do AND g.\"Vrsta\" = :v ";

// The first columns of a received book's row: the invoice and its supplier.
template <class BookRow>
BookRow receivedHead(const db::Row& r, Partners& partners)
{
    // Both received queries must begin with these five columns in this order; from position 5 on
    // they differ.
    BookRow b;
    b.record = r.value(0).toLongLong();
    b.broj = r.value(1).toString();
    b.datumRacuna = r.value(2).toDate();
    b.sifraDobavljaca = r.value(3).toString();
    b.vrsta = r.value(4).toString();
    b.partner = partners.of(b.sifraDobavljaca);
    return b;
}

} // namespace

QList<ReceivedBookRow> ReceivedInvoicesBook(db::Database& year, db::Database& permanent, const QDate& from,
                                            const QDate& to, const QString& vrsta)
{
    const QString known = knownRates();
    // From position 5: payable amount, total VAT, deductible, not deductible, base, n sums by rate
    // for each of the two groups, and one sum of other rates for each. A line with a null
    // Moze_se_odbiti counts only in the total and the base. The base is cut, not rounded, to
    // hundredths per line: VAT of 0.10 at rate 18 gives 1000 / 18 = 55, that is 0.55.
    const QString sql =
        QStringLiteral(
            "SELECT g.\"Record\", g.\"Broj_ulaznog_racuna\", g.\"Datum_racuna\", g.\"Sifra_dobavljaca\", g.\"Vrsta\", "
            "g.\"Iznos_za_uplatu\", money_sum(p.\"Iznos\"), "
            "money_sum(CASE WHEN p.\"Moze_se_odbiti\" = 1 THEN p.\"Iznos\" END), "
            "money_sum(CASE WHEN p.\"Moze_se_odbiti\" = 0 THEN p.\"Iznos\" END), "
            "sum(CASE WHEN p.\"PDV_Stopa\" > 0 THEN CAST(CAST(round(p.\"Iznos\" * 10000) AS INTEGER) / p.\"PDV_Stopa\" "
            "AS INTEGER) ELSE 0 END), %1, %2, "
            "money_sum(CASE WHEN p.\"Moze_se_odbiti\" = 1 AND (p.\"PDV_Stopa\" IS NULL OR p.\"PDV_Stopa\" NOT IN (%3)) "
            "THEN p.\"Iznos\" END), "
            "money_sum(CASE WHEN p.\"Moze_se_odbiti\" = 0 AND (p.\"PDV_Stopa\" IS NULL OR p.\"PDV_Stopa\" NOT IN (%3)) "
            "THEN p.\"Iznos\" END)")
            .arg(byRate(QStringLiteral("p.\"PDV_Stopa\""), QStringLiteral("p.\"Iznos\""),
                        QStringLiteral(" AND p.\"Moze_se_odbiti\" = 1")),
                 byRate(QStringLiteral("p.\"PDV_Stopa\""), QStringLiteral("p.\"Iznos\""),
                        QStringLiteral(" AND p.\"Moze_se_odbiti\" = 0")),
                 known) +
        QLatin1String(kReceivedFrom) + QStringLiteral("GROUP BY g.\"Record\" ORDER BY g.\"Datum_racuna\", g.\"Record\"");

    constexpr size_t n = kVatRates.size();
    Partners partners(permanent);
    QList<ReceivedBookRow> out;
    year.forEachRow(sql, {{QStringLiteral("od"), from}, {QStringLiteral("do"), to}, {QStringLiteral("v"), vrsta}},
                    [&](const db::Row& r) {
                        auto b = receivedHead<ReceivedBookRow>(r, partners);
                        b.ukuPDV = money(r.value(6));
                        b.ukupno = money(r.value(5)) + b.ukuPDV;
                        b.mozPDV = money(r.value(7));
                        b.neMozPDV = money(r.value(8));
                        b.ukuPDVOsn = Currency::fromRaw(r.value(9).toLongLong() * 100);
                        for (size_t i = 0; i < n; ++i) {
                            b.por[i] = money(r.value(int(10 + i)));
                            b.porNeMoz[i] = money(r.value(int(10 + n + i)));
                            b.osnPor[i] = ScaledRound2(b.por[i], 100, kVatRates[i]);
                            b.osnPorNeMoz[i] = ScaledRound2(b.porNeMoz[i], 100, kVatRates[i]);
                        }
                        b.porOther = money(r.value(int(10 + 2 * n)));
                        b.porNeMozOther = money(r.value(int(11 + 2 * n)));
                        if (!b.partner.pdvObveznik)
                            b.ukupnoNePDV = b.ukupno;
                        // What neither base nor VAT explains: payable 110 and VAT 20 make 130, and
                        // taking off a base of 100 and the VAT leaves 10. For a supplier without
                        // the VAT flag the whole total is taken off as well. A remainder of zero
                        // leaves oslNab untouched.
                        const Money osl = b.ukupno - sum(b.ukupnoNePDV) - b.ukuPDVOsn - b.ukuPDV;
                        if (osl != Money())
                            b.oslNab = osl;
                        out.append(b);
                    });
    return out;
}

Money ArticleAmounts::osnovicaOpsta() const
{
    // Each rate is turned into a base and rounded by itself before the two are added, because the
    // divisor differs from rate to rate.
    return ScaledRound2(pdvByRate[0], 100, kVatRates[0]) + ScaledRound2(pdvByRate[1], 100, kVatRates[1]);
}

Money ArticleAmounts::osnovicaPosebna() const
{
    return ScaledRound2(pdvByRate[2], 100, kVatRates[2]) + ScaledRound2(pdvByRate[3], 100, kVatRates[3]);
}

QList<ReceivedArticlesRow> ReceivedInvoicesByArticle(db::Database& year, db::Database& permanent, const QDate& from,
                                                     const QDate& to, const QString& vrsta)
{
    const QString base = QStringLiteral("(CASE WHEN p.\"PDV_Stopa\" > 0 THEN p.\"Iznos\" * 100 / p.\"PDV_Stopa\" ELSE 0 END)");
    QStringList articles;
    // Each marker adds a block of 4 + n columns: VAT, base, both again multiplied by PorPoljop,
    // then VAT by rate. The marker is a factor in the first four, so a line with 0 adds nothing,
    // whereas the sums by rate require it to equal 1.
    for (const char* m : {"PorCl29", "PorCl30Sa", "PorCl30Bez", "PorCl30SaIBez"}) {
        const QString mk = QStringLiteral("p.\"%1\"").arg(QLatin1String(m));
        articles << QStringLiteral("money_sum(p.\"Iznos\" * %1), money_sum(%2 * %1), "
                                   "money_sum(p.\"Iznos\" * %1 * p.\"PorPoljop\"), money_sum(%2 * %1 * p.\"PorPoljop\"), %3")
                        .arg(mk, base, byRate(QStringLiteral("p.\"PDV_Stopa\""), QStringLiteral("p.\"Iznos\""),
                                              QStringLiteral(" AND %1 = 1").arg(mk)));
    }
    const QString sql =
        QStringLiteral("SELECT g.\"Record\", g.\"Broj_ulaznog_racuna\", g.\"Datum_racuna\", g.\"Sifra_dobavljaca\", "
                       "g.\"Vrsta\", g.\"Iznos_za_uplatu\", money_sum(p.\"Iznos\"), money_sum(%1), %2")
            .arg(base, articles.join(QStringLiteral(", "))) +
        QLatin1String(kReceivedFrom) +
        QStringLiteral("GROUP BY g.\"Record\", g.\"Iznos_za_uplatu\" ORDER BY g.\"Datum_racuna\", g.\"Record\"");

    Partners partners(permanent);
    QList<ReceivedArticlesRow> out;
    year.forEachRow(sql, {{QStringLiteral("od"), from}, {QStringLiteral("do"), to}, {QStringLiteral("v"), vrsta}},
                    [&](const db::Row& r) {
                        auto b = receivedHead<ReceivedArticlesRow>(r, partners);
                        b.iznosZaUplatu = money(r.value(5));
                        b.ukupanPDV = money(r.value(6));
                        b.ukupnaNaknada = b.iznosZaUplatu + b.ukupanPDV;
                        b.ukupanaPDVOsnovica = money(r.value(7));
                        // Must follow the order of the marker names in the query, because block i
                        // is written to entry i.
                        ArticleAmounts* a[] = {&b.cl29, &b.cl30Sa, &b.cl30Bez, &b.cl30SaIBez};
                        constexpr int width = 4 + int(kVatRates.size());
                        for (int i = 0; i < 4; ++i) {
                            // Eight columns precede the blocks. With five rates a block is nine
                            // wide, so the four start at 8, 17, 26 and 35.
                            const int at = 8 + width * i;
                            a[i]->pdv = money(r.value(at));
                            a[i]->osnovica = money(r.value(at + 1));
                            a[i]->pdvPolj = money(r.value(at + 2));
                            a[i]->osnovicaPolj = money(r.value(at + 3));
                            for (size_t k = 0; k < kVatRates.size(); ++k)
                                a[i]->pdvByRate[k] = money(r.value(at + 4 + int(k)));
                        }
                        // As the total is payable plus VAT, this comes down to the payable amount
                        // less the base: 110 less 100 leaves 10.
                        b.oslobodjenoPDV = b.ukupnaNaknada - b.ukupanaPDVOsnovica - b.ukupanPDV;
                        out.append(b);
                    });
    return out;
}

} // namespace commerce
