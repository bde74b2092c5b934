#pragma once
// The M4 and M4K pension returns of a year: per employee the insurance period,
// the contribution base and the PIO contribution of the salary, and of the
// benefits within or beside it; M4 one employee in a copy of our template
// Obrasci/ObrM4.xlsx, M4K every permanent employee (or those of one work unit),
// twenty to a 115-row page, in a copy of Obrasci/ObrM4K.xlsx. The copies go
// under a free name into the program's folder M4; the templates are never written.
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/db/Values.h"
#include "returns/PppPdWorkbook.h"

class TPodaciF;

namespace returns {

inline constexpr const char* kM4Template = "ObrM4.xlsx";
inline constexpr const char* kM4KTemplate = "ObrM4K.xlsx";
inline constexpr int kM4KPageRows = 115;
inline constexpr int kM4KPerPage = 20;

// The months and days of insurance in `year`: from the later of the start and
// 1 January to the earlier of the end and 31 December, in months of 30 days
// (a day past the 30th counts as the 30th), never negative. A start on 15 March
// gives 9 months and 15 days, an end on 20 June 5 months and 20 days.
struct InsurancePeriod {
    int months = 0;
    int days = 0;
    friend bool operator==(const InsurancePeriod&, const InsurancePeriod&) = default;
};
InsurancePeriod M4InsurancePeriod(const QDate& start, const QDate& end, int year);

// An amount of a form's boxes: in para, rounded (ties to even), without
// separators; empty for a zero amount.
QString M4AmountDigits(core::Currency amount);

// One row of the M4 figures of a year.
struct M4Figures {
    QString employee;                 // Sif zaposlenog
    core::Currency base;              // Osnovica: the base of the salary without its benefit part
    core::Currency pio;               // PIO: employee's and employer's, less the part on benefits
    core::Currency benefitBase;       // OsnovicaNaknadeKonacan: within the salary and calculated apart
    core::Currency benefitPio;        // PIONaknadeKonacan
};

// The figures of the query M4 of the returns' data module
// (payroll_reports/ReturnQueries.h): the payroll rows of the year (every month
// but 0, and month 0 of the next year: December paid in January) and the
// benefit lines of the year likewise, per employee, in the order of the
// employee's code; of the one employee (bound) when `employee` is not null.
QList<M4Figures> M4Rows(TPodaciF& podaci, int year, const QString& employee = QString());

// The program's Obrasci, and its folder M4 for the workbooks.
PppPdPlaces DefaultM4Places();
// The message naming the template when it is not there; empty when it is.
QString M4TemplateMissing(const PppPdPlaces& places, const char* templateName);

// The M4 of the permanent employee `employee` for the active year, in a copy of
// the template; returns its path, or an empty one when the employee has no
// payroll rows in the year. Throws workbook::Error, db::Error.
QString ExportM4Workbook(TPodaciF& podaci, const QString& employee, const PppPdPlaces& places);
// The M4K of every permanent employee with figures, or of those of `workUnit`,
// packed from the first block of the first page; returns its path.
QString ExportM4KWorkbook(TPodaciF& podaci, const std::optional<QString>& workUnit, const PppPdPlaces& places);

} // namespace returns
