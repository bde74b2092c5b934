#pragma once
// Numbered messages and the log. QtCore only: data modules call these without
// QtWidgets. TGlavnaF offers the same functions as static members.
#include <QString>

namespace shell {

// Text of a numbered message; a number without a text of its own gives the text
// for unknown messages.
QString NumberedMessageText(int number);

// Shows message Number in a box titled Caption + " (kod: " + Number + ")": Yes and
// No when Kind is 2, OK for every other kind. Logs the question and the answer,
// resets the busy cursor and returns 1 (OK), 6 (Yes) or 7 (No).
int ShowNumberedMessage(int number, const QString& caption, int kind);
// The same with a second line after the table's text (the file and the
// engine's reason of a failure); the log line holds both.
int ShowNumberedMessage(int number, const QString& caption, int kind, const QString& detail);

// Appends "(" + short date + "-" + long time + ") | " + Text and CR LF to log.txt
// in the program folder, in Windows-1250. Never throws: a failed write is
// reported to the user once per run and the caller goes on.
void WriteLog(const QString& text);

// Full path of log.txt (in the program folder).
QString LogFilePath();

// The log as the log viewer shows it: the text of log.txt (line ends as "\n"),
// of a log past `maxBytes` only its last lines within the last `maxBytes`,
// from the beginning of a line, under a first line saying that the older lines
// are left out; empty when there is no log (or what has its name is no file).
inline constexpr qint64 kLogShownBytes = qint64(2) << 20;
QString LogTail(qint64 maxBytes = kLogShownBytes);

// True once a log write has failed in this run (for tests and the log viewer).
bool LogWriteFailed();
void ResetLogWriteFailed();

} // namespace shell
