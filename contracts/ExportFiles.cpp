/*
 * Writes a set of files in two passes, temporary files first and renames after, and formats record
 * ids for messages and for SQL statements.
 */
#include "contracts/ExportFiles.h"

#include <memory>
#include <stdexcept>
#include <vector>
#include <QSaveFile>

namespace contracts {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why)
{
    throw std::runtime_error(
        QStringLiteral("Datoteka %1 ne može da se zapiše: %2").arg(path, why).toStdString());
}

} // namespace

void WriteExportFiles(const QList<ExportFile>& files)
{
    // The QSaveFile objects stay alive until the second pass; one destroyed without a commit
    // discards its temporary file, so a throw in the first pass leaves the existing files as they
    // were.
    std::vector<std::unique_ptr<QSaveFile>> open;
    for (const ExportFile& f : files) {
        auto out = std::make_unique<QSaveFile>(f.path);
        // A short write counts as a failure, like a file that cannot be opened.
        if (!out->open(QIODevice::WriteOnly) || out->write(f.bytes) != f.bytes.size())
            cannotWrite(f.path, out->errorString());
        open.push_back(std::move(out));
    }
    // Every temporary file is whole: now they take their names.
    for (const std::unique_ptr<QSaveFile>& out : open)
        if (!out->commit())
            cannotWrite(out->fileName(), out->errorString());
}

QString RecordName(qint64 record) { return QStringLiteral("ID=%1").arg(record); }

QString IdList(const QList<qint64>& records)
{
    QString s = QStringLiteral("[");
    // An empty list gives "[]", from which json_each yields no rows.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += QString::number(records[i]);
    }
    return s + QLatin1Char(']');
}

} // namespace contracts
