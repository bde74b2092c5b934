#include "shell/windows/Help.h"
#include <QFileInfo>
#include <QObject>
#include <QVariant>
#include "platform/core/Paths.h"
#include "platform/ui/HelpWindow.h"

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
    const QString path = core::resolvePath(core::joinPath(core::programFolder(), QStringLiteral("Pomoc"),
                                                          QString::number(context) + QStringLiteral(".html")));
    return QFileInfo(path).isFile() ? path : QString();
}

QString HelpTopicName(const QString& caption)
{
    QString out;
    bool gap = false;
    for (const QChar c : caption.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            if (gap && !out.isEmpty())
                out += QLatin1Char('-');
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out;
}

QString HelpTopicPathFor(const QString& caption)
{
    const QString name = HelpTopicName(caption);
    if (name.isEmpty())
        return QString();
    const QString path = core::resolvePath(
        core::joinPath(core::programFolder(), QStringLiteral("Pomoc"), name + QStringLiteral(".html")));
    return QFileInfo(path).isFile() ? path : QString();
}

bool ShowHelp(int context) { return ShowHelpPath(HelpTopicPath(context)); }

bool ShowHelpPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (opener()) {
        opener()(path);
        return true;
    }
    return ui::showHelpPage(path);
}

void SetHelpOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

} // namespace shell
