/*
 * Does the shell's file work on folders, reads chart templates, judges the age of the last backup
 * and computes mod 97 check digits. The copying paths meet in replaceByCopy, which swaps a
 * finished temporary file into place, and they report links as failures instead of following them.
 * ShellFileOperation relies on that strict result: a move across file systems deletes its source
 * only after copyTree returns true. DaysSinceLastBackup supplies the number, or kNoBackup, that
 * BackupReminderText turns into a question.
 */
#include "shell/Services.h"
#include <filesystem>
#include <system_error>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"

namespace shell {

// ---------------------------------------------------------------- files

namespace {

// A Windows file mask as a case-insensitive pattern of whole names; "*.*"
// matches every name.
QRegularExpression maskPattern(const QString& mask)
{
    QString m = mask;
    // Taken as a wildcard, "*.*" would demand a dot and miss a name such as "README".
    if (m == QLatin1String("*.*"))
        m = QStringLiteral("*");
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  m, QRegularExpression::DefaultWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

// Copies a file over target through a temporary name in the target's folder,
// so a copy that fails half way leaves the old target as it was.
bool replaceByCopy(const QString& from, const QString& to)
{
    const QFileInfo target(to);
    QString tmp;
    // QFile::copy refuses an existing destination, so a free name is needed: for "a.txt" the first
    // try is ".a.txt.0.tmp". The link test catches a dangling link, for which exists() is false.
    for (int i = 0;; ++i) {
        tmp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".%1.tmp").arg(i);
        if (!QFileInfo::exists(tmp) && !QFileInfo(tmp).isSymLink())
            break;
    }
    if (!QFile::copy(from, tmp)) {
        QFile::remove(tmp);
        return false;
    }
    std::error_code ec;
    // QFile::rename would not replace an existing target; this call does. The temporary file
    // shares the target's folder so that the rename need not cross file systems.
    std::filesystem::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData(), ec);
    if (ec) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    // A failure does not stop the loop: the remaining entries are still copied and the result is
    // false. Files already in the target with no counterpart in the source stay there.
    bool ok = true;
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString dst = to + QLatin1Char('/') + fi.fileName();
        // Tested before isDir(), which is also true for a link to a folder and would send the copy
        // through it.
        if (fi.isSymLink()) {
            ok = false;   // never followed out of the folder, nor copied
        } else if (fi.isDir()) {
            // The call stands left of "&& ok" so that it still runs after an earlier failure.
            ok = copyTree(fi.filePath(), dst) && ok;
        } else {
            ok = replaceByCopy(fi.filePath(), dst) && ok;
        }
    }
    return ok;
}

QString freeName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    // Numbering starts at 2: a taken "Arhiva" becomes "Arhiva (2)", then "Arhiva (3)".
    for (int i = 2;; ++i) {
        const QString candidate = path + QStringLiteral(" (%1)").arg(i);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

bool CopyFilesByMask(const QString& sourceDir, const QString& targetDir, const QString& mask)
{
    // Nothing below creates the target folder, so it has to exist before files are copied into it.
    const QString src = core::resolvePath(sourceDir);
    const QString dst = core::resolvePath(targetDir);
    const QFileInfo srcInfo(src);
    if (!srcInfo.isDir())
        return false;
    const QRegularExpression re = maskPattern(mask);
    // "*.*" finds the folder's own entries, so an existing folder always matches.
    bool found = mask == QLatin1String("*.*");
    bool ok = true;
    const QDir dir(src);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!re.match(fi.fileName()).hasMatch())
            continue;
        // Set before the kind of entry is known, so a mask that matches only a subfolder succeeds
        // without copying anything.
        found = true;
        if (fi.isSymLink()) {
            ok = false;   // never followed out of the folder, nor copied
            continue;
        }
        if (fi.isDir())
            continue;   // subfolders are never copied
        if (!replaceByCopy(fi.filePath(), dst + QLatin1Char('/') + fi.fileName()))
            ok = false;
    }
    // False can mean no match, a link or a failed copy; files copied before or after a failure
    // stay in the target.
    return found && ok;
}

// Deletion to the desktop trash. Qt moves the folder into "files" under the current
// folder when the user's trash cannot be set up (no data folder in the home folder
// yet), and reports success: make the data folder first, and treat a trash place
// that is not absolute as a failure, putting the folder back where it was.
static bool moveFolderToTrash(const QString& src)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        QDir().mkpath(data);
    QString where;
    if (!QFile::moveToTrash(src, &where))
        return false;
    if (QDir::isAbsolutePath(where))
        return true;
    QDir().rename(where, src);
    return false;
}

