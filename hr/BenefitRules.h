#pragma once
// The calculation of a benefit line (sick leave over 30 days, its city share and
// its 100 % variant, maternity leave) as pure functions over named inputs: the
// kinds, the hours of the period, the average of earlier pay, the base of a new
// line, the amounts of an existing line and the period proposed for a new run.
// Every step is exact (core::Num); the only rounding is the one a rule names,
// R2 = two decimals with ties to the even neighbour.
#include <functional>
#include <optional>
#include <vector>
#include <QDate>
#include <QString>
#include "hr/ServiceYears.h"
#include "platform/core/Exact.h"

namespace db { class Database; }

namespace hr {

using core::Num;

// The four kinds; the number is also the module subtype of the run's requests.
enum class BenefitKind { SickOver30 = 1, SickOver30City = 2, SickOver30Full = 3, Maternity = 4 };

// The kind text of a run and its number; any other text has no kind (no
// benefit amount) and counts as 4 where a number is needed.
QString BenefitKindText(BenefitKind k);
int BenefitKindNumber(const QString& kindText);
std::optional<BenefitKind> BenefitKindOf(const QString& kindText);

struct PeriodHours {
    Num month;      // the schedule over every day of the month of `from`
    Num fullTime;   // 8 for each Monday to Friday of that month
    Num period;     // the schedule over from <= D < to
};
PeriodHours BenefitPeriodHours(const QDate& from, const QDate& toExclusive, const WeekHours& week);

// One payroll row of the employee (ObraunStal), as the average reads it.
struct EarlierPayRow {
    int year = 0, month = 0;
    Num pay8, pay16, own7a, hours11s;
    bool advance = false;   // Int1DeoAkontacija = 0
};
struct EarlierPay {
    Num amount, hours;
    int counted = 0;
};
// The average of earlier pay of a run of month `month` of `year`: the months
// before and after (never the run's own), newest first, each month summed over
// its parts; one qualifying month for maternity leave, twelve for the others.
EarlierPay EarlierPayAverage(const std::vector<EarlierPayRow>& rows, int year, int month,
                             std::optional<BenefitKind> kind);

// The month's constants a line reads (rates in percent).
struct BenefitKonst {
    Num cenaRada;        // Cena rada za nejjedn rad
    Num porodiljsko;     // Porodiljsko
    Num bolovanje30;     // Bolovanje preko 30 dana
    Num dodMinuli;       // Dod minuli
    Num porez, pio, zdravstvo, zaposljavanje;   // the employee's payroll rates
    Num neoporezivi;     // HR_NeoporeziviIznos
    Num bol30Pio, bol30PioPosl, bol30Zdr, bol30Zapos;
    Num poroPio, poroPioPosl, poroZdrav, poroZapos;
};

struct BenefitEmployee {
    WeekHours week{};          // Pon .. Ned of the work place
    Num ukKoef;                // UkKoef
    Num pengod;                // whole years of service
    std::optional<Num> cenaRadaPor;   // Cena_Rada_Por, empty when not set
    Num samodoprinosProcenat;
};

// The base of a new line (first post).
struct BenefitBase {
    Num moguciBrojSati;     // FltMoguci_Broj_Sati
    Num najnizaOsnovica;    // CurNajniza_osnovica
    Num brojSatiMaxMax;     // BrojSatiMaxMax
    Num cenaRada;           // CurCena_Rada
};
// averageOption: Naknade_prosek; `average` is used only when it is on.
BenefitBase BenefitLineBase(std::optional<BenefitKind> kind, const QDate& from, const QDate& toExclusive, const BenefitEmployee& e,
                            const BenefitKonst& k, bool averageOption, const EarlierPay& average);

// The stored inputs of an existing line.
struct BenefitLineInput {
    Num cenaRada, moguciBrojSati, brojSatiMaxMax;
    Num satiPorodiljsko, satiBolovanje65, satiBolovanje100;
    Num sopsVal;                    // SopsVal_cur
    Num deductions, unionDues;      // the line's deduction rows: others, union dues
};
struct BenefitAmounts {
    Num cenaRadaPoCasu, sopsProc;
    Num porodiljsko, bolovanje65, bolovanje100;
    Num minuliRad, bruto;
    Num korOsn, osnovicaDoprinosi, osnovicaPorez;
    Num porez, pio, pioPoslo, zdrav, zapo, zapoPoslo, doprinosi;
    Num netoBezOdbitaka, mereVlade, samodoprinos, sumOdbitci, sindikat, neto;
    Num pioKonst;
};
// correction: the option blnKorBrutoNeto. Throws core::ArithmeticError where a
// rule would divide by zero (no full-time hours, rates summing to 100 %).
BenefitAmounts BenefitLineAmounts(std::optional<BenefitKind> kind, const BenefitLineInput& in, const BenefitEmployee& e,
                                  const BenefitKonst& k, bool correction);

// The own-source supplement as a percentage of hourly price x benefit hours, and back.
Num BenefitOwnPercent(const Num& amount, const Num& hourly, const Num& hours);
Num BenefitOwnAmount(const Num& percent, const Num& hourly, const Num& hours);
// The benefit hours of a line of the kind.
Num BenefitHours(std::optional<BenefitKind> kind, const BenefitLineInput& in);

// The period proposed for a new run of month index `month` (0 = December of
// the previous year) of `year`. newestEnd(m): the latest end of the runs of the
// same kind for month index m, if any. A month already calculated to its end
// moves the proposal to the next month (December to January), whose own newest
// end is then asked for.
struct PeriodProposal {
    bool alreadyCalculated = false;   // message 2060: the month list moved on
    int month = 0;
    QDate start;
    std::vector<QDate> ends;          // the first is chosen
};
PeriodProposal ProposeBenefitPeriod(int month, int year,
                                    const std::function<std::optional<QDate>(int month)>& newestEnd);

// Part of the month of a run: {IntDeo, IntBrojDelova}.
std::pair<int, int> BenefitRunParts(const QDate& from, const QDate& toExclusive);

// The Record of the payroll constants row of exactly this month and year (the
// working row, not a stored copy), or nothing: a run is then refused with 2062.
std::optional<qint64> BenefitMonthKonstRecord(db::Database& firma, int month, int year);
constexpr int kNoMonthKonstMessage = 2062;

} // namespace hr
