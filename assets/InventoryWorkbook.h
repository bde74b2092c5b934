#pragma once
// The inventory-list workbooks of fixed assets, each a copy of our template in
// Obrasci: the full list, where the counted quantity typed into the workbook
// gives surplus, shortage and their values by formulas, and the simple list,
// filled in by hand. One sheet per work unit, a heading line per inventory
// place and a row per asset from row 8 on. They read a scratch copy of the
// year's lines that each program keeps to itself (`osstavketemp`).
#include <functional>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

class TPodaciF;
namespace db {
class Database;
}

namespace assets {

inline constexpr const char* kFullListTemplate = "PopisOS-2017.xlsx";
inline constexpr const char* kSimpleListTemplate = "PopisOSJednostavan.xlsx";
inline constexpr int kFirstListRow = 8;

// One asset row as the writers take it.
struct InventoryListRow {
    QString invBroj, naziv, mesto;
    double knjizenaKolicina = 0, popisanaKolicina = 0;
    core::Currency nabavna, otpisana;
    double stopa = 0;   // the depreciation rate as a fraction
};

// The writer of the full list. Use: OpenTemplate, then per work unit
// NewLocationSheet followed per place by WriteCell and the place's
// WriteAssetRow calls, then Show.
class ExcelPopisOsnovnihSredstava {
public:
    ExcelPopisOsnovnihSredstava() = default;
    virtual ~ExcelPopisOsnovnihSredstava() = default;
    ExcelPopisOsnovnihSredstava(const ExcelPopisOsnovnihSredstava&) = delete;
    ExcelPopisOsnovnihSredstava& operator=(const ExcelPopisOsnovnihSredstava&) = delete;

    // The template of the folder, its sheets 3 and 2 removed and "#firma#" and
    // "#datum#" of its first sheet replaced. Throws workbook::Error naming the
    // file when it is missing, unreadable or has fewer than three sheets.
    void OpenTemplate(const QString& templatesFolder, const QString& firm, const QString& date);
    // A copy of the first sheet after the last, named by the group (its first
    // 30 characters, ": \ / ? * [ ]" as "_"); rows from 8 and numbers from 1
    // again. Throws workbook::Error when another sheet has that name.
    void NewLocationSheet(const QString& group);
    // The place's line: the text in column B, merged with C.
    void WriteCell(const QString& text);
    void WriteAssetRow(const InventoryListRow& r);
    // The workbook handed to the user from the folder: the first sheet (the
    // form the group sheets were copied from) goes when there is another.
    workbook::Handed Show(const QString& folder, const QString& fileName);

    workbook::Workbook& Workbook() { return m_wb; }
    int Row() const { return m_rows.isEmpty() ? 0 : m_rows.last(); }
    bool Opened() const { return m_open; }
    static QString SheetName(const QString& group);

protected:
    virtual const char* templateName() const { return kFullListTemplate; }
    virtual void writeRow(workbook::Sheet& s, int row, int number, const InventoryListRow& r);
    // Columns 1 to 5, which both lists have: number, inventory number, name, place, book quantity.
    static void writeListed(workbook::Sheet& s, int row, int number, const InventoryListRow& r);

private:
    workbook::Workbook m_wb;
    workbook::Sheet* m_sheet = nullptr;
    QList<int> m_rows;   // the next row of each sheet written, the last the current one
    int m_number = 1;
    bool m_open = false;
};

// The simple list: its own template, and rows of number, inventory number,
// name, place and book quantity with an empty box for the counted quantity.
class ExcelPopisOsnovnihSredstavaJednostavan : public ExcelPopisOsnovnihSredstava {
protected:
    const char* templateName() const override { return kSimpleListTemplate; }
    void writeRow(workbook::Sheet& s, int row, int number, const InventoryListRow& r) override;
};

// The scratch copy of the year's lines on this connection alone (a temporary
// table, which no other workstation and no other connection sees): every line
// of OSStavke, each line of an asset of the register whose lines name a new
// place carrying the latest of them (the last line's in the table's order) as
// its place. Replaced whole at every call.
void RefreshInventoryScratch(db::Database& godina, const QString& firmFolder);
// Makes the scratch copy, empty, when this connection has none yet.
void EnsureInventoryScratch(db::Database& godina);

// The statement of the workbook over the scratch copy (`PopisOSExcel`): per
// work unit of the line's place, place and asset, the quantity, purchase and
// written-off value of the lines booked on or before :datum and the rate of
// the asset's group, with the asset's state when asked; the firm's register
// attached as osfirma and the permanent code lists as osstalni.
QString InventoryListSql(bool withState = true);

enum class InventoryListKind { Full, Simple };

struct InventoryListResult {
    QString path;       // the saved workbook; empty when none was saved
    QString message;    // for the user: what went wrong, or that no program opened it
    bool failed = false;   // the workbook is missing or incomplete
    int rows = 0;       // asset rows written
};

// The inventory-list workbook of the day: the scratch copy refreshed, its rows
// read and written sheet by sheet, the workbook handed over from
// outputFolder. A missing template is named and nothing is read or written.
// An error once the workbook is begun saves what was written and says so; an
// error before it is thrown.
InventoryListResult ExportInventoryList(TPodaciF& p, InventoryListKind kind, const QDate& day,
                                        const QString& templatesFolder, const QString& outputFolder);

} // namespace assets
