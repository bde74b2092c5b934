#pragma once
// Form PP OD, the monthly return of the contributions on salaries of one
// payroll run: three landscape pages of numbered rows (AOP 01-61) with the
// total and the amounts on the pay actually paid, on the lowest and on the
// highest contribution base; section I over the parts up to the chosen one,
// section II over the earlier parts, section III over the chosen part.
#include <array>
#include <memory>
#include <optional>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Exact.h"

namespace payroll_reports {

// The run of the form: year, month, part, parts of the month ("ST"), and
// optionally one work unit.
struct OdRun {
    int year = 0, month = 0, part = 1, st = 1;
    std::optional<QString> unit;
};

// The sums of one statement over the run's rows of employees not invalid.
struct OdSums {
    core::Num doprinos, zarada, pio, zdr, benpio, osn, zap, bruto, pioPosl, zdrPosl;
    core::Num zbir, zbirPosl, doprinos2;   // the calculated fields
};
// Which rows: all (U) or the base class 0 (lowest), 1 (pay paid), 2 (highest)
// of the base column "Osn1" or "Osn2".
enum class OdPart { UpTo, Before, Equal };
OdSums OdStatement(db::Database& firma, const OdRun& run, OdPart part, int baseClass, const QString& baseColumn);

// The base column of the run: "Osn1" for the first part of a month in two
// parts, else "Osn2".
QString OdBaseColumn(const OdRun& run);

// Employee counts of rows 2 and 2.1 for the total and the three base classes.
std::array<qint64, 4> OdCounts(db::Database& firma, const OdRun& run, bool partTime);

struct OdRow {
    QString no, aop, text;
    QString total, paid, lowest, highest, account;   // the cells as printed
};
struct OdForm {
    QString caption;              // "ZA MESEC ... GODINE"
    bool underline = false;       // "konačna isplata" underlined
    std::vector<OdRow> page1, page2, page3;
};

// The form's rows and cells. accounts: the firm's accounts of the six
// contributions ("Racun3" ... "Racun8").
OdForm ComputePpOd(db::Database& firma, const OdRun& run, const QString& monthName, int activeYear,
                   const QString& unitName, const std::array<QString, 6>& accounts);

// "#": the nearest whole number, a half away from zero, no separators; zero
// and empty print nothing.
QString WholeCell(const core::Num& v);

// The boxes a tax form opens with: its code top right, the payer's box (the
// firm's lines) on the left and the tax office's box on the right.
struct TaxFormHead {
    QString code;                 // "PP OD"
    QString seat;                 // the caption of the firm's seat, as the form spells it
    QString ministry;             // "MINISTARSTVO FINANSIJA I PRIVREDE"
    bool paymentAccount = false;  // the line "Uplatni racun poreza na zarade:"
    double payerWidth = 380, officeWidth = 300, fontSize = 7;
};
void addTaxFormHead(report::Band& t, const FirmHeader& firm, double width, const TaxFormHead& h);
// The closing signatures of a tax return from `top`: who filled it in (left),
// the payer's responsible person (at `right`), and the two lines of the tax
// office's controllers under `controlled`.
void addTaxFormSignatures(report::Band& s, double top, double right, const QString& controlled);

struct OdReport {
    std::vector<std::unique_ptr<report::TableSource>> rows;
    std::vector<std::unique_ptr<report::Report>> pages;
    std::vector<report::Report*> all() const;
};
std::unique_ptr<OdReport> PpOdReport(const OdForm& form, const FirmHeader& firm);

} // namespace payroll_reports