bool ShellFileOperation(const QString& operation, bool renameOnCollision, bool noConfirmation,
                        bool silent, bool simpleProgress, bool filesOnly, const QString& source,
                        const QString& target)
{
    Q_UNUSED(noConfirmation);
    Q_UNUSED(silent);
    Q_UNUSED(simpleProgress);
    Q_UNUSED(filesOnly);
    const QString src = core::resolvePath(source);
    const QFileInfo srcInfo(src);
    // Only an existing folder is accepted as source; a path to a single file is refused for every
    // operation.
    if (!srcInfo.isDir())
        return false;
    const QString op = operation.toUpper();
    // Handled before the target check, since deletion needs no target.
    if (op == QLatin1String("DELETE"))
        return moveFolderToTrash(src);
    if (target.isEmpty())
        return false;
    QString dst = core::resolvePath(target);
    if (renameOnCollision)
        dst = freeName(dst);
    // Without renameOnCollision an existing target folder is merged into, and files of the same
    // name are replaced.
    if (op == QLatin1String("COPY"))
        return copyTree(src, dst);
    if (op == QLatin1String("MOVE") || op == QLatin1String("RENAME")) {
        // With renameOnCollision the name was free a moment ago, so this mainly stops a move onto
        // an existing target when that flag is off.
        if (QFileInfo::exists(dst))
            return false;
        if (QDir().rename(src, dst))
            return true;
        // RENAME ends here; only MOVE goes on to the copy. If that copy is incomplete, even
        // because of one link, the source stays and so does the partial copy.
        if (op == QLatin1String("RENAME"))
            return false;
        // Another file system: copy, then remove the source only when all arrived.
        return copyTree(src, dst) && QDir(src).removeRecursively();
    }
    return false;
}

QList<ChartTemplate> ChartTemplates(const QString& dataRoot)
{
    QList<ChartTemplate> out;
    const QDir konta(core::resolvePath(core::joinPath(dataRoot, QStringLiteral("PraznaFirma"), QStringLiteral("Konta"))));
    // Each "X.kon" stands for the folder "X" beside it. The listing is unsorted, so callers cannot
    // count on an order.
    for (const QFileInfo& f : konta.entryInfoList({QStringLiteral("*.kon")}, QDir::Files, QDir::Unsorted)) {
        const QString folder = core::joinPath(konta.path(), f.completeBaseName());
        // A link at any of the three places, the .kon file, its folder or the database in it,
        // drops the template.
        if (f.isSymLink() || QFileInfo(folder).isSymLink() ||
            QFileInfo(core::joinPath(folder, db::Database::fileName())).isSymLink())
            continue;
        QFile file(f.filePath());
        QString first;
        // The caption is the first line, read up to a limit so that a file without line breaks is
        // not loaded whole. A file that cannot be opened is still listed, with an empty caption.
        if (file.open(QIODevice::ReadOnly))
            first = QString::fromLocal8Bit(file.readLine(kChartCaptionMaxBytes + 1)).trimmed();
        out.append({first, folder});
    }
    return out;
}

// ---------------------------------------------------------------- backups

int DaysSinceLastBackup(QString& backupFolder, bool* changed)
{
    const QString fallback = core::joinPath(core::programFolder(), QStringLiteral("BackUp"));
    bool reset = false;
    // The caller's string is overwritten when it is empty or its folder cannot be made; changed
    // reports that. A usable path that does not exist yet is created by the mkpath test itself.
    if (backupFolder.isEmpty()) {
        backupFolder = fallback;
        reset = true;
    } else if (!QDir().mkpath(core::resolvePath(backupFolder))) {
        backupFolder = fallback;
        reset = true;
    }
    if (changed)
        *changed = reset;

    QDateTime newest;
    const QDir dir(core::resolvePath(backupFolder));
    const QRegularExpression rlk(QStringLiteral("\\.rlk$"), QRegularExpression::CaseInsensitiveOption);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!rlk.match(fi.fileName()).hasMatch())
            continue;
        const QDateTime t = fi.lastModified();
        if (!newest.isValid() || t > newest)
            newest = t;
    }
    // Also reached when the fallback folder does not exist, since its listing is then empty.
    if (!newest.isValid())
        return kNoBackup;
    const qint64 secs = newest.secsTo(QDateTime::currentDateTime());
    // Counts whole 24-hour spans, not calendar dates: 47 hours are 169200 seconds and give 1.
    return int(secs / 86400);
}

QString BackupReminderText(int days)
{
    if (days == kNoBackup)
        return QStringLiteral("Program nije nasao nijednu arhivu. Da li zelite da arhivirate podatke?");
    return QStringLiteral("Proslo je tacno: ") + QString::number(days)
           + QStringLiteral(" dana od poslednjeg arhiviranja podataka. Da li zelite da arhivirate podatke?");
}

// ---------------------------------------------------------------- payment references

int DivideBy97Step(int remainder, int digit)
{
    // With a remainder of 0 to 96 and a digit of 0 to 9 the product stays at 969 or less, so a
    // number of any length can be reduced digit by digit without overflow.
    return (remainder * 10 + digit) % 97;
}

QString Mod97CheckDigits(const QString& text)
{
    // Letters A to Z become 10 to 35, so "A1" turns into "101"; other characters, lowercase
    // letters included, are skipped.
    QString digits;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digits += c;
        else if (u >= 'A' && u <= 'Z')
            digits += QString::number(u - 'A' + 10);
    }
    // The two zeros hold the place of the check digits. For "12" the remainders over 1200 run 1,
    // 12, 23, 36, giving 98 - 36 = 62, and 1262 leaves 1 when divided by 97.
    digits += QLatin1String("00");
    int r = 0;
    for (const QChar c : digits)
        r = DivideBy97Step(r, c.unicode() - '0');
    // The remainder is 0 to 96, so the result lies between 2 and 98 and is padded to two digits:
    // 95 gives "03". Text without usable characters gives "98".
    return QStringLiteral("%1").arg(98 - r, 2, 10, QLatin1Char('0'));
}

} // namespace shell
