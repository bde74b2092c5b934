#pragma once
// The pay card of an employee for a business year: every payroll row and
// every benefit line of the year, one line each, with 18 columns of hours and
// 26 of amounts and the year's totals; its five-part layout and its workbook.
#include <QString>
#include <array>
#include <memory>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Currency.h"

namespace db { class Database; }
namespace workbook { class Workbook; }

namespace payroll_reports {

constexpr int kPayCardHours = 18;     // columns (1)-(18)
constexpr int kPayCardAmounts = 26;   // columns (19)-(44)

struct PayCardLine {
    int year = 0, month = 0;          // month 0: December of the year before
    QString kind;                     // "Obracun zarada", "Akontacija", a benefit's kind
    std::array<double, kPayCardHours> hours{};
    std::array<core::Currency, kPayCardAmounts> amounts{};
    core::Currency pioPosl, brutoBezKF;   // the workbook's two further columns
    // "4 - 2024"; month 0: "12 - " and the year before
    QString mesGod() const;
    // "4/2024"; month 0: "12/" and the year before
    QString komNaz() const;
};

// The card's lines of the year, by year and month: the payroll rows of months
// 1 to 12 of the year and of month 0 of the next year (its December), then
// the benefit lines likewise. A month-0 row of the year itself is the year
// before's December and stays on that year's card; hand-entered M4 rows
// (month -1) are on no card.
std::vector<PayCardLine> ReadPayCard(db::Database& firma, int year, const QString& employee);

struct PayCardTotals {
    std::array<qint64, kPayCardHours> hours{};    // each line's hours to the nearest whole hour
    std::array<core::Currency, kPayCardAmounts> amounts{};   // each line's amount to the para, as printed
    core::Currency pioPosl, brutoBezKF;
};
PayCardTotals PayCardTotal(const std::vector<PayCardLine>& lines);

// The captions of the legend, (1) to (44).
const std::array<const char*, kPayCardHours + kPayCardAmounts>& PayCardLegend();

struct PayCardReport {
    std::vector<std::unique_ptr<report::TableSource>> data;
    std::vector<std::unique_ptr<report::Report>> pages;
    std::vector<report::Report*> all() const;
};
// Five landscape reports: the title with the legend, then the four tables.
std::unique_ptr<PayCardReport> PayCardLayout(const std::vector<PayCardLine>& lines, const FirmHeader& firm,
                                             const QString& title, const QString& employeeName);

// Fills the workbook (a copy of the pay card template): C2 the employee's
// name, a row per line from row 10, the totals row one row below the last.
void FillPayCardWorkbook(workbook::Workbook& wb, const std::vector<PayCardLine>& lines, const QString& employeeName);

QString PayCardTemplateName();   // "NovcaniKartonRadnika.xlsx" of the templates folder
struct PayCardExport {
    bool ok = false;
    QString path, message;       // the saved workbook; what went wrong, or that nothing opened it
};
// The workbook of the card in a copy of the template, handed to the user from
// `outputFolder`; a missing template is named and nothing is written.
PayCardExport ExportPayCardWorkbook(const std::vector<PayCardLine>& lines, const QString& employeeName,
                                    const QString& templatesFolder, const QString& outputFolder);

} // namespace payroll_reports
