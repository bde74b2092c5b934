#include "payroll/PayrollCalc.h"

#include <algorithm>

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");

Num r2(const Num& x) { return x.round2(); }
Num pct(const Num& x) { return x / 100; }

Num div(const Num& a, const Num& b, const char* what) { return divide(a, b, what); }

struct TaxBlock {
    Num R, RB, RSO, D, DB, DSO, T, TB, TSO, X, XB, XSO;
};

struct Contributions {
    Num pio, zdrav, zapo, pioP, zapoP;
    Num pioB, pioSO, zdravB, zdravSO, zapoB, zapoSO, pioPB, pioPSO, zapoPB, zapoPSO;
    Num sumB() const { return pioB + zdravB + zapoB; }
    Num sumSO() const { return pioSO + zdravSO + zapoSO; }
};

} // namespace

Num PercentOfBase(const Num& amount, const Num& base)
{
    if (base.isZero())
        return Num();
    return (amount * 10000 / base).roundWhole() / 100;
}

Num AmountOfPercent(const Num& base, const Num& percent) { return (base * percent / 100).roundWhole(); }

Num OwnPercent(const Num& amount, const Num& base8a)
{
    if (base8a.isZero())
        return Num();
    return r2(amount * 100 / base8a);
}

Num OwnAmount(const Num& base8a, const Num& percent) { return r2(base8a * percent / 100); }

