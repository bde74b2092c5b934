#pragma once
// Journal lines read from text files into the current entry of the journal:
// the 19-field "~" file of the journal-voucher export (A), the framed
// seven-field "~" file (B) and the six-field ";" payroll posting file (C).
// Each line goes through the journal-line rules as if typed, all lines in one
// write transaction: a refused line, or "Prekini" in the progress window,
// stores none of them.
#include <QString>
#include <QStringList>

namespace ledger {

enum class ImportFormat { A, B, C };

// What a journal file may hold: a file or a line beyond these is refused
// before any line is read (one entry's lines, each of its 19 fields at most
// a few hundred characters).
constexpr qint64 kJournalImportMaxBytes = 64 * 1024 * 1024;
constexpr int kJournalImportLineMaxChars = 4096;

// The lines of a file in the Windows code page, split at CR, LF or CR LF; none,
// with `error` set, for what is no journal file (core::readImportText: no plain
// file, too large, a NUL byte, a line too long, a text in UTF-8).
QStringList ReadImportLines(const QString& path, QString* error = nullptr);
// Imports the lines into the current stored entry; returns the closing
// message ("Uneseno 3 stavki dnevnika", "Neispravan fajl", ...). A refused
// line is told after the import is rolled back (the rule's numbered message,
// or a value that does not convert in Serbian naming the line, the column,
// the field and `file`), and "" returned; a missing account of the payroll
// file names itself, the line and `file`.
QString ImportLines(ImportFormat format, const QStringList& lines, const QString& file = {});

} // namespace ledger
