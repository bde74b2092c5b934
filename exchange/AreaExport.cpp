/*
 * Turns a command of the export menu into saved workbooks. A caption is matched against a fixed
 * table, RunArea maps the area to its procedure, and that procedure does its work through an
 * AreaRun. Within a run, workbook calls the fill callback, which begins sheets, and rows go to the
 * sheet begun last. The run keeps the current file, sheet and row count, from which progress
 * texts, cut-off notes and error messages take their names, so sheet has to come before any row.
 * The value helpers at the end fix how fields look in a cell.
 */
#include "exchange/AreaExport.h"

#include <cmath>
#include <QDir>
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

// The period is asked for Payroll and also for All, because RunArea hands the year and month on to
// payroll in both cases.
const AreaCommand kCommands[] = {
    {Area::Finance, "Eksportfinansijsko1", "Izvoz podataka finansijsko (Excel)", false},
    {Area::Payroll, "Eksportzarade1", "Izvoz podataka kadrovsko (Excel)", true},
    {Area::Goods, "Eksportrobnomaterijalno1", "Izvoz podataka robno materijalno (Excel)", false},
    {Area::FixedAssets, "Eksportosnovnasredstva1", "Izvoz podataka osnovna sredstva (Excel)", false},
    {Area::CodeLists, "Eksportsifarnici1", "Izvoz podataka sifarnici (Excel)", false},
    {Area::Deductions, "Eksportobustave1", "Izvoz podataka obustave (Excel)", false},
    {Area::All, "Eksportsve1", "Izvoz podataka svi podaci (Excel)", true},
};

// The areas "Eksport svih podataka" writes, in order; never the deductions.
constexpr Area kAllAreas[] = {Area::Payroll, Area::Finance, Area::FixedAssets, Area::Goods, Area::CodeLists};

// The procedure of an area taking no input; null while the area is not built.
using Procedure = void (*)(AreaRun&);
Procedure procedureOf(Area area)
{
    switch (area) {
    case Area::Finance: return &ExportFinanceToExcel;
    case Area::Deductions: return &ExportDeductionsToExcel;
    case Area::FixedAssets: return &ExportFixedAssetsToExcel;
    case Area::Goods: return &ExportGoodsToExcel;
    case Area::CodeLists: return &ExportCodeListsToExcel;
    // Payroll and All land here too although they can run: AreaAvailable and RunArea deal with
    // them before they ask for a procedure.
    default: return nullptr;
    }
}

QString number(int n)
{
    return core::formatNumber(QStringLiteral("#,##0"), double(n));
}

} // namespace

std::span<const AreaCommand> AreaCommands() { return kCommands; }

const AreaCommand* AreaCommandOf(const QString& caption)
{
    for (const AreaCommand& c : kCommands)
        if (caption == QString::fromUtf8(c.caption))
            return &c;
    return nullptr;
}

bool AreaAvailable(Area area)
{
    if (area == Area::Payroll)
        return true;
    if (area == Area::All) {
        // The recursion ends after one level because kAllAreas does not contain All itself.
        for (Area a : kAllAreas)
            if (!AreaAvailable(a))
                return false;
        return true;
    }
    return procedureOf(area) != nullptr;
}

bool RunArea(AreaRun& run, Area area, const QString& year, const QString& month)
{
    // Checked before anything is written, so that All does not save some workbooks and then meet
    // an area without a procedure. It also keeps the call through procedureOf below from using a
    // null pointer.
    if (!AreaAvailable(area))
        return false;
    if (area == Area::All) {
        // The results can be ignored since the check above covered each of these areas. An
        // exception from one area ends the loop, and the workbooks saved before it stay.
        for (Area a : kAllAreas)
            RunArea(run, a, year, month);
    } else if (area == Area::Payroll) {
        ExportPayrollToExcel(run, year, month);
    } else {
        procedureOf(area)(run);
    }
    return true;
}

// ---------------------------------------------------------------- the run

AreaRun::AreaRun(TPodaciF& podaci) : m_podaci(podaci)
{
    m_progress = std::make_unique<ui::Progress>(0, nullptr, QStringLiteral("Izvoz podataka"));
}

// Defined here because the header only declares ui::Progress, and unique_ptr needs the complete
// type to delete it.
AreaRun::~AreaRun() = default;

db::Dataset& AreaRun::dataset(const QString& name) const
{
    db::Dataset* ds = m_podaci.DataSet(name);
    if (!ds)
        throw db::Refused(QStringLiteral("Skup podataka \"%1\" nije deo ovog programa.").arg(name));
    if (!ds->active())
        ds->open();
    return *ds;
}

void AreaRun::workbook(const QString& fileName, const std::function<void(ExcelExport&)>& fill)
{
    ui::BusyCursor busy;
    m_file = fileName;
    // Without this, an error before the first sheet would be blamed on the last sheet of the
    // previous workbook.
    m_sheet.clear();
    try {
        ExcelExport x;
        fill(x);
        if (beforeSave)
            beforeSave(fileName, x.workbook());
        const workbook::Biff5Report report = x.saveAndClose(fileName);
        if (report.textsCut)
            m_notes << QStringLiteral("\"%1\": %2 tekstova je skraćeno na 255 znakova, koliko format Excel 5.0/95 "
                                      "prima u ćeliju.")
                           .arg(fileName, number(report.textsCut));
        // Reached only after a successful save, so files() does not list a workbook that failed.
        m_files << QDir(ExcelExport::exportFolder()).filePath(fileName);
        ui::announceSaved(m_files.last());
    } catch (const db::Abort&) {
        // An Abort goes on unchanged instead of being reworded as a failed export.
        throw;
    } catch (const std::exception& e) {
        const QString why = QString::fromUtf8(e.what());
        const QString where = m_sheet.isEmpty() ? QString() : QStringLiteral(" (list \"%1\")").arg(m_sheet);
        // The three texts go in with one arg call, so a "%1" inside the error text is not taken
        // for a placeholder.
        throw db::Refused(QStringLiteral("Izvoz u fajl \"%1\" nije završen%2: %3\nRaniji fajl tog imena je ostao "
                                         "nepromenjen.")
                              .arg(fileName, where, why));
    }
}


