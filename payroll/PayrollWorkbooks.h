#pragma once
// The workbook commands of the payroll window: the run's workbook (employees,
// hours by kind and amounts by kind of pay), the employees' work-book data,
// the coefficients of a run, the twelve-month averages and their migration
// layout, and the comparison of the current rules with the old ones.
//
// Forms with a layout of their own are filled from our templates in Obrasci
// into a copy saved in the user's folder and opened for the user; a template
// is never written. The others start a new workbook. Employees are taken from
// the register dataset ZaposleniStal as the window shows it (order and search
// filter), without moving its cursor. Each command asks its questions and
// shows its refusals through the interaction service (plain message boxes);
// none changes a table.
#include <functional>
#include <QDate>
#include <QString>

namespace payroll {

// The run of a command: the payroll row current in the window.
struct WorkbookRun {
    int year = 0;     // Godina
    int month = 0;    // Mesec: 0 December of the year before, 1..12
    int part = 1;     // Deo
    QString st;       // St: "1" the month in one period, "2" in parts
};

// Where templates are read and workbooks are left.
struct WorkbookPlaces {
    QString templates;   // the program's Obrasci
    QString output;      // the user's documents
};
WorkbookPlaces DefaultWorkbookPlaces();

// The saved workbook; empty when the command stopped (its message was shown).
struct WorkbookResult {
    QString path;
    bool ok() const { return !path.isEmpty(); }
};

// done of total employees; called as the rows are written.
using WorkbookProgress = std::function<void(int done, int total)>;

inline constexpr const char* kPayrollTemplate = "ObrazacPlata.xlsx";
inline constexpr const char* kEmployeesTemplate = "ObrazacZaposleni.xlsx";
inline constexpr const char* kCoefficientsTemplate = "ObrazacKoef.xlsx";

// A workbook the user chooses for the second part of a month is refused above this size.
inline constexpr qint64 kChosenWorkbookLimit = 8 * 1024 * 1024;

// The run's workbook ("Exportovanje podataka u [Obracun plate] - excel", F4).
// The first part of a month, or a month in one part, fills a copy of
// ObrazacPlata: sheet 1 from row 23, sheets 2 and 3 from row 4. The second part
// of a month in two parts asks for the workbook made for the first part and
// fills sheets 2 and 3 from row 504 into a copy of it; the chosen file stays
// as it was.
WorkbookResult ExportPayrollWorkbook(const WorkbookRun& run, const WorkbookPlaces& places,
                                     const WorkbookProgress& progress = {});

// Work-book data of every employee listed ("[Podaci o radnim knjizicama]", F3).
WorkbookResult ExportWorkBookData(const WorkbookPlaces& places, const WorkbookProgress& progress = {});

// Coefficients of the run's rows ("[Koeficijenti zaposlenih]", F5).
WorkbookResult ExportCoefficients(const WorkbookRun& run, const WorkbookPlaces& places,
                                  const WorkbookProgress& progress = {});

// "Dvanaestomesecni prosek za naknade": per employee the twelve months before
// the run's month with earnings, hours and hourly averages.
WorkbookResult ExportTwelveMonthAverages(const WorkbookRun& run, const WorkbookPlaces& places,
                                         const WorkbookProgress& progress = {});

// "OLVAK - Migracija podataka o prosecima zaposlenih": asks for the budget
// user's code, the number of months, the last month and its year and the
// number of calculations in a month; one row per active employee and month.
// `today` gives the proposed last month (the month before it).
WorkbookResult ExportAveragesForMigration(const WorkbookPlaces& places, const WorkbookProgress& progress = {},
                                          const QDate& today = QDate::currentDate());

// "Razlika izmedju obracuna nakon umanjenja plate": each employee's row of the
// run's month and part by the current and by the old rules and their difference.
WorkbookResult ExportRulesDifference(const WorkbookRun& run, const WorkbookPlaces& places,
                                     const WorkbookProgress& progress = {});

// "Minuli rad za septembar 2014. godine": every employee's past-work length by
// the old and by the new rules.
WorkbookResult ExportPastWorkList(const WorkbookPlaces& places, const WorkbookProgress& progress = {});

} // namespace payroll
