/*
 * One SQL statement gathers the salary figures of a month's payroll together with hours,
 * attendance, part-1 figures, personal data and benefit lines, and the code turns each result row
 * into at most three rows of the work table. FillPppPdSalaries clears the payroll set, reads the
 * whole result and hands it row by row to Filler::person. That method first works out the values a
 * person's rows share, then writes the salary row, then calls benefit for maternity and for sick
 * leave. Statement and reader are tied by column position alone, so the select list and the Col
 * enum have to change together.
 */
#include "returns/PppPdSalaries.h"

#include <cmath>
#include <QStringList>
#include "payroll/PayrollDM.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "returns/PppPdTable.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using core::Currency;

// The columns of one statement row, in the order the statement gives them.
enum Col {
    // the salary row: summed per employee, or one payroll row (part 1)
    Code, Rec, TaxBase, Tax, Osn, Pio, PioPosl, Zdrav, Zapo, ZapoPosl, Gross, FirstFlag,
    // the hours row
    Fund, Osn1, HasHours,
    // attendance of the benefit kinds
    MatHours, MatDays, SickHours, SickDays,
    // the part-1 row of a part 2
    P1Rec, P1MinRad, P1KorOsn, P1TaxBase, P1Osn,
    // the person
    Jmbg, Ime, Prezime, IdKind, Opstina,
    // the first benefit line of each kind: maternity, then sick leave
    MatLine, SickLine = MatLine + 13,
    // 29 columns come before the benefit lines, so MatLine is 29, SickLine 42 and Count 55. A
    // column inserted in the enum shifts all that follow, and the select list has to shift with
    // it.
    Count = SickLine + 13,
};
// offsets within a benefit line's columns
enum LineCol { LRec, LBruto, LKorOsn, LTaxBase, LTax, LContrBase, LPio, LPioPoslo, LZdrav, LZapo, LZapoPoslo, LHours, LLowest };

QString benefitLine(const QString& kindCondition, const QString& hours)
{
    return QStringLiteral(
               "select l.\"StrSifra_Zaposlenog\" as s, min(l.\"Record\") as rec, l.\"Bruto\", l.\"KorOsn\", "
               "l.\"OsnovicaPorez\", l.\"Porez\", l.\"OsnovicaDoprinosi\", l.\"PIO\", l.\"PIOPoslo\", l.\"Zdrav\", "
               "l.\"Zapo\", l.\"ZapoPoslo\", %2 as hours, l.\"CurNajniza_osnovica\" "
               "from ObracunPrimanjaNaknadeStavke l join ObracunPrimanjaNaknadeGlavna g on g.\"Record\" = l.\"IntRecord_Glava\" "
               "where g.\"IntMesec\" = :m and g.\"IntGodina\" = :g and %1 group by l.\"StrSifra_Zaposlenog\"")
        .arg(kindCondition, hours);
}

// Lists a joined benefit line in the order of LineCol, so that one offset, such as LTax, finds its
// value in the maternity block and in the sick-leave block alike.
QString lineColumns(const char* alias)
{
    QStringList c;
    for (const char* n : {"rec", "Bruto", "KorOsn", "OsnovicaPorez", "Porez", "OsnovicaDoprinosi", "PIO", "PIOPoslo",
                          "Zdrav", "Zapo", "ZapoPoslo", "hours", "CurNajniza_osnovica"})
        c << QStringLiteral("%1.\"%2\"").arg(QLatin1String(alias), QLatin1String(n));
    return c.join(QStringLiteral(", "));
}

} // namespace