void AreaRun::sheet(ExcelExport& x, const QString& name, std::span<const ExportColumn> columns)
{
    // Set before the sheet is created, so that a refused sheet name or title is reported under
    // this sheet.
    m_sheet = name;
    m_cut = false;
    m_rows = 0;
    if (x.sheetCount() == 0)
        x.startWorkbook(name);
    else
        x.addSheet(name);
    if (!columns.empty())
        x.writeHeader(columns);
    m_progress->step(QStringLiteral("%1: %2").arg(m_file, name));
}

bool AreaRun::row(ExcelExport& x, std::span<const ExportValue> values)
{
    // The title row uses one of the 16,384 rows, so after 16,383 records the next row is 16,385
    // and the sheet is full. m_cut keeps the note to one per sheet even if the caller goes on
    // offering rows.
    if (x.full()) {
        if (!m_cut)
            m_notes << QStringLiteral("\"%1\", list \"%2\": upisano je samo prvih %3 zapisa, koliko format Excel "
                                      "5.0/95 prima na list.")
                           .arg(m_file, m_sheet, number(ExcelExport::kMaxRows - 1));
        m_cut = true;
        return false;
    }
    x.writeRow(values);
    advance();
    return true;
}

void AreaRun::advance()
{
    // Refreshing on every record would slow the export; 5,000 records refresh the text at 2,048
    // and 4,096.
    if (++m_rows % 2048 == 0) {
        m_progress->setText(QStringLiteral("%1: %2 (%3 zapisa)").arg(m_file, m_sheet, number(m_rows)));
        ui::processPendingEvents();
    }
}

namespace {

// A dataset's controls held still while it is walked: neither the windows on it nor
// its details follow every row; at the end they are told once where it stands.
struct ControlsHeld {
    db::Dataset& ds;
    explicit ControlsHeld(db::Dataset& d) : ds(d) { ds.disableControls(); }
    // Runs on an exception too, so a failed walk does not leave the dataset's controls disabled.
    ~ControlsHeld() { ds.enableControls(); }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;
};

} // namespace

void AreaRun::walk(ExcelExport& x, db::Dataset& ds,
                   const std::function<bool(db::Dataset&, std::vector<ExportValue>&)>& values)
{
    const ControlsHeld held(ds);
    std::vector<ExportValue> v;
    for (ds.first(); !ds.eof(); ds.next()) {
        // The vector is reused and the callback appends to it, so the previous record's values
        // must go first.
        v.clear();
        // A record the callback declines is skipped without using a row; only a full sheet ends
        // the walk.
        if (values(ds, v) && !row(x, v))
            break;
    }
}

void AreaRun::walkTexts(ExcelExport& x, db::Dataset& ds, std::initializer_list<const char*> fields)
{
    // The fields are looked up once, before the walk, and the pointers then read whichever record
    // is current. An unknown name therefore shows up before the first row.
    std::vector<const db::Field*> f;
    for (const char* name : fields)
        f.push_back(&ds.fieldByName(QString::fromUtf8(name)));
    walk(x, ds, [&f](db::Dataset&, std::vector<ExportValue>& v) {
        for (const db::Field* field : f)
            v.emplace_back(TextForm(*field));
        return true;
    });
}

QString AreaRun::completionText() const
{
    QString text = QStringLiteral("Eksportovani fajlovi se nalaze na lokaciji: ") +
                   QDir::toNativeSeparators(core::programFolder() + QLatin1Char('/')) + QStringLiteral("Izvoz podataka");
    if (!m_notes.isEmpty())
        text += QStringLiteral("\n\n") + m_notes.join(QLatin1Char('\n'));
    return text;
}

AttachedFolder::AttachedFolder(db::Database& db, const QString& alias, const QString& folder) : m_db(db), m_alias(alias)
{
    m_db.attach(alias, folder);
}

AttachedFolder::~AttachedFolder() { m_db.release(m_alias); }

// ---------------------------------------------------------------- values

QString TextForm(const db::Field& f)
{
    if (f.isNull())
        return QString();
    if (f.dataType() == db::FieldType::Number) {
        // For example 1234.5 becomes "1234.5" and, with a comma as the locale's separator,
        // "1234,5". From 1e15 upwards the general form switches to an exponent.
        QString t = QString::number(f.asFloat(), 'g', 15);
        t.replace(QLatin1Char('.'), core::locale().decimalSeparator);
        return t;
    }
    return QString(f.asString());
}

qint32 WholeOf(const db::Field& f)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(f.asFloat());
    // The test is negated so that NaN, which fails every comparison, is refused as well. The
    // limits are symmetric, so -2147483648 is refused too.
    if (!(std::fabs(r) <= 2147483647.0))
        throw db::Refused(QStringLiteral("Vrednost polja \"%1\" je izvan opsega celog broja.").arg(ui::fieldCaption(f)));
    return qint32(r);
}

double RoundToCents(double x)
{
    // 0.125 gives 12.5, then 12 and 0.12, while 0.375 gives 37.5, then 38 and 0.38.
    return std::nearbyint(x / 0.01) * 0.01;
}

} // namespace exchange
