#include "payroll_reports/PayLists.h"

#include "platform/core/Exact.h"
#include "platform/db/Database.h"

namespace payroll_reports {

namespace {

using core::Currency;
using core::Num;

Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }
Num num(const QVariant& v) { return Num::fromCurrency(money(v)); }
Num rate(double percent) { return Num::fromDouble(percent) / Num(100); }

// A number as the lists write it into a text: no separators, a decimal comma.
QString plain(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString serviceText(const EmployeeFields& e)
{
    return QStringLiteral("minuli rad: ") + plain(e.value(QStringLiteral("radgod"))) + QStringLiteral(" god, ")
           + plain(e.value(QStringLiteral("radmes"))) + QStringLiteral(" mes, ")
           + plain(e.value(QStringLiteral("raddan"))) + QStringLiteral(" dana)");
}

const char* const kBenefitContributions[] = {"Bol30_100 PIO", "Bol30_100 Zdrav", "Bol30_100 Zapo", "Bol30 PIO",
                                             "Bol30 Zdr",     "Bol30 Zapo",      "Poro PIO",       "Poro Zdrav",
                                             "Poro Zapo"};

QString unitJoin(const RunChoice& run, db::Params& params)
{
    if (!run.unit)
        return QStringLiteral("from ObraunStal s where ");
    params.insert(QStringLiteral("u"), *run.unit);
    return QStringLiteral("from ObraunStal s, Zaposleni z where s.\"Sif zaposlenog\" = z.\"Sifra\" and "
                          "z.\"Status\" = 'stalno zaposlen' and z.\"Sifra radne jedinice\" = :u and ");
}

} // namespace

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
    const QString sql = QStringLiteral("select s.\"Sif zaposlenog\", s.\"UkKoef\", s.\"27\", s.\"23\", s.\"24\", "
                                       "s.\"261\", s.\"Sin\", s.\"Samodoprinos\", s.\"Poro Naknada\", "
                                       "s.\"Bol30 Naknada\", s.\"Bol30_100 Naknada\", s.\"Koef\", "
                                       "s.\"OsnovicaDoprinosi\", %1 ")
                            .arg(contributions.join(QStringLiteral(", ")))
                        + unitJoin(run, params)
                        + QStringLiteral("s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" = :d "
                                         "order by s.\"Sif zaposlenog\", s.\"Record\"");
    QList<PayLine> out;
    for (const db::Row& r : firma.select(sql, params)) {
        PayLine l;
        l.sifra = r.value(0).toString();
        const EmployeeFields e = employees.value(l.sifra);
        Num odbNaknada;
        for (int i = 13; i < r.size(); ++i)
            odbNaknada += num(r.value(i));
        const Num brutoNak = num(r.value(8)) + num(r.value(9)) + num(r.value(10));
        const Num taxNak = (brutoNak * rate(rates.porez)).roundWhole();
        const Num netNak = brutoNak - taxNak - odbNaknada.roundWhole();
        const Num sindNak = (netNak * rate(rates.sindikat)).roundWhole();
        const Num sin = num(r.value(6));
        const Num koef = Num::fromDouble(r.value(11).toDouble());
        l.brutoNak = brutoNak.toCurrency();
        l.netNak = netNak.toCurrency();
        l.sindNak = sindNak.toCurrency();
        // the first part's rows carry no "Koef"
        l.sinNak = koef.isZero() ? Currency() : (sin / koef - sin).toCurrency();
        l.brutoUk = (num(r.value(12)) + brutoNak).toCurrency();
        l.netoUk = (num(r.value(2)) + netNak - sindNak).toCurrency();
        l.odbici = (num(r.value(3)) + num(r.value(4)) + odbNaknada).toCurrency();
        l.racun1 = e.value(QStringLiteral("Nacin isplate")).toString() == QString::fromUtf8("keš na ruke")
                       ? QStringLiteral("Blagajna")
                       : e.value(QStringLiteral("Tekuci racun")).toString();
        l.komNaz2 = l.sifra + QLatin1Char(' ') + e.value(QStringLiteral("KomNaz1")).toString() + QStringLiteral(" (koef. ")
                    + plain(r.value(1)) + QStringLiteral(", ") + serviceText(e);
        l.obustaveSin = (num(r.value(5)) + sin + sindNak + num(r.value(7))).toCurrency();
        out.append(l);
    }
    return out;
}

