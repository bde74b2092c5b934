/*
 * Turns a benefit run's kind, period, work schedule and monthly constants into amounts, from the
 * hours of the period down to the net pay of a line. A new line takes its base from
 * BenefitLineBase, which counts the hours and, with the average option on, uses the result of
 * EarlierPayAverage. BenefitLineAmounts then works from the stored line alone, so it can be
 * repeated after an edit. Only the lookup of the constants row touches the database; the rest
 * depends on its arguments and shares no changing state.
 */
#include "hr/BenefitRules.h"

#include <algorithm>
#include <map>
#include "platform/db/Database.h"

namespace hr {

namespace {

Num r2(const Num& x) { return x.round2(); }

// Indexed by the kind's number minus 1, so the order must follow the enum. BenefitKindOf compares
// whole texts, so a changed letter here leaves runs stored under the old text without a kind.
const char* const kKindTexts[] = {"Bolovanja preko 30 dana", "Bolovanja preko 30 dana (grad)",
                                  "Bolovanja preko 30 dana sa 100% naknade", "Porodiljsko bolovanja"};

} // namespace

QString BenefitKindText(BenefitKind k)
{
    return QString::fromLatin1(kKindTexts[static_cast<int>(k) - 1]);
}

std::optional<BenefitKind> BenefitKindOf(const QString& kindText)
{
    for (int i = 0; i < 4; ++i)
        if (kindText == QLatin1String(kKindTexts[i]))
            return static_cast<BenefitKind>(i + 1);
    return std::nullopt;
}

// An unknown text gives the same 4 as maternity leave; use BenefitKindOf where the two must be
// told apart.
int BenefitKindNumber(const QString& kindText)
{
    const auto k = BenefitKindOf(kindText);
    return k ? static_cast<int>(*k) : 4;
}

PeriodHours BenefitPeriodHours(const QDate& from, const QDate& toExclusive, const WeekHours& week)
{
    PeriodHours h;
    const QDate first(from.year(), from.month(), 1);
    // Walks only the month of `from`, so days of a period reaching into the next month add nothing
    // to the period hours.
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        const int dow = d.dayOfWeek();   // 1 Monday .. 7 Sunday
        const Num scheduled = Num::fromDouble(week[dow - 1]);
        h.month += scheduled;
        if (dow <= 5)
            h.fullTime += 8;
        if (d >= from && d < toExclusive)
            h.period += scheduled;
    }
    return h;
}

EarlierPay EarlierPayAverage(const std::vector<EarlierPayRow>& rows, int year, int month,
                             std::optional<BenefitKind> kind)
{
    // groups by (year, month), newest first
    std::map<std::pair<int, int>, std::pair<Num, Num>, std::greater<>> groups;
    for (const EarlierPayRow& r : rows) {
        // Later months of the same year stay in: for March, April of that year counts, while March
        // itself, later years and advances do not.
        if (r.year > year || (r.year == year && r.month == month) || r.advance)
            continue;
        // Takes the own-source percentage back out of the pay: with own7a at 25 the share is 100 /
        // 125 = 0.8, so 1000 paid counts as 800.
        const Num share = core::divide(100, 100 + r.own7a, "udeo budzeta");
        const Num budget = r.pay8 * share + r.pay16 * share;
        if (!(budget > 0))
            continue;
        auto& g = groups[{r.year, r.month}];
        g.first += budget;
        g.second += r.hours11s;
    }
    EarlierPay out;
    const int wanted = kind == BenefitKind::Maternity ? 1 : 12;
    for (const auto& [key, g] : groups) {
        if (out.counted >= wanted)
            break;
        // A month without positive hours is passed over without using up a place, so an older
        // month can fill it.
        if (g.first > 0 && g.second > 0) {
            out.amount += r2(g.first);
            out.hours += r2(g.second);
            ++out.counted;
        }
    }
    return out;
}

