#pragma once
// Shared services of the main window that need no widgets: safe posting, file
// copy by mask, folder operations, the backup age and the payment-reference
// control digits. TGlavnaF offers them as its own members too.
#include <functional>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
class Error;
}

namespace shell {

// ---- safe posting ----

// Code that gives an inserted record of ds its next free numbers (the numbering
// part of its after-insert handler). Safe posting re-runs it after a key
// violation the user agreed to mend. The dataset keeps it (an empty one clears
// it) and it goes with the dataset.
using NextNumbers = std::function<void(db::Dataset&)>;
void SetNextNumbers(db::Dataset* ds, NextNumbers assign);

// Posts ds when it is in edit or insert state; true when the record was stored.
// Key violation: message 1005; Yes renumbers an inserted record (never an edited
// one) and posts again, a second refusal gives message 2000. Missing required
// value: message 2015. Other engine errors: false without a message. On false the
// record is still being edited with the user's values. A silent Abort and other
// exceptions pass on.
bool SafePost(db::Dataset& ds);
bool HandleKeyViolation(const db::Error& e, db::Dataset& ds);
bool HandleMissingValue(const db::Error& e, const db::Dataset* ds = nullptr);
// The second line of message 2015: "Nije popunjeno polje "<caption>"." for a required
// field left empty, or "Nisu popunjena polja "<caption>", ..." naming with it every
// other required field of ds still empty, by the captions the windows show them
// under (ui::fieldCaption); empty for other errors.
QString MissingFieldText(const db::Error& e, const db::Dataset* ds = nullptr);
// The same for a check of a rule: the captions alsoMissing, then ds's empty
// required fields; empty when there is none.
QString MissingValuesText(const db::Dataset& ds, const QStringList& alsoMissing = {});

// ---- files ----

// Copies every file of sourceDir whose whole name matches mask ("*.*",
// "Konta.*"; without regard to case) into targetDir. Each file goes to a
// temporary name first and then replaces the target, so a failed copy keeps the
// old file. False when nothing matches (for "*.*" an existing folder always
// matches) or when any file could not be copied. Subfolders are never copied.
bool CopyFilesByMask(const QString& sourceDir, const QString& targetDir, const QString& mask);

// A symbolic link among the entries is never followed nor copied: it makes the
// copy fail, as an entry that cannot be read does (CopyFilesByMask and a folder
// copy of ShellFileOperation alike).

// A chart-of-accounts template of the data root: PraznaFirma/Konta/<name>.kon,
// whose first line is the caption shown, and the folder <name> beside it whose
// database holds the chart.
struct ChartTemplate {
    QString caption;
    QString folder;
};
constexpr int kChartCaptionMaxBytes = 1024;   // of the first line; the rest is not read
// The templates in the order the folder lists them. One whose description,
// folder or database is a symbolic link is passed over: no chart is read from
// outside the folder.
QList<ChartTemplate> ChartTemplates(const QString& dataRoot);

// One folder operation: "COPY", "DELETE", "MOVE" or "RENAME" (any case). Source
// must be an existing folder. Delete moves the folder to the desktop trash.
// renameOnCollision gives a copied or moved folder a free name when Target is
// taken. The three switches of the progress display have no effect here.
bool ShellFileOperation(const QString& operation, bool renameOnCollision, bool noConfirmation,
                        bool silent, bool simpleProgress, bool filesOnly, const QString& source,
                        const QString& target);

// ---- backups ----

constexpr int kNoBackup = -621981;

// Days (truncated) since the newest *.rlk archive of the backup folder, or
// kNoBackup when there is none. backupFolder is the option "Put do BackUp-a":
// empty, or a folder that cannot be created, is replaced by <program
// folder>/BackUp; *changed tells the caller to store it.
int DaysSinceLastBackup(QString& backupFolder, bool* changed = nullptr);

// The question of the backup reminder for a number of days (kNoBackup: none).
QString BackupReminderText(int days);

// ---- payment references ----

// One step of the division by 97: (remainder * 10 + digit) mod 97.
int DivideBy97Step(int remainder, int digit);
// ISO 7064 MOD 97-10 control digits of a payment reference: digits stay, capital
// letters become 10..35, everything else is dropped, "00" is appended, and the
// result is 98 minus the remainder, two digits ("02".."98").
QString Mod97CheckDigits(const QString& text);

} // namespace shell
