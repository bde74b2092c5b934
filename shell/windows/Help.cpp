/*
 * Turns a window into the path of its help page and opens that page. A context number, a
 * "helpTopic" property or the window title becomes the name of an .html file, HelpPage looks it up
 * on disk, and ShowHelpPath opens what was found. An empty path means "no page" along the whole
 * chain, which lets one source of a topic fall back on the next. F1 enters the chain through an
 * event filter on the application object.
 */
#include "shell/windows/Help.h"
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include "platform/core/Paths.h"
#include "platform/ui/HelpWindow.h"
#include "shell/Program.h"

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

QString HelpFolder() { return core::resolvePath(core::joinPath(core::programFolder(), QStringLiteral("Pomoc"))); }

QString HelpPage(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QString root = HelpFolder();
    // canonicalFilePath is empty for a folder that does not exist. Without the test that follows,
    // the prefix compared in the loop would shrink to "/" and match any absolute Unix path.
    const QString rootReal = QFileInfo(root).canonicalFilePath();
    if (rootReal.isEmpty())
        return QString();
    QStringList folders{root};
    for (const QString& f : CurrentProgram().helpFolders)
        folders << core::resolvePath(core::joinPath(root, f));
    for (const QString& folder : folders) {
        const QString path = core::resolvePath(core::joinPath(folder, fileName));
        // The slash added to the root keeps out a neighbour such as /app/Pomoc2/54.html, which
        // also starts with /app/Pomoc.
        const QFileInfo info(path);
        // a page is a file of the help folder itself, never one a link leads out to
        if (info.isFile() && info.canonicalFilePath().startsWith(rootReal + QLatin1Char('/')))
            return path;
    }
    return QString();
}

QString HelpTopicPath(int context)
{
    return context > 0 ? HelpPage(QString::number(context) + QStringLiteral(".html")) : QString();
}

QString HelpTopicName(const QString& caption)
{
    // A gap is written as one "-" when the next kept character arrives, so none stands at either
    // end: " Plata - 2. deo!" gives "plata-2-deo". Letters outside ASCII count as gaps, so "Račun"
    // gives "ra-un".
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
    return name.isEmpty() ? QString() : HelpPage(name + QStringLiteral(".html"));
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
    return ui::showHelpPage(path, HelpFolder());
}

void SetHelpOpener(std::function<void(const QString&)> f) { opener() = std::move(f); }

QString WindowTopicPath(const QWidget* window)
{
    if (!window)
        return QString();
    // A step is passed over when its page is missing, not just when its source is: context 54
    // without a 54.html still tries the topic and then the title.
    if (QString p = HelpTopicPath(HelpContext(window)); !p.isEmpty())
        return p;
    if (const QString topic = window->property("helpTopic").toString(); !topic.isEmpty())
        if (QString p = HelpTopicPathFor(topic); !p.isEmpty())
            return p;
    return HelpTopicPathFor(window->windowTitle());
}

namespace {

// F1 in a window of its own over the main window (a dialog, the print
// preview), where the main window's key does not reach: that window's topic,
// else what F1 shows in the main window.
class HelpKey : public QObject {
public:
    HelpKey(QWidget* main, std::function<void()> mainTopic) : QObject(main), m_main(main), m_mainTopic(std::move(mainTopic))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Key presses also pass through the QWindow behind a widget; the widget test skips those
        // and makes the cast to QWidget below valid.
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier)
            return false;
        const QWidget* window = static_cast<QWidget*>(o)->window();
        if (window == m_main || window == ui::HelpWindow::current())
            return false;
        if (!ShowHelpPath(WindowTopicPath(window)) && m_mainTopic)
            m_mainTopic();
        // The key is used up even if no page was found; otherwise it could travel on to the parent
        // widgets and meet this filter again.
        return true;
    }
private:
    QWidget* m_main;
    std::function<void()> m_mainTopic;
};

} // namespace

void InstallHelpKey(QWidget* main, std::function<void()> mainTopic)
{
    // The new object belongs to main through its QObject parent, so the filter ends with that
    // window.
    if (main && qApp)
        new HelpKey(main, std::move(mainTopic));
}

} // namespace shell
