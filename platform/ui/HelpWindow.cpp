#include "platform/ui/HelpWindow.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

namespace {
QPointer<HelpWindow> g_window;
// A topic is a short page; anything bigger is not one of ours.
constexpr qint64 kMaxPage = 1 << 20;
} // namespace

HelpWindow* HelpWindow::current() { return g_window; }

HelpWindow* HelpWindow::instance()
{
    if (!g_window)
        g_window = new HelpWindow;
    return g_window;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString::fromUtf8("Pomoć"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenLinks(false);
    // Links between topics of the help folder stay in this window; nothing
    // else is followed.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isRelative() || url.isLocalFile())
            showTopic(QFileInfo(QFileInfo(m_path).dir(), url.isLocalFile() ? url.toLocalFile() : url.path())
                          .absoluteFilePath(),
                      m_folder);
    });
    l->addWidget(m_browser);
    resize(560, 600);
}

bool HelpWindow::showTopic(const QString& path, const QString& folder)
{
    const QFileInfo info(path);
    // the page itself, a link followed to its end, lies within the help folder
    const QString within = QFileInfo(folder.isEmpty() ? info.absolutePath() : folder).canonicalFilePath();
    if (within.isEmpty() || !info.canonicalFilePath().startsWith(within + QLatin1Char('/')))
        return false;
    QFile f(path);
    if (!info.isFile() || f.size() > kMaxPage || !f.open(QIODevice::ReadOnly))
        return false;
    const QString html = QString::fromUtf8(f.read(kMaxPage));
    m_path = path;
    m_folder = within;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<title>(.*?)</title>"), QRegularExpression::CaseInsensitiveOption |
                                                                      QRegularExpression::DotMatchesEverythingOption)
            .match(html);
    m_title = m.hasMatch() ? m.captured(1).trimmed() : QString();
    m_browser->setHtml(html);
    // Over a modal window (a dialog, the print preview) the help is that window's
    // own, so that it can be read, scrolled and closed while the dialog waits.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && modal != parentWidget()) {
        const QPoint at = pos();
        setParent(modal, Qt::Window);
        move(at);
    }
    setWindowTitle(m_title.isEmpty() ? QString::fromUtf8("Pomoć") : QString::fromUtf8("Pomoć - ") + m_title);
    if (!isVisible()) {
        if (QWidget* main = QApplication::activeWindow(); main && main != this) {
            // Beside the program's window where the screen allows, else over its right part.
            const QRect screen = main->screen() ? main->screen()->availableGeometry() : QRect();
            QPoint at = main->frameGeometry().topRight() + QPoint(8, 0);
            if (screen.isValid() && at.x() + width() > screen.right())
                at.setX(std::max(screen.left(), screen.right() - width()));
            move(at);
        }
    }
    show();
    raise();
    activateWindow();
    return true;
}

void HelpWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the help as it closes the program's other windows.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

QString HelpWindow::topicText() const { return m_browser->toPlainText(); }

bool showHelpPage(const QString& path, const QString& folder) { return HelpWindow::instance()->showTopic(path, folder); }

} // namespace ui