// The salary subquery p decides which rows exist; the left joins only add columns. The joined
// subqueries are grouped by employee, which keeps them from doubling a row. The benefits-only
// fills start from the payroll as well, so an employee with a benefit line but no payroll row in
// the month does not appear.
QString PppPdSalarySql(SalaryFill fill, const QString& attendanceTable)
{
    const bool part1 = fill == SalaryFill::Part1, part2 = fill == SalaryFill::Part2;
    const QString period = QStringLiteral("\"Mesec\" = :m and \"Godina\" = :g");
    // Gross is MinRad22 less KorOsn over the person's rows: 60000 - 3000 and 40000 - 0 give 97000.
    // Without coalesce one null would make the whole difference null. The closing null keeps the
    // place of FirstFlag, which only the part-1 query fills.
    const QString sums = QStringLiteral(
        "money_sum(\"OsnovicaPorez\"), money_sum(\"23\"), money_sum(\"Osn\"), money_sum(\"PIO\"), "
        "money_sum(\"DblPIOPosl\"), money_sum(\"Zdrav\"), money_sum(\"Zapo\"), money_sum(\"DblZapoPosl\"), "
        "money_sum(coalesce(\"MinRad22\", 0) - coalesce(\"KorOsn\", 0)), null");
    // A part 1 is not grouped: an employee with two such rows gets two, both with the gross and
    // flag of the smaller Record, because of the min() inside f. The other fills give one row per
    // employee.
    QString salary;
    if (part1)
        // each first part of a month paid in two parts; the gross and the flag
        // from the person's first such row
        salary = QStringLiteral(
                     "select o.\"Sif zaposlenog\" as s, o.\"Record\" as rec, o.\"OsnovicaPorez\", o.\"23\", o.\"Osn\", "
                     "o.\"PIO\", o.\"DblPIOPosl\", o.\"Zdrav\", o.\"Zapo\", o.\"DblZapoPosl\", f.gross, f.flag "
                     "from ObraunStal o join (select \"Sif zaposlenog\" as s, min(\"Record\"), "
                     "coalesce(\"MinRad22\", 0) - coalesce(\"KorOsn\", 0) as gross, \"Osn1\" as flag from ObraunStal "
                     "where %1 and \"Deo\" = 1 and \"St\" = '2' group by \"Sif zaposlenog\") f on f.s = o.\"Sif zaposlenog\" "
                     "where o.\"Mesec\" = :m and o.\"Godina\" = :g and o.\"Deo\" = 1 and o.\"St\" = '2'")
                     .arg(period);
    else
        salary = QStringLiteral("select \"Sif zaposlenog\" as s, min(\"Record\") as rec, %1 from ObraunStal where %2%3 "
                                "group by \"Sif zaposlenog\"")
                     .arg(sums, period, part2 ? QStringLiteral(" and \"Deo\" = 2") : QString());

    // Read from one row and not summed, since adding the fund of both parts would double it: 176
    // in each part has to stay 176. If several rows fit, min("Record") settles which one counts.
    const QString hoursRow = QStringLiteral("select \"Sif zaposlenog\" as s, min(\"Record\"), \"1s\" as fund, \"Osn1\" as osn1 "
                                            "from ObraunStal where %1 and %2 group by \"Sif zaposlenog\"")
                                 .arg(period, part2 ? QStringLiteral("\"Deo\" = 2")
                                                    : QStringLiteral("((\"Deo\" = 1 and \"St\" = '1') or (\"Deo\" = 2 and \"St\" = '2'))"));
    // The where clause lets in only maternity and the two sick-leave kinds, so "not :am" means
    // sick leave. An employee without rows of one kind gets null there, which number() reads as 0.
    // The month alone is tested: the table passed in is the one of the business year.
    const QString attendance =
        QStringLiteral("select \"Sifra Zaposlenog\" as s, "
                       "sum(case when \"Vrsta\" = :am then \"Broj radnih sati U\" end) as math, "
                       "sum(case when \"Vrsta\" = :am then \"Broj radnih dana U\" end) as matd, "
                       "sum(case when \"Vrsta\" <> :am then \"Broj radnih sati U\" end) as sickh, "
                       "sum(case when \"Vrsta\" <> :am then \"Broj radnih dana U\" end) as sickd "
                       "from %1 where \"Mesec\" = :m and \"Vrsta\" in (:am, :as1, :as2) group by \"Sifra Zaposlenog\"")
            .arg(attendanceTable);
    const QString part1Row = QStringLiteral("select \"Sif zaposlenog\" as s, min(\"Record\") as rec, \"MinRad22\", \"KorOsn\", "
                                            "\"OsnovicaPorez\", \"Osn\" from ObraunStal where %1 and \"Deo\" = 1 "
                                            "group by \"Sif zaposlenog\"")
                                 .arg(period);

    // p.* stands for the twelve columns Code to FirstFlag, so both forms of the salary query must
    // keep that number and order. The test on h.s tells a missing hours row from one whose values
    // are empty.
    QString sql = QStringLiteral(
                      "select p.*, h.fund, h.osn1, h.s is not null, a.math, a.matd, a.sickh, a.sickd, "
                      "f.rec, f.\"MinRad22\", f.\"KorOsn\", f.\"OsnovicaPorez\", f.\"Osn\", "
                      "z.\"JMBG\", z.\"Ime\", z.\"Prezime\", z.\"IntVrstaIdentifikatora\", z.\"Sifra opstine\", %1, %2 "
                      "from (%3) p ")
                      .arg(lineColumns("bm"), lineColumns("bs"), salary);
    // A join on 0 never matches but still supplies its column names, so the select list stays
    // valid and the Col positions hold for a part 1 too.
    if (part1) {
        // no hours, attendance, benefits or part-1 elements
        sql += QStringLiteral("left join (select null as s, null as fund, null as osn1) h on 0 "
                              "left join (select null as math, null as matd, null as sickh, null as sickd) a on 0 "
                              "left join (select null as rec, null as \"MinRad22\", null as \"KorOsn\", "
                              "null as \"OsnovicaPorez\", null as \"Osn\") f on 0 ");
    } else {
        sql += QStringLiteral("left join (%1) h on h.s = p.s left join (%2) a on a.s = p.s ").arg(hoursRow, attendance);
        sql += part2 ? QStringLiteral("left join (%1) f on f.s = p.s ").arg(part1Row)
                     : QStringLiteral("left join (select null as rec, null as \"MinRad22\", null as \"KorOsn\", "
                                      "null as \"OsnovicaPorez\", null as \"Osn\") f on 0 ");
    }
    // Each empty field counts as 0, so 40 and null give 40. A sick-leave line therefore has its
    // hours even when both fields are empty, while benefit() refuses a maternity line without
    // hours.
    const QString sickHours = QStringLiteral("coalesce(l.\"FltSati_Bolovanje_100\", 0) + coalesce(l.\"FltSati_Bolovanje_65\", 0)");
    const bool benefits = !part1;
    if (benefits) {
        sql += QStringLiteral("left join (%1) bm on bm.s = p.s ")
                   .arg(benefitLine(QStringLiteral("g.\"StrVrsta\" = :bm"), QStringLiteral("l.\"FltSati_Porodiljsko\"")));
        // Matched by prefix, so a kind with more text after it counts too. The comparison respects
        // case, which SQLite's like would not do for ASCII letters.
        sql += QStringLiteral("left join (%1) bs on bs.s = p.s ")
                   .arg(benefitLine(QStringLiteral("substr(g.\"StrVrsta\", 1, length(:bs)) = :bs"), sickHours));
    } else {
        QStringList none;
        for (const char* n : {"rec", "Bruto", "KorOsn", "OsnovicaPorez", "Porez", "OsnovicaDoprinosi", "PIO", "PIOPoslo",
                              "Zdrav", "Zapo", "ZapoPoslo", "hours", "CurNajniza_osnovica"})
            none << QStringLiteral("null as \"%1\"").arg(QLatin1String(n));
        sql += QStringLiteral("left join (select %1) bm on 0 left join (select %1) bs on 0 ").arg(none.join(u','));
    }
    // The staff condition belongs in the join: a payroll row whose employee is not found under
    // that status stays, with empty personal data, while a where clause would drop it from the
    // return.
    sql += QStringLiteral("left join Zaposleni z on z.\"Sifra\" = p.s and z.\"Status\" = :staff order by p.s, p.rec");
    return sql;
}

