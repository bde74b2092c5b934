#pragma once
// The in-memory workbook: sheets of cells with their styles, widths, heights and merges,
// read from and written to xlsx, and written as an Excel 5.0/95 file where a file must have
// that format. Rows, columns and sheets are numbered from 1, as the spreadsheet numbers them.
// See docs/workbook.md for how the spreadsheet calls of the original map onto this API.
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include "platform/core/Currency.h"
#include "platform/workbook/Address.h"
#include "platform/workbook/Style.h"

namespace workbook {

enum class CellKind : std::uint8_t { Empty, Text, Number, Currency, Date, Formula, Bool, Error };

// A cell's value as read. A formula cell also carries the result last saved with it, if any.
class CellValue {
public:
    CellKind kind = CellKind::Empty;
    QString text;                 // Text and Error; the cached result of a formula that gave a text
    double number = 0;            // Number, Date (a serial day number), Bool (0/1), a formula's number
    core::Currency currency;      // Currency
    QString formula;              // Formula, with its leading '='
    bool hasCachedNumber = false; // a formula whose saved result is a number

    bool isEmpty() const { return kind == CellKind::Empty; }
    QDate date() const;           // Date (and numbers): the day of the serial number
    QDateTime dateTime() const;
};

// Serial day numbers of the 1900 date system (1 = 1.1.1900, 61 = 1.3.1900).
double toSerial(const QDate& d);
double toSerial(const QDateTime& dt);
QDate fromSerial(double serial);

// The border edges of a range. Left/Right/Top/Bottom are the edges of the range as a whole
// (the spreadsheet's xlEdge*); Inside* the lines between its cells; Each the four edges of
// every cell of the range (the spreadsheet's Borders(1..4) on a range, and Borders itself).
enum class Edge : std::uint8_t { Left, Right, Top, Bottom, InsideVertical, InsideHorizontal, Each };

class Sheet;
class Workbook;
struct WorkbookData;
struct SheetData;

// Changes of style over a range, each applied to every cell's own style.
// Obtained from Sheet::format(); every call returns *this so that calls chain.
class RangeFormat {
public:
    RangeFormat& numberFormat(const QString& code);
    RangeFormat& fontName(const QString& name);
    RangeFormat& fontSize(double points);
    RangeFormat& bold(bool on = true);
    RangeFormat& italic(bool on = true);
    RangeFormat& underline(bool on = true);
    RangeFormat& fontColor(std::uint32_t rgb);
    RangeFormat& fill(std::uint32_t rgb);
    RangeFormat& noFill();
    RangeFormat& border(Edge edge, LineStyle style = LineStyle::Thin, Color color = {});
    RangeFormat& horizontal(HAlign a);
    RangeFormat& vertical(VAlign a);
    RangeFormat& wrap(bool on = true);
    RangeFormat& style(const Style& s);                    // replaces the whole style
    // Any other change: f is called with each cell's style.
    RangeFormat& apply(const std::function<void(Style&)>& f);

private:
    friend class Sheet;
    RangeFormat(Sheet& s, Range r) : m_sheet(s), m_range(r) {}
    Sheet& m_sheet;
    Range m_range;
};

// Where a text goes in a run of boxes, one character per cell (Sheet::setBoxes).
enum class BoxAlign : std::uint8_t { Left, Right };

class Sheet {
public:
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    ~Sheet();

    int index() const;                                    // 1-based position in the workbook
    QString name() const;
    // Up to 31 characters, none of : \ / ? * [ ], unique in the workbook regardless of case.
    // Throws Error otherwise.
    void setName(const QString& name);

