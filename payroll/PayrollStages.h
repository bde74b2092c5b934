#pragma once
// The regular payroll calculation (and its old-rules variant) in its stages,
// in the order Calculate runs them:
//   1. HoursAndShares  the month's hour funds, "1s", "11s", the shares of the month
//   2. GrossItems      price of labour, "5", "51", the average, "8" to "22", past work "12"
//   3. LowestBase      the lowest base held against the row's share of the month
//   4. Bases           relief, contribution and tax bases (TaxesOf), the corrective
//                      "151", the base class and the contributions (ContributionsOf)
//   5. NetPay          benefit columns, "25", the unpaid-leave base, "27"
//   6. BudgetOwnSplit  net, tax and contributions by budget and own sources
// Each stage writes its own columns into the row and returns what the later
// stages read. The hour funds of the month are shared with the correction.
#include <optional>
#include "payroll/PayrollCalc.h"

namespace payroll {

// The hour funds of a row's month for the employee's schedule and employment:
// every weekday with scheduled hours counts 8 full-time hours, every day inside
// the employment its scheduled hours, every such weekday 8 employment hours.
struct MonthFunds {
    Num full;                 // F
    Num scheduled;            // H
    Num scheduledFirstHalf;   // H before the 16th
    Num employment1, employment2;   // E before the 16th and from it; a week under 40 hours takes ProcNepRV of them
    Num weekly;               // the schedule's hours of a week
    bool starts = false;      // the employment starts after the month's 1st
    bool ends = false;        // it ends before the next month's 1st
    int startDay = 0;         // first day counted (100: none)
    int endDay = 100;         // first day no longer counted
};
// Throws ArithmeticError for a row without "Od".
MonthFunds FundsOf(const Values& row, const Values& employee, int activeYear);

namespace stages {

struct RowKind {
    int deo = 0;
    bool advance = false;        // StrVrsta "Akontacija"
    bool firstPart = false;      // Deo 1, St "2"
    bool secondPart = false;     // Deo 2, St "2"
    bool onePartMonth = false;   // St "1"
};
RowKind KindOf(const Values& row);

// The rates and switches of the month's constants, the options and the employee.
struct Rates {
    bool old = false;
    Num coef, years;                 // UkKoef, radgod
    Num advanceShare;                // ProcAkontacije / 100
    Num taxRate;                     // Porez na dohodak
    Num pio, zdrav, zapo;            // the employee's contribution rates
    Num contributions;               // their sum
    Num taxAndContributions;         // the tax rate and the contribution rates
    Num pioEmployer, zapoEmployer;   // PIO_Posl, Zaposljavanje_Posl
    Num pastRate;                    // Dod minuli / 100
    Num lowest, highest;             // NajnizaOsnovica, NajvisaOsnovica
    Num nonTaxable;                  // HR_NeoporeziviIznos
    bool byAverage = false;          // Naknade_prosek
    bool pastOutside = false;        // BlnMR_IZVAN_TP
    bool grossRelief = false;        // blnKorBrutoNeto
};
Rates RatesOf(const CalcInput& in);

struct Hours {
    MonthFunds funds;
    bool inside = false;   // the employment starts or ends in the month
    Num firstHalf;         // the hours of a first part (an advance: its own)
    Num ms, es, ps;        // shares of the month's hours, of the employment fund, of the part
    Num s1, v11s;          // "1s", "11s"
    Num rs;                // "11s" / "1s"
    Num absence;           // the row's absence hours
    Num q;                 // the share of the scheduled hours without them
};
// Empty when the month has no scheduled hours inside the employment.
std::optional<Hours> HoursAndShares(Values& row, const CalcInput& in, const RowKind& kind);

struct Gross {
    Num price;                       // the gross price per coefficient an hour's share is paid by
    bool contracted = false;
    Num contract;                    // Ugovorena plata
    Num v5, v51, hourly;             // "5", "51", the hourly amount (an advance: of the whole salary)
    Num average, ownAverage;         // "Prosek3Mes" and its own-source part
    Num paid;                        // the share paid (an advance: its percentage)
    Num v8, v6a;
    Num ownDivisor;                  // "7a" + 100
    Num supplements;                 // "16" without "151"
    Num v21, v22, v12, v12B;
    Num budgetShare;                 // the budget part of the earnings
    Num budgetAfterSupplements, budgetAfterCompensations, ownAfterCompensations;
    Num budget, own;                 // budget and own parts of the earnings so far
    Num v151;
};
Gross GrossItems(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h);
// The earnings summed again with a corrective amount "151": "16", "22", past
// work and the budget and own parts.
void WithCorrective(Values& row, const Rates& r, Gross& g, const Num& v151);

Num LowestBase(const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h);

struct Taxes {
    Num R, RB, RSO;   // relief "KorOsn" and its budget and own parts
    Num D, DB, DSO;   // contribution base "OsnovicaDoprinosi"
    Num T, TB, TSO;   // tax base "OsnovicaPorez"
    Num X, XB, XSO;   // tax "23"
};
Taxes TaxesOf(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h, const Gross& g,
              const Num& minRad22);

struct Contributions {
    Num pio, zdrav, zapo, pioP, zapoP;
    Num pioB, pioSO, zdravB, zdravSO, zapoB, zapoSO, pioPB, pioPSO, zapoPB, zapoPSO;
    Num sumB() const { return pioB + zdravB + zapoB; }
    Num sumSO() const { return pioSO + zdravSO + zapoSO; }
};
// "24" of the row split by the rates; a second part splits the month's and
// keeps what the first part did not.
Contributions ContributionsOf(const Num& v24, const CalcInput& in, const RowKind& kind, const Rates& r,
                              const Num& budgetShare);

struct Settlement {
    bool hasEarnings = false;
    Taxes tax;
    Contributions contributions;
    Num v24;
    Num lowest;            // the lowest base as held, or the highest base when that applied
    Num cur, earlier, minRad22;   // "CurMinRad22CeoMesec", "CurRanijeIsplacenBruto", "MinRad22"
    Num koefPor, koefBol30, koefBol30_100;
    std::optional<int> firstPartOsn2;
};
Settlement Bases(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h, Gross& g,
                 Num lowest);

// Returns the self-contribution "Samodoprinos".
Num NetPay(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h, const Gross& g,
           const Settlement& s);

void BudgetOwnSplit(Values& row, const CalcInput& in, const RowKind& kind, const Rates& r, const Hours& h,
                    const Gross& g, Settlement& s, const Num& self);

} // namespace stages
} // namespace payroll
