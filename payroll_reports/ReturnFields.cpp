/*
 * Reads the money figures of the tax certificate and of the PPP list from payroll, benefit and
 * other-payment tables. Each statement returns its five sums in the field order of ReturnSums, so
 * one helper turns a row into the struct. For the certificate the three sources are read first and
 * the whole-dinar totals are computed last. Payroll and benefits are chosen by payroll year and
 * month, other payments by their payment date.
 */
#include "payroll_reports/ReturnFields.h"

#include <QDate>
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Currency;

namespace {

// A sum over no rows comes back null and counts as zero here.
Currency cur(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// Columns first to first + 4 must stand in the order bruto, porez, pio, zdrav, zapo, since the
// struct is filled by position.
ReturnSums sums(const db::Row& r, int first)
{
    return {cur(r.value(first)), cur(r.value(first + 1)), cur(r.value(first + 2)), cur(r.value(first + 3)),
            cur(r.value(first + 4))};
}

// Other payments of the year: paid on or after 1 January and before the next
// (of one employee, or grouped by employee with the code last).
QList<db::Row> otherPaymentRows(db::Database& firma, int year, const QString* employee, const char* base)
{
    db::Params p{{QStringLiteral("from"), QDate(year, 1, 1)}, {QStringLiteral("to"), QDate(year + 1, 1, 1)}};
    if (employee)
        p.insert(QStringLiteral("s"), *employee);
    // With an employee there is no group by, so the aggregate gives one row even when no payment
    // matches, and otherPayments relies on that for at(0).
    return firma.select(
        QStringLiteral("select money_sum(\"%1\"), money_sum(\"CurPorez\"), money_sum(\"CurPIO\"), "
                       "money_sum(\"CurZdr\"), money_sum(\"CurZapo\"), money_sum(\"CurPriznati_troskovi\"), "
                       "\"StrSifra_Zaposlenog\" from OstalaPrimanjaStalnoZaposlenih where %2"
                       "\"DatDatum_isplate\" >= :from and \"DatDatum_isplate\" < :to%3")
            .arg(QLatin1String(base), employee ? QStringLiteral("\"StrSifra_Zaposlenog\" = :s and ") : QString(),
                 employee ? QString() : QStringLiteral(" group by \"StrSifra_Zaposlenog\"")),
        p);
}

db::Row otherPayments(db::Database& firma, int year, const QString& employee, const char* base)
{
    return otherPaymentRows(firma, year, &employee, base).at(0);
}

} // namespace

// Integer division drops the fraction: 1234.99 gives 1234 and -0.75 gives 0.
qint64 WholeDinars(Currency c) { return c.raw() / Currency::Scale; }

QString CertificateYearCondition()
{
    // For 2024 this takes months 0 to 11 of 2024 and month 12 of 2023; the lower bound 0 keeps
    // month -1 out.
    return QStringLiteral("((o.\"Godina\" = :Godina and o.\"Mesec\" between 0 and 11) or "
                          "(o.\"Godina\" = :Godina - 1 and o.\"Mesec\" = 12))");
}

// Leaves f.salary alone, so the caller fills it before or after, but before CertificateTotals.
void ReadCertificateBenefitsAndOther(db::Database& firma, int year, const QString& employee, TaxCertificateFigures& f)
{
    f.benefits = sums(firma.select(QStringLiteral(
                                       "select money_sum(s.\"OsnovicaPorez\"), money_sum(s.\"Porez\"), "
                                       "money_sum(s.\"PIO\"), money_sum(s.\"Zdrav\"), money_sum(s.\"Zapo\") "
                                       "from ObracunPrimanjaNaknadeGlavna g join ObracunPrimanjaNaknadeStavke s "
                                       "on s.\"IntRecord_Glava\" = g.\"Record\" where s.\"StrSifra_Zaposlenog\" = :s "
                                       "and ((g.\"IntGodina\" = :g and g.\"IntMesec\" between 0 and 11) or "
                                       "(g.\"IntGodina\" = :prev and g.\"IntMesec\" = 12))"),
                                   {{QStringLiteral("s"), employee}, {QStringLiteral("g"), year},
                                    {QStringLiteral("prev"), year - 1}})
                          .at(0),
                      0);
    const db::Row other = otherPayments(firma, year, employee, "CurBruto_prihod");
    // Column 5 holds the recognised costs, just behind the five sums.
    f.other = sums(other, 0);
    f.otherCosts = cur(other.value(5));
}

// Adding before truncating keeps the fractions: 0.60 and 0.60 from two sources give 1, not 0.
void CertificateTotals(TaxCertificateFigures& f)
{
    f.ostvareniPrihodi = WholeDinars(f.salary.bruto + f.benefits.bruto + f.other.bruto);
    f.priznatiTroskovi = WholeDinars(f.otherCosts);
    // The difference of two truncated figures, so the printed lines agree: 100.50 less 20.70 gives
    // 100 - 20 = 80, not 79.
    f.osnovica = f.ostvareniPrihodi - f.priznatiTroskovi;
    f.porez = WholeDinars(f.salary.porez + f.benefits.porez + f.other.porez);
    f.pio = WholeDinars(f.salary.pio + f.benefits.pio + f.other.pio);
    f.zdrav = WholeDinars(f.salary.zdrav + f.benefits.zdrav + f.other.zdrav);
    f.zapo = WholeDinars(f.salary.zapo + f.benefits.zapo + f.other.zapo);
}

TaxCertificateFigures ReadTaxCertificateFigures(db::Database& firma, int year, const QString& employee)
{
    TaxCertificateFigures f;
    f.salary = sums(firma.select(QStringLiteral("select money_sum(o.\"OsnovicaPorez\"), money_sum(o.\"23\"), "
                                                "money_sum(o.\"PIO\"), money_sum(o.\"Zdrav\"), money_sum(o.\"Zapo\") "
                                                "from ObraunStal o where o.\"Sif zaposlenog\" = :s and ")
                                     + CertificateYearCondition(),
                                 {{QStringLiteral("s"), employee}, {QStringLiteral("Godina"), year}})
                        .at(0),
                    0);
    ReadCertificateBenefitsAndOther(firma, year, employee, f);
    CertificateTotals(f);
    return f;
}

// Takes "CurBruto" as the base, where the certificate takes "CurBruto_prihod".
ReturnSums ReadPppOtherPayments(db::Database& firma, int year, const QString& employee)
{
    return sums(otherPayments(firma, year, employee, "CurBruto"), 0);
}

// An employee without other payments has no entry, so value() on the result gives zero sums.
QHash<QString, ReturnSums> ReadPppOtherPaymentsByEmployee(db::Database& firma, int year)
{
    QHash<QString, ReturnSums> out;
    for (const db::Row& r : otherPaymentRows(firma, year, nullptr, "CurBruto"))
        out.insert(r.value(6).toString(), sums(r, 0));
    return out;
}

} // namespace payroll_reports
