#include "payroll/Correction.h"

#include "hr/ServiceYears.h"

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");
const QString kCorrective = QStringLiteral("Korektivni faktor");

Num r2(const Num& x) { return x.round2(); }
Num abs(const Num& x) { return x < 0 ? -x : x; }

} // namespace

Num CorrectionServiceYears(const QDate& start, const QDate& end, const QDate& periodEnd, int part,
                           const QString& st, const QDate& today)
{
    if (!start.isValid())
        return Num();
    QDate ref = end.isValid() ? end : today;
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
    if (m >= 4 && m <= 12)
        return {{m - 1, y}, {m - 2, y}, {m - 3, y}};
    if (m == 2)
        return {{1, y}, {0, y}, {12, y - 1}};
    if (m == 1)
        return {{1, y}, {12, y - 1}, {11, y - 1}};
    return {};
}

CorrectionResult CalculateCorrection(Values& row, const CorrectionInput& in)
{
    const Values& e = in.employee;
    const Values& k = in.konst;
    const Values& o = in.options;
    const CorrectionFirstPart& fp = in.firstPart;
    CorrectionResult result;
    auto c = [&row](const char* n) { return row.num(QString::fromLatin1(n)); };
    auto put = [&row](const char* n, const Num& v) { row.set(QString::fromLatin1(n), v); };
    auto kn = [&k](const char* n) { return k.num(QString::fromLatin1(n)); };
    auto kf = [&k](const char* n) { return k.flag(QString::fromLatin1(n)); };
    auto sumOf = [&row](std::initializer_list<const char*> names) {
        Num s;
        for (const char* n : names)
            s += row.num(QString::fromLatin1(n));
        return s;
    };

    const int P = row.integer(QStringLiteral("Deo"));
    const QString S = row.text(QStringLiteral("St")).trimmed();
    const bool adv = row.text(QStringLiteral("StrVrsta")) == kAdvance;
    const int M = row.integer(QStringLiteral("Mesec"));
    const int Y = row.integer(QStringLiteral("Godina"));
    const QDate od = row.date(QStringLiteral("Od"));
    if (!od.isValid())
        throw ArithmeticError(QStringLiteral("Obracun nema datum pocetka perioda."));

    // ---- the month and the employment window in it
    const QDate D0(od.year(), od.month(), 1);
    const QDate D1 = (M == 12 || M == 0) ? QDate(od.year() + 1, 1, 1) : QDate(in.activeYear, M + 1, 1);
    const int N = int(D0.daysTo(D1));
    // the end counts against this month: an end after it, or on the 1st of the
    // next, leaves the month whole; an end before it counts no day
    const QDate kraj = e.date(QStringLiteral("Kraj radnog odnosa"));
    int eDay = 100;
    bool ends = false, endsEarly = false;
    if (kraj.isValid() && kraj < D1) {
        ends = true;
        eDay = kraj <= D0 ? 1 : kraj.day();
        endsEarly = eDay < 16;
    }
    const QDate pocetak = e.date(QStringLiteral("Pocetak radnog odnosa"));
    int bDay = -1;
    bool starts = false, startsEarly = false;
    if (pocetak.isValid() && pocetak > D0) {
        starts = true;
        bDay = pocetak >= D1 ? 100 : pocetak.day();
        startsEarly = bDay < 16;
    }
    static const char* const weekdays[] = {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"};
    Num dayHours[7], W;
    for (int i = 0; i < 7; ++i) {
        dayHours[i] = e.num(QString::fromLatin1(weekdays[i]));
        W += dayHours[i];
    }
    Num H, H1, F, E, E1;
    for (int d = 1; d <= N; ++d) {
        if (d == 16) {
            H1 = H;
            E1 = E;
        }
        const QDate day = D0.addDays(d - 1);
        const Num& h = dayHours[day.dayOfWeek() - 1];
        if (h <= 0)
            continue;
        const bool weekday = day.dayOfWeek() <= 5;
        if (bDay <= d && d < eDay) {
            H += h;
            if (weekday)
                E += 8;
        }
        if (weekday)
            F += 8;
    }
    Num E2 = E - E1;
    const Num part = e.num(QStringLiteral("ProcNepRV")) / 100;
    if (W < 40) {
        E1 *= part;
        E2 *= part;
    }
    if (H.isZero())
        return result;   // no employment hours: the row keeps its hours and constants copy
    result.calculated = true;

    // ---- hours and shares of the row
    const Num procAk = kn("ProcAkontacije");
    if (adv)
        H1 = (procAk > 0 && procAk < 100) ? H : (H / 2).roundWhole();
    const char* noFund = "mesec nema radnih dana sa satima po rasporedu";
    auto overF = [&](const Num& x) { return divide(x, F, noFund); };
    Num K, Kr, Kb;
    const bool inMonth = starts || ends;
    if (P == 1 && S == QLatin1String("2")) {
        put("1s", H1);
        K = overF(H1);
        Kr = inMonth ? Num() : H1 / H;
        Kb = inMonth ? overF(E1 + E2) : Num(1);
    } else if (P == 2 && S == QLatin1String("2")) {
        put("1s", H);
        K = overF(H);
        Kr = inMonth ? Num() : Num(1);
        Kb = inMonth ? overF(E1 + E2) : Num(1);
    } else if (P == 1 && S == QLatin1String("1")) {
        if (!inMonth) {
            put("1s", H);
            K = W < 40 ? overF(H) : Num(1);
            Kr = 1;
            Kb = 1;
        } else if (ends && endsEarly) {
            put("1s", H1);
            K = overF(H1);
            Kb = overF(E1);
        } else if (ends || startsEarly) {
            put("1s", H);
            K = overF(H);
            Kb = overF(E1 + E2);
        } else {
            put("1s", H);
            K = overF(H);
            Kb = overF(E2);
        }
    }
    const Num s1 = c("1s");
    const Num v11s = r2(s1) - sumOf({"121s", "122s", "122as", "123s", "124s", "131s", "132s", "141s", "141as", "142s",
                                     "143s", "144s", "131as"});
    put("11s", v11s);
    put("11d", c("1d") - sumOf({"111d", "121d", "122d", "122ad", "123d", "124d", "131d", "132d", "141d", "141ad",
                                "142d", "143d", "144d", "131ad"}));
    put("4s", c("2s") + s1);
    put("4d", c("1d") + c("2d"));

    // ---- lowest base, basic salary, hourly amount
    const Num lowest = o.num(QStringLiteral("NajnizaOsnovica"));
    const Num highest = o.num(QStringLiteral("NajvisaOsnovica"));
    Num L = lowest;
    if (inMonth)
        L *= Kb;
    else if (W < 40)
        L = part * L * Kr;
    const Num C = e.num(QStringLiteral("UkKoef"));
    const Num cena = kn("Cena rada za nejjedn rad");
    const bool contracted = !e.isNull(QStringLiteral("Ugovorena plata")) && !e.num(QStringLiteral("Ugovorena plata")).isZero();
    const Num contract = e.num(QStringLiteral("Ugovorena plata"));
    Num v5, fullBase;
    if (s1 > 0) {
        const Num full = contracted ? contract * K : cena * C * K;
        if (adv) {
            v5 = r2(procAk / 100 * full);
            fullBase = r2(full);
        } else {
            v5 = r2(full);
        }
    }
    put("5", v5);
    Num R;
    if (s1 > 0) {
        put("51", r2(v5 / s1));
        R = adv ? fullBase / s1 : v5 / s1;
    } else {
        put("51", Num());
    }
    const Num v51 = c("51");

    // ---- earnings average of the last three months
    if (in.runActive) {
        if (in.history.size() < 3) {
            put("Prosek3Mes", R);
            row.setFlag(QStringLiteral("Prosek3MesOK"), true);
        } else {
            Num amount, hours;
            for (std::size_t i = 0; i < 3; ++i) {
                amount += in.history[i].amount;
                hours += in.history[i].hours;
            }
            put("Prosek3Mes", hours.isZero() ? Num() : r2(amount / hours));
            row.setFlag(QStringLiteral("Prosek3MesOK"), false);
        }
    }

    // ---- service years and the averaged past-work percentage of the benefit items
    const Num Ys = CorrectionServiceYears(pocetak, kraj, row.date(QStringLiteral("Do")), P, S, in.today);
    Num dodSum;
    for (const auto& key : CorrectionPastWorkMonths(M, Y))
        if (auto it = in.pastWorkRates.find(key); it != in.pastWorkRates.end())
            dodSum += it->second;
    Num Dod3 = dodSum / 3;
    if (Dod3.isZero())
        Dod3 = kn("Dod minuli");
    const Num PW = Dod3 / 100 * Ys + 1;

    // ---- regular work and the own-source pair
    const Num p = procAk / 100;
    const Num q = adv ? p : Num(1);
    const Num v6 = c("6"), stored6a = c("6a");
    const Num T = r2(v6 + q * (v11s * R));
    put("8a", T);
    put("8", r2(stored6a + (v6 + q * (v11s * R))));
    put("8B", T);
    put("8SO", stored6a);
    Num SumB = T, SumSO = stored6a;
    Num v7a = c("7a");
    if (!in.dialogOwnAmount.isZero())
        v7a = T.isZero() ? Num() : r2(in.dialogOwnAmount / T * 100);
    put("7a", v7a);
    put("6a", r2(T * v7a / 100));
    const Num Inc = c("7") / 100 + (v7a / 100 + 1);
    const Num Bp = divide(Num(100), v7a + 100, "procenat sopstvenih izvora");

    // ---- increased-work items
    auto item = [&](const char* col, const char* b, const char* so, bool on, const Num& base) {
        if (on) {
            const Num v = r2(Inc * base), vb = r2(base);
            put(col, v);
            put(b, vb);
            put(so, v - vb);
            SumB += vb;
            SumSO += v - vb;
        } else {
            const Num v = r2(base);
            put(col, v);
            put(b, v);
            put(so, Num());
            SumB += v;
        }
    };
    item("9", "9B", "9SO", kf("PR_bln"), (kn("Rad duzi od rv") + 100) * (c("2s") * v51) / 100);
    item("9a", "9aB", "9aSO", kf("PRN_bln"), (kn("PRN") + 100) * (c("2as") * v51) / 100);
    item("9_b", "9bB", "9bSO", kf("PRDP_bln"), (kn("PRDP") + 100) * (c("2bs") * v51) / 100);
    item("9c", "9cB", "9cSO", kf("PRDPN_bln"), (kn("PRDPN") + 100) * (c("2cs") * v51) / 100);
    item("10", "10B", "10SO", kf("DP_bln"), kn("Rad za praz") * (c("112s") * v51) / 100);
    item("10a", "10aB", "10aSO", kf("DPN_bln"), kn("DPN") * (c("112as") * v51) / 100);
    item("11", "11B", "11SO", kf("N_bln"), kn("Rad nocu") * (c("111s") * v51) / 100);
    item("14", "14B", "14SO", kf("T_bln"), (kn("Dod teren") / 100) * (kn("Prosecna zarada u priv") * c("3s")));

    // ---- seniority allowance and work above the norm
    const Num absence = sumOf({"141s", "141as", "142s", "143s", "144s", "131s", "131as", "132s"});
    if (e.isNull(QStringLiteral("Staresinstvo_flt"))) {
        put("Staresinstvo", Num());
        put("StaresinstvoB", Num());
        put("StaresinstvoSO", Num());
    } else {
        const Num V = e.num(QStringLiteral("Staresinstvo_flt")) * cena;
        const Num Q = (H - absence) / H;
        Num A;
        if ((P == 1 && S == QLatin1String("2")) || S == QLatin1String("1"))
            A = adv ? p * V * Q : V * K * Q;
        else
            A = V * Q;
        const Num st = r2(A);
        put("Staresinstvo", st);
        if (kf("Staresinstvo_bln")) {
            const Num b = r2(Bp * A);
            SumB += b;
            SumSO += st - b;
            put("StaresinstvoB", b);
            put("StaresinstvoSO", r2(st - b));
        } else {
            SumB += st;
            put("StaresinstvoB", st);
            put("StaresinstvoSO", Num());
        }
    }
    {
        const Num A = c("8") * (e.num(QStringLiteral("PrekoNormeProc")) / 100);
        const Num pn = r2(A);
        put("PrekoNorme", pn);
        if (kf("PrekoNorme_bln")) {
            const Num b = r2(Bp * A);
            SumB += b;
            SumSO += pn - b;
            put("PrekoNormeB", b);
            put("PrekoNormeSO", pn - b);
        } else {
            SumB += pn;
            put("PrekoNormeB", pn);
            put("PrekoNormeSO", Num());
        }
    }
    // "13" (entered by hand) is paid from the budget, as in the regular calculation:
    // the budget and own-source nets then add up to the row's net
    SumB += c("13");
    const Num SumB1 = SumB;
    put("16", sumOf({"9", "10", "11", "13", "14", "9a", "9_b", "9c", "10a", "Staresinstvo", "PrekoNorme"}));

    // ---- compensations
    const bool byAverage = o.flag(QStringLiteral("Naknade_prosek"));
    const Num avg = c("Prosek3Mes");
    auto compensation = [&](const char* col, const char* b, const char* so, bool on, const Num& X) {
        Num base;
        if (byAverage)
            base = adv ? X * avg * p * PW : X * avg * PW;
        else if (on)
            base = X * v51;
        else
            base = adv ? X * v51 * p : X * v51;
        item(col, b, so, on, base);
    };
    compensation("17", "17B", "17SO", kf("GO_bln"), c("124s"));
    compensation("18", "18B", "18SO", kf("DRNAK_bln"), c("121s") - c("112s") - c("112as"));
    compensation("19", "19B", "19SO", kf("BOLDO3060_bln"), c("122as") + (kn("Bolovanje") * c("122s")) / 100);
    compensation("20", "20B", "20SO", kf("PO_bln"), c("123s"));
    const Num SumB2 = SumB, SumSO2 = SumSO;
    put("21", sumOf({"17", "18", "19", "20"}));
    put("22", c("8") + c("16") + c("21"));
    const Num G0 = c("8") + c("16");
    put("FltProcNaknadaProsek", c("22").isZero() ? Num() : c("21") / c("22"));

    // ---- past work
    const Num D = kn("Dod minuli");
    const Num radgod = e.num(QStringLiteral("radgod"));
    auto pastWork = [&]() {
        if (byAverage) {
            put("12", r2(D / 100 * (radgod * G0)));
            put("12B", r2(D / 100 * (radgod * SumB1)));
        } else {
            put("12", r2(D / 100 * (c("22") * radgod)));
            put("12B", r2(D / 100 * (radgod * SumB)));
        }
        put("12SO", c("12") - c("12B"));
    };
    pastWork();
    put("MinRad22", c("12") + c("22"));
    SumB += c("12B");

    // ---- tax, contribution base and the corrective factor
    const Num t = kn("Porez na dohodak");
    const Num Rt = kn("Zaposljavanje") + kn("Zdravstvo") + kn("PIO");
    const Num NI = kn("HR_NeoporeziviIznos");
    const Num Den = Num(1) - (Rt + t) / 100;
    const Num KF = kn("Korektivni faktor");
    const char* noRates = "stope doprinosa";
    const bool branchA = P == 1 && S == QLatin1String("2");
    Num Rs = absence > 0 ? (H - absence) / H : Num(1);
    Num KR, KRB, KRSO, CB, CBB, CBSO, TB, TBB, TBSO, TaxB, TaxSO, B151, SO151;
    auto taxPass = [&](const Num& f, const Num& gross, bool roundTB, bool lessTax1) {
        KR = r2(divide(t / 100 * (f * NI * K * Rs), Den, "zbir stopa poreza i doprinosa (100%)"));
        KRB = r2(Bp * KR);
        KRSO = KR - KRB;
        CB = gross - KR;
        CBB = branchA ? r2(Bp * (SumB - KRB)) : r2(Bp * ((SumB - fp.budgetParts) - KRB));
        CBSO = CB - CBB;
        TB = CB - f * NI * K * Rs;
        if (roundTB)
            TB = r2(TB);
        // earnings below the non-taxable amount have a tax base of 0 and no tax
        // (a second part's TB is the month's here)
        if (TB < 0)
            TB = Num();
        TBB = r2(Bp * TB);
        TBSO = TB - TBB;
        put("23", lessTax1 ? r2(t * TB / 100) - fp.tax : r2(t * TB / 100));
        if (branchA) {
            TaxB = r2(t * TBB / 100);
        } else {
            TaxB = r2(c("23") * Bp);
        }
        TaxSO = c("23") - TaxB;
        put("PorNaFond", r2(kn("Porez na fon zarada") * c("MinRad22") / 100));
    };
    auto grossRebuild = [&]() {
        B151 = r2(c("151") * Bp);
        SO151 = c("151") - B151;
        put("16", sumOf({"9", "10", "11", "13", "14", "151", "152", "9a", "9_b", "9c", "10a", "Staresinstvo",
                         "PrekoNorme"}));
        put("21", sumOf({"17", "18", "19", "20"}));
        put("22", c("8") + c("16") + c("21"));
        SumB = B151 + SumB2;
        SumSO = SO151 + SumSO2;
        pastWork();
    };
    auto addPastWork = [&]() {
        put("MinRad22", c("12") + c("22"));
        SumB += c("12B");
        SumSO += c("12SO");
    };

    taxPass(S == QLatin1String("1") ? Num(1) : p, c("MinRad22"), false, false);
    put("Proc_porez", t);
    Num PIOB, PIOSO, ZdrB, ZdrSO, ZapB, ZapSO;
    Num Kw, KPor, KBol, KBol100;
    const Num CB1 = branchA ? Num() : fp.contributionBase;
    const Num TB1 = branchA ? Num() : fp.taxBase;
    if (branchA) {
        if (absence > 0)
            L = ((H - absence) / H) * L;
        row.setText(QStringLiteral("151t"), QString());
        put("151", Num());
        grossRebuild();
        put("CurMinRad22CeoMesec", c("12") + c("22"));
        put("CurRanijeIsplacenBruto", Num());
        put("MinRad22", c("CurMinRad22CeoMesec"));
        SumB += c("12B");
        SumSO += c("12SO");
        taxPass(p, c("MinRad22"), true, false);
        if (CB > L) {
            if (highest < CB) {
                put("24", r2(highest * Rt / 100));
                put("Osn1", 2);
                put("Osn2", 2);
                put("Osn", highest);
                L = highest;
            } else {
                put("24", r2(Rt * CB / 100));
                put("Osn1", 1);
                put("Osn2", 1);
                put("Osn", CB);
            }
        } else {
            if (!KF.isZero()) {
                row.setText(QStringLiteral("151t"), kCorrective);
                put("151", r2((Rt / 100 * (L - CB)) / KF));
                grossRebuild();
                addPastWork();
                taxPass(p, c("MinRad22"), false, false);
                if (!adv)
                    put("CurMinRad22CeoMesec", c("MinRad22"));
            }
            put("24", r2(Rt * L / 100));
            put("Osn1", 0);
            put("Osn2", 0);
            put("Osn", L);
        }
        const Num v24 = c("24");
        put("PIO", r2(divide(v24 * kn("PIO"), Rt, noRates)));
        put("Zdrav", r2(divide(v24 * kn("Zdravstvo"), Rt, noRates)));
        put("Zapo", v24 - c("PIO") - c("Zdrav"));
        PIOB = r2(c("PIO") * Bp);
        PIOSO = c("PIO") - PIOB;
        ZdrB = r2(c("Zdrav") * Bp);
        ZdrSO = c("Zdrav") - ZdrB;
        ZapB = r2(c("Zapo") * Bp);
        ZapSO = v24 - PIOB - PIOSO - ZdrB - ZdrSO - ZapB;
    } else {
        const Num abs1 = fp.abs141 + fp.abs142 + fp.abs131 + fp.abs141a + fp.abs143 + fp.abs144 + fp.abs131a + fp.abs132;
        const Num absMonth = absence + abs1;
        if (absMonth > 0) {
            L = (Num(1) - absMonth / H) * L;
            Rs = Num(1) - absMonth / H;
        } else {
            Rs = 1;
        }
        const Num w141 = c("141s").roundWhole(), w141a = c("141as").roundWhole(), w142 = c("142s").roundWhole();
        Kw = (s1 - w141 - w141a - w142 + fp.hours - fp.abs141 - fp.abs142 - fp.abs141a) / H;
        KPor = (w142 + fp.abs142) / H;
        KBol = (w141 + fp.abs141) / H;
        KBol100 = (w141a + fp.abs141a) / H;
        row.setText(QStringLiteral("151t"), QString());
        put("151", Num());
        grossRebuild();
        put("CurMinRad22CeoMesec", c("12") + c("22"));
        put("CurRanijeIsplacenBruto", in.earlierGross);
        addPastWork();
        taxPass(1, c("CurMinRad22CeoMesec"), false, true);
        if (!KF.isZero()) {
            row.setText(QStringLiteral("151t"), kCorrective);
            Num v151 = c("CurMinRad22CeoMesec") < L ? r2((Rt / 100 * (L - CB)) / KF) : Num();
            if (!(P == 2 && S == QLatin1String("2") && !adv))
                v151 -= fp.corrective;
            put("151", v151);
            grossRebuild();
            addPastWork();
            taxPass(1, c("MinRad22"), true, true);
        }
        // CB is the month's base here (the row's hours and gross are the whole
        // month's): "24" is the month's contribution on it, the contributions
        // below take what the first part paid off it, and the row keeps its own
        // share of "24" once they are split (C1 is subtracted once)
        int code;
        if (CB <= L) {
            put("24", r2(Rt * L / 100));
            put("Osn2", 0);
            put("Osn", L - fp.base);
            code = 0;
        } else if (CB > highest) {
            put("24", r2(highest * Rt / 100));
            put("Osn2", 2);
            put("Osn", highest - fp.base);
            L = highest;
            code = 2;
        } else {
            put("24", r2(Rt / 100 * CB));
            put("Osn2", 1);
            put("Osn", CB - fp.base);
            code = 1;
        }
        result.firstPartOsn2 = code;
        const Num v24 = c("24");
        const Num C1 = fp.contributions;
        put("PIO", r2(divide(v24 * kn("PIO"), Rt, noRates)) - fp.pio);
        put("Zdrav", r2(divide(v24 * kn("Zdravstvo"), Rt, noRates)) - fp.zdrav);
        put("Zapo", r2(v24 - c("PIO") - c("Zdrav") - fp.pio - fp.zdrav - fp.zapo));
        PIOB = r2(c("PIO") * Bp);
        ZdrB = r2(c("Zdrav") * Bp);
        ZapB = r2(c("Zapo") * Bp);
        PIOSO = c("PIO") - PIOB;
        ZdrSO = c("Zdrav") - ZdrB;
        ZapSO = v24 - C1 - PIOB - PIOSO - ZdrB - ZdrSO - ZapB;
        auto fold = [](Num& b, Num& so) {
            if (abs(so) < Num::fraction(1, 10)) {
                b += so;
                so = Num();
            }
        };
        fold(PIOB, PIOSO);
        fold(ZdrB, ZdrSO);
        fold(ZapB, ZapSO);
        put("24", v24 - C1);
        put("MinRad22", c("MinRad22") - c("CurRanijeIsplacenBruto"));
    }
    const Num ContribB = PIOB + ZdrB + ZapB, ContribSO = PIOSO + ZdrSO + ZapSO;

    // ---- benefit columns
    put("MinRadNakn", r2(D / 100 * radgod * (kn("Bolovanje preko 30 dana") / 100 * v51 * c("141s"))) +
                          r2(D / 100 * radgod * (kn("Porodiljsko") / 100 * v51 * c("142s"))) +
                          r2(D / 100 * radgod * (v51 * c("141as"))));
    put("Poro Naknada", Num());
    put("Poro PIO", r2(kn("Poro PIO") * c("Poro Naknada") / 100));
    put("Poro Zapo", r2(kn("Poro zapos") * c("Poro Naknada") / 100));
    put("Poro Zdrav", r2(kn("Poro zdrav") * c("Poro Naknada") / 100));
    put("Bol30 Naknada", Num());
    put("Bol30 Zapo", r2(kn("Bol30 Zapos") * c("Bol30 Naknada") / 100));
    put("Bol30 PIO", r2(kn("Bol30 PIO") * c("Bol30 Naknada") / 100));
    put("Bol30 Zdr", r2(kn("Bol30 Zdr") * c("Bol30 Naknada") / 100));
    put("Bol30_100 Naknada", Num());
    put("Bol30_100 Zapo", r2(kn("Bol30 Zapos") * c("Bol30_100 Naknada") / 100));
    put("Bol30_100 PIO", r2(kn("Bol30 PIO") * c("Bol30_100 Naknada") / 100));
    put("Bol30_100 Zdrav", r2(kn("Bol30 Zdr") * c("Bol30_100 Naknada") / 100));
    const Num degree = e.num(QStringLiteral("Beneficirani staz"));
    if (!degree.isZero()) {
        const QString column = QStringLiteral("Bene PIO ") + degree.toString();
        if (!k.has(column))
            throw ArithmeticError(
                QStringLiteral("Konstante nemaju stopu \"%1\" za beneficirani staz zaposlenog.").arg(column));
        put("BenPio", r2(divide(c("24") * k.num(column), Rt, noRates)));
    } else {
        put("BenPio", Num());
    }
    put("261", in.deductions);
    put("Sin", in.unionDues);

    // ---- net, unpaid-leave base, ratios, self-contribution, amount to pay
    put("25", CB - c("CurRanijeIsplacenBruto") - c("24") - c("23"));
    CB = r2(CB - CB1);
    TB = r2(TB - TB1);
    {
        const Num h131 = c("131as");
        Num base, marker;
        if (!h131.isZero()) {
            const char* noHours = "neplaceno odsustvo na obracunu bez sati";
            auto share = [&](const Num& amount) { return r2(divide(h131 * amount * K, s1, noHours)); };
            base = contracted ? share(contract) : share(cena * C);
            if (const Num lo = share(lowest); lo > base) {
                base = lo;
                marker = -1;
            }
            if (const Num hi = share(highest); hi < base) {
                base = hi;
                marker = 1;
            }
        }
        put("131_Osnovica", base);
        put("131_MinMedMaxOsnovica", marker);
        put("131_Zdrav", r2(kn("Zdravstvo") * base * 2 / 100));
    }
    put("Koef", Kw);
    put("KoefPor", KPor);
    put("KoefBol30", KBol);
    put("KoefBol30_100", KBol100);
    put("Samodoprinos", e.flag(QStringLiteral("Samodorpinos"))
                            ? r2(c("25") * e.num(QStringLiteral("Samodoprinos Procenat")) / 100)
                            : Num());
    put("27", c("25") - c("261") - c("Sin") - c("Samodoprinos"));
    if (row.isNull(QStringLiteral("152")))
        put("152", Num());
    put("Najniza osnovica", L);
    put("Prosek", kn("Prosecna zarada"));

    // ---- budget and own-source splits
    const bool secondPart = P == 2 && S == QLatin1String("2");
    const CorrectionFirstPart none;
    const CorrectionFirstPart& d = secondPart ? fp : none;
    put("Budzet_Neto_cur", r2(SumB - KRB - TaxB - ContribB - c("261") - c("Sin") - c("Samodoprinos") - d.deductions -
                              d.selfContribution - d.unionDues - d.budgetTax - d.budgetContributions));
    put("Budzet_Porez_cur", r2(TaxB));
    put("Budzet_Dopr_cur", r2(ContribB));
    put("Sopst_Neto_cur", r2(SumSO - KRSO - TaxSO - ContribSO - d.ownTax - d.ownContributions));
    put("Sopst_Porez_cur", r2(TaxSO));
    put("Sopst_Dopr_cur", r2(ContribSO));
    put("PIO_B", r2(PIOB));
    put("Zdrav_B", r2(ZdrB));
    put("Zapo_B", r2(ZapB));
    put("PIO_SO", r2(PIOSO));
    put("Zdrav_SO", r2(ZdrSO));
    put("Zapo_SO", r2(ZapSO));
    put("15B", r2(B151));
    put("15SO", r2(SO151));

    // ---- closing columns
    if (adv)
        put("51", R);
    put("UkKoef", C);
    put("CenaRada", cena);
    put("OsnovicaDoprinosi", CB);
    put("OsnovicaPorez", TB);
    put("KorOsn", KR);
    put("OsnovicaDoprinosiB", CBB);
    put("OsnovicaPorezB", TBB);
    put("KorOsnB", KRB);
    put("OsnovicaDoprinosiSO", CBSO);
    put("OsnovicaPorezSO", TBSO);
    put("KorOsnSO", KRSO);
    put("18a", Num());
    return result;
}

} // namespace payroll