    // --- values
    CellValue cell(int row, int col) const;
    CellValue cell(QStringView a1) const;
    CellKind kind(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void setNumber(int row, int col, double value);
    void setInteger(int row, int col, qint64 value) { setNumber(row, col, double(value)); }
    // Money: the exact amount; shown with "#,##0.00" unless the cell has a number format.
    void setCurrency(int row, int col, core::Currency value);
    // A date: its serial number; shown with the locale's date format unless the cell has one.
    void setDate(int row, int col, const QDate& date);
    void setDateTime(int row, int col, const QDateTime& dt);
    void setBool(int row, int col, bool value);
    // A formula in A1 form, with or without its leading '=' ("=SUM(C10:C23)").
    void setFormula(int row, int col, const QString& formula);
    // A formula in R1C1 form, stored in A1 form relative to this cell.
    void setFormulaR1C1(int row, int col, const QString& formula);
    // A text as if the user typed it into the cell: in a cell formatted "@" it stays text;
    // otherwise a number or a short date in the locale's form becomes a number or a date,
    // a leading '=' a formula, a leading apostrophe marks the rest as text, and anything
    // else stays text. An empty text clears the value.
    void enter(int row, int col, const QString& typed);
    void clear(int row, int col);                         // value only; the style stays
    void clearRange(const Range& r);
    // The cell's value written to the top-left cell of r (for a merged range).
    void setText(const Range& r, const QString& text) { setText(r.top, r.left, text); }
    // A form's run of `count` boxes from (row, firstCol), one character of `text` in
    // each: Left puts the first character into the first cell and drops what does
    // not fit at the right; Right puts the last character into the last cell and
    // drops what does not fit at the left. Cells without a character are cleared.
    void setBoxes(int row, int firstCol, int count, const QString& text, BoxAlign align);

    // The text a spreadsheet shows in the cell: the number format applied with the locale's
    // separators, a formula's saved result, no leading apostrophe.
    QString displayText(int row, int col) const;
    QString displayText(QStringView a1) const;

    // --- styles
    Style style(int row, int col) const;
    void setStyle(int row, int col, const Style& s);
    RangeFormat format(const Range& r) { return RangeFormat(*this, r); }
    RangeFormat format(QStringView a1Range) { return RangeFormat(*this, Range::parse(a1Range)); }

    // --- columns and rows
    // Width in characters of the default font's digits; 0 when the column keeps the default.
    double columnWidth(int col) const;
    void setColumnWidth(int col, double chars);
    void setColumnWidth(int firstCol, int lastCol, double chars);
    double defaultColumnWidth() const;
    // Widths that fit the displayed texts of the columns' cells (merged cells aside), as the
    // spreadsheet's AutoFit; measured in characters scaled by each cell's font size, so an
    // estimate of what the spreadsheet measures. Columns without values keep their width.
    void autoFitColumns(int firstCol, int lastCol);
    // A column's own style: cells created in it later start with it. Setting it also
    // restyles the column's existing cells.
    Style columnStyle(int col) const;
    void setColumnNumberFormat(int col, const QString& code);
    void setColumnStyle(int col, const std::function<void(Style&)>& change);
    bool columnHidden(int col) const;
    void setColumnHidden(int col, bool hidden);
    // Height in points; 0 when the row keeps the default height.
    double rowHeight(int row) const;
    void setRowHeight(int row, double points);
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);

    // --- merges
    // Merges r; merges that overlap it are dropped first. The values of the other cells stay.
    void merge(const Range& r);
    void unmerge(const Range& r);                         // drops every merge that overlaps r
    const std::vector<Range>& merges() const;
    std::optional<Range> mergeAt(int row, int col) const;

    // --- extent and bulk operations
    int lastRow() const;                                  // 0 on an empty sheet
    int lastColumn() const;
    int lastRowOfColumn(int col) const;
    // Replaces every occurrence of `from` in the texts of the cells, letter case ignored as
    // the spreadsheet's Replace does. Returns the number of cells changed.
    int replaceText(const QString& from, const QString& to);
    // Copies values, styles, merges inside, and the row heights of src to (row, col) of dest
    // (which may be this sheet); formulas move their relative references. The merges of
    // dest that the copied ones overlap are dropped; its others stay. One pass over
    // dest's merges, however many the copy brings (a form's page of boxes).
    void copyRange(const Range& src, Sheet& dest, int row, int col) const;
    // Removes rows, moving the rows below up with their heights and merges; the sheet's
    // formulas follow the cells they name (formulaAfterRowsDeleted).
    void deleteRows(int firstRow, int count);

