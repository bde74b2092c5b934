#pragma once
// The export of data by area: each area writes one workbook of the active firm and
// year into the folder "Izvoz podataka" (ExcelExport), one sheet per data set in a
// fixed order, each filled by walking a shared dataset or one statement from its
// first row to its last.
//
// A workbook is saved only when every sheet is written: the file is written under a
// temporary name and renamed, so an error part-way leaves the earlier file of the
// area whole and the error names the file and the sheet that failed.
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <QString>
#include <QStringList>
#include "exchange/ExcelExport.h"

class TPodaciF;

namespace db {
class Database;
class Dataset;
class Field;
}

namespace ui {
class Progress;
}

namespace exchange {

// The areas, as the commands of "Eksport podataka" name them.
enum class Area { Finance, Payroll, Goods, FixedAssets, CodeLists, Deductions, All };

// A command of the menu "Servis programa" / "Eksport podataka": its menu item, the
// caption of its parameter window and whether it asks for the year and month of the
// payroll averages.
struct AreaCommand {
    Area area;
    const char* item;
    const char* caption;
    bool asksPeriod;
};
std::span<const AreaCommand> AreaCommands();
const AreaCommand* AreaCommandOf(const QString& caption);

// One run of the "Izvoz" button: the program's data, the progress shown, the files
// written and what the Excel 5.0/95 format could not hold.
class AreaRun {
public:
    explicit AreaRun(TPodaciF& podaci);
    ~AreaRun();
    AreaRun(const AreaRun&) = delete;
    AreaRun& operator=(const AreaRun&) = delete;

    TPodaciF& podaci() const { return m_podaci; }
    // The shared dataset registered under `name`, opened when closed. A dataset whose
    // subsystem is not part of the program is refused with a message naming it.
    db::Dataset& dataset(const QString& name) const;

    // Writes one workbook: `fill` begins its sheets (sheet) and rows; the file is saved
    // as `fileName` when fill returns. Any error leaves the earlier file whole and is
    // thrown again naming the file and the sheet.
    void workbook(const QString& fileName, const std::function<void(ExcelExport&)>& fill);
    // Begins a sheet (the first one starts the workbook) and writes its titles.
    void sheet(ExcelExport& x, const QString& name, std::span<const ExportColumn> columns);
    // One row of the current sheet; false once the sheet is full (the format's 16,384
    // rows), which the run reports.
    bool row(ExcelExport& x, std::span<const ExportValue> values);
    bool row(ExcelExport& x, std::initializer_list<ExportValue> values)
    {
        return row(x, std::span<const ExportValue>(values.begin(), values.size()));
    }
    // Walks the dataset from its first record to its last (it is left at its end), a
    // row of the current sheet per record that `values` gives (none when it returns
    // false).
    void walk(ExcelExport& x, db::Dataset& ds, const std::function<bool(db::Dataset&, std::vector<ExportValue>&)>& values);
    // The same for a sheet whose every column is a text form of a field: one row per
    // record of the named fields.
    void walkTexts(ExcelExport& x, db::Dataset& ds, std::initializer_list<const char*> fields);

    // The files written, in order, as full paths; and the lines telling what the
    // format could not hold (a sheet cut at its last row, texts cut at 255 characters).
    const QStringList& files() const { return m_files; }
    const QStringList& notes() const { return m_notes; }
    // The message shown when the run ends.
    QString completionText() const;
    // Called with each workbook when all its sheets are written, before it is saved
    // (a test reads the cells there).
    std::function<void(const QString& fileName, const workbook::Workbook&)> beforeSave;

private:
    void advance();
    TPodaciF& m_podaci;
    std::unique_ptr<ui::Progress> m_progress;
    QString m_file;
    QString m_sheet;
    bool m_cut = false;
    int m_rows = 0;
    QStringList m_files;
    QStringList m_notes;
};

// The text form of a field as the sheets write it: a text whole, a date in the
// locale's short form, "True"/"False", a number in its shortest general form of up
// to 15 significant digits with the locale's decimal separator; empty when null.
QString TextForm(const db::Field& f);
// A whole number from a field, a half rounded to the even neighbour.
qint32 WholeOf(const db::Field& f);
// A number rounded to two decimals as the averages are: x / 0.01 to the nearest
// whole number, a half to the even neighbour, times 0.01.
double RoundToCents(double x);

// The database of another folder attached to `db` under `alias` while it lives,
// for a statement that joins its tables; let go of when it goes.
class AttachedFolder {
public:
    AttachedFolder(db::Database& db, const QString& alias, const QString& folder);
    ~AttachedFolder();
    AttachedFolder(const AttachedFolder&) = delete;
    AttachedFolder& operator=(const AttachedFolder&) = delete;

private:
    db::Database& m_db;
    QString m_alias;
};

// The area procedures. Payroll takes the year and month typed in the window.
void ExportPayrollToExcel(AreaRun& run, const QString& year, const QString& month);
void ExportDeductionsToExcel(AreaRun& run);
void ExportFinanceToExcel(AreaRun& run);
void ExportFixedAssetsToExcel(AreaRun& run);
void ExportGoodsToExcel(AreaRun& run);
void ExportCodeListsToExcel(AreaRun& run);
// Runs what a command writes ("svi podaci": staff, finance, fixed assets, goods and
// code lists, in that order); false when an area of it is not built in this program.
bool RunArea(AreaRun& run, Area area, const QString& year, const QString& month);
bool AreaAvailable(Area area);

} // namespace exchange
