/*
 * Builds form 4 rows from the payroll of a month in two passes over the same period: first the
 * contributions, then the earnings split by code. The chosen part decides which payroll rows each
 * statement reads and whether part-1 amounts are taken off. Both statements return values at fixed
 * positions, and the loops rely on that layout. The passes share one writer and one transaction,
 * so the count covers both.
 */
#include "returns/Obrazac4Salaries.h"

#include <array>
#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "returns/Obrazac4Table.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using core::Currency;

// Usable only where the payroll table has the alias o and :m and :g are bound.
const QString kPeriod = QStringLiteral("o.\"Mesec\" = :m and o.\"Godina\" = :g");

// The nine earnings codes, in the order they are written.
constexpr std::array<const char*, 9> kEarningCodes{"111", "112", "113", "114", "116", "117", "118", "119", "126"};

// The earnings components of a payroll row, in the order of kEarningCodes: "8"
// stands alone (111 is "8" less "KorOsn", taken apart).
QString earningColumns(const char* a)
{
    // Position decides the code: the seventh expression goes to 118, the eighth to 119, the ninth
    // to 126. The sums need coalesce because one null would make the whole sum null; single
    // columns may be null, as Obrazac4Money reads that as zero.
    return QStringLiteral("%1.\"8\", %1.\"9\", %1.\"10\", %1.\"11\", %1.\"12\", %1.\"14\", "
                          "coalesce(%1.\"19\", 0) + coalesce(%1.\"18a\", 0), "
                          "coalesce(%1.\"17\", 0) + coalesce(%1.\"18\", 0) + coalesce(%1.\"20\", 0), %1.\"6a\"")
        .arg(QLatin1String(a));
}

} // namespace

QString Obrazac4ContributionSql(Obrazac4Part part)
{
    // Both parts are added up per employee: a PIO of 500 in part 1 and 300 in part 2 gives one 201
    // row of 800. The column order equals that of the single-part statement below, so the person
    // starts at 5 in either.
    if (part == Obrazac4Part::BothParts)
        return QStringLiteral("select c.*, %1 from (select o.\"Sif zaposlenog\" as s, min(o.\"Record\") as rec, "
                              "money_sum(o.\"DblPIOPosl\"), money_sum(o.\"Zdrav\"), money_sum(o.\"DblZapoPosl\") "
                              "from ObraunStal o where %2 group by o.\"Sif zaposlenog\") c %3order by c.rec")
            .arg(Obrazac4PersonColumns(), kPeriod, Obrazac4PersonJoin(QStringLiteral("c.s")));
    return QStringLiteral("select o.\"Sif zaposlenog\", o.\"Record\", o.\"DblPIOPosl\", o.\"Zdrav\", o.\"DblZapoPosl\", %1 "
                          "from ObraunStal o %2where %3 and o.\"Deo\" = %4 order by o.\"Record\"")
        .arg(Obrazac4PersonColumns(), Obrazac4PersonJoin(QStringLiteral("o.\"Sif zaposlenog\"")), kPeriod,
             part == Obrazac4Part::Part1 ? QStringLiteral("1") : QStringLiteral("2"));
}

QString Obrazac4EarningsSql(Obrazac4Part part)
{
    // For both parts the earnings are not summed as the contributions are; rows are picked by
    // matching Deo and St, and other combinations are left out.
    const QString rows = part == Obrazac4Part::Part1   ? QStringLiteral("o.\"Deo\" = 1")
                         : part == Obrazac4Part::Part2 ? QStringLiteral("o.\"Deo\" = 2")
                                                       : QStringLiteral("((o.\"Deo\" = 1 and o.\"St\" = '1') or "
                                                                        "(o.\"Deo\" = 2 and o.\"St\" = '2'))");
    const QString person = Obrazac4PersonJoin(QStringLiteral("o.\"Sif zaposlenog\""));
    QString sql = QStringLiteral("select o.\"Sif zaposlenog\", o.\"Record\", o.\"KorOsn\", %1, %2")
                      .arg(earningColumns("o"), Obrazac4PersonColumns());
    // The subquery f relies on bare columns of a group coming from the row that holds
    // min("Record"), as SQLite does it. The left join keeps employees without a part 1; their
    // f.rec is null, which the fill tests.
    if (part == Obrazac4Part::Part2) {
        // the person's first part-1 row of the same period: its own pair of values
        sql += QStringLiteral(", f.rec, %1 from ObraunStal o %2"
                              "left join (select \"Sif zaposlenog\" as s, min(\"Record\") as rec, * from ObraunStal "
                              "where \"Mesec\" = :m1 and \"Godina\" = :g1 and \"Deo\" = 1 group by \"Sif zaposlenog\") f "
                              "on f.s = o.\"Sif zaposlenog\" ")
                   .arg(earningColumns("f"), person);
    } else {
        sql += QStringLiteral(" from ObraunStal o %1").arg(person);
    }
    return sql + QStringLiteral("where %1 and %2 order by o.\"Record\"").arg(kPeriod, rows);
}

