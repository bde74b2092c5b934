/*
 * Builds the rows of payroll lists from the ObraunStal table, joining each row in memory with the
 * employee fields the caller passes in. Both pay lists work from the same idea: read the stored
 * amounts, work out the net and union share of the benefits from the month's percentages, then
 * fold those into the gross, net, deduction and withholding totals. The per-row list takes benefit
 * contributions from stored columns, while the two-part list recomputes them from the rates.
 * Amounts pass through Currency, with rate arithmetic done in Num. A database null counts as zero,
 * and an employee absent from the map still gets a line.
 */
#include "payroll_reports/PayLists.h"

#include "platform/core/Exact.h"
#include "platform/db/Database.h"

namespace payroll_reports {

namespace {

using core::Currency;
using core::Num;

Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }
// Turns a percentage into a fraction, so 10 becomes 0.1; callers multiply amounts by it directly.
Num rate(double percent) { return Num::fromDouble(percent) / Num(100); }

// A number as the lists write it into a text: no separators, a decimal comma.
QString plain(const QVariant& v)
{
    // Null prints as "0", so an employee without recorded service still gets a complete sentence.
    if (v.isNull())
        return QStringLiteral("0");
    const double d = v.toDouble();
    // The round trip through qint64 detects whole numbers: 10.0 prints as "10", while 7.5 falls
    // through and prints as "7,5".
    if (d == double(qint64(d)))
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

const QString kNacinIsplate = QStringLiteral("Nacin isplate");
const QString kTekuciRacun = QStringLiteral("Tekuci racun");
const QString kKomNaz1 = QStringLiteral("KomNaz1");

// "minuli rad: 10 god, 2 mes, 5 dana)" after the text so far.
void appendService(QString& to, const EmployeeFields& e)
{
    // The closing bracket written at the end has no partner here; the caller must already have
    // written the opening one.
    to.append(u"minuli rad: ").append(plain(e.value(QStringLiteral("radgod")))).append(u" god, ");
    to.append(plain(e.value(QStringLiteral("radmes")))).append(u" mes, ");
    to.append(plain(e.value(QStringLiteral("raddan")))).append(u" dana)");
}

QString serviceText(const EmployeeFields& e)
{
    QString s;
    appendService(s, e);
    return s;
}

// PayList binds a reference either to a map entry or to this empty record, so the record is static
// and outlives the call.
const EmployeeFields& noEmployee()
{
    static const EmployeeFields none;
    return none;
}

// Benefit contribution columns that PayList selects last and adds into one sum. Their order is
// irrelevant, and a name added here joins the sum with no other change.
const char* const kBenefitContributions[] = {"Bol30_100 PIO", "Bol30_100 Zdrav", "Bol30_100 Zapo", "Bol30 PIO",
                                             "Bol30 Zdr",     "Bol30 Zapo",      "Poro PIO",       "Poro Zdrav",
                                             "Poro Zapo"};

// Gives the from clause and the start of the where clause. Both variants end where a condition
// must follow, and both name the payroll table s, which the caller's text relies on. The parameter
// u is bound only when the text uses it.
QString unitJoin(const RunChoice& run, db::Params& params)
{
    if (!run.unit)
        return QStringLiteral("from ObraunStal s where ");
    params.insert(QStringLiteral("u"), *run.unit);
    return QStringLiteral("from ObraunStal s, Zaposleni z where s.\"Sif zaposlenog\" = z.\"Sifra\" and "
                          "z.\"Status\" = 'stalno zaposlen' and z.\"Sifra radne jedinice\" = :u and ");
}

} // namespace

// A constant missing from the hash reads as 0 percent, so the matching deduction simply comes out
// as zero.
MonthRates RatesOf(const QHash<QString, QVariant>& k)
{
    MonthRates r;
    r.porez = k.value(QStringLiteral("Porez na dohodak")).toDouble();
    r.pio = k.value(QStringLiteral("PIO")).toDouble();
    r.zdravstvo = k.value(QStringLiteral("Zdravstvo")).toDouble();
    r.zaposljavanje = k.value(QStringLiteral("Zaposljavanje")).toDouble();
    r.sindikat = k.value(QStringLiteral("Sindikat")).toDouble();
    r.cenaRada = k.value(QStringLiteral("Cena rada za nejjedn rad"));
    return r;
}

QList<PayLine> PayList(db::Database& firma, const RunChoice& run, const MonthRates& rates,
                       const QHash<QString, EmployeeFields>& employees)
{
    db::Params params{{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}, {QStringLiteral("d"), run.part}};
    QStringList contributions;
    for (const char* c : kBenefitContributions)
        contributions << QStringLiteral("s.\"%1\"").arg(QString::fromLatin1(c));
    // The lambda below reads columns by position: 0 to 12 are the fixed ones listed here and the
    // contributions start at 13. A column inserted before them shifts every index after it.
    const QString sql = QStringLiteral("select s.\"Sif zaposlenog\", s.\"UkKoef\", s.\"27\", s.\"23\", s.\"24\", "
                                       "s.\"261\", s.\"Sin\", s.\"Samodoprinos\", s.\"Poro Naknada\", "
                                       "s.\"Bol30 Naknada\", s.\"Bol30_100 Naknada\", s.\"Koef\", "
                                       "s.\"OsnovicaDoprinosi\", %1 ")
                            .arg(contributions.join(QStringLiteral(", ")))
                        + unitJoin(run, params)
                        + QStringLiteral("s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" = :d "
                                         "order by s.\"Sif zaposlenog\", s.\"Record\"");
    const Num porez = rate(rates.porez), sindikat = rate(rates.sindikat);
    const QString cash = QString::fromUtf8("keš na ruke");
    const QString cashDesk = QStringLiteral("Blagajna");
    QList<PayLine> out;
    firma.forEachRow(sql, params, [&](const db::Row& r) {
        PayLine l;
        l.sifra = r.at(0).toString();
        const auto it = employees.constFind(l.sifra);
        const EmployeeFields& e = it != employees.cend() ? *it : noEmployee();
        Currency odbNaknada;
        // Running to the row's size, not to a fixed count, keeps this in step with the
        // contribution list.
        for (int i = 13; i < r.size(); ++i)
            odbNaknada += money(r.at(i));
        const Currency brutoNak = money(r.at(8)) + money(r.at(9)) + money(r.at(10));
        const Currency sin = money(r.at(6));
        // The benefits' net at the month's rates (exact; most rows have none).
        if (brutoNak != Currency() || odbNaknada != Currency()) {
            const Num b = Num::fromCurrency(brutoNak);
            // Tax is rounded on its own, but the contributions are summed first and rounded once.
            // With benefits of 10000, tax at 10 percent and contributions of 1990, the net is
            // 10000 - 1000 - 1990 = 7010; a 1 percent union rate then gives 70.
            const Num netNak = b - (b * porez).roundWhole() - Num::fromCurrency(odbNaknada).roundWhole();
            l.netNak = netNak.toCurrency();
            l.sindNak = (netNak * sindikat).roundWhole().toCurrency();
        }
        l.brutoNak = brutoNak;
        // the first part's rows carry no "Koef"
        const double koef = r.at(11).toDouble();
        // The guard also prevents a division by zero. For "Sin" 90 and "Koef" 0.9 the result is 90
        // / 0.9 - 90 = 10; the quotient stays in Num until after the subtraction.
        if (koef != 0 && sin != Currency()) {
            const Num n = Num::fromCurrency(sin);
            l.sinNak = (n / Num::fromDouble(koef) - n).toCurrency();
        }
        l.brutoUk = money(r.at(12)) + brutoNak;
        // The benefit figures are still zero here if the block above was skipped, so rows without
        // benefits need no separate case.
        l.netoUk = money(r.at(2)) + l.netNak - l.sindNak;
        l.odbici = money(r.at(3)) + money(r.at(4)) + odbNaknada;
        // The payment method decides here: only the exact cash text gives the cash desk, and other
        // employees get their account as recorded.
        l.racun1 = e.value(kNacinIsplate).toString() == cash ? cashDesk : e.value(kTekuciRacun).toString();
        QString& k = l.komNaz2;
        k.reserve(96);
        k.append(l.sifra).append(QLatin1Char(' ')).append(e.value(kKomNaz1).toString()).append(u" (koef. ");
        k.append(plain(r.at(1))).append(u", ");
        appendService(k, e);
        // The union share of the benefits is taken off the net above and counted among the
        // withholdings here, so both lines must use the same rounded value.
        l.obustaveSin = money(r.at(5)) + sin + l.sindNak + money(r.at(7));
        out.append(std::move(l));
    });
    return out;
}

QList<PayLine> PayListBothParts(db::Database& firma, int year, int month, const MonthRates& rates,
                                const QHash<QString, EmployeeFields>& employees)
{
    // The coalesce calls matter because in SQL one null benefit would make the whole row's sum
    // null and lose the other two.
    const QString sql = QStringLiteral(
        "select s.\"Sif zaposlenog\", money_sum(s.\"Samodoprinos\"), money_sum(s.\"27\"), money_sum(s.\"23\"), "
        "money_sum(s.\"24\"), money_sum(s.\"261\"), money_sum(s.\"Sin\"), money_sum(coalesce(s.\"Poro Naknada\", 0) + "
        "coalesce(s.\"Bol30 Naknada\", 0) + coalesce(s.\"Bol30_100 Naknada\", 0)), money_sum(s.\"OsnovicaDoprinosi\") "
        "from ObraunStal s where s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" <= 2 "
        "group by s.\"Sif zaposlenog\" order by s.\"Sif zaposlenog\"");
    const Num all = Num::fromDouble(rates.porez) + Num::fromDouble(rates.pio) + Num::fromDouble(rates.zdravstvo)
                    + Num::fromDouble(rates.zaposljavanje);
    const Num combined = (all / Num(100)).roundScaled(10000);
    const Num pio = rate(rates.pio), zdr = rate(rates.zdravstvo), zap = rate(rates.zaposljavanje),
              porez = rate(rates.porez), sindikat = rate(rates.sindikat);
    QList<PayLine> out;
    const QList<db::Row> rows = firma.select(sql, {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}});
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        PayLine l;
        l.sifra = r.value(0).toString();
        const EmployeeFields e = employees.value(l.sifra);
        const Currency brutoNak = money(r.value(7));
        Currency benefitsTax;
        if (brutoNak != Currency()) {
            const Num b = Num::fromCurrency(brutoNak);
            // Each deduction is rounded separately, while the tax figure below rounds once at the
            // combined rate. For 1020 at 14, 5.15, 0.75 and 10 percent, the net is 1020 - 143 - 53
            // - 8 - 102 = 714, but the combined 29.9 percent gives 305, so the two need not add
            // back to the gross.
            const Num netNak = b - (b * pio).roundWhole() - (b * zdr).roundWhole() - (b * zap).roundWhole()
                               - (b * porez).roundWhole();
            l.netNak = netNak.toCurrency();
            l.sindNak = (netNak * sindikat).roundWhole().toCurrency();
            benefitsTax = (b * combined).roundWhole().toCurrency();
        }
        l.brutoNak = brutoNak;
        l.brutoUk = money(r.value(8)) + brutoNak;
        l.netoUk = money(r.value(2)) + l.netNak - l.sindNak;
        l.odbici = money(r.value(3)) + money(r.value(4)) + benefitsTax;
        const QString account = e.value(QStringLiteral("Tekuci racun")).toString();
        // Unlike the per-row list, an empty account selects the cash desk here, whatever the
        // payment method.
        l.racun1 = account.isEmpty() ? QStringLiteral("Blagajna") : account;
        l.komNaz2 = e.value(QStringLiteral("KomNaz1")).toString() + QStringLiteral(" (") + serviceText(e);
        l.obustaveSin = money(r.value(5)) + money(r.value(6)) + l.sindNak + money(r.value(1));
        out.append(std::move(l));
    }
    return out;
}

