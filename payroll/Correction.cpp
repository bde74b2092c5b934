/*
 * Recalculates a payroll row in six stages: hours and basic amount, average rate, gross items,
 * bases with tax and contributions, net pay, and the split between budget and own sources. The
 * stages share one CorrectionWork and also read columns that earlier stages wrote into the row, so
 * their order is fixed. The first of two parts is calculated on its own; the other rows are
 * calculated for the whole month and then reduced by what the first part holds.
 */
#include "payroll/Correction.h"

#include "hr/ServiceYears.h"
#include "payroll/CorrectionStages.h"

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");
const QString kCorrective = QStringLiteral("Korektivni faktor");

Num r2(const Num& x) { return x.round2(); }
Num abs(const Num& x) { return x < 0 ? -x : x; }

} // namespace

// Measures service from start to the end of employment, or to today, and lowers it when a year was
// completed within the last three months, so the result suits a three-month average. If Normalise
// leaves 5 years and 2 months, the result is 5 - 1 + 0.66 = 4.66; with 3 months or more it is the
// full 5. An invalid start gives zero.
Num CorrectionServiceYears(const QDate& start, const QDate& end, const QDate& periodEnd, int part,
                           const QString& st, const QDate& today)
{
    if (!start.isValid())
        return Num();
    QDate ref = end.isValid() ? end : today;
    // The period end can only bring the reference date forward in time to an earlier day, never
    // extend it, and a period end up to 1 January 2004 is ignored.
    if (periodEnd.isValid() && ref > periodEnd && periodEnd > QDate(2004, 1, 1))
        ref = periodEnd;
    int d1 = ref.day(), m1 = ref.month();
    const int y1 = ref.year();
    if (part == 1 && st == QLatin1String("2"))
        d1 -= 15;
    else
        m1 -= 1;
    int days = d1 - start.day();
    int months = m1 - start.month();
    int years = y1 - start.year();
    hr::Normalise(days, months, years);
    Num ys(years);
    if (months < 1)
        ys -= 1;
    else if (months < 2)
        ys = ys - 1 + Num::fraction(33, 100);
    else if (months < 3)
        ys = ys - 1 + Num::fraction(66, 100);
    return ys;
}

std::vector<std::pair<int, int>> CorrectionPastWorkMonths(int m, int y)
{
    // July gives June, May and April. From April on, m - 3 is at least 1, so the year needs no
    // change.
    if (m >= 4 && m <= 12)
        return {{m - 1, y}, {m - 2, y}, {m - 3, y}};
    if (m == 2)
        return {{1, y}, {0, y}, {12, y - 1}};
    if (m == 1)
        return {{1, y}, {12, y - 1}, {11, y - 1}};
    return {};
}