db::Params PppPdSalaryParams(const PppPdPeriod& period)
{
    // December of the previous year is kept as month 0 of the active year: for 2025 the values are
    // m = 0 and g = 2025, not 12 and 2024. A part-1 statement uses only m, g and staff, though the
    // full list is returned for it too.
    return {{QStringLiteral("m"), period.payrollMonth()},
            {QStringLiteral("g"), period.year},
            {QStringLiteral("am"), QString::fromUtf8(kMaternityAttendance)},
            {QStringLiteral("as1"), QString::fromUtf8(kSickAttendance)},
            {QStringLiteral("as2"), QString::fromUtf8(kSickAttendanceFull)},
            {QStringLiteral("bm"), QString::fromUtf8(kMaternityBenefit)},
            {QStringLiteral("bs"), QString::fromUtf8(kSickBenefitPrefix)},
            {QStringLiteral("staff"), QStringLiteral("stalno zaposlen")}};
}

namespace {

// An empty field becomes zero here; where that would hide a gap in the source, required() is
// called instead.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }
double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
// Halves go to the even neighbour: 10.5 gives 10 and 11.5 gives 12.
qint64 whole(double v) { return core::RoundBankers(v); }
Currency round2(Currency v) { return core::RoundTo(v, -2); }

// A value the row copies as it stands from its source: a source without it
// stops the fill, naming the person and the field.
Currency required(const db::Row& r, int col, const char* source, const char* caption, const char* column)
{
    // Tested before money() could turn the gap into a zero. The exception leaves the fill's
    // transaction, so one incomplete person undoes the rows already written and the deletion
    // before them.
    if (r[col].isNull())
        throw db::Refused(QStringLiteral("%1 zaposlenog \"%2\" nema vrednost polja \"%3\" (%4). PPP-PD nije popunjen.")
                              .arg(QString::fromUtf8(source), r[Code].toString(), QString::fromUtf8(caption),
                                   QString::fromLatin1(column)));
    return money(r[col]);
}
constexpr const char* kPayroll = "Obračun zarada";
constexpr const char* kBenefit = "Obračun naknade";

// What the salary row of a person gives the benefit rows written after it.
struct SalaryValues {
    // days and hours are what is left after the benefits; fund stays whole. The benefit rows take
    // fund and mfp, and days only when attendance gives none; hours and lowestBase serve the
    // salary row alone.
    qint64 days = 0, hours = 0, fund = 0;
    int lowestBase = 0;
    std::array<Currency, 12> mfp{};   // the part-1 elements of a part 2
};

class Filler {
public:
    Filler(PppPdWriter& out, const PppPdPeriod& period, SalaryFill fill, bool includeBenefits, const PayrollElements& e)
        : m_out(out), m_period(period), m_fill(fill), m_benefits(includeBenefits), m_elements(e)
    {
    }

