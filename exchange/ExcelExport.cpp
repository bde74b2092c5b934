/*
 * Builds a workbook front to back and saves it once. The vector of next rows doubles as the state:
 * empty means not started, its size is the number of sheets begun, and its last entry is where the
 * next title or record goes. Writing passes through current(), which refuses work before the start
 * or after the save.
 */
#include "exchange/ExcelExport.h"
#include <QDir>
#include "platform/core/Paths.h"

namespace exchange {

using workbook::Error;

ExcelExport::ExcelExport() = default;

QString ExcelExport::exportFolder()
{
    return core::joinPath(core::programFolder(), QStringLiteral("Izvoz podataka"));
}

workbook::Sheet& ExcelExport::current()
{
    if (rows_.empty() || closed_)
        throw Error(QStringLiteral("The export workbook is not open."));
    // Sheets are numbered from 1, so the count is also the number of the last one.
    return wb_.sheet(wb_.sheetCount());
}

void ExcelExport::startWorkbook(const QString& sheetName)
{
    if (!rows_.empty() || closed_)
        throw Error(QStringLiteral("The export workbook is already started."));
    // A new workbook already has sheet 1, so it is renamed and not added.
    wb_.sheet(1).setName(sheetName);
    rows_.push_back(1);
}

void ExcelExport::addSheet(const QString& sheetName)
{
    // Called only for its check that the workbook is open.
    current();
    wb_.addSheet(sheetName);
    // Comes after the sheet exists, so a refused name leaves the row list in step with the sheets.
    rows_.push_back(1);
}

void ExcelExport::writeHeader(std::span<const ExportColumn> columns)
{
    workbook::Sheet& s = current();
    const int r = rows_.back();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = int(i) + 1;
        if (columns[i].width > 0)
            s.setColumnWidth(c, columns[i].width);
        if (columns[i].text)
            s.setColumnNumberFormat(c, QStringLiteral("@"));
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        s.setText(r, int(i) + 1, QString::fromUtf8(columns[i].title));
    ++rows_.back();
}

void ExcelExport::writeRow(std::span<const ExportValue> values)
{
    workbook::Sheet& s = current();
    const int r = rows_.back();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int c = int(i) + 1;
        const ExportValue& v = values[i];
        if (const QString* t = std::get_if<QString>(&v)) {
            // In a "@" column enter() keeps the text; elsewhere it reads numbers and
            // dates. A leading '=' or apostrophe is data here, never a formula or a mark.
            if (t->startsWith(u'=') || t->startsWith(u'\''))
                s.setText(r, c, *t);
            else
                s.enter(r, c, *t);
        } else if (const qint32* n = std::get_if<qint32>(&v)) {
            s.setInteger(r, c, *n);
        } else if (const double* d = std::get_if<double>(&v)) {
            s.setNumber(r, c, *d);
        } else {
            s.setCurrency(r, c, std::get<core::Currency>(v));
        }
    }
    ++rows_.back();
}

workbook::Biff5Report ExcelExport::saveAndClose(const QString& fileName)
{
    current();
    // Only a bare name may follow the folder: "kadrovsko.xls" passes, "a/b.xls" is refused.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        throw Error(QStringLiteral("\"%1\" is not a file name of the export folder.").arg(fileName));
    const QString path = QDir(exportFolder()).filePath(fileName);
    const workbook::Biff5Report report = wb_.saveBiff5(path);
    // Set only once the save has succeeded; a save that throws leaves the workbook open.
    closed_ = true;
    return report;
}

} // namespace exchange
