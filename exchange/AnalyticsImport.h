#pragma once
// The import of firms and persons from "~"-separated text files of other
// programs into the firm's analytics: "Uvoz firmi" makes each firm a kind of
// analytics (list "Vrste analitika" of the firm's Sifrarnici), "Uvoz lica"
// makes each person an analytic (proj) of the kind of its firm.
//
// A line loses its first and last character and splits at every "~". Rows are
// only added, never changed: a firm or person already there is passed over,
// found in an unfiltered read of its table inside the import's transaction, so
// a search left on a shared list hides nothing and another workstation's rows
// count. The whole file goes in in one write transaction: a bad line, "Prekini"
// or an error stores nothing, and the message names the line.
#include <QString>

namespace exchange {

enum class AnalyticsFile { Firms, Persons };

// What the files may hold: beyond these a file is refused before any line is read.
constexpr qint64 kImportFileMaxBytes = 32 * 1024 * 1024;
constexpr int kImportLineMaxChars = 4096;

// The text of an import file in Windows-1250, or why it cannot be one (not
// a plain file, larger than kImportFileMaxBytes, unreadable, a NUL byte, a line
// longer than kImportLineMaxChars).
struct ImportText {
    QString text;
    QString error;
};
ImportText ReadImportText(const QString& path);

// How an import ended: the message to show, the rows added (0 unless it committed).
struct ImportOutcome {
    QString message;
    int added = 0;
    bool committed = false;
};

// Imports the lines of `text` (lines end at CR LF, LF or CR; a line end after
// the last line adds no line). `file` names the file in messages. A first line
// that fails the file's check gives "Neispravan fajl" without the progress
// window; otherwise the progress window "Uvoz podataka (firme)..." or
// "(lica)..." counts the lines, and the outcome is "Unseno novih <n> firmi"
// ("lica") or the refusal of the bad line with the rows prepared before it.
ImportOutcome ImportAnalytics(AnalyticsFile kind, const QString& text, const QString& file);

// The code of the kind of analytics a person's field 4 names: one to three
// characters padded with "0" to three, followed by "F" ("7" -> "007F"); any
// other value unchanged.
QString FirmKindCode(const QString& field);

} // namespace exchange