CalcResult Calculate(Values& row, const CalcInput& in)
{
    const Values& e = in.employee;
    const Values& k = in.konst;
    const Values& o = in.options;
    const FirstPart& fp = in.firstPart;
    const bool old = in.oldRules;
    CalcResult result;

    const int deo = row.integer(QStringLiteral("Deo"));
    const QString st = row.text(QStringLiteral("St")).trimmed();
    const bool advance = row.text(QStringLiteral("StrVrsta")) == kAdvance;
    const bool firstPart = deo == 1 && st == QLatin1String("2");
    const bool secondPart = deo == 2 && st == QLatin1String("2");
    const bool onePartMonth = st == QLatin1String("1");
    const Num coef = e.num(QStringLiteral("UkKoef"));
    const Num years = e.num(QStringLiteral("radgod"));
    const Num pa = pct(k.num(QStringLiteral("ProcAkontacije")));
    const Num taxRate = k.num(QStringLiteral("Porez na dohodak"));
    const Num pioK = k.num(QStringLiteral("PIO")), zdrK = k.num(QStringLiteral("Zdravstvo")),
              zapK = k.num(QStringLiteral("Zaposljavanje"));
    const Num c = pioK + zdrK + zapK;          // the employee's contribution rates
    const Num t = taxRate + c;
    const Num pastRate = pct(k.num(QStringLiteral("Dod minuli")));
    const Num lowestOption = o.num(QStringLiteral("NajnizaOsnovica"));
    const Num highest = o.num(QStringLiteral("NajvisaOsnovica"));
    const bool byAverage = o.flag(QStringLiteral("Naknade_prosek"));
    const bool pastOutside = k.flag(QStringLiteral("BlnMR_IZVAN_TP"));

    // ---- employment inside the period and the hours of the month
    const QDate od = row.date(QStringLiteral("Od"));
    if (!od.isValid())
        throw ArithmeticError(QStringLiteral("Obracun nema datum pocetka perioda."));
    const int mesec = row.integer(QStringLiteral("Mesec"));
    const QDate monthStart(od.year(), od.month(), 1);
    const QDate monthEnd = (mesec == 12 || mesec == 0) ? QDate(od.year() + 1, 1, 1)
                                                       : QDate(in.activeYear, mesec + 1, 1);
    // the end of employment counts against the month of the period's start: an
    // employment ending on the 1st of the next month or later leaves this month whole
    const QDate kraj = e.date(QStringLiteral("Kraj radnog odnosa"));
    const bool endsInside = kraj.isValid() && kraj < monthEnd;
    const int endDay = !endsInside ? 100 : (kraj <= monthStart ? 1 : kraj.day());
    const QDate pocetak = e.date(QStringLiteral("Pocetak radnog odnosa"));
    const bool startsInside = pocetak.isValid() && pocetak > monthStart;
    const int startDay = !startsInside ? 0 : (pocetak >= monthEnd ? 100 : pocetak.day());
    static const char* const weekdays[] = {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"};
    Num weekly;
    Num dayHours[7];
    for (int i = 0; i < 7; ++i) {
        dayHours[i] = e.num(QString::fromLatin1(weekdays[i]));
        weekly += dayHours[i];
    }
    Num F, H, E, H15, E15;
    bool noted = false;
    int d = 1;
    for (QDate day = monthStart; day < monthEnd; day = day.addDays(1), ++d) {
        if (d == 16) {
            H15 = H;
            E15 = E;
            noted = true;
        }
        const Num& h = dayHours[day.dayOfWeek() - 1];
        const bool inside = d >= startDay && d < endDay;
        if (h > 0) {
            if (day.dayOfWeek() <= 5) {
                F += 8;
                if (inside) {
                    H += h;
                    E += 8;
                }
            } else if (inside) {
                H += h;
            }
        }
    }
    if (!noted) {
        H15 = H;
        E15 = E;
    }
    if (H.isZero())
        return result;   // no scheduled hours: the row keeps what it holds
    result.calculated = true;
    if (advance) {
        const Num proc = k.num(QStringLiteral("ProcAkontacije"));
        H15 = (proc > 0 && proc < 100) ? H : (H / 2).roundWhole();
    }
    Num E1 = E15, E2 = E - E15;
    if (weekly < 40) {
        const Num part = pct(e.num(QStringLiteral("ProcNepRV")));
        E1 *= part;
        E2 *= part;
    }
    E = E1 + E2;

    // ---- hours of the row and the shares
    const bool inside = startsInside || endsInside;
    Num ms, es, ps;
    const char* noFullTime = "mesec nema sati punog radnog vremena";
    if (firstPart) {
        row.set(QStringLiteral("1s"), H15);
        ms = div(H15, F, noFullTime);
        es = inside ? div(E, F, noFullTime) : Num(1);
        ps = inside ? Num(1) : H15 / H;
    } else if (secondPart) {
        row.set(QStringLiteral("1s"), H);
        ms = div(H, F, noFullTime);
        es = inside ? div(E, F, noFullTime) : Num(1);
        ps = 1;
    } else if (deo == 1 && onePartMonth) {
        row.set(QStringLiteral("1s"), H);
        ms = (inside || weekly < 40) ? div(H, F, noFullTime) : Num(1);
        es = inside ? div(E, F, noFullTime) : Num(1);
        ps = 1;
    }
    const Num s1 = row.num(QStringLiteral("1s"));
    auto sumOf = [&row](std::initializer_list<const char*> names) {
        Num s;
        for (const char* n : names)
            s += row.num(QString::fromLatin1(n));
        return s;
    };
    const Num v11s = r2(s1) - sumOf({"121s", "122s", "122as", "123s", "124s", "131s", "132s", "141s", "141as", "142s",
                                     "143s", "144s", "131as"});
    row.set(QStringLiteral("11s"), v11s);
    row.set(QStringLiteral("11d"), row.num(QStringLiteral("1d")) -
                                       sumOf({"121d", "122d", "122ad", "123d", "124d", "131d", "132d", "141d", "141ad",
                                              "142d", "143d", "144d", "131ad"}));
    row.set(QStringLiteral("4s"), row.num(QStringLiteral("2s")) + s1);
    row.set(QStringLiteral("4d"), row.num(QStringLiteral("1d")) + row.num(QStringLiteral("2d")));
    const Num rs = s1.isZero() ? Num(1) : v11s / s1;
    const Num absence = sumOf({"141s", "141as", "142s", "143s", "144s", "131s", "131as", "132s"});
    const Num q = absence.isZero() ? Num(1) : (H - absence) / H;   // non-absence share

    // ---- price of labour
    const Num netOld = k.num(QStringLiteral("DblNetoStari"));
    const Num grossOld = k.num(QStringLiteral("DblBrutoStari"));
    Num netNew = k.num(QStringLiteral("NetoCenaRada"));
    Num grossNew = k.num(QStringLiteral("Cena rada za nejjedn rad"));
    const char* netShare = "neto udeo poreza i doprinosa";
    Num GP;
    if (!old) {
        const Num nOld = r2(coef * netOld), nNew = r2(coef * netNew), L = k.num(QStringLiteral("DblNetoGranica"));
        const Num rs0 = rs.isZero() ? Num(1) : rs;
        if (nNew < L && nOld > L) {
            const Num W = coef * ms * rs0;
            const Num net = r2(L * ms * rs0);
            const Num gross = r2(div(net, (Num(100) - t) / 100, netShare));
            netNew = r2(div(net, W, "koeficijent i udeo meseca"));
            grossNew = r2(div(gross, W, "koeficijent i udeo meseca"));
        } else if (nNew < L && nOld < L) {
            netNew = netOld;
            grossNew = grossOld;
        }
        row.set(QStringLiteral("DblNetoCenaCasaStara"), netOld);
        row.set(QStringLiteral("DblNetoCenaCasaNova"), netNew);
        row.set(QStringLiteral("DblBrutoCenaCasaStara"), grossOld);
        row.set(QStringLiteral("DblBrutoCenaCasaNova"), grossNew);
        GP = grossNew;
    } else {
        GP = grossOld;
    }
    row.set(QStringLiteral("MRKoef"), r2(pastRate * years * coef));

    // ---- base salary and hourly price
    const bool contracted = !e.isNull(QStringLiteral("Ugovorena plata")) && !e.num(QStringLiteral("Ugovorena plata")).isZero();
    const Num contract = e.num(QStringLiteral("Ugovorena plata"));
    Num v5, advanceBase;
    if (s1 > 0) {
        const Num b = contracted ? contract * ms : GP * coef * ms;
        v5 = advance ? r2(b * pa) : r2(b);
        advanceBase = r2(b);
    }
    const Num minNet = k.num(QStringLiteral("DblMinNetoCas"));
    if (minNet > 0)
        v5 = r2(div(s1 * minNet, Num(1) - t / 100, netShare));
    const Num v51 = s1 > 0 ? r2(v5 / s1) : Num();
    const Num hp = s1 > 0 ? (advance ? advanceBase / s1 : v5 / s1) : Num();
    row.set(QStringLiteral("5"), v5);
    row.set(QStringLiteral("51"), v51);
    if (!old)
        row.set(QStringLiteral("DblCenaRadaDodaci"), v51);

    // ---- twelve-month average
    Num average = row.num(QStringLiteral("Prosek3Mes"));
    Num ownAverage;
    if (!old) {
        if (in.newPayrollRun) {
            const std::size_t n = std::min<std::size_t>(12, in.history.size());
            Num sumE, sumH, sumOwn;
            for (std::size_t i = 0; i < n; ++i) {
                sumE += in.history[i].earnings;
                sumH += in.history[i].hours;
                sumOwn += in.history[i].ownSource;
            }
            if (n < 12) {
                average = r2((pastRate * years + 1) * hp);
                ownAverage = r2((pct(row.num(QStringLiteral("7"))) + pct(row.num(QStringLiteral("7a")))) * hp);
                row.setFlag(QStringLiteral("Prosek3MesOK"), true);
            } else {
                average = sumH.isZero() ? Num() : r2(sumE / sumH);
                ownAverage = sumH.isZero() ? Num() : r2(sumOwn / sumH);
                row.setFlag(QStringLiteral("Prosek3MesOK"), false);
            }
        }
        if (k.flag(QStringLiteral("TPB_bln"))) {
            average += ownAverage;
            ownAverage = Num();
        }
        if (in.manualAverageSet)
            average = in.manualAverage;
        row.set(QStringLiteral("Prosek3Mes"), average);
    }

    // ---- pay for time at work
    const Num p = advance ? pa : Num(1);
    const Num v6 = row.num(QStringLiteral("6"));
    const Num stored6a = row.num(QStringLiteral("6a"));
    const Num v8a = r2(v6 + p * v11s * hp);
    const Num v8 = r2(stored6a + v6 + p * v11s * hp);
    row.set(QStringLiteral("8a"), v8a);
    row.set(QStringLiteral("8"), v8);
    row.set(QStringLiteral("8B"), v8a);
    row.set(QStringLiteral("8SO"), stored6a);
    Num bsum = v8a, osum = stored6a;
    Num v7a = row.num(QStringLiteral("7a"));
    if (!in.dialogOwnAmount.isZero() && !old)
        v7a = OwnPercent(in.dialogOwnAmount, v8a);
    const Num v6a = OwnAmount(v8a, v7a);
    row.set(QStringLiteral("7a"), v7a);
    row.set(QStringLiteral("6a"), v6a);

    // ---- supplements
    const Num S = v51;
    const Num f = Num(1) + pct(row.num(QStringLiteral("7"))) + pct(v7a);
    const Num ownDiv = v7a + 100;
    const char* ownPercent = "procenat sopstvenih izvora";
    auto split = [&](const char* a, const char* b, const char* so, const Num& base, bool flag) {
        Num amount, B;
        if (flag) {
            amount = r2(f * base);
            B = r2(base);
        } else {
            amount = r2(base);
            B = amount;
        }
        row.set(QString::fromLatin1(a), amount);
        row.set(QString::fromLatin1(b), B);
        row.set(QString::fromLatin1(so), amount - B);
        bsum += B;
        osum += amount - B;
        return amount;
    };
    auto hrs = [&row](const char* n) { return row.num(QString::fromLatin1(n)); };
    auto kn = [&k](const char* n) { return k.num(QString::fromLatin1(n)); };
    auto kf = [&k](const char* n) { return k.flag(QString::fromLatin1(n)); };
    Num v9;
    {
        const Num base = (kn("Rad duzi od rv") + 100) * hrs("2s") * S / 100;
        if (kf("PRSI_bln")) {
            v9 = r2(base);
            row.set(QStringLiteral("9"), v9);
            row.set(QStringLiteral("9B"), Num());
            row.set(QStringLiteral("9SO"), v9);
            osum += v9;
        } else {
            v9 = split("9", "9B", "9SO", base, kf("PR_bln"));
        }
    }
    const Num v9a = split("9a", "9aB", "9aSO", (kn("PRN") + 100) * hrs("2as") * S / 100, kf("PRN_bln"));
    const Num v9b = split("9_b", "9bB", "9bSO", (kn("PRDP") + 100) * hrs("2bs") * S / 100, kf("PRDP_bln"));
    const Num v9c = split("9c", "9cB", "9cSO", (kn("PRDPN") + 100) * hrs("2cs") * S / 100, kf("PRDPN_bln"));
    const Num v10 = split("10", "10B", "10SO", kn("Rad za praz") * hrs("112s") * S / 100, kf("DP_bln"));
    const Num v10a = split("10a", "10aB", "10aSO", kn("DPN") * hrs("112as") * S / 100, kf("DPN_bln"));
    const Num v11 = split("11", "11B", "11SO", kn("Rad nocu") * hrs("111s") * S / 100, kf("N_bln"));
    const Num v14 = split("14", "14B", "14SO", pct(kn("Dod teren")) * kn("Prosecna zarada u priv") * hrs("3s"),
                          kf("T_bln"));
    Num star, starB;
    if (!e.isNull(QStringLiteral("Staresinstvo_flt"))) {
        const Num cs = e.num(QStringLiteral("Staresinstvo_flt"));
        Num base;
        if (firstPart || onePartMonth)
            base = advance ? p * q * cs * GP : cs * GP * ms * q;
        else
            base = cs * GP * q;
        star = r2(base);
        starB = kf("Staresinstvo_bln") ? r2(div(Num(100), ownDiv, ownPercent) * base) : star;
    }
    row.set(QStringLiteral("Staresinstvo"), star);
    row.set(QStringLiteral("StaresinstvoB"), starB);
    row.set(QStringLiteral("StaresinstvoSO"), r2(star - starB));
    bsum += starB;
    osum += r2(star - starB);
    const Num overNorm = e.num(QStringLiteral("PrekoNormeProc"));
    const Num vPN = r2(v8 * overNorm / 100);
    const Num vPNB = kf("PrekoNorme_bln") ? r2(div(Num(100), ownDiv, ownPercent) * v8 * overNorm / 100) : vPN;
    row.set(QStringLiteral("PrekoNorme"), vPN);
    row.set(QStringLiteral("PrekoNormeB"), vPNB);
    row.set(QStringLiteral("PrekoNormeSO"), vPN - vPNB);
    bsum += vPNB;
    osum += vPN - vPNB;
    // "13" is paid from the budget, like a supplement whose own-source flag is clear
    const Num v13 = row.num(QStringLiteral("13"));
    bsum += v13;
    const Num bsumAfterSupplements = bsum;
    const Num supplements = v9 + v10 + v11 + v13 + v14 + v9a + v9b + v9c + v10a + star + vPN;
    row.set(QStringLiteral("16"), supplements);
    const Num v152 = row.num(QStringLiteral("152"));
    const Num v152B = kf("OstDod_bln") ? r2(div(v152 * 100, ownDiv, ownPercent)) : v152;
    row.set(QStringLiteral("152"), v152);
    row.set(QStringLiteral("152B"), v152B);
    row.set(QStringLiteral("152SO"), v152 - v152B);
    bsum += v152B;
    osum += v152 - v152B;

    // ---- wage compensations
    auto compensation = [&](const char* a, const char* b, const char* so, const Num& h, bool flag) {
        Num amount, B;
        if (byAverage) {
            if (flag) {
                amount = r2(h * p * (average + ownAverage));
                B = r2(h * average * p);
            } else {
                amount = r2(h * average * p);
                B = amount;
            }
        } else if (flag) {
            amount = r2(f * h * v51);
            B = r2(h * v51);
        } else {
            amount = r2(h * v51);
            B = amount;
        }
        row.set(QString::fromLatin1(a), amount);
        row.set(QString::fromLatin1(b), B);
        row.set(QString::fromLatin1(so), amount - B);
        bsum += B;
        osum += amount - B;
        return amount;
    };
    const Num v17 = compensation("17", "17B", "17SO", hrs("124s"), kf("GO_bln"));
    const Num v18 = compensation("18", "18B", "18SO", hrs("121s") - hrs("112s") - hrs("112as"), kf("DRNAK_bln"));
    const Num v19 = compensation("19", "19B", "19SO", hrs("122as") + kn("Bolovanje") * hrs("122s") / 100,
                                 kf("BOLDO3060_bln"));
    const Num v20 = compensation("20", "20B", "20SO", hrs("123s"), kf("PO_bln"));
    const Num bsumAfterCompensations = bsum, osumAfterCompensations = osum;
    const Num v21 = v17 + v18 + v19 + v20 + v152;
    Num v22 = v8 + supplements + v21;
    row.set(QStringLiteral("21"), v21);
    row.set(QStringLiteral("22"), v22);
    const Num bs = (!v6a.isZero() || !ownAverage.isZero()) ? (v22.isZero() ? Num() : bsum / v22) : Num(1);
    row.set(QStringLiteral("FltProcNaknadaProsek"), v22.isZero() ? Num() : v21 / v22);
    const Num W8 = v8 + supplements;

    // ---- past work and the earnings sum
    Num v12, v12B;
    auto pastWork = [&](const Num& earnings, const Num& budget) {
        if (byAverage && !pastOutside) {
            v12 = r2(pastRate * years * W8);
            v12B = r2(pastRate * years * bsumAfterSupplements);
        } else {
            v12 = r2(pastRate * earnings * years);
            v12B = r2(pastRate * years * budget);
        }
        row.set(QStringLiteral("12"), v12);
        row.set(QStringLiteral("12B"), v12B);
        row.set(QStringLiteral("12SO"), v12 - v12B);
    };
    pastWork(v22, bsum);
    Num minRad22 = v22 + v12;
    bsum += v12B;
    const bool hasEarnings = !minRad22.isZero();

    Num v151, cur, earlier = firstPart ? Num() : in.earlierGross;
    auto earningsSum = [&](const Num& corrective, bool monthTotals) {
        v151 = corrective;
        const Num v16 = supplements + v151;
        v22 = v8 + v16 + v21;
        const Num b151 = r2(div(v151 * 100, ownDiv, ownPercent));
        bsum = bsumAfterCompensations + b151;
        osum = osumAfterCompensations + v151 - b151;
        row.set(QStringLiteral("151"), v151);
        row.set(QStringLiteral("15B"), b151);
        row.set(QStringLiteral("15SO"), v151 - b151);
        row.set(QStringLiteral("16"), v16);
        row.set(QStringLiteral("22"), v22);
        pastWork(v22, bsum);
        if (monthTotals) {
            cur = v22 + v12;
            minRad22 = cur - earlier;
        }
        bsum += v12B;
        osum += v12 - v12B;
    };

    // ---- lowest base
    Num LB = lowestOption;
    if (inside)
        LB *= es;
    else if (weekly < 40)
        LB = LB * pct(e.num(QStringLiteral("ProcNepRV"))) * ps;
    else if (firstPart && !advance)
        LB *= ps;   // a first half is held against its own share of the month's lowest base

    // ---- relief, bases and tax
    const Num HRN = k.num(QStringLiteral("HR_NeoporeziviIznos"));
    const Num N = HRN * ms * q;
    const bool korBrutoNeto = o.flag(QStringLiteral("blnKorBrutoNeto"));
    const bool withoutOwn = in.secondPartWithoutOwnSources && !firstPart && !old;
    TaxBlock tb;
    auto taxBlock = [&]() {
        Num relief, free;
        auto reliefOf = [&](const Num& share) {
            return korBrutoNeto ? r2(div(pct(taxRate) * share * N, Num(1) - t / 100, netShare)) : Num();
        };
        if (secondPart) {
            // the second part settles the month: its relief and non-taxable amount
            // are the month's less what the first part used
            relief = reliefOf(1) - fp.relief;
            free = N - (fp.contributionBase - fp.taxBase);
        } else {
            const Num s = onePartMonth ? Num(1) : (firstPart ? (advance ? pa : Num(1)) : Num(1) - pa);
            relief = reliefOf(s);
            free = s * N;
        }
        tb.R = relief;
        tb.RB = r2(tb.R * bs);
        tb.RSO = tb.R - tb.RB;
        tb.D = minRad22 - tb.R;
        tb.DB = bsum - tb.RB - (firstPart ? Num() : fp.budgetParts);
        tb.DSO = tb.D - tb.DB;
        tb.T = r2(tb.D - free);
        tb.TB = r2(tb.T * bs);
        tb.TSO = tb.T - tb.TB;
        if (withoutOwn) {
            tb.RB = tb.R, tb.RSO = Num();
            tb.DB = tb.D, tb.DSO = Num();
            tb.TB = tb.T, tb.TSO = Num();
        }
        tb.X = secondPart ? r2(taxRate * (tb.T + fp.taxBase) / 100) - fp.tax : r2(taxRate * tb.T / 100);
        tb.XB = r2(taxRate * tb.TB / 100);
        tb.XSO = tb.X - tb.XB;
        row.set(QStringLiteral("PorNaFond"), r2(kn("Porez na fon zarada") * minRad22 / 100));
    };

    row.set(QStringLiteral("Proc_porez"), taxRate);
    Contributions cn;
    Num v24, koefPor, koefBol30, koefBol30_100;
    const Num KF = kn("Korektivni faktor");
    const char* rates = "stope doprinosa";
    auto contributions = [&](const Num& total) {
        cn = Contributions{};
        v24 = total;
        // a second part splits the month's contributions and keeps what the first part did not
        const FirstPart none;
        const FirstPart& earlierPart = secondPart ? fp : none;
        const Num month24 = v24 + earlierPart.contributions;
        cn.pio = r2(div(month24 * pioK, c, rates)) - earlierPart.pio;
        cn.zdrav = r2(div(month24 * zdrK, c, rates)) - earlierPart.zdrav;
        cn.zapo = r2(v24 - cn.pio - cn.zdrav);
        cn.pioP = r2(div(kn("PIO_Posl") * (cn.pio + earlierPart.pio), pioK, "stopa PIO")) - earlierPart.pioEmployer;
        if (!old)
            cn.zapoP = r2(div(kn("Zaposljavanje_Posl") * (cn.zapo + earlierPart.zapo), zapK,
                              "stopa doprinosa za zaposljavanje")) -
                       earlierPart.zapoEmployer;
        auto part = [&bs](const Num& v, Num& b, Num& so) {
            b = r2(v * bs);
            so = v - b;
        };
        part(cn.pioP, cn.pioPB, cn.pioPSO);
        if (!old)
            part(cn.zapoP, cn.zapoPB, cn.zapoPSO);
        part(cn.pio, cn.pioB, cn.pioSO);
        part(cn.zdrav, cn.zdravB, cn.zdravSO);
        part(cn.zapo, cn.zapoB, cn.zapoSO);
        cn.zapoSO = v24 - (cn.pioB + cn.pioSO + cn.zdravB + cn.zdravSO + cn.zapoB);
    };

    if (!hasEarnings) {
        v151 = Num();
        row.set(QStringLiteral("151"), Num());
        cur = Num();
        minRad22 = Num();
        tb = TaxBlock{};
        osum = Num();
        v24 = Num();
        row.set(QStringLiteral("Osn"), Num());
        row.set(QStringLiteral("PorNaFond"), Num());
    } else if (firstPart) {
        if (!absence.isZero())
            LB = LB * (H - absence) / H;
        row.setText(QStringLiteral("151t"), QString());
        earningsSum(Num(), true);
        taxBlock();
        if (tb.D <= LB) {
            if (!KF.isZero()) {
                row.setText(QStringLiteral("151t"), QStringLiteral("Korektivni faktor"));
                earningsSum(r2(pct(c) * (LB - tb.D) / KF), false);
                minRad22 = v22 + v12;
                taxBlock();
                if (!advance)
                    cur = minRad22;
            }
            contributions(r2(c * LB / 100));
            row.set(QStringLiteral("Osn1"), Num());
            row.set(QStringLiteral("Osn2"), Num());
            row.set(QStringLiteral("Osn"), LB);
        } else if (tb.D > highest) {
            contributions(r2(highest * c / 100));
            row.set(QStringLiteral("Osn1"), Num(2));
            row.set(QStringLiteral("Osn2"), Num(2));
            row.set(QStringLiteral("Osn"), highest);
            LB = highest;
        } else {
            contributions(r2(c * tb.D / 100));
            row.set(QStringLiteral("Osn1"), Num(1));
            row.set(QStringLiteral("Osn2"), Num(1));
            row.set(QStringLiteral("Osn"), tb.D);
        }
    } else {
        const Num absMonth = absence + fp.abs141 + fp.abs141a + fp.abs142 + fp.abs143 + fp.abs144 + fp.abs131 +
                             fp.abs131a + fp.abs132;
        if (absMonth > 0)
            LB = LB * (Num(1) - absMonth / H);
        koefPor = (hrs("142s").roundWhole() + fp.abs142) / H;
        koefBol30 = (hrs("141s").roundWhole() + fp.abs141) / H;
        koefBol30_100 = (hrs("141as").roundWhole() + fp.abs141a) / H;
        row.setText(QStringLiteral("151t"), QString());
        earningsSum(Num(), true);
        taxBlock();
        if (!KF.isZero()) {
            row.setText(QStringLiteral("151t"), QStringLiteral("Korektivni faktor"));
            // a second part holds the month against the lowest base: its base is the month's
            const Num monthBase = secondPart ? fp.contributionBase + tb.D : tb.D;
            Num corrective = cur < LB ? r2(pct(c) * (LB - monthBase) / KF) : Num();
            if (!(secondPart && !advance))
                corrective -= fp.corrective;
            earningsSum(corrective, false);
            minRad22 = v22 + v12 - earlier;
            taxBlock();
        }
        const Num M = fp.contributionBase + tb.D;
        const Num P1 = r2(fp.contributions);
        int osn2;
        if (M <= LB) {
            contributions(r2(c * LB / 100) - P1);
            osn2 = 0;
            row.set(QStringLiteral("Osn"), LB - fp.base);
        } else if (M > highest) {
            contributions(r2(highest * c / 100) - P1);
            osn2 = 2;
            row.set(QStringLiteral("Osn"), highest - fp.base);
            LB = highest;
        } else {
            contributions(r2(pct(c) * M) - P1);
            osn2 = 1;
            row.set(QStringLiteral("Osn"), M - fp.base);
        }
        row.set(QStringLiteral("Osn2"), Num(osn2));
        result.firstPartOsn2 = osn2;
        // an own-source remainder below 0.10 goes to the budget part
        auto fold = [](Num& b, Num& so) {
            if ((so < 0 ? -so : so) < Num::fraction(1, 10)) {
                b += so;
                so = Num();
            }
        };
        fold(cn.pioB, cn.pioSO);
        fold(cn.pioPB, cn.pioPSO);
        if (!old)
            fold(cn.zapoPB, cn.zapoPSO);
        fold(cn.zdravB, cn.zdravSO);
        fold(cn.zapoB, cn.zapoSO);
    }
    row.set(QStringLiteral("CurMinRad22CeoMesec"), cur);
    row.set(QStringLiteral("CurRanijeIsplacenBruto"), earlier);
    row.set(QStringLiteral("MinRad22"), minRad22);
    row.set(QStringLiteral("23"), tb.X);
    row.set(QStringLiteral("24"), v24);
    row.set(QStringLiteral("PIO"), cn.pio);
    row.set(QStringLiteral("Zdrav"), cn.zdrav);
    row.set(QStringLiteral("Zapo"), cn.zapo);
    row.set(QStringLiteral("DblPIOPosl"), cn.pioP);
    if (!old)
        row.set(QStringLiteral("DblZapoPosl"), cn.zapoP);

    // ---- compensations of other payers, beneficial service, deductions, net
    row.set(QStringLiteral("MinRadNakn"),
            r2(pastRate * pct(kn("Bolovanje preko 30 dana")) * v51 * hrs("141s") * years) +
                r2(pastRate * pct(kn("Porodiljsko")) * v51 * hrs("142s") * years) +
                r2(pastRate * v51 * hrs("141as") * years));
    for (const char* z : {"Poro Naknada", "Bol30 Naknada", "Bol30_100 Naknada", "Poro PIO", "Poro Zapo", "Poro Zdrav",
                          "Bol30 Zapo", "Bol30_100 Zapo", "Bol30 PIO", "Bol30_100 PIO", "Bol30 Zdr", "Bol30_100 Zdrav"})
        row.set(QString::fromLatin1(z), Num());
    const Num degree = e.num(QStringLiteral("Beneficirani staz"));
    Num benPio;
    if (!degree.isZero()) {
        const QString column = QStringLiteral("Bene PIO ") + degree.toString();
        if (!k.has(column))
            throw ArithmeticError(QStringLiteral("Konstante nemaju stopu \"%1\" za beneficirani staz.").arg(column));
        benPio = r2(div(v24 * k.num(column), c, rates));
    }
    row.set(QStringLiteral("BenPio"), benPio);
    row.set(QStringLiteral("261"), in.deductions);
    row.set(QStringLiteral("Sin"), in.unionDues);
    const Num v25 = tb.D - v24 - tb.X;
    row.set(QStringLiteral("25"), v25);
    {
        const Num m = ms;
        const Num h131 = hrs("131as");
        Num base131, lo, hi;
        int marker = 0;
        if (s1 > 0) {
            const Num r = r2(div(pct(taxRate) * HRN * m * (Num(1) - q), Num(1) - t / 100, netShare) / 2);
            if (!contracted)
                base131 = r2((pastRate * years + 1) * h131 * GP * coef * m / s1 / 2 - r);
            else
                base131 = r2(h131 * contract * m / s1 -
                             r2(div(pct(taxRate) * HRN * m, Num(1) - t / 100, netShare)) / 2);
            lo = r2(h131 * lowestOption * m / s1);
            hi = r2(h131 * highest * m / s1);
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
        row.set(QStringLiteral("131_Zdrav"), r2(zdrK * base131 * 2 / 100));
    }
    row.set(QStringLiteral("Koef"), Num());
    const bool withKoef = hasEarnings && !firstPart;
    row.set(QStringLiteral("KoefPor"), withKoef ? koefPor : Num());
    row.set(QStringLiteral("KoefBol30"), withKoef ? koefBol30 : Num());
    row.set(QStringLiteral("KoefBol30_100"), withKoef ? koefBol30_100 : Num());
    const Num self = e.flag(QStringLiteral("Samodorpinos")) ? r2(v25 * e.num(QStringLiteral("Samodoprinos Procenat")) / 100)
                                                             : Num();
    row.set(QStringLiteral("Samodoprinos"), self);
    row.set(QStringLiteral("27"), v25 - in.deductions - in.unionDues - self);
    row.set(QStringLiteral("Najniza osnovica"), LB);
    row.set(QStringLiteral("Prosek"), kn("Prosecna zarada"));

    // ---- split of net pay, tax and contributions
    FirstPart none;
    const FirstPart& q6 = secondPart ? fp : none;
    Num XB = tb.XB, XSO = tb.XSO;
    if (withoutOwn) {
        XB += XSO, XSO = Num();
        cn.pioB += cn.pioSO, cn.pioSO = Num();
        cn.zdravB += cn.zdravSO, cn.zdravSO = Num();
        cn.zapoB += cn.zapoSO, cn.zapoSO = Num();
        cn.pioPB += cn.pioPSO, cn.pioPSO = Num();
        cn.zapoPB += cn.zapoPSO, cn.zapoPSO = Num();
    }
    const Num cB = cn.sumB(), cSO = cn.sumSO();
    Num budgetNet = bsum - tb.RB - XB - cB - in.deductions - in.unionDues - self -
                    (q6.deductions + q6.selfContribution + q6.unionDues + q6.budgetTax + q6.budgetContributions +
                     q6.reliefB);
    if (withoutOwn)
        budgetNet -= fp.own15;
    budgetNet = r2(budgetNet);
    Num ownNet = osum - tb.RSO - XSO - cSO - (q6.ownTax + q6.ownContributions + q6.reliefSO);
    if (withoutOwn) {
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
    if (!old) {
        row.set(QStringLiteral("DblZapo_BPosl"), r2(cn.zapoPB));
        row.set(QStringLiteral("DblZapo_SPosl"), r2(cn.zapoPSO));
    }
    if (!hasEarnings) {
        row.set(QStringLiteral("15B"), Num());
        row.set(QStringLiteral("15SO"), Num());
    }

    // ---- write-back
    if (advance) {
        row.set(QStringLiteral("51"), hp);
        if (!old)
            row.set(QStringLiteral("DblCenaRadaDodaci"), hp);
    }
    row.set(QStringLiteral("UkKoef"), coef);
    row.set(QStringLiteral("CenaRada"), old ? kn("Cena rada za nejjedn rad") : GP);
    row.set(QStringLiteral("OsnovicaDoprinosi"), tb.D);
    row.set(QStringLiteral("OsnovicaDoprinosiB"), tb.DB);
    row.set(QStringLiteral("OsnovicaDoprinosiSO"), tb.DSO);
    row.set(QStringLiteral("OsnovicaPorez"), tb.T);
    row.set(QStringLiteral("OsnovicaPorezB"), tb.TB);
    row.set(QStringLiteral("OsnovicaPorezSO"), tb.TSO);
    row.set(QStringLiteral("KorOsn"), tb.R);
    row.set(QStringLiteral("KorOsnB"), tb.RB);
    row.set(QStringLiteral("KorOsnSO"), tb.RSO);
    Num sumCB, sumCS;
    auto correction = [&](const char* bCol, const char* soCol, bool on, const Num& h, const char* from, bool ownFlag) {
        const Num fromB = row.num(QString::fromLatin1(from) + QLatin1Char('B'));
        const Num fromSO = row.num(QString::fromLatin1(from) + QStringLiteral("SO"));
        Num B = fromB, SO = fromSO;
        if (on) {
            const Num g = h / H;
            const Num cb = r2((tb.RB + q6.reliefB) * g);
            B = fromB - cb;
            sumCB += cb;
            if (ownFlag) {
                const Num cs = r2((tb.RSO + q6.reliefSO) * g);
                SO = fromSO - cs;
                sumCS += cs;
            }
        }
        row.set(QString::fromLatin1(bCol), B);
        row.set(QString::fromLatin1(soCol), SO);
    };
    correction("GOKorB", "GOKorSO", kf("GOKor_bln"), hrs("124s"), "17", kf("GO_bln"));
    correction("DrzVerKorB", "DrzVerKorSO", kf("DrzVerKor_bln") && !row.num(QStringLiteral("18B")).isZero(), hrs("121s"),
               "18", kf("DRNAK_bln"));
    correction("Bol30KorB", "Bol30KorSO", kf("Bol30Kor_bln"), hrs("122as") + hrs("122s"), "19", kf("BOLDO3060_bln"));
    correction("POKorB", "POKorSO", kf("POKor_bln"), hrs("123s"), "20", kf("PO_bln"));
    row.set(QStringLiteral("ZarKorB"), row.num(QStringLiteral("8B")) - (tb.RB + q6.reliefB - sumCB));
    row.set(QStringLiteral("ZarKorSO"), row.num(QStringLiteral("8SO")) - (tb.RSO + q6.reliefSO - sumCS));
    row.set(QStringLiteral("dblPIOKOnst"), pioK);
    row.set(QStringLiteral("DblPIOProcZ"), pioK);
    row.set(QStringLiteral("DblPIOProcP"), kn("PIO_Posl"));
    row.set(QStringLiteral("DblZdravProcZ"), zdrK);
    row.set(QStringLiteral("DblZdravProcP"), zdrK);
    row.set(QStringLiteral("DblZapoProcZ"), zapK);
    row.set(QStringLiteral("DblZapoProcP"), kn("Zaposljavanje_Posl"));
    row.set(QStringLiteral("DblNeoporeziviIznos"), HRN);
    return result;
}

} // namespace payroll
