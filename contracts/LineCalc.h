#pragma once
// The calculation of one contract line: gross, normalized costs, taxable
// income, income tax, contributions, net and the reduction of the net under
// the government measures (the payroll's MeasuresReduction), from the amount
// entered and the way it is meant.
// Pure functions over typed values; every rounding is R(x) = x to two
// decimals, ties to even, decided on the exact decimal value.
#include <stdexcept>
#include <QString>
#include "platform/core/Currency.h"

namespace contracts {

inline constexpr const char* kKindAuthor = "autor";
inline constexpr const char* kKindService = "delo";
inline constexpr const char* kKindEngagement = "angazovanje";
inline constexpr const char* kKindPpp = "ppp";
// The kind of contract the button "Primanja fizickih lica" chose last (one of
// the above, which the contract windows and commands work with) and its entry
// in the button's chooser: TGlavnaF::State<contracts::ChosenContractKind>().
struct ChosenContractKind {
    QString kind;
    int index = 0;
};

inline constexpr const char* kModeGross = "u bruto iznosu";
inline constexpr const char* kModeNetWithoutPio = "u neto iznosu bez doprinosa za PIO";
inline constexpr const char* kModeNetWithPio = "u neto iznosu sa doprinosom za PIO";
inline constexpr const char* kMethodNormalized = "normirani";

enum class Kind { Author, Service, Engagement, Other };
Kind kindOf(const QString& text);

struct LineInput {
    Kind kind = Kind::Other;
    QString mode;              // Vrsta isplate
    QString method;            // the header's Vrsta obracuna
    int costPercent = 0;       // the header's Proc norm troskova (n)
    core::Currency amount;     // Iznos (I)
    core::Currency costs;      // Troskovi (T)
    bool pioFund = false;      // PIO fond (F)
    bool health = false;       // Usluge (U)
    bool exempt = false;       // the person's BlnMereVladeIzuzetak (E)
    // The contract constants, percent.
    core::Currency taxRate;    // AutoriPD
    core::Currency pioRate;    // AutoriPIO
    core::Currency healthRate; // the kind's health rate (h)
    bool measures = false;     // BlnMV
    // What the line holds now: kept when nothing is calculated.
    core::Currency storedNet;
    core::Currency storedReduction;
};

struct LineResult {
    bool calculated = false;   // false: the line keeps its stored amounts
    bool serviceGross = false; // BrutoDelo is written (service contracts)
    core::Currency gross, costsNormalized, taxable, tax, health, pio, net, reduction;
};

// A divisor of the gross-up that is zero (a rate sum of 100 % without
// normalized costs, or no amount and no costs under actual costs).
class DivisionByZero : public std::runtime_error {
public:
    DivisionByZero() : std::runtime_error("Floating point division by zero") {}
};

// R(a * p / 100), exact.
core::Currency percentOf(core::Currency a, core::Currency p);
// R(num / den) of two exact values given in ten-thousandths.
core::Currency R(core::Currency x);

LineResult calculateLine(const LineInput& in);

} // namespace contracts
