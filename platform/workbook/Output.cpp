/*
 * Puts a finished workbook into an output folder under a free name and hands it to the desktop.
 * saveForUser checks the name and the folder, creates the folder, takes a path from freePath,
 * writes the file and ends in handOver, which announces the path before openForUser decides
 * whether it is opened. The two variables below hold the setting and the opener for the whole
 * process. checkNotTemplate is the matching guard for a full file path.
 */
#include "platform/workbook/Output.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Internal.h"
#include "platform/core/Paths.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace workbook {

namespace {
// Once setOpenForUser has set 0 or 1, the environment is no longer consulted.
int g_open = -1;                               // -1: from the environment
Opener g_opener;
} // namespace

bool openForUser()
{
    if (g_open >= 0) return g_open == 1;
    // Runs without a screen (tests, CI) have no one to show the workbook to.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") || qEnvironmentVariable("CI") == QLatin1String("true"))
        return false;
    return qEnvironmentVariable("RULENDO_OPEN_WORKBOOKS") != QLatin1String("0");
}

void setOpenForUser(bool on) { g_open = on ? 1 : 0; }
void setOpener(Opener opener) { g_opener = std::move(opener); }

void checkNotTemplate(const WorkbookData& wb, const QString& path)
{
    // Made absolute and cleaned, so a relative path or one with ".." is compared by where it
    // leads.
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (wb.isTemplate && !wb.sourcePath.isEmpty()
        && (QFileInfo(target) == QFileInfo(wb.sourcePath) || target.compare(wb.sourcePath, Qt::CaseInsensitive) == 0))
        throw Error(QStringLiteral("Obrazac \"%1\" se ne menja; radna sveska se čuva pod drugim imenom").arg(wb.sourcePath));
    const QString templates = QDir::cleanPath(QFileInfo(templatesFolder()).absoluteFilePath());
    // The added slash keeps a sibling folder such as "Obrasci2" from matching.
    if (target.startsWith(templates + u'/', Qt::CaseInsensitive))
        throw Error(QStringLiteral("U fasciklu obrazaca \"%1\" se ne čuvaju radne sveske").arg(templates));
}

QString templatesFolder() { return core::resolvePath(core::joinPath(core::programFolder(), QStringLiteral("Obrasci"))); }

QString freePath(const QString& folder, const QString& fileName)
{
    const QFileInfo name(fileName);
    // completeBaseName keeps inner dots: "a.b.xlsx" splits into "a.b" and ".xlsx", and the second
    // file becomes "a.b (2).xlsx".
    const QString base = name.completeBaseName(), suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    QDir dir(folder);
    QString candidate = dir.filePath(name.fileName());
    for (int n = 2; QFileInfo::exists(core::resolvePath(candidate)); ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    return candidate;
}

Handed saveForUser(Workbook& wb, const QString& folder, const QString& fileName, bool biff5)
{
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\'))
        throw Error(QStringLiteral("Neispravan naziv radne sveske \"%1\"").arg(fileName));
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString templates = QDir::cleanPath(QFileInfo(templatesFolder()).absoluteFilePath());
    // The target is a folder here, so being equal to the templates folder counts as well as lying
    // below it.
    if (target.compare(templates, Qt::CaseInsensitive) == 0 || target.startsWith(templates + u'/', Qt::CaseInsensitive))
        throw Error(QStringLiteral("U fasciklu obrazaca \"%1\" se ne čuvaju radne sveske").arg(templates));
    if (!QDir().mkpath(target)) throw Error(QStringLiteral("Fascikla \"%1\" ne može da se napravi").arg(target));

    const QString path = freePath(target, fileName);
    // With biff5 set, a name with another ending still goes through save.
    if (biff5 && path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) wb.saveBiff5(path);
    else wb.save(path);
    return handOver(path);
}

Handed handOver(const QString& path)
{
    Handed h;
    h.path = path;
    ui::announceSaved(h.path);
    // An early return leaves h.opened at TurnedOff, its initial value.
    if (!openForUser()) return h;
    const bool ok = g_opener ? g_opener(h.path) : QDesktopServices::openUrl(QUrl::fromLocalFile(h.path));
    h.opened = ok ? Opened::Yes : Opened::Failed;
    return h;
}

} // namespace workbook