namespace correction {

namespace {

Num c(const Values& row, const char* n) { return row.num(QString::fromLatin1(n)); }
void put(Values& row, const char* n, const Num& v) { row.set(QString::fromLatin1(n), v); }
Num kn(const CorrectionInput& in, const char* n) { return in.konst.num(QString::fromLatin1(n)); }
bool kf(const CorrectionInput& in, const char* n) { return in.konst.flag(QString::fromLatin1(n)); }
Num sumOf(const Values& row, std::initializer_list<const char*> names)
{
    Num s;
    for (const char* n : names)
        s += row.num(QString::fromLatin1(n));
    return s;
}

const char* const kNoRates = "stope doprinosa";

// an item, all budget or (its flag set) raised by the row's own-source share
void item(Values& row, CorrectionWork& w, const char* col, const char* b, const char* so, bool on, const Num& base)
{
    // With the flag set, the base is the budget part and the raise is the own-source part: a base
    // of 1000 and an Inc of 1.25 give 1250, split into 1000 and 250. The own part is taken as a
    // difference of rounded amounts, so the two add up to the column exactly.
    if (on) {
        const Num v = r2(w.Inc * base), vb = r2(base);
        put(row, col, v);
        put(row, b, vb);
        put(row, so, v - vb);
        w.SumB += vb;
        w.SumSO += v - vb;
    } else {
        const Num v = r2(base);
        put(row, col, v);
        put(row, b, v);
        put(row, so, Num());
        w.SumB += v;
    }
}

// an amount whose budget part (its flag set) is its share of the own-source percentage
void ownShareItem(Values& row, CorrectionWork& w, const char* col, const char* b, const char* so, bool on,
                  const Num& A)
{
    // Unlike item, the total does not grow here; the amount is divided instead. With 1000 and a Bp
    // of 0.8 the budget gets 800 and own sources 200. Without the flag the whole amount is budget.
    const Num v = r2(A);
    put(row, col, v);
    const Num vb = on ? r2(w.Bp * A) : v;
    w.SumB += vb;
    w.SumSO += v - vb;
    put(row, b, vb);
    put(row, so, v - vb);
}

// past work "12" of the earnings and its budget part
void pastWork(Values& row, const CorrectionInput& in, const CorrectionWork& w)
{
    // Past work is the yearly percentage times the years times a gross: 0.4 percent, 10 years and
    // 100000 give 4000. With "Naknade_prosek" the base leaves out the compensations, since these
    // were already raised by w.PW. SumB must not yet contain "12B" when this runs; the caller adds
    // it afterwards.
    const Num D = kn(in, "Dod minuli");
    const Num radgod = in.employee.num(QStringLiteral("radgod"));
    if (in.options.flag(QStringLiteral("Naknade_prosek"))) {
        put(row, "12", r2(D / 100 * (radgod * w.G0)));
        put(row, "12B", r2(D / 100 * (radgod * w.SumB1)));
    } else {
        put(row, "12", r2(D / 100 * (c(row, "22") * radgod)));
        put(row, "12B", r2(D / 100 * (radgod * w.SumB)));
    }
    put(row, "12SO", c(row, "12") - c(row, "12B"));
}

// after "151" changes: "16", "21", "22" and past work again
void grossRebuild(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    // The sums are set afresh from the SumB2 and SumSO2 snapshots, so the rebuild can be repeated
    // with another "151" without counting anything twice. Set "151" first. Past work is
    // recalculated here but not yet in SumB and SumSO.
    w.B151 = r2(c(row, "151") * w.Bp);
    w.SO151 = c(row, "151") - w.B151;
    put(row, "16", sumOf(row, {"9", "10", "11", "13", "14", "151", "152", "9a", "9_b", "9c", "10a", "Staresinstvo",
                               "PrekoNorme"}));
    put(row, "21", sumOf(row, {"17", "18", "19", "20"}));
    put(row, "22", c(row, "8") + c(row, "16") + c(row, "21"));
    w.SumB = w.B151 + w.SumB2;
    w.SumSO = w.SO151 + w.SumSO2;
    pastWork(row, in, w);
}

void addPastWork(Values& row, CorrectionWork& w)
{
    // Belongs once after each grossRebuild that it completes: the rebuild drops past work from the
    // sums, and a second call would add it twice.
    put(row, "MinRad22", c(row, "12") + c(row, "22"));
    w.SumB += c(row, "12B");
    w.SumSO += c(row, "12SO");
}

// relief, bases and tax of a gross; the tax of a row that settles the month is less the first part's
void taxPass(Values& row, const CorrectionInput& in, CorrectionWork& w, const Num& f, const Num& gross, bool roundTB,
             bool lessTax1)
{
    const CorrectionFirstPart& fp = in.firstPart;
    // KR is the tax relief on the non-taxable amount, grossed up by Den. With t = 10, Rt = 20 and
    // a non-taxable amount of 7000, Den is 0.7 and KR is 700 / 0.7 = 1000. A gross of 50000 then
    // gives CB = 49000, TB = 42000 and a tax of 4200. The factor f is 1 for a whole month or the
    // advance share.
    w.KR = r2(divide(w.t / 100 * (f * w.NI * w.K * w.Rs), w.Den, "zbir stopa poreza i doprinosa (100%)"));
    w.KRB = r2(w.Bp * w.KR);
    w.KRSO = w.KR - w.KRB;
    w.CB = gross - w.KR;
    w.CBB = w.branchA ? r2(w.Bp * (w.SumB - w.KRB)) : r2(w.Bp * ((w.SumB - fp.budgetParts) - w.KRB));
    w.CBSO = w.CB - w.CBB;
    w.TB = w.CB - f * w.NI * w.K * w.Rs;
    if (roundTB)
        w.TB = r2(w.TB);
    // earnings below the non-taxable amount have a tax base of 0 and no tax
    // (a second part's TB is the month's here)
    if (w.TB < 0)
        w.TB = Num();
    w.TBB = r2(w.Bp * w.TB);
    w.TBSO = w.TB - w.TBB;
    put(row, "23", lessTax1 ? r2(w.t * w.TB / 100) - fp.tax : r2(w.t * w.TB / 100));
    // The first of two parts taxes its own budget base. The other rows take the budget share of
    // "23", from which the caller may already have had the first part's tax removed.
    if (w.branchA)
        w.TaxB = r2(w.t * w.TBB / 100);
    else
        w.TaxB = r2(c(row, "23") * w.Bp);
    w.TaxSO = c(row, "23") - w.TaxB;
    put(row, "PorNaFond", r2(kn(in, "Porez na fon zarada") * c(row, "MinRad22") / 100));
}

// the contributions of "24" by their rates and their budget and own parts
void splitContributions(Values& row, const CorrectionInput& in, CorrectionWork& w, const Num& v24)
{
    const CorrectionFirstPart& fp = in.firstPart;
    const CorrectionFirstPart none;
    // For the first of two parts an empty record is used, so nothing is subtracted. Otherwise v24
    // must be the whole month's contribution, because the first part's shares are taken off here.
    const CorrectionFirstPart& f1 = w.branchA ? none : fp;
    put(row, "PIO", r2(divide(v24 * kn(in, "PIO"), w.Rt, kNoRates)) - f1.pio);
    put(row, "Zdrav", r2(divide(v24 * kn(in, "Zdravstvo"), w.Rt, kNoRates)) - f1.zdrav);
    // The third share is what remains, so rounding differences end up in it: 1000 at rates 12, 6
    // and 2 gives 600, 300 and then 100. In the other branch "PIO" and "Zdrav" are already net of
    // the first part, so its shares are subtracted here as well to get back to the month's
    // amounts.
    if (w.branchA)
        put(row, "Zapo", v24 - c(row, "PIO") - c(row, "Zdrav"));
    else
        put(row, "Zapo", r2(v24 - c(row, "PIO") - c(row, "Zdrav") - fp.pio - fp.zdrav - fp.zapo));
    w.PIOB = r2(c(row, "PIO") * w.Bp);
    w.PIOSO = c(row, "PIO") - w.PIOB;
    w.ZdrB = r2(c(row, "Zdrav") * w.Bp);
    w.ZdrSO = c(row, "Zdrav") - w.ZdrB;
    w.ZapB = r2(c(row, "Zapo") * w.Bp);
    // Taken as the remainder, so the six budget and own-source parts add up to the row's
    // contribution.
    w.ZapSO = v24 - f1.contributions - w.PIOB - w.PIOSO - w.ZdrB - w.ZdrSO - w.ZapB;
}

} // namespace

// ---------------------------------------------------------------- 1. hours and amount

bool HoursAndAmount(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    const Values& e = in.employee;
    w.P = row.integer(QStringLiteral("Deo"));
    w.S = row.text(QStringLiteral("St")).trimmed();
    w.adv = row.text(QStringLiteral("StrVrsta")) == kAdvance;
    w.M = row.integer(QStringLiteral("Mesec"));
    w.Y = row.integer(QStringLiteral("Godina"));
    w.branchA = w.P == 1 && w.S == QLatin1String("2");

    // the month and the employment window in it: an end after the month, or on
    // the 1st of the next, leaves the month whole; an end before it counts no day
    w.funds = FundsOf(row, e, in.activeYear);
    const MonthFunds& m = w.funds;
    const bool ends = m.ends, endsEarly = m.ends && m.endDay < 16;
    const bool starts = m.starts, startsEarly = m.starts && m.startDay < 16;
    w.H = m.scheduled;
    w.H1 = m.scheduledFirstHalf;
    w.F = m.full;
    w.E1 = m.employment1;
    w.E2 = m.employment2;
    w.W = m.weekly;
    // Leaving here also protects the later divisions by w.H, in this stage and in the following
    // ones.
    if (w.H.isZero())
        return false;   // no employment hours: the row keeps its hours and constants copy

    // hours and shares of the row
    const Num procAk = kn(in, "ProcAkontacije");
    // An advance with a percentage between 0 and 100 keeps the full hours, because the percentage
    // is applied to the amount further down. With 0, or 100 and above, half the hours are taken,
    // rounded to a whole number: 176 becomes 88.
    if (w.adv)
        w.H1 = (procAk > 0 && procAk < 100) ? w.H : (w.H / 2).roundWhole();
    const char* noFund = "mesec nema radnih dana sa satima po rasporedu";
    auto overF = [&](const Num& x) { return divide(x, w.F, noFund); };
    w.inMonth = starts || ends;
    // K is the row's share of a full month's hours and scales pay and the non-taxable amount: 80
    // of 160 hours give 0.5. Kb and Kr scale the lowest base, Kb when employment starts or ends in
    // the month and Kr when it does not. For a combination of part and St not listed here, the row
    // keeps its "1s" and the three factors are not set.
    if (w.P == 1 && w.S == QLatin1String("2")) {
        put(row, "1s", w.H1);
        w.K = overF(w.H1);
        w.Kr = w.inMonth ? Num() : w.H1 / w.H;
        w.Kb = w.inMonth ? overF(w.E1 + w.E2) : Num(1);
    } else if (w.P == 2 && w.S == QLatin1String("2")) {
        put(row, "1s", w.H);
        w.K = overF(w.H);
        w.Kr = w.inMonth ? Num() : Num(1);
        w.Kb = w.inMonth ? overF(w.E1 + w.E2) : Num(1);
    } else if (w.P == 1 && w.S == QLatin1String("1")) {
        if (!w.inMonth) {
            put(row, "1s", w.H);
            // From 40 hours a week the whole month counts as 1; below that, the scheduled hours
            // are compared with the full fund.
            w.K = w.W < 40 ? overF(w.H) : Num(1);
            w.Kr = 1;
            w.Kb = 1;
        } else if (ends && endsEarly) {
            put(row, "1s", w.H1);
            w.K = overF(w.H1);
            w.Kb = overF(w.E1);
        } else if (ends || startsEarly) {
            put(row, "1s", w.H);
            w.K = overF(w.H);
            w.Kb = overF(w.E1 + w.E2);
        } else {
            put(row, "1s", w.H);
            w.K = overF(w.H);
            w.Kb = overF(w.E2);
        }
    }
    w.s1 = c(row, "1s");
    // Regular hours are what is left of "1s" after paid and unpaid absences: 176 hours with 40 of
    // leave give 136. Night hours ("111s") are not taken off, so they stay in regular work and
    // earn their supplement on top.
    const Num v11s = r2(w.s1) - sumOf(row, {"121s", "122s", "122as", "123s", "124s", "131s", "132s", "141s", "141as",
                                            "142s", "143s", "144s", "131as"});
    put(row, "11s", v11s);
    put(row, "11d", c(row, "1d") - sumOf(row, {"111d", "121d", "122d", "122ad", "123d", "124d", "131d", "132d", "141d",
                                               "141ad", "142d", "143d", "144d", "131ad"}));
    put(row, "4s", c(row, "2s") + w.s1);
    put(row, "4d", c(row, "1d") + c(row, "2d"));

    // lowest base, basic salary, hourly amount
    const Num part = e.num(QStringLiteral("ProcNepRV")) / 100;
    w.L = in.options.num(QStringLiteral("NajnizaOsnovica"));
    // The lowest base follows the part of the month employed, or for a whole month under 40 hours
    // a week the part-time percentage. 30000 with a ProcNepRV of 50 and a Kr of 1 gives 15000.
    if (w.inMonth)
        w.L *= w.Kb;
    else if (w.W < 40)
        w.L = part * w.L * w.Kr;
    w.C = e.num(QStringLiteral("UkKoef"));
    w.cena = kn(in, "Cena rada za nejjedn rad");
    w.contracted = !e.isNull(QStringLiteral("Ugovorena plata")) && !e.num(QStringLiteral("Ugovorena plata")).isZero();
    w.contract = e.num(QStringLiteral("Ugovorena plata"));
    Num v5, fullBase;
    if (w.s1 > 0) {
        // A contracted salary that is set and not zero replaces price times coefficient.
        const Num full = w.contracted ? w.contract * w.K : w.cena * w.C * w.K;
        if (w.adv) {
            v5 = r2(procAk / 100 * full);
            fullBase = r2(full);
        } else {
            v5 = r2(full);
        }
    }
    put(row, "5", v5);
    if (w.s1 > 0) {
        put(row, "51", r2(v5 / w.s1));
        // R is the full hourly rate even for an advance. With a full amount of 80000, 40 percent
        // and 160 hours, "5" is 32000 and "51" is 200, but R is 500. GrossItems multiplies R by
        // the percentage itself, so using the reduced rate there would apply it twice.
        w.R = w.adv ? fullBase / w.s1 : v5 / w.s1;
    } else {
        put(row, "51", Num());
    }
    w.v51 = c(row, "51");
    return true;
}

// ---------------------------------------------------------------- 2. average and benefit factor

void AverageAndBenefitFactor(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    // the earnings average of the last three months, during a run
    if (in.runActive) {
        // With fewer than three months of history the current hourly rate stands in for the
        // average, and the flag records that.
        if (in.history.size() < 3) {
            put(row, "Prosek3Mes", w.R);
            row.setFlag(QStringLiteral("Prosek3MesOK"), true);
        } else {
            Num amount, hours;
            for (std::size_t i = 0; i < 3; ++i) {
                amount += in.history[i].amount;
                hours += in.history[i].hours;
            }
            // The average is weighted by hours: 80000, 88000 and 84000 over 160, 176 and 168 hours
            // give 252000 / 504 = 500. Outside a run the row's stored average is left as it is and
            // used by the compensations.
            put(row, "Prosek3Mes", hours.isZero() ? Num() : r2(amount / hours));
            row.setFlag(QStringLiteral("Prosek3MesOK"), false);
        }
    }
    // service years and the averaged past-work percentage of the compensations
    const Num Ys = CorrectionServiceYears(in.employee.date(QStringLiteral("Pocetak radnog odnosa")),
                                          in.employee.date(QStringLiteral("Kraj radnog odnosa")),
                                          row.date(QStringLiteral("Do")), w.P, w.S, in.today);
    // Months without a stored rate add nothing, while the sum is still divided by three. If the
    // result is zero, the current constant is used. A rate of 0.4 with 10 years makes PW = 1.04.
    Num dodSum;
    for (const auto& key : CorrectionPastWorkMonths(w.M, w.Y))
        if (auto it = in.pastWorkRates.find(key); it != in.pastWorkRates.end())
            dodSum += it->second;
    Num Dod3 = dodSum / 3;
    if (Dod3.isZero())
        Dod3 = kn(in, "Dod minuli");
    w.PW = Dod3 / 100 * Ys + 1;
}

// ---------------------------------------------------------------- 3. gross items

void GrossItems(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    const Values& e = in.employee;
    // regular work and the own-source pair
    w.p = kn(in, "ProcAkontacije") / 100;
    const Num q = w.adv ? w.p : Num(1);
    // "6a" is read before it is rewritten below, so "8" and "8SO" hold the amount the row came in
    // with.
    const Num v6 = c(row, "6"), stored6a = c(row, "6a");
    const Num v11s = c(row, "11s");
    const Num T = r2(v6 + q * (v11s * w.R));
    put(row, "8a", T);
    put(row, "8", r2(stored6a + (v6 + q * (v11s * w.R))));
    put(row, "8B", T);
    put(row, "8SO", stored6a);
    w.SumB = T;
    w.SumSO = stored6a;
    Num v7a = c(row, "7a");
    // An own-source amount from the dialog is turned into a percentage of regular work: 10000 on
    // 40000 gives 25. With no regular work the percentage is 0, which avoids dividing by zero.
    if (!in.dialogOwnAmount.isZero())
        v7a = T.isZero() ? Num() : r2(in.dialogOwnAmount / T * 100);
    put(row, "7a", v7a);
    put(row, "6a", r2(T * v7a / 100));
    // Inc raises a budget amount to the total and Bp takes the budget share out of a total. With
    // "7a" at 25 and "7" at 0 they are 1.25 and 0.8. "7" raises Inc but does not enter Bp.
    w.Inc = c(row, "7") / 100 + (v7a / 100 + 1);
    w.Bp = divide(Num(100), v7a + 100, "procenat sopstvenih izvora");

    // increased-work items
    const Num& v51 = w.v51;
    // These four items pay the hour itself plus its increase, hence the 100: ten hours at 200 with
    // a rate of 26 give 126 * 2000 / 100 = 2520. Items "10", "10a" and "11" below apply their rate
    // alone.
    item(row, w, "9", "9B", "9SO", kf(in, "PR_bln"), (kn(in, "Rad duzi od rv") + 100) * (c(row, "2s") * v51) / 100);
    item(row, w, "9a", "9aB", "9aSO", kf(in, "PRN_bln"), (kn(in, "PRN") + 100) * (c(row, "2as") * v51) / 100);
    item(row, w, "9_b", "9bB", "9bSO", kf(in, "PRDP_bln"), (kn(in, "PRDP") + 100) * (c(row, "2bs") * v51) / 100);
    item(row, w, "9c", "9cB", "9cSO", kf(in, "PRDPN_bln"), (kn(in, "PRDPN") + 100) * (c(row, "2cs") * v51) / 100);
    item(row, w, "10", "10B", "10SO", kf(in, "DP_bln"), kn(in, "Rad za praz") * (c(row, "112s") * v51) / 100);
    item(row, w, "10a", "10aB", "10aSO", kf(in, "DPN_bln"), kn(in, "DPN") * (c(row, "112as") * v51) / 100);
    item(row, w, "11", "11B", "11SO", kf(in, "N_bln"), kn(in, "Rad nocu") * (c(row, "111s") * v51) / 100);
    item(row, w, "14", "14B", "14SO", kf(in, "T_bln"),
         (kn(in, "Dod teren") / 100) * (kn(in, "Prosecna zarada u priv") * c(row, "3s")));

    // seniority allowance and work above the norm
    w.absence = sumOf(row, {"141s", "141as", "142s", "143s", "144s", "131s", "131as", "132s"});
    if (e.isNull(QStringLiteral("Staresinstvo_flt"))) {
        put(row, "Staresinstvo", Num());
        put(row, "StaresinstvoB", Num());
        put(row, "StaresinstvoSO", Num());
    } else {
        const Num V = e.num(QStringLiteral("Staresinstvo_flt")) * w.cena;
        // The allowance shrinks with absence: 16 hours of 160 leave 0.9 of it. H is not zero here
        // because the first stage returned early in that case.
        const Num Q = (w.H - w.absence) / w.H;
        Num A;
        if (w.branchA || w.S == QLatin1String("1"))
            A = w.adv ? w.p * V * Q : V * w.K * Q;
        else
            A = V * Q;
        ownShareItem(row, w, "Staresinstvo", "StaresinstvoB", "StaresinstvoSO", kf(in, "Staresinstvo_bln"), A);
    }
    ownShareItem(row, w, "PrekoNorme", "PrekoNormeB", "PrekoNormeSO", kf(in, "PrekoNorme_bln"),
                 c(row, "8") * (e.num(QStringLiteral("PrekoNormeProc")) / 100));
    // "13" (entered by hand) is paid from the budget, as in the regular calculation:
    // the budget and own-source nets then add up to the row's net
    w.SumB += c(row, "13");
    // Snapshot before the compensations: pastWork needs the budget sum without them when they are
    // paid by the average. SumB2, taken after them, is the starting point of grossRebuild.
    w.SumB1 = w.SumB;
    put(row, "16", sumOf(row, {"9", "10", "11", "13", "14", "9a", "9_b", "9c", "10a", "Staresinstvo", "PrekoNorme"}));

    // compensations
    const bool byAverage = in.options.flag(QStringLiteral("Naknade_prosek"));
    const Num avg = c(row, "Prosek3Mes");
    auto compensation = [&](const char* col, const char* b, const char* so, bool on, const Num& X) {
        Num base;
        // Paid by the three-month average, a compensation carries past work in itself through PW;
        // paid by "51", it gets past work later as part of "22".
        if (byAverage)
            base = w.adv ? X * avg * w.p * w.PW : X * avg * w.PW;
        else if (on)
            base = X * v51;
        else
            base = w.adv ? X * v51 * w.p : X * v51;
        item(row, w, col, b, so, on, base);
    };
    compensation("17", "17B", "17SO", kf(in, "GO_bln"), c(row, "124s"));
    // Holiday hours that were worked are taken out, as items "10" and "10a" pay them.
    compensation("18", "18B", "18SO", kf(in, "DRNAK_bln"), c(row, "121s") - c(row, "112s") - c(row, "112as"));
    // Hours at full compensation are added to the reduced ones: 16 hours and 40 at 65 percent
    // count as 42.
    compensation("19", "19B", "19SO", kf(in, "BOLDO3060_bln"), c(row, "122as") + (kn(in, "Bolovanje") * c(row, "122s")) / 100);
    compensation("20", "20B", "20SO", kf(in, "PO_bln"), c(row, "123s"));
    w.SumB2 = w.SumB;
    w.SumSO2 = w.SumSO;
    put(row, "21", sumOf(row, {"17", "18", "19", "20"}));
    put(row, "22", c(row, "8") + c(row, "16") + c(row, "21"));
    w.G0 = c(row, "8") + c(row, "16");
    put(row, "FltProcNaknadaProsek", c(row, "22").isZero() ? Num() : c(row, "21") / c(row, "22"));

    pastWork(row, in, w);
    put(row, "MinRad22", c(row, "12") + c(row, "22"));
    w.SumB += c(row, "12B");
}

// ---------------------------------------------------------------- 4. bases, tax and contributions

std::optional<int> Bases(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    // Sets the contribution base within the lowest and highest limits, and the tax and
    // contributions from it. Returns which limit applied, or no value for the first of two parts.
    const CorrectionFirstPart& fp = in.firstPart;
    const Num highest = in.options.num(QStringLiteral("NajvisaOsnovica"));
    w.t = kn(in, "Porez na dohodak");
    w.Rt = kn(in, "Zaposljavanje") + kn(in, "Zdravstvo") + kn(in, "PIO");
    w.NI = kn(in, "HR_NeoporeziviIznos");
    w.Den = Num(1) - (w.Rt + w.t) / 100;
    w.KF = kn(in, "Korektivni faktor");
    w.Rs = w.absence > 0 ? (w.H - w.absence) / w.H : Num(1);
    const Num& H = w.H;
    // A reference, so the changes to L below stay in w.L; NetPay writes the final value to
    // "Najniza osnovica".
    Num& L = w.L;
    const Num& Rt = w.Rt;

    taxPass(row, in, w, w.S == QLatin1String("1") ? Num(1) : w.p, c(row, "MinRad22"), false, false);
    put(row, "Proc_porez", w.t);
    w.CB1 = w.branchA ? Num() : fp.contributionBase;
    w.TB1 = w.branchA ? Num() : fp.taxBase;
    if (w.branchA) {
        if (w.absence > 0)
            L = ((H - w.absence) / H) * L;
        // An old corrective amount must be cleared before the gross is rebuilt, otherwise it would
        // raise the base that is compared with the lowest one.
        row.setText(QStringLiteral("151t"), QString());
        put(row, "151", Num());
        grossRebuild(row, in, w);
        put(row, "CurMinRad22CeoMesec", c(row, "12") + c(row, "22"));
        put(row, "CurRanijeIsplacenBruto", Num());
        put(row, "MinRad22", c(row, "CurMinRad22CeoMesec"));
        w.SumB += c(row, "12B");
        w.SumSO += c(row, "12SO");
        taxPass(row, in, w, w.p, c(row, "MinRad22"), true, false);
        if (w.CB > L) {
            if (highest < w.CB) {
                put(row, "24", r2(highest * Rt / 100));
                put(row, "Osn1", 2);
                put(row, "Osn2", 2);
                put(row, "Osn", highest);
                L = highest;
            } else {
                put(row, "24", r2(Rt * w.CB / 100));
                put(row, "Osn1", 1);
                put(row, "Osn2", 1);
                put(row, "Osn", w.CB);
            }
        } else {
            if (!w.KF.isZero()) {
                row.setText(QStringLiteral("151t"), kCorrective);
                // The corrective item makes up for contributions on the gap to the lowest base:
                // with Rt = 20, L = 30000, CB = 25000 and KF = 0.5 it is 0.2 * 5000 / 0.5 = 2000.
                // It changes the gross, so sums, past work and tax are calculated again in that
                // order. A zero factor skips the step and the division.
                put(row, "151", r2((Rt / 100 * (L - w.CB)) / w.KF));
                grossRebuild(row, in, w);
                addPastWork(row, w);
                taxPass(row, in, w, w.p, c(row, "MinRad22"), false, false);
                if (!w.adv)
                    put(row, "CurMinRad22CeoMesec", c(row, "MinRad22"));
            }
            put(row, "24", r2(Rt * L / 100));
            put(row, "Osn1", 0);
            put(row, "Osn2", 0);
            put(row, "Osn", L);
        }
        splitContributions(row, in, w, c(row, "24"));
        return std::nullopt;
    }

    const Num abs1 = fp.abs141 + fp.abs142 + fp.abs131 + fp.abs141a + fp.abs143 + fp.abs144 + fp.abs131a + fp.abs132;
    // From here on the figures are the whole month's, so the first part's absences reduce the
    // lowest base and the non-taxable amount along with the row's own.
    const Num absMonth = w.absence + abs1;
    if (absMonth > 0) {
        L = (Num(1) - absMonth / H) * L;
        w.Rs = Num(1) - absMonth / H;
    } else {
        w.Rs = 1;
    }
    const Num w141 = c(row, "141s").roundWhole(), w141a = c(row, "141as").roundWhole(),
              w142 = c(row, "142s").roundWhole();
    // These factors are shares of the month's hours H, with the first part's hours added; NetPay
    // writes them to "Koef" and the columns next to it.
    w.Kw = (w.s1 - w141 - w141a - w142 + fp.hours - fp.abs141 - fp.abs142 - fp.abs141a) / H;
    w.KPor = (w142 + fp.abs142) / H;
    w.KBol = (w141 + fp.abs141) / H;
    w.KBol100 = (w141a + fp.abs141a) / H;
    row.setText(QStringLiteral("151t"), QString());
    put(row, "151", Num());
    grossRebuild(row, in, w);
    put(row, "CurMinRad22CeoMesec", c(row, "12") + c(row, "22"));
    put(row, "CurRanijeIsplacenBruto", in.earlierGross);
    addPastWork(row, w);
    taxPass(row, in, w, 1, c(row, "CurMinRad22CeoMesec"), false, true);
    if (!w.KF.isZero()) {
        row.setText(QStringLiteral("151t"), kCorrective);
        Num v151 = c(row, "CurMinRad22CeoMesec") < L ? r2((Rt / 100 * (L - w.CB)) / w.KF) : Num();
        // Except for a regular second part, the corrective amount of the first part is taken off,
        // so "151" holds the difference and can be negative.
        if (!(w.P == 2 && w.S == QLatin1String("2") && !w.adv))
            v151 -= fp.corrective;
        put(row, "151", v151);
        grossRebuild(row, in, w);
        addPastWork(row, w);
        taxPass(row, in, w, 1, c(row, "MinRad22"), true, true);
    }
    // CB is the month's base here (the row's hours and gross are the whole
    // month's): "24" is the month's contribution on it, the contributions
    // below take what the first part paid off it, and the row keeps its own
    // share of "24" once they are split (the first part's "24" is subtracted once)
    int code;
    // The code matches "Osn2": 0 for the lowest base, 1 for the base itself, 2 for the highest. A
    // base equal to L counts as lowest. With Rt = 20 and a highest base of 150000, a CB of 200000
    // gives a contribution of 30000. "Osn" keeps what the first part has not yet covered.
    if (w.CB <= L) {
        put(row, "24", r2(Rt * L / 100));
        put(row, "Osn2", 0);
        put(row, "Osn", L - fp.base);
        code = 0;
    } else if (w.CB > highest) {
        put(row, "24", r2(highest * Rt / 100));
        put(row, "Osn2", 2);
        put(row, "Osn", highest - fp.base);
        L = highest;
        code = 2;
    } else {
        put(row, "24", r2(Rt / 100 * w.CB));
        put(row, "Osn2", 1);
        put(row, "Osn", w.CB - fp.base);
        code = 1;
    }
    const Num v24 = c(row, "24");
    splitContributions(row, in, w, v24);
    // An own-source part smaller than 0.1 either way is a rounding remnant and moves to the
    // budget: 600.00 and 0.01 become 600.01 and 0. The sum stays the same.
    auto fold = [](Num& b, Num& so) {
        if (abs(so) < Num::fraction(1, 10)) {
            b += so;
            so = Num();
        }
    };
    fold(w.PIOB, w.PIOSO);
    fold(w.ZdrB, w.ZdrSO);
    fold(w.ZapB, w.ZapSO);
    put(row, "24", v24 - fp.contributions);
    // From here "MinRad22" is the row's own gross; the tax passes above needed the month's.
    put(row, "MinRad22", c(row, "MinRad22") - c(row, "CurRanijeIsplacenBruto"));
    return code;
}

// ---------------------------------------------------------------- 5. net pay

void NetPay(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    const Values& e = in.employee;
    const Num D = kn(in, "Dod minuli");
    const Num radgod = e.num(QStringLiteral("radgod"));
    const Num& v51 = w.v51;
    // benefit columns
    put(row, "MinRadNakn", r2(D / 100 * radgod * (kn(in, "Bolovanje preko 30 dana") / 100 * v51 * c(row, "141s"))) +
                               r2(D / 100 * radgod * (kn(in, "Porodiljsko") / 100 * v51 * c(row, "142s"))) +
                               r2(D / 100 * radgod * (v51 * c(row, "141as"))));
    put(row, "Poro Naknada", Num());
    put(row, "Poro PIO", r2(kn(in, "Poro PIO") * c(row, "Poro Naknada") / 100));
    put(row, "Poro Zapo", r2(kn(in, "Poro zapos") * c(row, "Poro Naknada") / 100));
    put(row, "Poro Zdrav", r2(kn(in, "Poro zdrav") * c(row, "Poro Naknada") / 100));
    put(row, "Bol30 Naknada", Num());
    put(row, "Bol30 Zapo", r2(kn(in, "Bol30 Zapos") * c(row, "Bol30 Naknada") / 100));
    put(row, "Bol30 PIO", r2(kn(in, "Bol30 PIO") * c(row, "Bol30 Naknada") / 100));
    put(row, "Bol30 Zdr", r2(kn(in, "Bol30 Zdr") * c(row, "Bol30 Naknada") / 100));
    put(row, "Bol30_100 Naknada", Num());
    put(row, "Bol30_100 Zapo", r2(kn(in, "Bol30 Zapos") * c(row, "Bol30_100 Naknada") / 100));
    put(row, "Bol30_100 PIO", r2(kn(in, "Bol30 PIO") * c(row, "Bol30_100 Naknada") / 100));
    put(row, "Bol30_100 Zdrav", r2(kn(in, "Bol30 Zdr") * c(row, "Bol30_100 Naknada") / 100));
    const Num degree = e.num(QStringLiteral("Beneficirani staz"));
    if (!degree.isZero()) {
        // The degree is part of the constant's name, so a degree of 14 looks for "Bene PIO 14". A
        // missing rate stops the calculation with an error instead of counting as zero.
        const QString column = QStringLiteral("Bene PIO ") + degree.toString();
        if (!in.konst.has(column))
            throw ArithmeticError(
                QStringLiteral("Konstante nemaju stopu \"%1\" za beneficirani staz zaposlenog.").arg(column));
        // Dividing "24" by Rt leads back to the base: 10000 at 20 percent stands for 50000, and a
        // rate of 4 on it gives 2000.
        put(row, "BenPio", r2(divide(c(row, "24") * in.konst.num(column), w.Rt, kNoRates)));
    } else {
        put(row, "BenPio", Num());
    }
    put(row, "261", in.deductions);
    put(row, "Sin", in.unionDues);

    // net, unpaid-leave base, ratios, self-contribution, amount to pay
    put(row, "25", w.CB - c(row, "CurRanijeIsplacenBruto") - c(row, "24") - c(row, "23"));
    w.CB = r2(w.CB - w.CB1);
    w.TB = r2(w.TB - w.TB1);
    {
        const Num h131 = c(row, "131as");
        Num base, marker;
        if (!h131.isZero()) {
            const char* noHours = "neplaceno odsustvo na obracunu bez sati";
            // The base is the month's amount for the share of hours on leave: 16 of 160 hours on
            // 80000 with K = 1 give 8000. Both limits are scaled the same way, so they can be
            // compared with it. The marker is -1 at the lower limit, 1 at the upper and 0 between
            // them.
            auto share = [&](const Num& amount) { return r2(divide(h131 * amount * w.K, w.s1, noHours)); };
            base = w.contracted ? share(w.contract) : share(w.cena * w.C);
            if (const Num lo = share(in.options.num(QStringLiteral("NajnizaOsnovica"))); lo > base) {
                base = lo;
                marker = -1;
            }
            if (const Num hi = share(in.options.num(QStringLiteral("NajvisaOsnovica"))); hi < base) {
                base = hi;
                marker = 1;
            }
        }
        put(row, "131_Osnovica", base);
        put(row, "131_MinMedMaxOsnovica", marker);
        put(row, "131_Zdrav", r2(kn(in, "Zdravstvo") * base * 2 / 100));
    }
    put(row, "Koef", w.Kw);
    put(row, "KoefPor", w.KPor);
    put(row, "KoefBol30", w.KBol);
    put(row, "KoefBol30_100", w.KBol100);
    put(row, "Samodoprinos", e.flag(QStringLiteral("Samodorpinos"))
                                 ? r2(c(row, "25") * e.num(QStringLiteral("Samodoprinos Procenat")) / 100)
                                 : Num());
    // The amount to pay needs "25", the deductions, the dues and the self-contribution already in
    // the row.
    put(row, "27", c(row, "25") - c(row, "261") - c(row, "Sin") - c(row, "Samodoprinos"));
    if (row.isNull(QStringLiteral("152")))
        put(row, "152", Num());
    put(row, "Najniza osnovica", w.L);
    put(row, "Prosek", kn(in, "Prosecna zarada"));
}

// ---------------------------------------------------------------- 6. budget and own sources

void BudgetOwnSplit(Values& row, const CorrectionInput& in, CorrectionWork& w)
{
    const bool secondPart = w.P == 2 && w.S == QLatin1String("2");
    const CorrectionFirstPart none;
    // For a second part the working sums are the month's, so the first part's amounts come off;
    // for other rows an empty record subtracts nothing.
    const CorrectionFirstPart& d = secondPart ? in.firstPart : none;
    const Num ContribB = w.PIOB + w.ZdrB + w.ZapB, ContribSO = w.PIOSO + w.ZdrSO + w.ZapSO;
    // Deductions, union dues and self-contribution are charged to the budget net alone; the
    // own-source net below bears just its relief, tax and contributions.
    put(row, "Budzet_Neto_cur", r2(w.SumB - w.KRB - w.TaxB - ContribB - c(row, "261") - c(row, "Sin") -
                                   c(row, "Samodoprinos") - d.deductions - d.selfContribution - d.unionDues -
                                   d.budgetTax - d.budgetContributions));
    put(row, "Budzet_Porez_cur", r2(w.TaxB));
    put(row, "Budzet_Dopr_cur", r2(ContribB));
    put(row, "Sopst_Neto_cur", r2(w.SumSO - w.KRSO - w.TaxSO - ContribSO - d.ownTax - d.ownContributions));
    put(row, "Sopst_Porez_cur", r2(w.TaxSO));
    put(row, "Sopst_Dopr_cur", r2(ContribSO));
    put(row, "PIO_B", r2(w.PIOB));
    put(row, "Zdrav_B", r2(w.ZdrB));
    put(row, "Zapo_B", r2(w.ZapB));
    put(row, "PIO_SO", r2(w.PIOSO));
    put(row, "Zdrav_SO", r2(w.ZdrSO));
    put(row, "Zapo_SO", r2(w.ZapSO));
    put(row, "15B", r2(w.B151));
    put(row, "15SO", r2(w.SO151));

    // closing columns
    if (w.adv)
        put(row, "51", w.R);
    put(row, "UkKoef", w.C);
    put(row, "CenaRada", w.cena);
    // NetPay has already taken the first part's bases off CB and TB, so these columns hold the
    // row's own share.
    put(row, "OsnovicaDoprinosi", w.CB);
    put(row, "OsnovicaPorez", w.TB);
    put(row, "KorOsn", w.KR);
    put(row, "OsnovicaDoprinosiB", w.CBB);
    put(row, "OsnovicaPorezB", w.TBB);
    put(row, "KorOsnB", w.KRB);
    put(row, "OsnovicaDoprinosiSO", w.CBSO);
    put(row, "OsnovicaPorezSO", w.TBSO);
    put(row, "KorOsnSO", w.KRSO);
    put(row, "18a", Num());
}

} // namespace correction

// Runs the stages in order. Without employment hours it returns with calculated still unset and
// the later stages skipped. An ArithmeticError from NetPay leaves the row with the columns written
// so far, so a caller that catches it must not treat the row as finished.
CorrectionResult CalculateCorrection(Values& row, const CorrectionInput& in)
{
    using namespace correction;
    CorrectionResult result;
    CorrectionWork w;
    if (!HoursAndAmount(row, in, w))
        return result;
    result.calculated = true;
    AverageAndBenefitFactor(row, in, w);
    GrossItems(row, in, w);
    result.firstPartOsn2 = Bases(row, in, w);
    NetPay(row, in, w);
    BudgetOwnSplit(row, in, w);
    return result;
}

} // namespace payroll
