#pragma once
// Cell addresses: A1 and R1C1 forms, ranges, and the references inside formulas.
// Rows and columns are 1-based, as the spreadsheet numbers them.
#include <optional>
#include <vector>
#include <stdexcept>
#include <QString>
#include <QStringView>

namespace workbook {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

constexpr int MaxRows = 1048576;
constexpr int MaxCols = 16384;

struct CellRef {
    int row = 1;
    int col = 1;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// "A" -> 1, "AZ" -> 52; 0 when the text is not a column name within the limits.
int columnIndex(QStringView letters);
QString columnName(int col);                // 1 -> "A", 28 -> "AB"
QString toA1(int row, int col);             // (7, 2) -> "B7"
// "B7", "$B$7", "b7"; nullopt when the text is not a cell address.
std::optional<CellRef> parseA1(QStringView text);

struct Range {
    int top = 1, left = 1, bottom = 1, right = 1;

    static Range cell(int row, int col) { return {row, col, row, col}; }
    // "A1:D7", "B3", "$A$1:$D$7", whole columns "A:C" and whole rows "3:5"; the corners
    // may come in any order. Throws Error on anything else.
    static Range parse(QStringView text);
    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
    bool contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
    bool intersects(const Range& o) const {
        return !(o.left > right || o.right < left || o.top > bottom || o.bottom < top);
    }
    bool isSingleCell() const { return top == bottom && left == right; }
    QString toA1() const;                   // "A1:D7", or "B3" for one cell
    friend bool operator==(const Range&, const Range&) = default;
};

// A formula written with R1C1 references ("=IF(RC[-1]-RC[-2]>0,RC[-1]-RC[-2],0)") in the A1
// form it has in the cell (row, col) ("=IF(G8-F8>0,G8-F8,0)"). Texts in quotes are kept.
// Throws Error when a reference leaves the sheet.
QString r1c1ToA1(QStringView formula, int row, int col);

// A formula moved by (dRows, dCols): its relative A1 references move with it, $-fixed parts
// stay, as a spreadsheet does when a cell is copied. A reference moved off the sheet becomes
// #REF!.
QString shiftFormula(QStringView formula, int dRows, int dCols);

// A formula of a sheet after its rows first .. first+count-1 were deleted: references below
// move up, references into the deleted rows become #REF!, ranges across them shrink, as the
// spreadsheet adjusts them. References to other sheets stay.
QString formulaAfterRowsDeleted(QStringView formula, int first, int count);

} // namespace workbook
