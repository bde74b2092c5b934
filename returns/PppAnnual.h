#pragma once
// The yearly PPP return of the permanent staff: per employee the year's gross
// (payroll tax base and other payments' base), tax and the three employee
// contributions, each rounded to whole dinars (ties to even), as a workbook
// (a copy of our template Obrasci/PPPStalnoZaposleni.xlsx, one four-row block
// per person with one digit a cell) and as a ";"-separated file in
// Windows-1250 with CR LF line ends.
#include <array>
#include <optional>
#include <QByteArray>
#include <QString>
#include "payroll_reports/ReturnQueries.h"

class TPodaciF;
namespace workbook { class Sheet; }

namespace returns {

inline constexpr const char* kPppTemplate = "PPPStalnoZaposleni.xlsx";
inline constexpr int kPppFirstRow = 9;

// Which persons: the year, residents or not, and in work-unit mode the unit.
struct PppSelection {
    int year = 0;
    payroll_reports::Residents residents = payroll_reports::Residents::All;
    std::optional<QString> workUnit;
};

// The five amounts of a person, unrounded and rounded.
struct PppAmounts {
    core::Currency gross, tax, pio, health, unemployment;
    qint64 wholeGross() const;
    qint64 whole(core::Currency c) const;
};
PppAmounts PppAmountsOf(const payroll_reports::PppStaffRow& r);

// One person's four-row block of the PPP workbooks from `row`, numbered `k`:
// the name, address, "Opstina: " and the JMBG a character a cell (B..N), and
// the five nine-cell amount groups (O..BG) with the whole amounts
// right-aligned; a group without an amount stays empty.
struct PppBlock {
    QString name, address, municipality, jmbg;
    std::array<std::optional<qint64>, 5> amounts;
};
void FillPppBlock(workbook::Sheet& s, int row, int k, const PppBlock& b);
// The top edge of the row after the last block.
void ClosePppBlocks(workbook::Sheet& s, int row);
// A text field of the active firm ("PIB", "Maticni broj"), trimmed.
QString PppFirmText(TPodaciF& podaci, const char* column);

// The residents' choice of the combo box ("sva lica", "rezidenti", "nerezidenti").
payroll_reports::Residents PppResidents(const QString& comboText);

// The message naming the template when it is not there; empty when it is.
QString PppTemplateMissing(const QString& templates);

// Fills a copy of the template with the persons whose unrounded gross is above
// zero and saves it under a free name in `folder`, for the user; returns its
// path. Throws the error that stopped it (workbook::Error, db::Error).
QString ExportPppWorkbook(TPodaciF& podaci, const PppSelection& s, const QString& templates, const QString& folder);

// The file's bytes: a header line (PIB; ; registration number; year; lines;
// total) and a line per person whose rounded gross is not zero.
QByteArray PppCsv(TPodaciF& podaci, const PppSelection& s);

// Writes the file: to a temporary file in the chosen folder, renamed over
// `path` once complete, so a failure leaves an earlier file as it was.
// Throws db::Refused naming the file when it cannot.
void WritePppCsv(const QString& path, const QByteArray& bytes);

} // namespace returns
