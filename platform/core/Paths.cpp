/*
 * Builds and resolves paths in which '\' and '/' both separate pieces. joinPath only works on the
 * text, while resolvePath walks the disk piece by piece to find the real spelling of names. The
 * program folder comes from a shared override when one is set.
 */
#include "platform/core/Paths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

QString& programFolderOverride()
{
    static QString f;
    return f;
}

// Empty pieces are dropped, so leading, trailing and doubled separators vanish; whoever needs the
// root must note it beforehand.
QStringList pieces(const QString& p)
{
    QString s = p;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

QString programFolder()
{
    // An empty override means none, so setting an empty folder restores the default. Without a Qt
    // application object the folder is derived from the process's own executable link by cutting
    // off the file name.
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void setProgramFolder(const QString& folder) { programFolderOverride() = folder; }

QString joinPath(const QString& base, const QString& p1, const QString& p2, const QString& p3, const QString& p4)
{
    QString b = base;
    b.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the base decides whether the result is absolute; a leading separator in a later piece
    // does not restart the path.
    const bool absolute = b.startsWith(QLatin1Char('/'));
    QStringList all = pieces(b);
    for (const QString* p : {&p1, &p2, &p3, &p4}) all += pieces(*p);
    return (absolute ? QStringLiteral("/") : QString()) + all.join(QLatin1Char('/'));
}

QString resolvePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const QStringList parts = pieces(p);
    QString cur = absolute ? QStringLiteral("/") : QString();
    bool missing = false;
    for (const QString& part : parts) {
        QString next;
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString dirPath = cur.isEmpty() ? QStringLiteral(".") : cur;
            const QString direct = cur.isEmpty() ? part : (cur.endsWith(QLatin1Char('/')) ? cur + part : cur + QLatin1Char('/') + part);
            // An exact match wins, so where names differ only in case the one written is chosen.
            if (QFileInfo::exists(direct)) {
                next = part;
            } else {
                const QStringList entries = QDir(dirPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString& e : entries) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) { next = e; break; }
                }
                // Nothing can exist below a missing piece, so the remaining ones are appended as
                // written without searching.
                if (next.isEmpty()) { missing = true; next = part; }
            }
        } else {
            next = part;
        }
        // The test for a trailing '/' prevents a doubled one after the root.
        cur = cur.isEmpty() ? next : (cur.endsWith(QLatin1Char('/')) ? cur + next : cur + QLatin1Char('/') + next);
    }
    return cur;
}

QString firmFolderName(int firm) { return QStringLiteral("Firma%1").arg(firm); }

QString yearFolderName(int year, const QString& suffix) { return QStringLiteral("godina%1%2").arg(year).arg(suffix); }

} // namespace core