    // The shared values and the count of kinds must be complete before the first insert, because
    // salary and benefit rows both carry them.
    void person(const db::Row& r)
    {
        const bool part1 = m_fill == SalaryFill::Part1, part2 = m_fill == SalaryFill::Part2;
        const bool benefitOnly = m_fill == SalaryFill::Maternity || m_fill == SalaryFill::SickLeave;
        const double matHours = number(r[MatHours]), sickHours = number(r[SickHours]);

        // Counts the person's kinds of receipt; more than one sets Mfp10 on the rows written.
        // Benefits count by attendance hours, not by benefit lines: a salary with 80 sick hours
        // gives 2 and the mark, a salary alone gives 1 and no mark.
        int kinds = 0;
        if (benefitOnly)
            kinds = (m_fill == SalaryFill::Maternity ? matHours : sickHours) > 0 ? 1 : 0;
        else if (m_benefits && !part1)
            kinds = (matHours > 0 ? 1 : 0) + (sickHours > 0 ? 1 : 0);

        PppPdRow row = personRow(r);
        SalaryValues v;
        if (part1) {
            v.lowestBase = !r[FirstFlag].isNull() && r[FirstFlag].toLongLong() == 0 ? 1 : 0;
        } else {
            // a person without an hours row has no hours fund and no lowest-base mark
            const bool hasHours = r[HasHours].toBool();
            v.fund = hasHours ? whole(number(r[Fund])) : 0;
            // Only a stored 0 sets the mark. The null test is needed because toLongLong() would
            // read an empty Osn1 as 0 too.
            v.lowestBase = hasHours && !r[Osn1].isNull() && r[Osn1].toLongLong() == 0 ? 1 : 0;
            const double benefitHours = matHours + sickHours;
            double benefitDays = 0, hours = double(v.fund);
            // A fund of 176 with 80 sick hours on 10 days in a month of 31 days leaves 96 hours
            // and 21 days. Below one benefit hour nothing is taken off, not even recorded days.
            if (benefitHours >= 1) {
                benefitDays = number(r[MatDays]) + number(r[SickDays]);
                hours = double(v.fund) - benefitHours;
            }
            v.hours = hasHours ? whole(hours) : 0;
            v.days = whole(m_period.daysOfMonth() - benefitDays);
            if (part2 && !r[P1Rec].isNull()) {
                // MinRad22 50000, KorOsn 2000, tax base 38000 and Osn 48000 give a gross of 48000,
                // a = 10000 and b = 48000. The array starts at 0, so they land in Mfp01, Mfp02,
                // Mfp04, Mfp11 and Mfp12.
                const Currency gross = money(r[P1MinRad]) - money(r[P1KorOsn]);
                const Currency a = gross - money(r[P1TaxBase]), b = money(r[P1Osn]);
                v.mfp[0] = a;
                v.mfp[1] = b;
                v.mfp[3] = gross;
                v.mfp[10] = a;
                v.mfp[11] = b;
            }
        }

        const Currency gross = money(r[Gross]);
        // Counted in a benefits-only fill too: a person who also has a salary gets the Mfp10 mark
        // on the benefit row, although no salary row is written.
        if (gross != Currency())
            ++kinds;
        if (!benefitOnly && gross != Currency()) {
            PppPdRow s = row;
            s.receiptKind = ReceiptKindCode(QStringLiteral("01"), m_elements.salary);
            s.days = v.days;
            s.hours = v.hours;
            s.fund = v.fund;
            s.bruto = gross;
            s.taxBase = required(r, TaxBase, kPayroll, "Osnovica za porez", "OsnovicaPorez");
            s.tax = required(r, Tax, kPayroll, "Porez", "23");
            s.contributionBase = part2 ? round2(money(r[Osn])) : required(r, Osn, kPayroll, "Osnovica za doprinose", "Osn");
            // employee's and employer's together; without the employer's, twice the employee's
            if (part2)
                s.pio = r[PioPosl].isNull() ? Currency() : round2(money(r[PioPosl]) + money(r[Pio]));
            else
                s.pio = r[PioPosl].isNull() ? money(r[Pio]) * 2 : money(r[PioPosl]) + money(r[Pio]);
            // The statement reads no employer's column for health, so the stored amount is
            // doubled: 2000 gives 4000.
            s.health = money(r[Zdrav]) * 2;
            s.unemployment = r[ZapoPosl].isNull() ? money(r[Zapo]) * 2 : money(r[Zapo]) + money(r[ZapoPosl]);
            s.mfp = v.mfp;
            s.mfp[9] = Currency::fromUnits(kinds > 1 ? 1 : 0);
            s.lowestBase = v.lowestBase;
            m_out.insert(s);
        }
        if (part1)
            return;
        // A benefits-only fill picks its kind from m_fill and ignores m_benefits; in the other
        // fills that switch governs both kinds together.
        const bool maternity = benefitOnly ? m_fill == SalaryFill::Maternity : m_benefits;
        const bool sick = benefitOnly ? m_fill == SalaryFill::SickLeave : m_benefits;
        if (maternity)
            benefit(r, MatLine, row, v, kinds, m_elements.maternity, number(r[MatDays]));
        if (sick)
            benefit(r, SickLine, row, v, kinds, m_elements.sickLeave, number(r[SickDays]));
    }

private:
    PppPdRow personRow(const db::Row& r) const
    {
        PppPdRow p;
        const qint64 kind = r[IdKind].toLongLong();
        p.identifierKind = kind == 0 ? 1 : int(kind);
        p.identification = r[Jmbg].toString();
        p.surname = r[Prezime].toString();
        p.name = r[Ime].toString();
        p.municipality = r[Opstina].toString();
        p.set = kSetPayroll;
        return p;
    }

