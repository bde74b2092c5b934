#pragma once
// Writing the export files of the contracts' report window: every file goes to
// a temporary name beside its place first and is renamed into place only when
// all of them are written, so a failure never leaves half a file where the
// user looks for it.
#include <QByteArray>
#include <QList>
#include <QString>

namespace contracts {

struct ExportFile {
    QString path;
    QByteArray bytes;
};

// Writes all files, each replacing the file of its name; throws
// std::runtime_error naming the file that could not be written.
void WriteExportFiles(const QList<ExportFile>& files);

// The text of a value for an outside file's message: "ID=<record>".
QString RecordName(qint64 record);

// The records as a JSON array ("[3,1,2]") for a statement's json_each(:ids):
// one statement reads or marks a whole list, in its order (j.key).
QString IdList(const QList<qint64>& records);

} // namespace contracts
