#pragma once
// The pay lists of a payroll run: one line per payroll row of the run
// (`PlatSpisak`), one per employee over both parts of a month
// (`PlatSpisak2Dela`), and the employees whose gross pay stays below their
// lowest contribution base (`IspMinimal`), with the figures the lists print.
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include "payroll_reports/Sheets.h"

namespace payroll_reports {

// The month's rates the lists apply to the benefits paid for other payers.
struct MonthRates {
    double porez = 0, pio = 0, zdravstvo = 0, zaposljavanje = 0, sindikat = 0;   // percent
    QVariant cenaRada;            // "Cena rada za nejjedn rad"
};
MonthRates RatesOf(const QHash<QString, QVariant>& constants);

// Which rows a list reads: the run's year, month and part, and optionally one
// work unit (permanent staff of that unit only).
struct RunChoice {
    int year = 0, month = 0, part = 1;
    std::optional<QString> unit;
};

struct PayLine {
    QString sifra;
    QString komNaz2;              // code, name, coefficient and service years (both parts: name and years)
    QString racun1;               // the account, or "Blagajna"
    core::Currency brutoUk, odbici, obustaveSin, netoUk;
    // the benefits' figures behind them
    core::Currency brutoNak, netNak, sindNak;
    core::Currency sinNak;        // "Sin" / "Koef" - "Sin"; 0 where "Koef" is 0
};

// One line per payroll row of the run, in the order of the employee codes.
QList<PayLine> PayList(db::Database& firma, const RunChoice& run, const MonthRates& rates,
                       const QHash<QString, EmployeeFields>& employees);
// One line per employee with rows of parts 1 and 2 of the month, summed.
QList<PayLine> PayListBothParts(db::Database& firma, int year, int month, const MonthRates& rates,
                                const QHash<QString, EmployeeFields>& employees);

struct BelowMinimum {
    QString sifra, komNaz;
    core::Currency s22, osn, razlika;
};
// The employees whose gross pay of the month up to the chosen part stays
// below their lowest contribution base (by work unit: the gross pay "22").
QList<BelowMinimum> BelowMinimumList(db::Database& firma, const RunChoice& run,
                                     const QHash<QString, EmployeeFields>& employees);

// The date the service years of a pay list run to: day 16 of the run's month
// for part 1, else its last day (month 0: December of the year before).
QDate ServiceLengthDate(int year, int month, int part);

// "za mesec april (1. deo) 2024. godine", both parts "za mesec  april  2024. godine".
QString PeriodLabel(const QString& monthName, int year, int part, bool bothParts);

} // namespace payroll_reports
