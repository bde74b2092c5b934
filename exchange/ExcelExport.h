#pragma once
// The writer of the export workbooks (kadrovsko.xls, finansijsko.xls, ...): one
// workbook of named sheets, each a title row and one row per record, saved as
// Excel 5.0/95 into the folder "Izvoz podataka" of the program folder.
//
// Calling order: startWorkbook with the first sheet's name, the sheet's header
// (writeHeader) and its rows (writeRow), then addSheet, header and rows for every
// further sheet, and saveAndClose. Each new sheet starts at row 1; there is no way
// back to an earlier sheet.
#include <initializer_list>
#include <span>
#include <variant>
#include <vector>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/workbook/Workbook.h"

namespace exchange {

// One column of a kind of sheet: its title, its width in characters (0 keeps the
// default width) and whether it is a text column ("@": codes keep their leading
// zeros, account and personal numbers stay text).
struct ExportColumn {
    const char* title;
    int width = 0;
    bool text = false;
};

// A value of a row, of the kind the sheet gives its column: a text, a whole number,
// a real number or a currency amount. Numbers are written with full precision and
// no number format.
using ExportValue = std::variant<QString, qint32, double, core::Currency>;

class ExcelExport {
public:
    ExcelExport();

    // Names the workbook's only sheet and makes it the current one. Called once, first.
    // Throws workbook::Error on a name a sheet cannot have (more than 31 characters,
    // one of : \ / ? * [ ], a name already used).
    void startWorkbook(const QString& sheetName);
    // A new sheet after the last one, made the current one.
    void addSheet(const QString& sheetName);

    // The titles into the current row, the widths and text formats on whole columns,
    // set before any row so that every value lands in a formatted column.
    void writeHeader(std::span<const ExportColumn> columns);
    // One record into the current row, a value per column in column order. A text in a
    // column without the text format is taken as if typed: what reads as a number or a
    // date of the locale becomes one, everything else stays text. A text that starts
    // with "=" stays text: data never becomes a formula.
    void writeRow(std::span<const ExportValue> values);
    void writeRow(std::initializer_list<ExportValue> values)
    {
        writeRow(std::span<const ExportValue>(values.begin(), values.size()));
    }

    // Saves into exportFolder() as `fileName` (a bare file name, "kadrovsko.xls"),
    // creating the folder. The file is written under a temporary name and renamed
    // when complete: it replaces an earlier file of the name without asking, and an
    // error leaves that file whole. Returns what the format could not hold (rows beyond
    // 16,384, texts beyond 255 characters). Throws workbook::Error naming the file.
    workbook::Biff5Report saveAndClose(const QString& fileName);

    // "<program folder>/Izvoz podataka".
    static QString exportFolder();

    // The rows a sheet of the Excel 5.0/95 format holds, its title row included.
    static constexpr int kMaxRows = 16384;

    // The next row to write on the current sheet (1-based), and the sheets begun.
    int currentRow() const { return rows_.empty() ? 0 : rows_.back(); }
    // The current sheet holds as many rows as the format does: a further row would be lost.
    bool full() const { return currentRow() > kMaxRows; }
    int sheetCount() const { return int(rows_.size()); }
    const workbook::Workbook& workbook() const { return wb_; }

private:
    workbook::Sheet& current();

    workbook::Workbook wb_;
    std::vector<int> rows_;   // the next row of each sheet begun, the last the current sheet's
    bool closed_ = false;
};

} // namespace exchange