BenefitBase BenefitLineBase(std::optional<BenefitKind> kind, const QDate& from, const QDate& toExclusive, const BenefitEmployee& e,
                            const BenefitKonst& k, bool averageOption, const EarlierPay& average)
{
    const PeriodHours h = BenefitPeriodHours(from, toExclusive, e.week);
    BenefitBase b;
    b.moguciBrojSati = h.period;
    b.brojSatiMaxMax = h.fullTime;
    // With the option on but no hours in the average, the base stays 0 and the division by zero
    // hours is avoided.
    if (!averageOption)
        b.najnizaOsnovica = r2(core::divide(k.cenaRada * h.month, h.fullTime, "puno radno vreme"));
    else if (!average.hours.isZero())
        b.najnizaOsnovica =
            r2(core::divide(core::divide(average.amount, average.hours, "sati") * h.month, e.ukKoef, "UkKoef"));
    // Scales the base by coefficient and period: base 100, coefficient 2 and 80 of 160 hours give
    // 100. The average branch divided by the same coefficient, so there it cancels out apart from
    // rounding.
    b.cenaRada = r2(core::divide(b.najnizaOsnovica * e.ukKoef * h.period, h.month, "sati meseca"));
    // An employee's own maternity price replaces the calculated one, reduced only by the period's
    // part of the month's hours.
    if (kind == BenefitKind::Maternity && e.cenaRadaPor && !e.cenaRadaPor->isZero())
        b.cenaRada = r2(core::divide(h.period, h.month, "sati meseca") * *e.cenaRadaPor);
    return b;
}

Num BenefitHours(std::optional<BenefitKind> kind, const BenefitLineInput& in)
{
    if (!kind)
        return Num();
    switch (*kind) {
    case BenefitKind::SickOver30:
    case BenefitKind::SickOver30City: return in.satiBolovanje65;
    case BenefitKind::SickOver30Full: return in.satiBolovanje100;
    case BenefitKind::Maternity: return in.satiPorodiljsko;
    }
    return Num();
}

// For example, 500 on 80 hours at 250 is 500 / 20000 = 2.5 percent. The percentage is rounded, so
// converting it back with BenefitOwnAmount can differ slightly from the amount entered.
Num BenefitOwnPercent(const Num& amount, const Num& hourly, const Num& hours)
{
    const Num base = hourly * hours;
    return base.isZero() ? Num() : r2(amount / base * 100);
}

Num BenefitOwnAmount(const Num& percent, const Num& hourly, const Num& hours)
{
    return r2(hourly * hours * percent / 100);
}