    // Serves both kinds: at is MatLine or SickLine, and the LineCol offsets are added to it. row
    // comes by value, so what one call sets does not reach the next.
    void benefit(const db::Row& r, int at, PppPdRow row, const SalaryValues& v, int kinds, const QString& element,
                 double attendanceDays)
    {
        if (r[at + LRec].isNull())
            return;
        const Currency gross = money(r[at + LBruto]) - money(r[at + LKorOsn]);
        if (gross == Currency())
            return;
        row.receiptKind = ReceiptKindCode(QStringLiteral("01"), element);
        // Without attendance days the row takes the days left in v.days, the whole month if no
        // benefit was recorded.
        row.days = attendanceDays > 0 ? whole(attendanceDays) : v.days;
        row.hours = whole(at == SickLine ? number(r[at + LHours])
                                         : required(r, at + LHours, kBenefit, "Sati porodiljskog odsustva",
                                                    "FltSati_Porodiljsko").toDouble());
        row.fund = v.fund;
        row.bruto = gross;
        row.taxBase = required(r, at + LTaxBase, kBenefit, "Osnovica za porez", "OsnovicaPorez");
        row.tax = required(r, at + LTax, kBenefit, "Porez", "Porez");
        row.contributionBase = required(r, at + LContrBase, kBenefit, "Osnovica za doprinose", "OsnovicaDoprinosi");
        row.pio = money(r[at + LPio]) + money(r[at + LPioPoslo]);
        row.health = m_fill == SalaryFill::Part2 ? money(r[at + LZdrav]) : money(r[at + LZdrav]) * 2;
        row.unemployment = money(r[at + LZapo]) + money(r[at + LZapoPoslo]);
        row.mfp = v.mfp;
        row.mfp[9] = Currency::fromUnits(kinds > 1 ? 1 : 0);
        // a comparison with an empty value is false: the lowest base
        const QVariant base = r[at + LContrBase], lowest = r[at + LLowest];
        // Only a strictly higher base clears the mark: 45000 against 40000 gives 0, 40000 against
        // 40000 gives 1.
        row.lowestBase = !base.isNull() && !lowest.isNull() && base.toDouble() > lowest.toDouble() ? 0 : 1;
        m_out.insert(row);
    }

    PppPdWriter& m_out;
    const PppPdPeriod& m_period;
    SalaryFill m_fill;
    bool m_benefits;
    const PayrollElements& m_elements;
};

} // namespace

int FillPppPdSalaries(TPodaciF& podaci, const PppPdPeriod& period, SalaryFill fill, bool includeBenefits,
                      const PayrollElements& elements)
{
    db::Database& firma = *podaci.Firma;
    payroll::YearAttached year(podaci);   // the work table and the attendance live in the year
    const QString sql = PppPdSalarySql(fill, payroll::YearAttached::Table("Prisustvo"));
    return db::inTransaction(firma, [&] {
        PppPdWriter out(firma, payroll::YearAttached::Table("PPP_PD"));
        // Clearing the set in the same transaction makes a repeated fill replace its rows instead
        // of adding to them; rows of other sets stay.
        out.deleteSet(kSetPayroll);
        Filler filler(out, period, fill, includeBenefits, elements);
        const QList<db::Row> rows = firma.select(sql, PppPdSalaryParams(period));
        for (const db::Row& r : rows)
            filler.person(r);
        return out.inserted();
    });
}

} // namespace returns
