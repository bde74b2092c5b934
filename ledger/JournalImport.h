#pragma once
// Journal lines read from text files into the current entry of the journal:
// the 19-field "~" file of the journal-voucher export (A), the framed
// seven-field "~" file (B) and the six-field ";" payroll posting file (C).
// Each line goes through the journal-line rules as if typed; a refused line
// stops the import and stays in the window, the lines before it stored.
#include <QString>
#include <QStringList>

namespace ledger {

enum class ImportFormat { A, B, C };

// The lines of a file in the Windows code page, split at CR, LF or CR LF.
QStringList ReadImportLines(const QString& path, QString* error = nullptr);
// Imports the lines into the current entry; returns the closing message
// ("Uneseno 3 stavki dnevnika", "Neispravan fajl", ...). Throws what a rule
// throws for a refused line (db::Abort after the rule's message); a value that
// does not convert is a db::Error in Serbian naming the line, the column, the
// field and `file`, a missing account names itself, the line and `file`.
QString ImportLines(ImportFormat format, const QStringList& lines, const QString& file = {});

} // namespace ledger
