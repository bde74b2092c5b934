/*
 * Turns the benefit lines of one payroll month into form 4 rows: a base amount per benefit,
 * followed by its contributions. One statement, in two shapes chosen by the kind, delivers amounts
 * and person at fixed positions; the fill reads them by index and hands the rows to
 * Obrazac4Writer. Emptying the table, reading and writing share one transaction.
 */
#include "returns/Obrazac4Benefits.h"

#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "returns/Obrazac4Table.h"
#include "shell/PodaciF.h"

namespace returns {

// Both kinds give the same columns: base, PIO, health and unemployment at 0 to 3, the person from
// 4. FillObrazac4Benefits reads by these positions, so a column added here shifts its indexes.
QString Obrazac4BenefitSql(Obrazac4Benefit kind)
{
    // base, PIO, health, unemployment, then the person
    const QString lines = QStringLiteral(
        "from ObracunPrimanjaNaknadeStavke l join ObracunPrimanjaNaknadeGlavna g on g.\"Record\" = l.\"IntRecord_Glava\" "
        "where g.\"IntMesec\" = :m and g.\"IntGodina\" = :g and ");
    // Sick leave lines are added up per employee, so lines of 1000 and 2000 give one base row of
    // 3000; the smallest Record keeps the order stable. Maternity lines stay separate.
    const QString amounts =
        kind == Obrazac4Benefit::Maternity
            ? QStringLiteral("select l.\"StrSifra_Zaposlenog\" as s, l.\"Record\" as rec, l.\"OsnovicaDoprinosi\" as a, "
                             "l.\"PIOPoslo\" as b, l.\"Zdrav\" as c, l.\"ZapoPoslo\" as d %1g.\"StrVrsta\" = :k1")
                  .arg(lines)
            : QStringLiteral("select l.\"StrSifra_Zaposlenog\" as s, min(l.\"Record\") as rec, "
                             "money_sum(l.\"OsnovicaDoprinosi\") as a, money_sum(l.\"PIOPoslo\") as b, "
                             "money_sum(l.\"Zdrav\") as c, money_sum(l.\"ZapoPoslo\") as d "
                             "%1g.\"StrVrsta\" in (:k1, :k2) group by l.\"StrSifra_Zaposlenog\"")
                  .arg(lines);
    return QStringLiteral("select b.a, b.b, b.c, b.d, %1 from (%2) b %3order by b.rec")
        .arg(Obrazac4PersonColumns(), amounts, Obrazac4PersonJoin(QStringLiteral("b.s")));
}

// The values are those of sick leave; for maternity the fill replaces k1 and drops k2, which that
// statement does not name.
db::Params Obrazac4BenefitParams(const PppPdPeriod& period)
{
    return {{QStringLiteral("m"), period.payrollMonth()},
            {QStringLiteral("g"), period.year},
            {QStringLiteral("k1"), QString::fromUtf8(kSickBenefitPrefix)},
            {QStringLiteral("k2"), QString::fromUtf8(kSickBenefitFull)},
            {QStringLiteral("staff"), QStringLiteral("stalno zaposlen")}};
}

int FillObrazac4Benefits(TPodaciF& podaci, const PppPdPeriod& period, Obrazac4Benefit kind)
{
    db::Database& firma = *podaci.Firma;
    payroll::YearAttached year(podaci);   // the work table lives in the year
    db::Params params = Obrazac4BenefitParams(period);
    if (kind == Obrazac4Benefit::Maternity) {
        params.insert(QStringLiteral("k1"), QString::fromUtf8(kMaternityBenefit));
        params.remove(QStringLiteral("k2"));
    }
    const Obrazac4Row base = Obrazac4PayrollRow(period);
    const QString code = QString::fromLatin1(kind == Obrazac4Benefit::Maternity ? "301" : "302");
    return db::inTransaction(firma, [&] {
        Obrazac4Writer out(firma, payroll::YearAttached::Table("primanjaTrezor"));
        out.emptyTable();
        for (const db::Row& r : firma.select(Obrazac4BenefitSql(kind), params)) {
            Obrazac4Row row = Obrazac4WithPerson(base, r, 4);
            row.code = code;
            row.amount = Obrazac4Money(r[0]);
            // A base of zero or less gets no row of its own, yet its contributions are still tried
            // below.
            if (row.amount > core::Currency())
                out.insert(row);
            out.insertContributions(row, Obrazac4Money(r[1]), Obrazac4Money(r[2]), Obrazac4Money(r[3]));
        }
        return out.inserted();
    });
}

} // namespace returns
