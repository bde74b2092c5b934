/*
 * Keeps a help context and file on any QObject as dynamic properties, and opens the HTML page that
 * belongs to a context number.
 */
#include "shell/Help.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include "platform/core/Paths.h"

namespace shell {

namespace {
std::function<void(const QString&)>& opener()
{
    static std::function<void(const QString&)> f;
    return f;
}
} // namespace

QString DefaultHelpFile() { return QStringLiteral("Pomoc\\Pomoc.hlp"); }

void SetHelpContext(QObject* window, int context, const QString& helpFile)
{
    if (!window)
        return;
    window->setProperty("helpContext", context);
    window->setProperty("helpFile", helpFile);
}

int HelpContext(const QObject* window)
{
    // An unset property converts to 0, the number HelpTopicPath refuses.
    return window ? window->property("helpContext").toInt() : 0;
}

QString HelpFile(const QObject* window)
{
    return window ? window->property("helpFile").toString() : QString();
}

QString HelpTopicPath(int context)
{
    if (context <= 0)
        return QString();
    // Context 120 gives Pomoc/120.html under the program folder. The existence check below is what
    // lets ShowHelp report a missing topic.
    const QString path = core::resolvePath(core::joinPath(core::programFolder(), QStringLiteral("Pomoc"),
                                                          QString::number(context) + QStringLiteral(".html")));
    return QFileInfo(path).isFile() ? path : QString();
}

bool ShowHelp(int context)
{
    const QString path = HelpTopicPath(context);
    if (path.isEmpty())
        return false;
    // The opener is looked up at each call, so a replacement takes effect at once.
    if (opener())
        opener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

void SetHelpOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

} // namespace shell
