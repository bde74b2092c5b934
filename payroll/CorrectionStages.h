#pragma once
// The correction calculation in its stages, in the order CalculateCorrection
// runs them:
//   1. HoursAndAmount            the employment in the month, "1s" and the shares K, Kr, Kb,
//                                the hour columns, the lowest base L, "5", "51" and R
//   2. AverageAndBenefitFactor   "Prosek3Mes" during a run, the service years and the
//                                past-work factor of the compensations
//   3. GrossItems                "8" to "22", past work "12", "MinRad22"
//   4. Bases                     relief, contribution and tax bases, tax, the corrective
//                                "151", the base class and the contributions
//   5. NetPay                    benefit columns, deductions, "25", the unpaid-leave base, "27"
//   6. BudgetOwnSplit            net, tax and contributions by budget and own sources, the
//                                closing columns
// The stages share the working quantities of one row (CorrectionWork), named
// as the rules name them; each sets its own and reads what earlier ones set.
#include <optional>
#include "payroll/Correction.h"
#include "payroll/PayrollStages.h"

namespace payroll::correction {

struct CorrectionWork {
    // the row
    int P = 0, M = 0, Y = 0;   // Deo, Mesec, Godina
    QString S;                 // St
    bool adv = false;          // an advance
    bool branchA = false;      // a first part (P 1, S "2"); every other row settles the month
    // 1. hours and amount
    MonthFunds funds;
    Num H, H1, F, E1, E2, W;   // hours in the employment, before the 16th, full-time, employment funds, week
    bool inMonth = false;      // the employment starts or ends in the month
    Num K, Kr, Kb;             // shares of the month, of the part, of the employment
    Num s1;                    // "1s"
    Num L;                     // the lowest base
    Num C, cena;               // UkKoef, the month's price of work
    bool contracted = false;
    Num contract;              // Ugovorena plata
    Num R;                     // the hourly amount (an advance: of the whole salary)
    Num v51;
    // 2. average and benefit factor
    Num PW;                    // Dod3 / 100 x Ys + 1
    // 3. gross items
    Num p, Inc, Bp;            // advance share, the raised share, the budget share of an own-source item
    Num SumB, SumSO, SumB1, SumB2, SumSO2, G0;
    Num absence;               // the row's absence hours
    // 4. bases, tax and contributions
    Num t, Rt, NI, Den, KF, Rs;
    Num KR, KRB, KRSO, CB, CBB, CBSO, TB, TBB, TBSO, TaxB, TaxSO, B151, SO151;
    Num PIOB, PIOSO, ZdrB, ZdrSO, ZapB, ZapSO;
    Num Kw, KPor, KBol, KBol100;
    Num CB1, TB1;              // the first part's bases, taken off a second part's
};

// False when the employment has no hours in the month: the row keeps what it holds.
bool HoursAndAmount(Values& row, const CorrectionInput& in, CorrectionWork& w);
void AverageAndBenefitFactor(Values& row, const CorrectionInput& in, CorrectionWork& w);
void GrossItems(Values& row, const CorrectionInput& in, CorrectionWork& w);
// Returns the base class the first part of the month is to carry (every row but a first part).
std::optional<int> Bases(Values& row, const CorrectionInput& in, CorrectionWork& w);
void NetPay(Values& row, const CorrectionInput& in, CorrectionWork& w);
void BudgetOwnSplit(Values& row, const CorrectionInput& in, CorrectionWork& w);

} // namespace payroll::correction