BenefitAmounts BenefitLineAmounts(std::optional<BenefitKind> kind, const BenefitLineInput& in, const BenefitEmployee& e,
                                  const BenefitKonst& k, bool correction)
{
    BenefitAmounts a;
    // Rounded before further use, so later amounts build on the rounded price: 20000 over 176
    // hours gives 113.64, and 176 such hours make 20000.64.
    a.cenaRadaPoCasu = in.moguciBrojSati > 0 ? r2(in.cenaRada / in.moguciBrojSati) : Num();
    const Num& p = a.cenaRadaPoCasu;
    const Num& s = in.sopsVal;
    a.sopsProc = BenefitOwnPercent(s, p, BenefitHours(kind, in));
    // Without a kind the benefit stays 0 and the supplement is not added either.
    if (kind) {
        switch (*kind) {
        case BenefitKind::SickOver30: a.bolovanje65 = r2(p * in.satiBolovanje65 * k.bolovanje30 / 100 + s); break;
        case BenefitKind::SickOver30City: a.bolovanje65 = r2(p * in.satiBolovanje65 * 35 / 100 + s); break;
        case BenefitKind::SickOver30Full: a.bolovanje100 = r2(p * in.satiBolovanje100 + s); break;
        case BenefitKind::Maternity: a.porodiljsko = r2(p * in.satiPorodiljsko * k.porodiljsko / 100 + s); break;
        }
    }
    const Num benefit = a.porodiljsko + a.bolovanje65 + a.bolovanje100;
    // The rate applies per year of service: 0.4 percent and 10 years add 4 percent of the benefit.
    a.minuliRad = r2(benefit * k.dodMinuli * e.pengod / 100);
    a.bruto = a.minuliRad + benefit;
    // Benefit hours as a part of full time; 88 of 176 hours bring in half of the non-taxable
    // amount.
    const Num share = core::divide(in.satiPorodiljsko + in.satiBolovanje65 + in.satiBolovanje100, in.brojSatiMaxMax,
                                   "puno radno vreme");
    // With tax 10, the other three rates totalling 20, a non-taxable amount of 20000 and a share
    // of 0.5, the correction is 1000 / 0.7 = 1428.57.
    if (correction)
        a.korOsn = r2(core::divide(k.porez / 100 * (k.neoporezivi * share),
                                   1 - (k.porez + k.pio + k.zdravstvo + k.zaposljavanje) / 100, "stope"));
    a.osnovicaDoprinosi = a.bruto - a.korOsn;
    // a benefit below its share of the non-taxable amount has a tax base of 0 and no tax
    a.osnovicaPorez = std::max(r2(a.osnovicaDoprinosi - k.neoporezivi * share), Num());
    a.porez = r2(k.porez * a.osnovicaPorez / 100);
    const bool maternity = kind == BenefitKind::Maternity;   // the sick-leave rates otherwise
    const Num& b = a.osnovicaDoprinosi;
    a.pio = r2((maternity ? k.poroPio : k.bol30Pio) * b / 100);
    // Kept out of the sum of contributions below, so it does not lower the net.
    a.pioPoslo = r2((maternity ? k.poroPioPosl : k.bol30PioPosl) * b / 100);
    a.zdrav = r2((maternity ? k.poroZdrav : k.bol30Zdr) * b / 100);
    a.zapo = r2((maternity ? k.poroZapos : k.bol30Zapos) * b / 100);
    a.doprinosi = a.pio + a.zdrav + a.zapo;
    a.netoBezOdbitaka = b - a.porez - a.doprinosi;
    a.samodoprinos = r2(a.netoBezOdbitaka * e.samodoprinosProcenat / 100);
    a.sumOdbitci = r2(in.deductions) + a.mereVlade;
    a.sindikat = r2(in.unionDues);
    a.neto = a.netoBezOdbitaka - a.sindikat - a.sumOdbitci - a.samodoprinos;
    a.pioKonst = k.pio;
    return a;
}

PeriodProposal ProposeBenefitPeriod(int month, int year,
                                    const std::function<std::optional<QDate>(int month)>& newestEnd)
{
    const auto following = [year](int i) { return PayrollMonthEnd(i, year); };
    PeriodProposal out;
    out.month = month;
    std::optional<QDate> end = newestEnd(month);
    // A newest end equal to the month's end means nothing is left to calculate there.
    if (end && *end == following(month)) {
        out.alreadyCalculated = true;
        out.month = month == 12 ? 1 : month + 1;
        end = newestEnd(out.month);
    }
    const QDate first = PayrollMonthStart(out.month, year);
    out.start = end && *end > first ? *end : first;
    const QDate mid = first.addDays(15);
    // With the month starting on 1 March, mid is 16 March: a start on the 1st offers both ends, a
    // start on the 16th only the month's end.
    if (out.start >= mid)
        out.ends = {following(out.month)};
    else
        out.ends = {mid, following(out.month)};
    return out;
}

std::pair<int, int> BenefitRunParts(const QDate& from, const QDate& toExclusive)
{
    // From the 1st to the 1st is part 1 of 1, from the 1st to the 16th part 1 of 2, and a later
    // start part 2 of 2.
    if (from.day() != 1)
        return {2, 2};
    return {1, toExclusive.day() == 1 ? 1 : 2};
}

std::optional<qint64> BenefitMonthKonstRecord(db::Database& firma, int month, int year)
{
    const QVariant r = firma.scalar(
        QStringLiteral("select min(\"Record\") from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                       "coalesce(\"Konstante\", '') = '' and \"Mesec\" = :m and \"Godina\" = :g and "
                       "\"BlnKopija\" is not true"),
        {{QStringLiteral("m"), month}, {QStringLiteral("g"), year}});
    // The aggregate returns a row even when nothing matches, so a missing month shows as null;
    // among several matches the lowest Record wins.
    if (r.isNull())
        return std::nullopt;
    return r.toLongLong();
}

} // namespace hr
