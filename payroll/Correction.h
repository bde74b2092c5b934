#pragma once
// The correction variant of the payroll calculation of one row, as a pure
// function over named values: the month's single price of work, the earnings
// average of the last three months, service years from the employment dates.
// The payroll rules (CorrectionRules) read the inputs from the files, call
// CalculateCorrection and write the changed columns back.
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include "payroll/Values.h"

namespace payroll {

// One earlier month of the employee: ("8" + "16") - "6a" and "11s", summed.
struct CorrectionMonth {
    Num amount;
    Num hours;
};

// What the first part (Deo 1, St "2") of the row's month holds; all 0 without one.
struct CorrectionFirstPart {
    Num contributions;   // C1: "24"
    Num hours;           // Hours1: "1s"
    // absence hours x Int1DeoAkontacija
    Num abs141, abs142, abs131, abs141a, abs143, abs144, abs131a, abs132;
    Num corrective;       // S151: "151" x Int1DeoAkontacija
    Num base;             // OsnP1: "Osn"
    Num tax;              // Tax1: "23"
    Num pio, zdrav, zapo; // PIO1, Zdr1, Zap1
    Num budgetParts;      // Bsum1: the B parts of its items
    Num contributionBase; // CB1: "OsnovicaDoprinosi"
    Num taxBase;          // TB1: "OsnovicaPorez"
    // its deductions and taxes, read for a second part
    Num deductions, unionDues, selfContribution, budgetTax, budgetContributions, ownTax, ownContributions;
};

struct CorrectionInput {
    int activeYear = 0;
    QDate today;
    bool runActive = false;                 // the earnings average is computed
    Num dialogOwnAmount;                    // "Sopstveni izvori (iznos):" of the new-payroll dialog
    Values employee;                        // dates, schedule, ProcNepRV, UkKoef, radgod, ...
    Values konst;                           // the month's constants row
    Values options;                         // NajnizaOsnovica, NajvisaOsnovica, Naknade_prosek
    std::map<std::pair<int, int>, Num> pastWorkRates;   // "Dod minuli" by (month, year) of the constants rows
    std::vector<CorrectionMonth> history;   // earlier months, newest first; the first three count
    CorrectionFirstPart firstPart;
    Num earlierGross;                       // "MinRad22" of the earlier parts of the month
    Num deductions, unionDues;              // the row's deduction rows
};

struct CorrectionResult {
    bool calculated = false;            // false: no employment hours, the row keeps what it holds
    std::optional<int> firstPartOsn2;   // the base class the first part of the month is to carry
};

// Calculates the row in place. Throws ArithmeticError on a division the rules
// leave open (a month without weekday hours, contribution and tax rates adding
// up to 100, unpaid leave on a row without hours) and on a degree of
// accelerated service that has no rate column.
CorrectionResult CalculateCorrection(Values& row, const CorrectionInput& in);

// Service years counted for the benefit items: from the start of employment to
// its end (today while it lasts, the period's end when that is earlier).
Num CorrectionServiceYears(const QDate& start, const QDate& end, const QDate& periodEnd, int part,
                           const QString& st, const QDate& today);

// The (month, year) pairs whose past-work percentages are averaged for month m of year y.
std::vector<std::pair<int, int>> CorrectionPastWorkMonths(int m, int y);

} // namespace payroll