QList<PayLine> PayListBothParts(db::Database& firma, int year, int month, const MonthRates& rates,
                                const QHash<QString, EmployeeFields>& employees)
{
    const QString sql = QStringLiteral(
        "select s.\"Sif zaposlenog\", money_sum(s.\"Samodoprinos\"), money_sum(s.\"27\"), money_sum(s.\"23\"), "
        "money_sum(s.\"24\"), money_sum(s.\"261\"), money_sum(s.\"Sin\"), money_sum(coalesce(s.\"Poro Naknada\", 0) + "
        "coalesce(s.\"Bol30 Naknada\", 0) + coalesce(s.\"Bol30_100 Naknada\", 0)), money_sum(s.\"OsnovicaDoprinosi\") "
        "from ObraunStal s where s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" <= 2 "
        "group by s.\"Sif zaposlenog\" order by s.\"Sif zaposlenog\"");
    const Num all = Num::fromDouble(rates.porez) + Num::fromDouble(rates.pio) + Num::fromDouble(rates.zdravstvo)
                    + Num::fromDouble(rates.zaposljavanje);
    const Num combined = (all / Num(100)).roundScaled(10000);
    QList<PayLine> out;
    for (const db::Row& r : firma.select(sql, {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}})) {
        PayLine l;
        l.sifra = r.value(0).toString();
        const EmployeeFields e = employees.value(l.sifra);
        const Num brutoNak = num(r.value(7));
        const Num netNak = brutoNak - (brutoNak * rate(rates.pio)).roundWhole()
                           - (brutoNak * rate(rates.zdravstvo)).roundWhole()
                           - (brutoNak * rate(rates.zaposljavanje)).roundWhole()
                           - (brutoNak * rate(rates.porez)).roundWhole();
        const Num sindNak = (netNak * rate(rates.sindikat)).roundWhole();
        l.brutoNak = brutoNak.toCurrency();
        l.netNak = netNak.toCurrency();
        l.sindNak = sindNak.toCurrency();
        l.brutoUk = (num(r.value(8)) + brutoNak).toCurrency();
        l.netoUk = (num(r.value(2)) + netNak - sindNak).toCurrency();
        l.odbici = (num(r.value(3)) + num(r.value(4)) + (brutoNak * combined).roundWhole()).toCurrency();
        const QString account = e.value(QStringLiteral("Tekuci racun")).toString();
        l.racun1 = account.isEmpty() ? QStringLiteral("Blagajna") : account;
        l.komNaz2 = e.value(QStringLiteral("KomNaz1")).toString() + QStringLiteral(" (") + serviceText(e);
        l.obustaveSin = (num(r.value(5)) + num(r.value(6)) + sindNak + num(r.value(1))).toCurrency();
        out.append(l);
    }
    return out;
}

QList<BelowMinimum> BelowMinimumList(db::Database& firma, const RunChoice& run,
                                     const QHash<QString, EmployeeFields>& employees)
{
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
        b.razlika = b.osn - b.s22;
        out.append(b);
    }
    return out;
}

QDate ServiceLengthDate(int year, int month, int part)
{
    const QDate first = month == 0 ? QDate(year - 1, 12, 1) : QDate(year, month, 1);
    return part == 1 ? first.addDays(15) : QDate(first.year(), first.month(), first.daysInMonth());
}

QString PeriodLabel(const QString& monthName, int year, int part, bool bothParts)
{
    if (bothParts)
        return QStringLiteral("za mesec  ") + monthName + QStringLiteral("  ") + QString::number(year)
               + QStringLiteral(". godine");
    return QStringLiteral("za mesec ") + monthName + QStringLiteral(" (") + QString::number(part)
           + QStringLiteral(". deo) ") + QString::number(year) + QStringLiteral(". godine");
}

} // namespace payroll_reports
