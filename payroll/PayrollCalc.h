#pragma once
// The regular payroll calculation of one row and its old-rules variant, as pure
// functions over named values: the row's hours and stored inputs, the employee,
// the month's constants, the options and what earlier rows of the employee hold.
// No dataset, no window: the payroll rules (PayrollDM) read the inputs, call
// Calculate and write the changed columns back.
#include <optional>
#include <vector>
#include "payroll/Values.h"

namespace payroll {

// One month of query 1 (earlier months of the employee, newest first).
struct MonthEarnings {
    Num earnings;   // "8" + "16" + "12" - "6a"
    Num hours;      // "11s" + "2s" + "2as" + "2bs" + "2cs"
    Num ownSource;  // "6a"
};

// What the first part (Deo 1, St "2") of the row's month holds; all 0 without one.
struct FirstPart {
    Num contributions;   // "24"
    Num abs141, abs142, abs131, abs141a, abs143, abs144, abs131a, abs132;   // x Int1DeoAkontacija
    Num corrective;      // "151" x Int1DeoAkontacija
    Num base;            // Osn
    Num tax;             // "23"
    Num budgetParts;     // the B parts of its earnings, "152B" included
    Num contributionBase;   // OsnovicaDoprinosi
    Num taxBase;            // OsnovicaPorez
    Num relief;             // KorOsn
    Num own15;              // "15SO"
    Num ownNet;             // Sopst_Neto_cur
    Num pio, zdrav, zapo, pioEmployer, zapoEmployer;   // PIO, Zdrav, Zapo, DblPIOPosl, DblZapoPosl
    // query 6, read for a second part
    Num deductions, unionDues, selfContribution, budgetTax, budgetContributions, ownTax, ownContributions,
        reliefB, reliefSO;
};

struct CalcInput {
    bool oldRules = false;
    bool newPayrollRun = false;
    bool manualAverageSet = false;
    Num manualAverage;
    bool secondPartWithoutOwnSources = false;
    Num dialogOwnAmount;    // "Sopstveni izvori (iznos):" of the new-payroll dialog
    int activeYear = 0;
    Values employee;        // Pocetak/Kraj radnog odnosa, Pon..Ned, ProcNepRV, UkKoef, radgod, ...
    Values konst;           // the month's constants row
    Values options;         // NajnizaOsnovica, NajvisaOsnovica, Naknade_prosek, blnKorBrutoNeto
    std::vector<MonthEarnings> history;   // query 1, newest first; only the first 12 count
    FirstPart firstPart;                  // queries 2 and 6
    Num earlierGross;                     // query 3: MinRad22 of the earlier parts of the month
    Num deductions, unionDues;            // query 5: the row's deduction rows
};

struct CalcResult {
    bool calculated = false;          // false: no scheduled hours in the month, the row keeps what it holds
    std::optional<int> firstPartOsn2; // the base class the first part of the month is to carry (query 4)
};

// Calculates the row in place. Throws ArithmeticError on a division the rules
// leave open (no full-time hours, a contribution rate of 0, ...).
CalcResult Calculate(Values& row, const CalcInput& in);

// The field rules of the pairs "6"/"7" and "6a"/"7a" on a row's values.
Num PercentOfBase(const Num& amount, const Num& base);          // "7" from "6" and "5"
Num AmountOfPercent(const Num& base, const Num& percent);       // "6" from "5" and "7"
Num OwnPercent(const Num& amount, const Num& base8a);           // "7a" from "6a" and "8a"
Num OwnAmount(const Num& base8a, const Num& percent);           // "6a" from "8a" and "7a"

// The reduction of a net salary or fee under the government measures: 20 % of
// what lies between 60,000 and 100,000 and 25 % of what lies above, each
// rounded to the para; 0 up to 60,000.
Num MeasuresReduction(const Num& net);

} // namespace payroll