    // Manual page breaks of the printed sheet: a new page after each of these rows,
    // ascending (xlsx; the older format keeps none). Set replaces the sheet's own;
    // deleteRows moves them with their rows.
    QList<int> rowBreaks() const;
    void setRowBreaks(const QList<int>& afterRows);

    // Calls f for every cell that holds a value or a style, row by row.
    void forEachCell(const std::function<void(int row, int col)>& f) const;

private:
    friend class Workbook;
    friend class RangeFormat;
    friend struct WorkbookData;
    friend struct XlsxIo;
    friend struct Biff5Io;
    explicit Sheet(WorkbookData* wb);
    WorkbookData* m_wb;
    std::unique_ptr<SheetData> d;
};

// What the Excel 5.0/95 writer had to leave out because the format cannot hold it.
struct Biff5Report {
    int rowsDropped = 0;          // rows beyond 16,384
    int columnsDropped = 0;       // columns beyond 256
    int textsCut = 0;             // texts longer than 255 characters, cut to 255
    int formulasAsValues = 0;     // formulas, written as their saved results
    bool complete() const { return !rowsDropped && !columnsDropped && !textsCut && !formulasAsValues; }
};

class Workbook {
public:
    // A new workbook of one empty sheet named "Sheet1".
    Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Reads an xlsx file. Throws Error with a message naming the file when it cannot.
    static Workbook open(const QString& path);
    // Reads a template: the same, and the file is never written over by save().
    static Workbook openTemplate(const QString& path);
    // Writes xlsx, keeping of the file it was read from everything this model does not
    // hold (themes, print settings, views, defined names, other parts). Replaces `path`
    // atomically. Throws Error when the file cannot be written, or `path` is the template the
    // workbook was read from or lies in the program's templates folder (Output.h).
    void save(const QString& path);
    // Writes an Excel 5.0/95 workbook (texts in Windows-1250): sheets, typed cells, number
    // formats, fonts, borders, alignment, column widths and formats, row heights; not merges,
    // colours or fills. Replaces `path` atomically, creating its folder. Throws Error when the
    // file cannot be written or a sheet name has a letter Windows-1250 lacks.
    Biff5Report saveBiff5(const QString& path) const;

    QString sourcePath() const;                           // the file it was read from, if any

    int sheetCount() const;
    Sheet& sheet(int index);                              // 1-based; throws Error when out of range
    const Sheet& sheet(int index) const;
    Sheet* sheet(const QString& name);                    // regardless of case; null if none
    // Adds a sheet after `after` (0: at the end). An empty name gives "SheetN".
    Sheet& addSheet(const QString& name = {}, int after = 0);
    // Copies sheet `index` with its cells, styles, widths, heights, merges and print settings,
    // placing it after `after` (0: at the end); named "<name> (2)" unless a name is given.
    Sheet& copySheet(int index, int after = 0, const QString& name = {});
    void removeSheet(int index);                          // a workbook keeps at least one sheet
    int activeSheet() const;
    void setActiveSheet(int index);

    // replaceText on every sheet; returns the number of cells changed.
    int replaceText(const QString& from, const QString& to);

    // Bytes held by the model (cells, texts, styles), for measurements.
    std::size_t memoryUsage() const;

private:
    friend class Sheet;
    friend struct XlsxIo;
    friend struct Biff5Io;
    std::unique_ptr<WorkbookData> d;
};

// A sheet name made valid: : \ / ? * [ ] become "_", cut to maxLength characters.
QString validSheetName(const QString& name, int maxLength = 31);

} // namespace workbook