QList<BelowMinimum> BelowMinimumList(db::Database& firma, const RunChoice& run,
                                     const QHash<QString, EmployeeFields>& employees)
{
    // The part is an upper limit in this query: part 2 sums parts 1 and 2, whereas PayList reads
    // exactly the part given.
    db::Params params{{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}, {QStringLiteral("d"), run.part}};
    QString from = QStringLiteral("from ObraunStal s ");
    QString where = QStringLiteral("where ");
    if (run.unit) {
        from = QStringLiteral("from ObraunStal s, Zaposleni zap ");
        where = QStringLiteral("where zap.\"Sifra\" = s.\"Sif zaposlenog\" and zap.\"Status\" = 'stalno zaposlen' and "
                               "zap.\"Sifra radne jedinice\" = :u and ");
        params.insert(QStringLiteral("u"), *run.unit);
    }
    // By work unit the gross pay is "22"; the test on the lowest base is the same in both.
    const QString gross = run.unit ? QStringLiteral("s.\"22\"") : QStringLiteral("s.\"MinRad22\"");
    // Grouping includes the lowest base, so an employee whose rows carry different bases can
    // appear once per base. A null base fails the comparison and drops the group.
    const QString sql =
        QStringLiteral("select s.\"Sif zaposlenog\", money_sum(%1), s.\"Najniza osnovica\" ").arg(gross) + from + where
        + QStringLiteral(
            "s.\"Deo\" <= :d and s.\"Mesec\" = :m and s.\"Godina\" = :g "
            "group by s.\"Sif zaposlenog\", s.\"Najniza osnovica\" "
            "having s.\"Najniza osnovica\" > money_sum(s.\"MinRad22\") and "
            "(select money_sum(x.\"22\") from ObraunStal x where x.\"Sif zaposlenog\" = s.\"Sif zaposlenog\" and "
            " x.\"Najniza osnovica\" >= (select money_sum(y.\"22\") from ObraunStal y where "
            " y.\"Sif zaposlenog\" = s.\"Sif zaposlenog\" and y.\"Godina\" = :g and y.\"Mesec\" = :m and "
            " y.\"Deo\" <= :d)) > 0 "
            "order by s.\"Sif zaposlenog\"");
    QList<BelowMinimum> out;
    for (const db::Row& r : firma.select(sql, params)) {
        BelowMinimum b;
        b.sifra = r.value(0).toString();
        b.komNaz = employees.value(b.sifra).value(QStringLiteral("KomNaz1")).toString();
        b.s22 = money(r.value(1));
        b.osn = money(r.value(2));
        // A base of 40000 against a gross of 35000 gives 5000. Without a unit the difference is
        // positive, since the query tests the same sum; with a unit the gross shown is "22" while
        // the test still uses "MinRad22", so the sign is not guaranteed.
        b.razlika = b.osn - b.s22;
        out.append(b);
    }
    return out;
}

QDate ServiceLengthDate(int year, int month, int part)
{
    const QDate first = month == 0 ? QDate(year - 1, 12, 1) : QDate(year, month, 1);
    // Adding 15 days to the first gives the 16th. Otherwise the month's length is looked up, so
    // February 2024 ends on the 29th, and month 0 of 2024 on 31 December 2023.
    return part == 1 ? first.addDays(15) : QDate(first.year(), first.month(), first.daysInMonth());
}

QString PeriodLabel(const QString& monthName, int year, int part, bool bothParts)
{
    // The part number is ignored in this case. The doubled spaces around the month belong to this
    // form of the label only.
    if (bothParts)
        return QStringLiteral("za mesec  ") + monthName + QStringLiteral("  ") + QString::number(year)
               + QStringLiteral(". godine");
    return QStringLiteral("za mesec ") + monthName + QStringLiteral(" (") + QString::number(part)
           + QStringLiteral(". deo) ") + QString::number(year) + QStringLiteral(". godine");
}

} // namespace payroll_reports
