/*
 * Calculates one payroll row in place from values alone, without touching files. Calculate finds
 * the row's kind and rates, then runs the stages: hours and shares of the month, gross items,
 * bases with tax and contributions, net pay, and the split between budget and own sources. Results
 * pass on both in structs and in the row's columns, and later stages read columns that earlier
 * ones have set, so their order is fixed. Where an amount is split, the own-source part is
 * generally the remainder after the budget part, so the two add up to the whole.
 */
#include "payroll/PayrollCalc.h"
#include "payroll/PayrollStages.h"

#include <algorithm>

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");

Num r2(const Num& x) { return x.round2(); }
Num pct(const Num& x) { return x / 100; }

Num div(const Num& a, const Num& b, const char* what) { return divide(a, b, what); }

} // namespace

// Rounds to two decimals by scaling: amount 1 on base 3 gives 3333.33, rounded to 3333, then
// 33.33. A base of 0 gives 0 instead of a failed division.
Num PercentOfBase(const Num& amount, const Num& base)
{
    if (base.isZero())
        return Num();
    return (amount * 10000 / base).roundWhole() / 100;
}

// The result is a whole amount, unlike OwnAmount, which keeps two decimals: 33.33 percent of 1000
// gives 333.
Num AmountOfPercent(const Num& base, const Num& percent) { return (base * percent / 100).roundWhole(); }

// Reverses OwnAmount up to rounding: 50 on a base of 3000 gives 1.67 percent, and 1.67 percent of
// 3000 gives back 50.10. A base of 0 gives 0 percent.
Num OwnPercent(const Num& amount, const Num& base8a)
{
    if (base8a.isZero())
        return Num();
    return r2(amount * 100 / base8a);
}

Num OwnAmount(const Num& base8a, const Num& percent) { return r2(base8a * percent / 100); }

// The reduction grows in bands: nothing up to 60000, 20 percent of the part between 60000 and
// 100000, 25 percent of the part above. A net of 120000 gives 8000 + 5000 = 13000.
Num MeasuresReduction(const Num& net)
{
    const Num low(60000), high(100000);
    if (net <= low)
        return Num();
    Num amount = r2(((net < high ? net : high) - low) * Num::fraction(2, 10));
    if (net > high)
        amount += r2((net - high) * Num::fraction(25, 100));
    return amount;
}