// The period is given twice because the part-1 subquery names its own :m1 and :g1; the fill drops
// that pair for the other parts.
db::Params Obrazac4Params(const PppPdPeriod& period)
{
    return {{QStringLiteral("m"), period.payrollMonth()}, {QStringLiteral("g"), period.year},
            {QStringLiteral("m1"), period.payrollMonth()}, {QStringLiteral("g1"), period.year},
            {QStringLiteral("staff"), QStringLiteral("stalno zaposlen")}};
}

int FillObrazac4Salaries(TPodaciF& podaci, const PppPdPeriod& period, Obrazac4Part part, bool with199)
{
    db::Database& firma = *podaci.Firma;
    payroll::YearAttached year(podaci);   // the work table lives in the year
    db::Params params = Obrazac4Params(period);
    if (part != Obrazac4Part::Part2) {
        params.remove(QStringLiteral("m1"));
        params.remove(QStringLiteral("g1"));
    }
    const Obrazac4Row base = Obrazac4PayrollRow(period);

    return db::inTransaction(firma, [&] {
        Obrazac4Writer out(firma, payroll::YearAttached::Table("primanjaTrezor"));
        out.emptyTable();
        const auto write = [&](const db::Row& r, int personAt, const char* code, Currency amount) {
            Obrazac4Row row = Obrazac4WithPerson(base, r, personAt);
            row.code = QString::fromLatin1(code);
            row.amount = amount;
            out.insert(row);
        };

        // code, rec, PIO, health, unemployment, person
        for (const db::Row& r : firma.select(Obrazac4ContributionSql(part), params))
            out.insertContributions(Obrazac4WithPerson(base, r, 5), Obrazac4Money(r[2]), Obrazac4Money(r[3]),
                                    Obrazac4Money(r[4]));

        // code, rec, KorOsn, nine components, person[, part-1 rec, its nine components]
        constexpr int kAt = 3, kPersonAt = kAt + 9, kPart1 = kPersonAt + 3;
        // The layout puts the components at 3 to 11, the person at 12 to 14, the part-1 Record at
        // 15 and its components at 16 to 24.
        for (const db::Row& r : firma.select(Obrazac4EarningsSql(part), params)) {
            std::array<Currency, 9> amounts;
            for (int i = 0; i < 9; ++i)
                amounts[i] = Obrazac4Money(r[kAt + i]);
            // KorOsn is taken off once, from the row's own "8". With "8" 900, KorOsn 100 and a
            // part-1 "8" of 300, code 111 gets 900 - 100 - 300 = 500.
            amounts[0] = amounts[0] - Obrazac4Money(r[2]);
            if (part == Obrazac4Part::Part2 && !r[kPart1].isNull())
                for (int i = 0; i < 9; ++i)   // 111 less the part-1 "8" alone
                    amounts[i] = amounts[i] - Obrazac4Money(r[kPart1 + 1 + i]);
            Currency total;
            for (int i = 0; i < 9; ++i) {
                // The total also takes in negative components, which get no row. Components of 500
                // and -50 give one row of 500 and a 199 of 450.
                total = total + amounts[i];
                if (amounts[i] > Currency())
                    write(r, kPersonAt, kEarningCodes[i], amounts[i]);
            }
            // Unlike the components, a negative total is written too; only zero is left out.
            if (with199 && total != Currency())
                write(r, kPersonAt, "199", total);
        }
        return out.inserted();
    });
}

} // namespace returns