MonthFunds FundsOf(const Values& row, const Values& e, int activeYear)
{
    const QDate od = row.date(QStringLiteral("Od"));
    if (!od.isValid())
        throw ArithmeticError(QStringLiteral("Obracun nema datum pocetka perioda."));
    const int mesec = row.integer(QStringLiteral("Mesec"));
    const QDate monthStart(od.year(), od.month(), 1);
    // The end is exclusive. Month 12 or 0 rolls over into January after the period's year; other
    // months take activeYear, so the period must begin in the active year for the loop below to
    // span one month.
    const QDate monthEnd = (mesec == 12 || mesec == 0) ? QDate(od.year() + 1, 1, 1) : QDate(activeYear, mesec + 1, 1);
    MonthFunds m;
    // the end of employment counts against the month of the period's start: an
    // employment ending on the 1st of the next month or later leaves this month whole
    const QDate kraj = e.date(QStringLiteral("Kraj radnog odnosa"));
    m.ends = kraj.isValid() && kraj < monthEnd;
    // The end day is exclusive: an employment ending on the 20th counts days 1 to 19. 100 lies
    // beyond every day of a month and so means no end, while an end on or before the 1st gives 1
    // and leaves no day inside.
    m.endDay = !m.ends ? 100 : (kraj <= monthStart ? 1 : kraj.day());
    const QDate pocetak = e.date(QStringLiteral("Pocetak radnog odnosa"));
    m.starts = pocetak.isValid() && pocetak > monthStart;
    // The start day is inclusive. 0 lets the month begin at once, and a start at or after the
    // month's end gives 100, which no day reaches.
    m.startDay = !m.starts ? 0 : (pocetak >= monthEnd ? 100 : pocetak.day());
    static const char* const weekdays[] = {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"};
    Num dayHours[7];
    for (int i = 0; i < 7; ++i) {
        dayHours[i] = e.num(QString::fromLatin1(weekdays[i]));
        m.weekly += dayHours[i];
    }
    Num employment;
    int d = 1;
    for (QDate day = monthStart; day < monthEnd; day = day.addDays(1), ++d) {
        // Reached before the 16th is added, so the sums hold days 1 to 15. The test stands ahead
        // of the skip below because a 16th without scheduled hours must still close the first
        // half.
        if (d == 16) {
            m.scheduledFirstHalf = m.scheduled;
            m.employment1 = employment;
        }
        const Num& h = dayHours[day.dayOfWeek() - 1];
        // A day without scheduled hours is left out of the full-time hours too: a week of four
        // ten-hour weekdays gives 40 scheduled and 32 full hours.
        if (h <= 0)
            continue;
        const bool inside = d >= m.startDay && d < m.endDay;
        const bool weekday = day.dayOfWeek() <= 5;
        if (inside) {
            m.scheduled += h;
            if (weekday)
                employment += 8;
        }
        if (weekday)
            m.full += 8;
    }
    m.employment2 = employment - m.employment1;
    // The employment hours were counted at 8 per weekday, so a part-time schedule scales them: 160
    // hours at a "ProcNepRV" of 50 become 80. The full hours stay unscaled, which lets the ratio
    // of the two show the part-time share.
    if (m.weekly < 40) {
        const Num part = pct(e.num(QStringLiteral("ProcNepRV")));
        m.employment1 *= part;
        m.employment2 *= part;
    }
    return m;
}

namespace stages {

namespace {

Num sumOf(const Values& row, std::initializer_list<const char*> names)
{
    Num s;
    for (const char* n : names)
        s += row.num(QString::fromLatin1(n));
    return s;
}

Num hrs(const Values& row, const char* n) { return row.num(QString::fromLatin1(n)); }

// The run gives every row the month's holiday hours ("121s", "121d"). An
// employee whose own period holds fewer hours (started late, left early)
// keeps only what the period leaves after the other absences, and days in
// proportion, so the hours at work ("11s") never go below 0.
void capHolidayHours(Values& row, const Num& own)
{
    const Num held = hrs(row, "121s");
    const Num rest = own - sumOf(row, {"122s", "122as", "123s", "124s", "131s", "132s", "141s", "141as", "142s", "143s",
                                       "144s", "131as"});
    // Other absences can exceed the period's hours; the room is then 0 and the holiday hours are
    // removed altogether.
    const Num room = rest > Num(0) ? rest : Num(0);
    if (held <= room)
        return;
    // Here held is above room, and room is at least 0, so the divisor is positive. The days lose
    // their fraction below: 2 days for 16 hours with room for 12 give 1.5, stored as 1.
    const Num days = hrs(row, "121d") * room / held;
    row.set(QStringLiteral("121s"), room);
    row.set(QStringLiteral("121d"), Num::fraction(days.numerator() / days.denominator(), 1));
}
Num kn(const CalcInput& in, const char* n) { return in.konst.num(QString::fromLatin1(n)); }
bool kf(const CalcInput& in, const char* n) { return in.konst.flag(QString::fromLatin1(n)); }

const char* const kNetShare = "neto udeo poreza i doprinosa";
const char* const kOwnPercent = "procenat sopstvenih izvora";
const char* const kRates = "stope doprinosa";

// a second part without own sources: its own-source parts go to the budget
bool withoutOwn(const CalcInput& in, const RowKind& kind)
{
    return in.secondPartWithoutOwnSources && !kind.firstPart && !in.oldRules;
}

// what the earlier part of the month holds, for a second part (else nothing)
const FirstPart& earlierPart(const CalcInput& in, const RowKind& kind)
{
    // Static, because a reference is returned and must outlive the call.
    static const FirstPart none;
    return kind.secondPart ? in.firstPart : none;
}

// the earnings' past work "12" and its budget part
void pastWork(Values& row, const Rates& r, Gross& g, const Num& earnings, const Num& budget)
{
    // In this branch the arguments earnings and budget are ignored: past work is reckoned on pay
    // for work and supplements, without the compensations. Otherwise it covers all the earnings
    // handed in: at 0.4 percent a year, 10 years and 100000 give 0.004 x 100000 x 10 = 4000.
    if (r.byAverage && !r.pastOutside) {
        const Num atWork = g.v8 + g.supplements;
        g.v12 = r2(r.pastRate * r.years * atWork);
        g.v12B = r2(r.pastRate * r.years * g.budgetAfterSupplements);
    } else {
        g.v12 = r2(r.pastRate * earnings * r.years);
        g.v12B = r2(r.pastRate * r.years * budget);
    }
    row.set(QStringLiteral("12"), g.v12);
    row.set(QStringLiteral("12B"), g.v12B);
    row.set(QStringLiteral("12SO"), g.v12 - g.v12B);
}

} // namespace

RowKind KindOf(const Values& row)
{
    // The advance flag is independent of the other three, so a first part can also be an advance.
    // A row may fit none of the part kinds, for instance with "Deo" 3 and "St" 2, and the stages
    // then treat it in their last branch.
    RowKind k;
    k.deo = row.integer(QStringLiteral("Deo"));
    const QString st = row.text(QStringLiteral("St")).trimmed();
    k.advance = row.text(QStringLiteral("StrVrsta")) == kAdvance;
    k.firstPart = k.deo == 1 && st == QLatin1String("2");
    k.secondPart = k.deo == 2 && st == QLatin1String("2");
    k.onePartMonth = st == QLatin1String("1");
    return k;
}

Rates RatesOf(const CalcInput& in)
{
    const Values& k = in.konst;
    const Values& o = in.options;
    // Mixed units: advanceShare and pastRate become fractions (50 gives 0.5), while tax and
    // contribution rates stay percentages and are divided by 100 where they are used. With 14,
    // 5.15 and 0.75 the contributions are 19.9, and a tax of 10 makes taxAndContributions 29.9.
    Rates r;
    r.old = in.oldRules;
    r.coef = in.employee.num(QStringLiteral("UkKoef"));
    r.years = in.employee.num(QStringLiteral("radgod"));
    r.advanceShare = pct(k.num(QStringLiteral("ProcAkontacije")));
    r.taxRate = k.num(QStringLiteral("Porez na dohodak"));
    r.pio = k.num(QStringLiteral("PIO"));
    r.zdrav = k.num(QStringLiteral("Zdravstvo"));
    r.zapo = k.num(QStringLiteral("Zaposljavanje"));
    r.contributions = r.pio + r.zdrav + r.zapo;
    r.taxAndContributions = r.taxRate + r.contributions;
    r.pioEmployer = k.num(QStringLiteral("PIO_Posl"));
    r.zapoEmployer = k.num(QStringLiteral("Zaposljavanje_Posl"));
    r.pastRate = pct(k.num(QStringLiteral("Dod minuli")));
    r.lowest = o.num(QStringLiteral("NajnizaOsnovica"));
    r.highest = o.num(QStringLiteral("NajvisaOsnovica"));
    r.nonTaxable = k.num(QStringLiteral("HR_NeoporeziviIznos"));
    r.byAverage = o.flag(QStringLiteral("Naknade_prosek"));
    r.pastOutside = k.flag(QStringLiteral("BlnMR_IZVAN_TP"));
    r.grossRelief = o.flag(QStringLiteral("blnKorBrutoNeto"));
    return r;
}

// ---------------------------------------------------------------- 1. hours and shares

std::optional<Hours> HoursAndShares(Values& row, const CalcInput& in, const RowKind& kind)
{
    // Three shares come out of this stage: ms is the row's hours against the full-time month, es
    // the employment's hours against the same month, ps the part's hours against the schedule.
    // Later stages scale pay with ms and the lowest base with es or ps.
    Hours h;
    h.funds = FundsOf(row, in.employee, in.activeYear);
    const MonthFunds& m = h.funds;
    const Num& F = m.full;
    const Num& H = m.scheduled;
    // Tested before the first column is set, so the row stays untouched, and the later divisions
    // by H have a divisor other than 0.
    if (H.isZero())
        return std::nullopt;
    h.firstHalf = m.scheduledFirstHalf;
    if (kind.advance) {
        const Num proc = in.konst.num(QStringLiteral("ProcAkontacije"));
        // An advance with a percentage strictly between 0 and 100 keeps the whole month's hours,
        // since its pay is cut by the percentage later; cutting the hours too would reduce it
        // twice. Otherwise half the hours are taken, as a whole number: 168 gives 84.
        h.firstHalf = (proc > 0 && proc < 100) ? H : (H / 2).roundWhole();
    }
    const Num E = m.employment1 + m.employment2;
    h.inside = m.starts || m.ends;
    const char* noFullTime = "mesec nema sati punog radnog vremena";
    if (kind.firstPart) {
        row.set(QStringLiteral("1s"), h.firstHalf);
        h.ms = div(h.firstHalf, F, noFullTime);
        h.es = h.inside ? div(E, F, noFullTime) : Num(1);
        // With 88 of 176 hours in the first half, ps is 0.5. When the employment starts or ends in
        // the month, es carries the reduction, so ps stays 1.
        h.ps = h.inside ? Num(1) : h.firstHalf / H;
    } else if (kind.secondPart) {
        row.set(QStringLiteral("1s"), H);
        h.ms = div(H, F, noFullTime);
        h.es = h.inside ? div(E, F, noFullTime) : Num(1);
        h.ps = 1;
    } else if (kind.deo == 1 && kind.onePartMonth) {
        row.set(QStringLiteral("1s"), H);
        // A full-time employment covering the whole month counts as exactly 1, whatever the
        // schedule adds up to; any other one-part row is measured against the full-time hours.
        h.ms = (h.inside || m.weekly < 40) ? div(H, F, noFullTime) : Num(1);
        h.es = h.inside ? div(E, F, noFullTime) : Num(1);
        h.ps = 1;
    }
    // Read back from the row, not from H: a row that fitted none of the branches above keeps the
    // "1s" it came with.
    h.s1 = row.num(QStringLiteral("1s"));
    // Must run before the hours at work are derived, because it may lower "121s" and "121d", which
    // both subtractions below read.
    capHolidayHours(row, r2(h.s1));
    h.v11s = r2(h.s1) - sumOf(row, {"121s", "122s", "122as", "123s", "124s", "131s", "132s", "141s", "141as", "142s",
                                    "143s", "144s", "131as"});
    // Hours at work are what the absences leave: 176 hours with 8 of holiday and 16 of leave give
    // 152.
    row.set(QStringLiteral("11s"), h.v11s);
    row.set(QStringLiteral("11d"), row.num(QStringLiteral("1d")) -
                                       sumOf(row, {"121d", "122d", "122ad", "123d", "124d", "131d", "132d", "141d",
                                                   "141ad", "142d", "143d", "144d", "131ad"}));
    row.set(QStringLiteral("4s"), row.num(QStringLiteral("2s")) + h.s1);
    row.set(QStringLiteral("4d"), row.num(QStringLiteral("1d")) + row.num(QStringLiteral("2d")));
    h.rs = h.s1.isZero() ? Num(1) : h.v11s / h.s1;
    h.absence = sumOf(row, {"141s", "141as", "142s", "143s", "144s", "131s", "131as", "132s"});
    // a first half measures its absences against its own hours: each half of the
    // month takes the relief and the lowest base of the hours it was at work
    const Num& own = kind.firstPart && !kind.advance && h.s1 > 0 ? h.s1 : H;
    // The share of the hours not lost to these absences: 42 of 168 hours away gives 0.75. It
    // reduces the non-taxable amount and, in a first part, the lowest base.
    h.q = h.absence.isZero() ? Num(1) : (own - h.absence) / own;
    return h;
}

// ---------------------------------------------------------------- 2. gross items

namespace {

// the gross price per coefficient; the new rules lift a net salary under the
// limit that the old prices kept above it
Num priceOfLabour(Values& row, const CalcInput& in, const Rates& r, const Hours& h)
{
    const Num netOld = kn(in, "DblNetoStari");
    const Num grossOld = kn(in, "DblBrutoStari");
    // The old rules leave before the four price columns are set, so those columns keep what the
    // row holds.
    if (r.old)
        return grossOld;
    Num netNew = kn(in, "NetoCenaRada");
    Num grossNew = kn(in, "Cena rada za nejjedn rad");
    // Both net salaries are compared for the whole month, coefficient included, not for the row's
    // hours. With a limit of 0 and prices that are not negative neither case below applies, and
    // the new prices stand.
    const Num nOld = r2(r.coef * netOld), nNew = r2(r.coef * netNew), L = kn(in, "DblNetoGranica");
    const Num rs0 = h.rs.isZero() ? Num(1) : h.rs;
    // The new price would drop below a limit the old one exceeded, so the net is set to the limit
    // and turned back into a price per coefficient. With limit 30000, coefficient 10, full shares
    // and rates of 29.9: net price 30000 / 10 = 3000, gross 30000 / 0.701 = 42796.01, gross price
    // 4279.60. The month's share stands in both net and W, so apart from rounding it cancels out.
    if (nNew < L && nOld > L) {
        const Num W = r.coef * h.ms * rs0;
        const Num net = r2(L * h.ms * rs0);
        const Num gross = r2(div(net, (Num(100) - r.taxAndContributions) / 100, kNetShare));
        netNew = r2(div(net, W, "koeficijent i udeo meseca"));
        grossNew = r2(div(gross, W, "koeficijent i udeo meseca"));
    } else if (nNew < L && nOld < L) {
        // Both salaries lie under the limit: the old prices stay in force. An old salary exactly
        // at the limit matches neither case and takes the new prices.
        netNew = netOld;
        grossNew = grossOld;
    }
    row.set(QStringLiteral("DblNetoCenaCasaStara"), netOld);
    row.set(QStringLiteral("DblNetoCenaCasaNova"), netNew);
    row.set(QStringLiteral("DblBrutoCenaCasaStara"), grossOld);
    row.set(QStringLiteral("DblBrutoCenaCasaNova"), grossNew);
    return grossNew;
}

// "Prosek3Mes" and its own-source part: during a run from the last twelve months
void twelveMonthAverage(Values& row, const CalcInput& in, const Rates& r, Gross& g)
{
    g.average = row.num(QStringLiteral("Prosek3Mes"));
    // Under the old rules the stored average is used as it is, and neither a run nor a manual
    // average changes it.
    if (r.old)
        return;
    if (in.newPayrollRun) {
        const std::size_t n = std::min<std::size_t>(12, in.history.size());
        Num sumE, sumH, sumOwn;
        for (std::size_t i = 0; i < n; ++i) {
            sumE += in.history[i].earnings;
            sumH += in.history[i].hours;
            sumOwn += in.history[i].ownSource;
        }
        // With fewer than twelve months of history the average comes from the current hourly
        // amount raised by past work: 250 an hour, 0.4 percent and 10 years give 1.04 x 250 = 260.
        // The flag marks this case.
        if (n < 12) {
            g.average = r2((r.pastRate * r.years + 1) * g.hourly);
            g.ownAverage = r2((pct(row.num(QStringLiteral("7"))) + pct(row.num(QStringLiteral("7a")))) * g.hourly);
            row.setFlag(QStringLiteral("Prosek3MesOK"), true);
        } else {
            // Total earnings over total hours, so a month with more hours weighs more than it
            // would in a mean of monthly averages. Twelve months without any hours give 0.
            g.average = sumH.isZero() ? Num() : r2(sumE / sumH);
            g.ownAverage = sumH.isZero() ? Num() : r2(sumOwn / sumH);
            row.setFlag(QStringLiteral("Prosek3MesOK"), false);
        }
    }
    // The order decides who wins: the own-source part is first merged into the average, then a
    // manual average replaces the result. Outside the merge, the manual value leaves ownAverage as
    // it was.
    if (kf(in, "TPB_bln")) {
        g.average += g.ownAverage;
        g.ownAverage = Num();
    }
    if (in.manualAverageSet)
        g.average = in.manualAverage;
    row.set(QStringLiteral("Prosek3Mes"), g.average);
}

// an item with its budget part B, the rest its own-source part
Num storeItem(Values& row, Gross& g, const char* a, const char* b, const char* so, const Num& amount, const Num& B)
{
    // Besides the three columns this feeds the running totals g.budget and g.own, so storing an
    // item twice would count it twice. The own-source part is the difference and keeps the sum
    // exact.
    row.set(QString::fromLatin1(a), amount);
    row.set(QString::fromLatin1(b), B);
    row.set(QString::fromLatin1(so), amount - B);
    g.budget += B;
    g.own += amount - B;
    return amount;
}

// an item of the hourly amount, all budget or (its flag set) with its own-source share
Num splitItem(Values& row, Gross& g, const Num& factor, const char* a, const char* b, const char* so, const Num& base,
              bool flag)
{
    // The plain base is the budget part and the factor enlarges the whole: base 1000 with factor
    // 1.1 gives 1100, of which 1000 is budget and 100 own sources.
    if (flag)
        return storeItem(row, g, a, b, so, r2(factor * base), r2(base));
    const Num amount = r2(base);
    return storeItem(row, g, a, b, so, amount, amount);
}

// the supplements "9" to "14", seniority, work above the norm and "13": "16"
void supplements(Values& row, const CalcInput& in, const RowKind& kind, const Hours& h, Gross& g, const Num& factor)
{
    const Num S = g.v51;
    auto item = [&](const char* a, const char* b, const char* so, const Num& base, bool flag) {
        return splitItem(row, g, factor, a, b, so, base, flag);
    };
    Num v9;
    {
        // The "9" items add 100 to the constant, so the hour itself is paid along with its
        // surcharge: a constant of 26, 10 hours and 250 an hour give 126 x 10 x 250 / 100 = 3150.
        // Items "10", "10a" and "11" below pay the constant's percentage alone.
        const Num base = (kn(in, "Rad duzi od rv") + 100) * hrs(row, "2s") * S / 100;
        // This flag goes before "PR_bln" and puts the whole item on own sources, so only g.own
        // grows here.
        if (kf(in, "PRSI_bln")) {
            v9 = r2(base);
            row.set(QStringLiteral("9"), v9);
            row.set(QStringLiteral("9B"), Num());
            row.set(QStringLiteral("9SO"), v9);
            g.own += v9;
        } else {
            v9 = item("9", "9B", "9SO", base, kf(in, "PR_bln"));
        }
    }
    const Num v9a = item("9a", "9aB", "9aSO", (kn(in, "PRN") + 100) * hrs(row, "2as") * S / 100, kf(in, "PRN_bln"));
    const Num v9b = item("9_b", "9bB", "9bSO", (kn(in, "PRDP") + 100) * hrs(row, "2bs") * S / 100, kf(in, "PRDP_bln"));
    const Num v9c =
        item("9c", "9cB", "9cSO", (kn(in, "PRDPN") + 100) * hrs(row, "2cs") * S / 100, kf(in, "PRDPN_bln"));
    const Num v10 = item("10", "10B", "10SO", kn(in, "Rad za praz") * hrs(row, "112s") * S / 100, kf(in, "DP_bln"));
    const Num v10a = item("10a", "10aB", "10aSO", kn(in, "DPN") * hrs(row, "112as") * S / 100, kf(in, "DPN_bln"));
    const Num v11 = item("11", "11B", "11SO", kn(in, "Rad nocu") * hrs(row, "111s") * S / 100, kf(in, "N_bln"));
    const Num v14 = item("14", "14B", "14SO", pct(kn(in, "Dod teren")) * kn(in, "Prosecna zarada u priv") * hrs(row, "3s"),
                         kf(in, "T_bln"));
    const Values& e = in.employee;
    Num star, starB;
    if (!e.isNull(QStringLiteral("Staresinstvo_flt"))) {
        const Num cs = e.num(QStringLiteral("Staresinstvo_flt"));
        Num base;
        // A first part or a one-part month is scaled by its share of the month; an advance takes
        // the advance share in its place. Any other row uses the full price, reduced by absences
        // alone.
        if (kind.firstPart || kind.onePartMonth)
            base = kind.advance ? g.paid * h.q * cs * g.price : cs * g.price * h.ms * h.q;
        else
            base = cs * g.price * h.q;
        star = r2(base);
        // Here the base is the whole amount and the budget part is taken out of it, the reverse of
        // splitItem: at an own-source percentage of 10 the divisor is 110, so 1100 leaves 1000 for
        // the budget.
        starB = kf(in, "Staresinstvo_bln") ? r2(div(Num(100), g.ownDivisor, kOwnPercent) * base) : star;
    }
    row.set(QStringLiteral("Staresinstvo"), star);
    row.set(QStringLiteral("StaresinstvoB"), starB);
    row.set(QStringLiteral("StaresinstvoSO"), r2(star - starB));
    g.budget += starB;
    g.own += r2(star - starB);
    const Num overNorm = e.num(QStringLiteral("PrekoNormeProc"));
    const Num vPN = r2(g.v8 * overNorm / 100);
    const Num vPNB =
        kf(in, "PrekoNorme_bln") ? r2(div(Num(100), g.ownDivisor, kOwnPercent) * g.v8 * overNorm / 100) : vPN;
    row.set(QStringLiteral("PrekoNorme"), vPN);
    row.set(QStringLiteral("PrekoNormeB"), vPNB);
    row.set(QStringLiteral("PrekoNormeSO"), vPN - vPNB);
    g.budget += vPNB;
    g.own += vPN - vPNB;
    // "13" is paid from the budget, like a supplement whose own-source flag is clear
    const Num v13 = row.num(QStringLiteral("13"));
    g.budget += v13;
    // Taken after "13" and before the compensations, because pastWork may need the budget of work
    // and supplements without them.
    g.budgetAfterSupplements = g.budget;
    // Kept without the corrective amount; WithCorrective adds that on top, and could not be
    // repeated if it were already included here.
    g.supplements = v9 + v10 + v11 + v13 + v14 + v9a + v9b + v9c + v10a + star + vPN;
    row.set(QStringLiteral("16"), g.supplements);
}

// the wage compensations "17" to "20" and the other supplement "152": "21"
void compensations(Values& row, const CalcInput& in, const Rates& r, Gross& g, const Num& factor)
{
    const Num v152 = row.num(QStringLiteral("152"));
    // Like seniority above, "152" arrives as a whole amount, and its budget part is found by
    // dividing by the own-source divisor.
    const Num v152B = kf(in, "OstDod_bln") ? r2(div(v152 * 100, g.ownDivisor, kOwnPercent)) : v152;
    row.set(QStringLiteral("152"), v152);
    row.set(QStringLiteral("152B"), v152B);
    row.set(QStringLiteral("152SO"), v152 - v152B);
    g.budget += v152B;
    g.own += v152 - v152B;
    auto compensation = [&](const char* a, const char* b, const char* so, const Num& h, bool flag) {
        Num amount, B;
        // Compensations are paid either by the earnings average or by the row's hourly price. With
        // the flag set, the average case adds ownAverage to the whole, while the price case
        // enlarges it by factor. An advance is cut by g.paid in the average case; in the other,
        // v51 has been cut already.
        if (r.byAverage) {
            if (flag) {
                amount = r2(h * g.paid * (g.average + g.ownAverage));
                B = r2(h * g.average * g.paid);
            } else {
                amount = r2(h * g.average * g.paid);
                B = amount;
            }
        } else if (flag) {
            amount = r2(factor * h * g.v51);
            B = r2(h * g.v51);
        } else {
            amount = r2(h * g.v51);
            B = amount;
        }
        return storeItem(row, g, a, b, so, amount, B);
    };
    const Num v17 = compensation("17", "17B", "17SO", hrs(row, "124s"), kf(in, "GO_bln"));
    // Holiday hours that were worked ("112s", "112as") are taken off, leaving the holiday hours
    // spent away from work.
    const Num v18 = compensation("18", "18B", "18SO", hrs(row, "121s") - hrs(row, "112s") - hrs(row, "112as"),
                                 kf(in, "DRNAK_bln"));
    // Hours in "122as" count in full and those in "122s" at the percentage: 20 hours at 65 count
    // as 13.
    const Num v19 = compensation("19", "19B", "19SO", hrs(row, "122as") + kn(in, "Bolovanje") * hrs(row, "122s") / 100,
                                 kf(in, "BOLDO3060_bln"));
    const Num v20 = compensation("20", "20B", "20SO", hrs(row, "123s"), kf(in, "PO_bln"));
    // WithCorrective starts again from these two totals, so it can be called several times without
    // piling up earlier corrective amounts or past work.
    g.budgetAfterCompensations = g.budget;
    g.ownAfterCompensations = g.own;
    g.v21 = v17 + v18 + v19 + v20 + v152;
}

} // namespace

Gross GrossItems(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h)
{
    Gross g;
    const Values& e = in.employee;
    g.price = priceOfLabour(row, in, r, h);
    row.set(QStringLiteral("MRKoef"), r2(r.pastRate * r.years * r.coef));

    // base salary and hourly price
    g.contracted = !e.isNull(QStringLiteral("Ugovorena plata")) && !e.num(QStringLiteral("Ugovorena plata")).isZero();
    g.contract = e.num(QStringLiteral("Ugovorena plata"));
    Num advanceBase;
    // Without hours the base salary stays 0, which also avoids the divisions by "1s" below. An
    // advance stores its share in v5 but remembers the whole: 33600 at 50 percent gives 16800 and
    // an advanceBase of 33600.
    if (h.s1 > 0) {
        const Num b = g.contracted ? g.contract * h.ms : g.price * r.coef * h.ms;
        g.v5 = kind.advance ? r2(b * r.advanceShare) : r2(b);
        advanceBase = r2(b);
    }
    const Num minNet = kn(in, "DblMinNetoCas");
    // A minimum net hour replaces the salary found above, whether that was higher or lower. The
    // net is grossed up: 176 hours at 200 with rates of 29.9 give 35200 / 0.701.
    if (minNet > 0)
        g.v5 = r2(div(h.s1 * minNet, Num(1) - r.taxAndContributions / 100, kNetShare));
    // Two hourly amounts with different uses: v51 is rounded and prices supplements and
    // compensations, hourly is exact and prices time at work. For an advance of 16800 out of 33600
    // over 168 hours, v51 is 100 and hourly 200; g.paid then halves the latter, so the share is
    // applied once in each.
    g.v51 = h.s1 > 0 ? r2(g.v5 / h.s1) : Num();
    g.hourly = h.s1 > 0 ? (kind.advance ? advanceBase / h.s1 : g.v5 / h.s1) : Num();
    row.set(QStringLiteral("5"), g.v5);
    row.set(QStringLiteral("51"), g.v51);
    if (!r.old)
        row.set(QStringLiteral("DblCenaRadaDodaci"), g.v51);

    twelveMonthAverage(row, in, r, g);

    // pay for time at work
    g.paid = kind.advance ? r.advanceShare : Num(1);
    const Num v6 = row.num(QStringLiteral("6"));
    // Read before the column is overwritten below: "8" and "8SO" take the own-source amount the
    // row came with, while the newly derived v6a is what the row holds afterwards.
    const Num stored6a = row.num(QStringLiteral("6a"));
    const Num v8a = r2(v6 + g.paid * h.v11s * g.hourly);
    g.v8 = r2(stored6a + v6 + g.paid * h.v11s * g.hourly);
    row.set(QStringLiteral("8a"), v8a);
    row.set(QStringLiteral("8"), g.v8);
    row.set(QStringLiteral("8B"), v8a);
    row.set(QStringLiteral("8SO"), stored6a);
    g.budget = v8a;
    g.own = stored6a;
    Num v7a = row.num(QStringLiteral("7a"));
    // An amount from the dialog replaces the stored percentage. It is turned into a percentage of
    // v8a and back by OwnAmount, so the result can differ slightly from the amount entered.
    if (!in.dialogOwnAmount.isZero() && !r.old)
        v7a = OwnPercent(in.dialogOwnAmount, v8a);
    g.v6a = OwnAmount(v8a, v7a);
    row.set(QStringLiteral("7a"), v7a);
    row.set(QStringLiteral("6a"), g.v6a);

    // The factor holds both percentages and the divisor below holds "7a" alone: with 5 and 10 they
    // are 1.15 and 110.
    const Num factor = Num(1) + pct(row.num(QStringLiteral("7"))) + pct(v7a);
    g.ownDivisor = v7a + 100;
    supplements(row, in, kind, h, g, factor);
    compensations(row, in, r, g, factor);
    g.v22 = g.v8 + g.supplements + g.v21;
    row.set(QStringLiteral("21"), g.v21);
    row.set(QStringLiteral("22"), g.v22);
    // The share is fixed here, before past work and any corrective, and later stages split relief,
    // tax and contributions by it: a budget of 90000 in earnings of 100000 gives 0.9. Without own
    // sources it is 1, and with earnings of 0 it is 0.
    g.budgetShare = (!g.v6a.isZero() || !g.ownAverage.isZero()) ? (g.v22.isZero() ? Num() : g.budget / g.v22) : Num(1);
    row.set(QStringLiteral("FltProcNaknadaProsek"), g.v22.isZero() ? Num() : g.v21 / g.v22);

    pastWork(row, r, g, g.v22, g.budget);
    g.budget += g.v12B;
    return g;
}

void WithCorrective(Values& row, const Rates& r, Gross& g, const Num& v151)
{
    // Rebuilds the supplements, totals and past work around a given corrective amount. It replaces
    // the previous one, as everything starts from v8, supplements, v21 and the totals saved after
    // the compensations. Columns and struct are changed together, so g and the row agree
    // afterwards.
    g.v151 = v151;
    const Num v16 = g.supplements + v151;
    g.v22 = g.v8 + v16 + g.v21;
    const Num b151 = r2(div(v151 * 100, g.ownDivisor, kOwnPercent));
    g.budget = g.budgetAfterCompensations + b151;
    g.own = g.ownAfterCompensations + v151 - b151;
    row.set(QStringLiteral("151"), v151);
    row.set(QStringLiteral("15B"), b151);
    row.set(QStringLiteral("15SO"), v151 - b151);
    row.set(QStringLiteral("16"), v16);
    row.set(QStringLiteral("22"), g.v22);
    // Past work depends on the new total, so it follows v22 and the budget. Its parts are added to
    // the totals afterwards; added before, they would be reckoned into their own base.
    pastWork(row, r, g, g.v22, g.budget);
    g.budget += g.v12B;
    g.own += g.v12 - g.v12B;
}

// ---------------------------------------------------------------- 3. lowest base

Num LowestBase(const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h)
{
    // The cases exclude each other and their order matters: a part-time employment that starts or
    // ends in the month is scaled by es, which already holds the part-time percentage. A part-time
    // first half is scaled twice: 40253 at 50 percent and ps 0.5 gives 10063.25.
    Num LB = r.lowest;
    if (h.inside)
        LB *= h.es;
    else if (h.funds.weekly < 40)
        LB = LB * pct(in.employee.num(QStringLiteral("ProcNepRV"))) * h.ps;
    else if (kind.firstPart && !kind.advance)
        LB *= h.ps;   // a first half is held against its own share of the month's lowest base
    return LB;
}

// ---------------------------------------------------------------- 4. bases, tax and contributions

Taxes TaxesOf(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h, const Gross& g,
              const Num& minRad22)
{
    const FirstPart& fp = in.firstPart;
    // The non-taxable amount for this row's share of the month and its hours not lost to absences:
    // 25000 with ms 0.5 and q 1 gives 12500.
    const Num N = r.nonTaxable * h.ms * h.q;
    const Num bs = g.budgetShare;
    Taxes tb;
    Num relief, free;
    auto reliefOf = [&](const Num& share) {
        // The tax on the non-taxable amount, grossed up: 10 percent of 25000 is 2500, and 2500 /
        // 0.701 gives 3566.33. Without the option the relief is 0 and the contribution base equals
        // the gross.
        return r.grossRelief
                   ? r2(div(pct(r.taxRate) * share * N, Num(1) - r.taxAndContributions / 100, kNetShare))
                   : Num();
    };
    if (kind.secondPart) {
        // the second part settles the month: its relief and non-taxable amount
        // are the month's less what the first part used
        relief = reliefOf(1) - fp.relief;
        // What the first part used is the gap between its two bases: with 30000 and 17500 it used
        // 12500 of 25000, so 12500 remains.
        free = N - (fp.contributionBase - fp.taxBase);
    } else {
        // A one-part month uses the whole amount, an advance its share, a plain first part
        // everything that N already limits to its hours, and any other row what an advance leaves.
        const Num s = kind.onePartMonth ? Num(1)
                                        : (kind.firstPart ? (kind.advance ? r.advanceShare : Num(1))
                                                          : Num(1) - r.advanceShare);
        relief = reliefOf(s);
        free = s * N;
    }
    tb.R = relief;
    tb.RB = r2(tb.R * bs);
    tb.RSO = tb.R - tb.RB;
    tb.D = minRad22 - tb.R;
    // The budget total covers the earlier part as well, so its budget parts come off here, just as
    // the earlier gross is already out of minRad22. The own-source base is the remainder.
    tb.DB = g.budget - tb.RB - (kind.firstPart ? Num() : fp.budgetParts);
    tb.DSO = tb.D - tb.DB;
    // earnings below the non-taxable amount have a tax base of 0 and no tax; a
    // second part keeps the month's base (its own and the first part's) at 0
    tb.T = std::max(r2(tb.D - free), kind.secondPart ? -fp.taxBase : Num());
    tb.TB = r2(tb.T * bs);
    tb.TSO = tb.T - tb.TB;
    // The split is undone by moving the whole to the budget side; the totals R, D and T do not
    // change.
    if (withoutOwn(in, kind)) {
        tb.RB = tb.R, tb.RSO = Num();
        tb.DB = tb.D, tb.DSO = Num();
        tb.TB = tb.T, tb.TSO = Num();
    }
    // A second part is taxed on the month's base less the tax already charged, so rounding is
    // settled over the month: bases of 12500 and 20000 at 10 percent give 3250 - 1250 = 2000.
    tb.X = kind.secondPart ? r2(r.taxRate * (tb.T + fp.taxBase) / 100) - fp.tax : r2(r.taxRate * tb.T / 100);
    tb.XB = r2(r.taxRate * tb.TB / 100);
    tb.XSO = tb.X - tb.XB;
    row.set(QStringLiteral("PorNaFond"), r2(kn(in, "Porez na fon zarada") * minRad22 / 100));
    return tb;
}

Contributions ContributionsOf(const Num& v24, const CalcInput& in, const RowKind& kind, const Rates& r,
                              const Num& budgetShare)
{
    Contributions cn;
    // a second part splits the month's contributions and keeps what the first part did not
    const FirstPart& fp = earlierPart(in, kind);
    const Num month24 = v24 + fp.contributions;
    // The total is divided in proportion to the rates: 1990 at 14, 5.15 and 0.75 gives 1400 and
    // 515, and the third takes the remaining 75, so rounding differences end there. For a second
    // part the month is divided first and the first part's amounts are then taken off.
    cn.pio = r2(div(month24 * r.pio, r.contributions, kRates)) - fp.pio;
    cn.zdrav = r2(div(month24 * r.zdrav, r.contributions, kRates)) - fp.zdrav;
    cn.zapo = r2(v24 - cn.pio - cn.zdrav);
    // The employer's amount follows from the employee's by the ratio of the rates, not from the
    // base: 1400 at 14 percent gives 1000 at 10 percent.
    cn.pioP = r2(div(r.pioEmployer * (cn.pio + fp.pio), r.pio, "stopa PIO")) - fp.pioEmployer;
    if (!r.old)
        cn.zapoP = r2(div(r.zapoEmployer * (cn.zapo + fp.zapo), r.zapo, "stopa doprinosa za zaposljavanje")) -
                   fp.zapoEmployer;
    auto part = [&budgetShare](const Num& v, Num& b, Num& so) {
        b = r2(v * budgetShare);
        so = v - b;
    };
    part(cn.pioP, cn.pioPB, cn.pioPSO);
    if (!r.old)
        part(cn.zapoP, cn.zapoPB, cn.zapoPSO);
    part(cn.pio, cn.pioB, cn.pioSO);
    part(cn.zdrav, cn.zdravB, cn.zdravSO);
    part(cn.zapo, cn.zapoB, cn.zapoSO);
    // Replaces the value that part has just set, so that the six budget and own-source amounts add
    // up to v24 exactly.
    cn.zapoSO = v24 - (cn.pioB + cn.pioSO + cn.zdravB + cn.zdravSO + cn.zapoB);
    return cn;
}

Settlement Bases(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h, Gross& g,
                 Num LB)
{
    const FirstPart& fp = in.firstPart;
    const Num& H = h.funds.scheduled;
    const Num& c = r.contributions;
    const Num KF = kn(in, "Korektivni faktor");
    Settlement s;
    s.minRad22 = g.v22 + g.v12;
    s.hasEarnings = !s.minRad22.isZero();
    s.earlier = kind.firstPart ? Num() : in.earlierGross;
    // the earnings with a corrective amount; the month's totals less the earlier parts' gross
    auto earnings = [&](const Num& corrective, bool monthTotals) {
        // The lambda changes g and the row as well as s, so s.tax is out of date after each call
        // and taxes() has to follow. With monthTotals false, the caller sets minRad22 itself.
        WithCorrective(row, r, g, corrective);
        if (monthTotals) {
            s.cur = g.v22 + g.v12;
            s.minRad22 = s.cur - s.earlier;
        }
    };
    auto contributions = [&](const Num& total) {
        s.v24 = total;
        s.contributions = ContributionsOf(total, in, kind, r, g.budgetShare);
    };
    auto taxes = [&] { s.tax = TaxesOf(row, in, kind, r, h, g, s.minRad22); };

    row.set(QStringLiteral("Proc_porez"), r.taxRate);
    // Without earnings there is nothing to correct or to hold against the lowest base, so the
    // amounts are cleared and WithCorrective is not called. The contributions stay at their
    // initial values.
    if (!s.hasEarnings) {
        g.v151 = Num();
        row.set(QStringLiteral("151"), Num());
        s.cur = Num();
        s.minRad22 = Num();
        s.tax = Taxes{};
        g.own = Num();
        s.v24 = Num();
        row.set(QStringLiteral("Osn"), Num());
        row.set(QStringLiteral("PorNaFond"), Num());
    } else if (kind.firstPart) {
        LB *= h.q;
        row.setText(QStringLiteral("151t"), QString());
        // The first pass runs without a corrective, because the base it yields decides whether one
        // is due and how large it is.
        earnings(Num(), true);
        taxes();
        if (s.tax.D <= LB) {
            if (!KF.isZero()) {
                row.setText(QStringLiteral("151t"), QStringLiteral("Korektivni faktor"));
                // The missing contributions divided by the factor: at 19.9 percent, a lowest base
                // of 20000, a base of 15000 and a factor of 0.7 give 995 / 0.7 = 1421.43. The
                // gross has changed, so minRad22 and the taxes are worked out again.
                earnings(r2(pct(c) * (LB - s.tax.D) / KF), false);
                s.minRad22 = g.v22 + g.v12;
                taxes();
                if (!kind.advance)
                    s.cur = s.minRad22;
            }
            // Contributions are charged on the lowest base even when the factor is 0 and no
            // corrective was added.
            contributions(r2(c * LB / 100));
            row.set(QStringLiteral("Osn1"), Num());
            row.set(QStringLiteral("Osn2"), Num());
            row.set(QStringLiteral("Osn"), LB);
        } else if (s.tax.D > r.highest) {
            contributions(r2(r.highest * c / 100));
            // The class records where the base fell: 0 at or below the lowest base, 1 between the
            // limits, 2 above the highest.
            row.set(QStringLiteral("Osn1"), Num(2));
            row.set(QStringLiteral("Osn2"), Num(2));
            row.set(QStringLiteral("Osn"), r.highest);
            LB = r.highest;
        } else {
            contributions(r2(c * s.tax.D / 100));
            row.set(QStringLiteral("Osn1"), Num(1));
            row.set(QStringLiteral("Osn2"), Num(1));
            row.set(QStringLiteral("Osn"), s.tax.D);
        }
    } else {
        const Num absMonth = h.absence + fp.abs141 + fp.abs141a + fp.abs142 + fp.abs143 + fp.abs144 + fp.abs131 +
                             fp.abs131a + fp.abs132;
        // The lowest base shrinks with the absences of the whole month, the first part's included:
        // 44 of 176 hours leave three quarters of it. A first part did the same above through q.
        if (absMonth > 0)
            LB = LB * (Num(1) - absMonth / H);
        s.koefPor = (hrs(row, "142s").roundWhole() + fp.abs142) / H;
        s.koefBol30 = (hrs(row, "141s").roundWhole() + fp.abs141) / H;
        s.koefBol30_100 = (hrs(row, "141as").roundWhole() + fp.abs141a) / H;
        row.setText(QStringLiteral("151t"), QString());
        earnings(Num(), true);
        taxes();
        if (!KF.isZero()) {
            row.setText(QStringLiteral("151t"), QStringLiteral("Korektivni faktor"));
            // a second part holds the month against the lowest base: its base is the month's
            const Num monthBase = kind.secondPart ? fp.contributionBase + s.tax.D : s.tax.D;
            // Whether a corrective is due is decided on the month's gross, its size on the month's
            // contribution base. Above the lowest base the amount starts at 0, and earnings()
            // still runs to rebuild the row with the result.
            Num corrective = s.cur < LB ? r2(pct(c) * (LB - monthBase) / KF) : Num();
            // The first part's corrective is taken off except in a second part that is no advance,
            // so outside that case the result can be negative.
            if (!(kind.secondPart && !kind.advance))
                corrective -= fp.corrective;
            earnings(corrective, false);
            s.minRad22 = g.v22 + g.v12 - s.earlier;
            taxes();
        }
        const Num M = fp.contributionBase + s.tax.D;
        const Num P1 = r2(fp.contributions);
        int osn2;
        // All three cases work on the month and then subtract what the first part holds: a month's
        // base of 30000 at 19.9 percent gives 5970, and with 2985 already charged 2985 remains.
        // "Osn" is reduced by the first part's base in the same way.
        if (M <= LB) {
            contributions(r2(c * LB / 100) - P1);
            osn2 = 0;
            row.set(QStringLiteral("Osn"), LB - fp.base);
        } else if (M > r.highest) {
            contributions(r2(r.highest * c / 100) - P1);
            osn2 = 2;
            row.set(QStringLiteral("Osn"), r.highest - fp.base);
            LB = r.highest;
        } else {
            contributions(r2(pct(c) * M) - P1);
            osn2 = 1;
            row.set(QStringLiteral("Osn"), M - fp.base);
        }
        row.set(QStringLiteral("Osn2"), Num(osn2));
        s.firstPartOsn2 = osn2;
        // an own-source remainder below 0.10 goes to the budget part
        auto fold = [](Num& b, Num& so) {
            // Measured without its sign, so -0.05 moves over as well as 0.05; the sum of the two
            // parts stays the same.
            if ((so < 0 ? -so : so) < Num::fraction(1, 10)) {
                b += so;
                so = Num();
            }
        };
        Contributions& cn = s.contributions;
        fold(cn.pioB, cn.pioSO);
        fold(cn.pioPB, cn.pioPSO);
        if (!r.old)
            fold(cn.zapoPB, cn.zapoPSO);
        fold(cn.zdravB, cn.zdravSO);
        fold(cn.zapoB, cn.zapoSO);
    }
    // NetPay writes this to "Najniza osnovica". When the base was capped, LB has been set to the
    // highest base by now.
    s.lowest = LB;
    const Contributions& cn = s.contributions;
    row.set(QStringLiteral("CurMinRad22CeoMesec"), s.cur);
    row.set(QStringLiteral("CurRanijeIsplacenBruto"), s.earlier);
    row.set(QStringLiteral("MinRad22"), s.minRad22);
    row.set(QStringLiteral("23"), s.tax.X);
    row.set(QStringLiteral("24"), s.v24);
    row.set(QStringLiteral("PIO"), cn.pio);
    row.set(QStringLiteral("Zdrav"), cn.zdrav);
    row.set(QStringLiteral("Zapo"), cn.zapo);
    row.set(QStringLiteral("DblPIOPosl"), cn.pioP);
    if (!r.old)
        row.set(QStringLiteral("DblZapoPosl"), cn.zapoP);
    return s;
}

// ---------------------------------------------------------------- 5. net pay

Num NetPay(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h, const Gross& g,
           const Settlement& s)
{
    const Values& e = in.employee;
    const Num& v51 = g.v51;
    // compensations of other payers and beneficial service
    row.set(QStringLiteral("MinRadNakn"),
            r2(r.pastRate * pct(kn(in, "Bolovanje preko 30 dana")) * v51 * hrs(row, "141s") * r.years) +
                r2(r.pastRate * pct(kn(in, "Porodiljsko")) * v51 * hrs(row, "142s") * r.years) +
                r2(r.pastRate * v51 * hrs(row, "141as") * r.years));
    for (const char* z : {"Poro Naknada", "Bol30 Naknada", "Bol30_100 Naknada", "Poro PIO", "Poro Zapo", "Poro Zdrav",
                          "Bol30 Zapo", "Bol30_100 Zapo", "Bol30 PIO", "Bol30_100 PIO", "Bol30 Zdr", "Bol30_100 Zdrav"})
        row.set(QString::fromLatin1(z), Num());
    const Num degree = e.num(QStringLiteral("Beneficirani staz"));
    Num benPio;
    if (!degree.isZero()) {
        // The rate's column is named after the degree, so 12 looks for "Bene PIO 12". A missing
        // column raises an error instead of passing as a rate of 0.
        const QString column = QStringLiteral("Bene PIO ") + degree.toString();
        if (!in.konst.has(column))
            throw ArithmeticError(QStringLiteral("Konstante nemaju stopu \"%1\" za beneficirani staz.").arg(column));
        // Dividing the contributions by their rate recovers the base: 1990 at 19.9 percent stands
        // for 10000, and a rate of 4 gives 400.
        benPio = r2(div(s.v24 * in.konst.num(column), r.contributions, kRates));
    }
    row.set(QStringLiteral("BenPio"), benPio);
    row.set(QStringLiteral("261"), in.deductions);
    row.set(QStringLiteral("Sin"), in.unionDues);
    // Net before deductions: a base of 10000 less contributions of 1990 and tax of 750 gives 7260.
    const Num v25 = s.tax.D - s.v24 - s.tax.X;
    row.set(QStringLiteral("25"), v25);

    // the health base of unpaid leave with health insurance
    {
        const Num& m = h.ms;
        const Num h131 = hrs(row, "131as");
        const Num& t = r.taxAndContributions;
        Num base131, lo, hi;
        int marker = 0;
        // The formulas below divide by "1s"; without hours the base, the marker and the
        // contribution are stored as 0.
        if (h.s1 > 0) {
            const Num rel = r2(div(pct(r.taxRate) * r.nonTaxable * m * (Num(1) - h.q), Num(1) - t / 100, kNetShare) / 2);
            if (!g.contracted)
                base131 = r2((r.pastRate * r.years + 1) * h131 * g.price * r.coef * m / h.s1 / 2 - rel);
            else
                base131 = r2(h131 * g.contract * m / h.s1 -
                             r2(div(pct(r.taxRate) * r.nonTaxable * m, Num(1) - t / 100, kNetShare)) / 2);
            // The limits are scaled to the unpaid hours: 44 of 176 hours with a lowest base of
            // 40000 and a full month give 10000. The marker tells which limit was applied: -1 the
            // lowest, 1 the highest, 0 neither.
            lo = r2(h131 * r.lowest * m / h.s1);
            hi = r2(h131 * r.highest * m / h.s1);
            if (lo > base131) {
                base131 = lo;
                marker = -1;
            }
            if (hi < base131) {
                base131 = hi;
                marker = 1;
            }
        }
        // a row without hours of its own ("1s" 0) has no unpaid-leave base
        row.set(QStringLiteral("131_Osnovica"), base131);
        row.set(QStringLiteral("131_MinMedMaxOsnovica"), Num(marker));
        // Charged at twice the health rate: a base of 10000 at 5.15 percent gives 1030.
        row.set(QStringLiteral("131_Zdrav"), r2(r.zdrav * base131 * 2 / 100));
    }
    row.set(QStringLiteral("Koef"), Num());
    // The shares are worked out while the month is settled, so a first part and a row without
    // earnings store 0.
    const bool withKoef = s.hasEarnings && !kind.firstPart;
    row.set(QStringLiteral("KoefPor"), withKoef ? s.koefPor : Num());
    row.set(QStringLiteral("KoefBol30"), withKoef ? s.koefBol30 : Num());
    row.set(QStringLiteral("KoefBol30_100"), withKoef ? s.koefBol30_100 : Num());
    // Reckoned on the net before deductions, then taken off together with them. The amount is
    // returned because the budget's net pay has to bear it too.
    const Num self = e.flag(QStringLiteral("Samodorpinos"))
                         ? r2(v25 * e.num(QStringLiteral("Samodoprinos Procenat")) / 100)
                         : Num();
    row.set(QStringLiteral("Samodoprinos"), self);
    row.set(QStringLiteral("27"), v25 - in.deductions - in.unionDues - self);
    row.set(QStringLiteral("Najniza osnovica"), s.lowest);
    row.set(QStringLiteral("Prosek"), kn(in, "Prosecna zarada"));
    return self;
}

// ---------------------------------------------------------------- 6. budget and own sources

void BudgetOwnSplit(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h,
                    const Gross& g, Settlement& s, const Num& self)
{
    const FirstPart& fp = in.firstPart;
    // Unlike fp, q6 is empty unless the row is a second part, so subtracting its fields changes
    // nothing for other rows.
    const FirstPart& q6 = earlierPart(in, kind);
    const Taxes& tb = s.tax;
    Contributions& cn = s.contributions;
    const bool noOwn = withoutOwn(in, kind);
    Num XB = tb.XB, XSO = tb.XSO;
    // The own-source parts go to the budget before the sums are built, so sumSO gives 0 and the
    // totals stay the same. This is done on s itself and the columns below show the moved amounts.
    if (noOwn) {
        XB += XSO, XSO = Num();
        cn.pioB += cn.pioSO, cn.pioSO = Num();
        cn.zdravB += cn.zdravSO, cn.zdravSO = Num();
        cn.zapoB += cn.zapoSO, cn.zapoSO = Num();
        cn.pioPB += cn.pioPSO, cn.pioPSO = Num();
        cn.zapoPB += cn.zapoPSO, cn.zapoPSO = Num();
    }
    const Num cB = cn.sumB(), cSO = cn.sumSO();
    // The budget bears the deductions, union dues and self-contribution in full. Since g.budget
    // covers the month, what the first part already withheld is subtracted as well.
    Num budgetNet = g.budget - tb.RB - XB - cB - in.deductions - in.unionDues - self -
                    (q6.deductions + q6.selfContribution + q6.unionDues + q6.budgetTax + q6.budgetContributions +
                     q6.reliefB);
    if (noOwn)
        budgetNet -= fp.own15;
    budgetNet = r2(budgetNet);
    Num ownNet = g.own - tb.RSO - XSO - cSO - (q6.ownTax + q6.ownContributions + q6.reliefSO);
    if (noOwn) {
        // Own sources are held at the first part's net and the budget takes the difference: an own
        // net of 300 against 1000 lowers the budget's by 700. ownNet must be replaced last, as the
        // line before still needs it.
        ownNet = r2(ownNet + fp.own15);
        budgetNet = r2(budgetNet + (ownNet - fp.ownNet));
        ownNet = fp.ownNet;
    } else {
        ownNet = r2(ownNet);
    }
    row.set(QStringLiteral("Budzet_Neto_cur"), budgetNet);
    row.set(QStringLiteral("Sopst_Neto_cur"), ownNet);
    row.set(QStringLiteral("Budzet_Porez_cur"), r2(XB));
    row.set(QStringLiteral("Sopst_Porez_cur"), r2(XSO));
    row.set(QStringLiteral("Budzet_Dopr_cur"), r2(cB));
    row.set(QStringLiteral("Sopst_Dopr_cur"), r2(cSO));
    row.set(QStringLiteral("PIO_B"), r2(cn.pioB));
    row.set(QStringLiteral("PIO_SO"), r2(cn.pioSO));
    row.set(QStringLiteral("Zdrav_B"), r2(cn.zdravB));
    row.set(QStringLiteral("Zdrav_SO"), r2(cn.zdravSO));
    row.set(QStringLiteral("Zapo_B"), r2(cn.zapoB));
    row.set(QStringLiteral("Zapo_SO"), r2(cn.zapoSO));
    row.set(QStringLiteral("DblPIO_BPosl"), r2(cn.pioPB));
    row.set(QStringLiteral("DblPIO_SPosl"), r2(cn.pioPSO));
    if (!r.old) {
        row.set(QStringLiteral("DblZapo_BPosl"), r2(cn.zapoPB));
        row.set(QStringLiteral("DblZapo_SPosl"), r2(cn.zapoPSO));
    }
    // WithCorrective did not run for such a row, so these columns could still hold amounts of an
    // earlier calculation.
    if (!s.hasEarnings) {
        row.set(QStringLiteral("15B"), Num());
        row.set(QStringLiteral("15SO"), Num());
    }

    // closing columns
    if (kind.advance) {
        // Done at the end because the stages needed the reduced price in g.v51; the stored column
        // then shows the hourly amount of the whole salary.
        row.set(QStringLiteral("51"), g.hourly);
        if (!r.old)
            row.set(QStringLiteral("DblCenaRadaDodaci"), g.hourly);
    }
    row.set(QStringLiteral("UkKoef"), r.coef);
    row.set(QStringLiteral("CenaRada"), r.old ? kn(in, "Cena rada za nejjedn rad") : g.price);
    row.set(QStringLiteral("OsnovicaDoprinosi"), tb.D);
    row.set(QStringLiteral("OsnovicaDoprinosiB"), tb.DB);
    row.set(QStringLiteral("OsnovicaDoprinosiSO"), tb.DSO);
    row.set(QStringLiteral("OsnovicaPorez"), tb.T);
    row.set(QStringLiteral("OsnovicaPorezB"), tb.TB);
    row.set(QStringLiteral("OsnovicaPorezSO"), tb.TSO);
    row.set(QStringLiteral("KorOsn"), tb.R);
    row.set(QStringLiteral("KorOsnB"), tb.RB);
    row.set(QStringLiteral("KorOsnSO"), tb.RSO);

    // the relief taken off the compensations by their hours, where the constants ask it
    const Num& H = h.funds.scheduled;
    Num sumCB, sumCS;
    auto correction = [&](const char* bCol, const char* soCol, bool on, const Num& hours, const char* from,
                          bool ownFlag) {
        const Num fromB = row.num(QString::fromLatin1(from) + QLatin1Char('B'));
        const Num fromSO = row.num(QString::fromLatin1(from) + QStringLiteral("SO"));
        Num B = fromB, SO = fromSO;
        if (on) {
            // The relief is spread by hours: 44 of 176 hours take a quarter of 3566.33, that is
            // 891.58, off the compensation. What was taken is summed up for the earnings further
            // down.
            const Num share = hours / H;
            const Num cb = r2((tb.RB + q6.reliefB) * share);
            B = fromB - cb;
            sumCB += cb;
            // Own-source relief is taken off here only for an item that has an own-source part;
            // otherwise it stays with the earnings.
            if (ownFlag) {
                const Num cs = r2((tb.RSO + q6.reliefSO) * share);
                SO = fromSO - cs;
                sumCS += cs;
            }
        }
        row.set(QString::fromLatin1(bCol), B);
        row.set(QString::fromLatin1(soCol), SO);
    };
    correction("GOKorB", "GOKorSO", kf(in, "GOKor_bln"), hrs(row, "124s"), "17", kf(in, "GO_bln"));
    // Needs an amount in "18B" as well: when all the holiday hours were worked there is no
    // compensation to reduce.
    correction("DrzVerKorB", "DrzVerKorSO", kf(in, "DrzVerKor_bln") && !row.num(QStringLiteral("18B")).isZero(),
               hrs(row, "121s"), "18", kf(in, "DRNAK_bln"));
    correction("Bol30KorB", "Bol30KorSO", kf(in, "Bol30Kor_bln"), hrs(row, "122as") + hrs(row, "122s"), "19",
               kf(in, "BOLDO3060_bln"));
    correction("POKorB", "POKorSO", kf(in, "POKor_bln"), hrs(row, "123s"), "20", kf(in, "PO_bln"));
    // Pay for work bears the relief that the compensations did not take: with 891.58 of 3566.33
    // gone, 2674.75 is left. The sums must be complete, so the four corrections come first.
    row.set(QStringLiteral("ZarKorB"), row.num(QStringLiteral("8B")) - (tb.RB + q6.reliefB - sumCB));
    row.set(QStringLiteral("ZarKorSO"), row.num(QStringLiteral("8SO")) - (tb.RSO + q6.reliefSO - sumCS));
    row.set(QStringLiteral("dblPIOKOnst"), r.pio);
    row.set(QStringLiteral("DblPIOProcZ"), r.pio);
    row.set(QStringLiteral("DblPIOProcP"), r.pioEmployer);
    row.set(QStringLiteral("DblZdravProcZ"), r.zdrav);
    row.set(QStringLiteral("DblZdravProcP"), r.zdrav);
    row.set(QStringLiteral("DblZapoProcZ"), r.zapo);
    row.set(QStringLiteral("DblZapoProcP"), r.zapoEmployer);
    row.set(QStringLiteral("DblNeoporeziviIznos"), r.nonTaxable);
}

} // namespace stages

CalcResult Calculate(Values& row, const CalcInput& in)
{
    using namespace stages;
    CalcResult result;
    const RowKind kind = KindOf(row);
    const Rates rates = RatesOf(in);
    const std::optional<Hours> hours = HoursAndShares(row, in, kind);
    if (!hours)
        return result;   // no scheduled hours: the row keeps what it holds
    result.calculated = true;
    // Not const, because Bases rewrites it through WithCorrective; NetPay and BudgetOwnSplit must
    // see the gross with the corrective in it.
    Gross gross = GrossItems(row, in, kind, rates, *hours);
    // LowestBase gives the starting value, and Bases reduces it further for absences.
    Settlement s = Bases(row, in, kind, rates, *hours, gross, LowestBase(in, kind, rates, *hours));
    result.firstPartOsn2 = s.firstPartOsn2;
    const Num self = NetPay(row, in, kind, rates, *hours, gross, s);
    BudgetOwnSplit(row, in, kind, rates, *hours, gross, s, self);
    return result;
}

} // namespace payroll
