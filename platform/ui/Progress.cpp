/*
 * Reports the progress of a long loop in the caller's bar, in a small window of its own or in the
 * shared batch dialog, and keeps a set of the operations under way. A constructor picks the bar,
 * then sets its range and zero; the destructor puts the display away. Each step also handles
 * pending events, so that windows repaint and a click on the stop button arrives, which means
 * other user actions can run in the middle of the loop.
 */
#include "platform/ui/Progress.h"
#include "platform/ui/ProgressWindow.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include "platform/ui/PrenosAnim.h"

namespace ui {

namespace {
QSet<QString>& running()
{
    static QSet<QString> s;
    return s;
}
} // namespace

ReentryGuard::ReentryGuard(const QString& operation) : m_op(operation)
{
    // A nested guard for the same name finds it in the set and leaves m_entered false, so its
    // destructor does not remove the name while the outer guard still holds it.
    m_entered = !running().contains(operation);
    if (m_entered)
        running().insert(operation);
}

ReentryGuard::~ReentryGuard()
{
    if (m_entered)
        running().remove(m_op);
}

bool ReentryGuard::isRunning(const QString& operation) { return running().contains(operation); }

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setWindowTitle(title);
    setModal(false);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_label);
    lay->addWidget(m_bar);
    m_bar->setMinimumWidth(300);
}

void ProgressWindow::addStopButton()
{
    if (m_stop)
        return;
    m_stop = new QPushButton(QStringLiteral("Prekini"), this);
    m_stop->setObjectName(QStringLiteral("Prekini"));
    layout()->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stopRequested = true;
        m_stop->setEnabled(false);
    });
    // Modality takes effect when a window is shown, so the button has to be added before show().
    setWindowModality(Qt::ApplicationModal);
}

Progress::Progress(int total, const QString& title, Stoppable)
{
    m_window = new ProgressWindow(title, QApplication::activeWindow());
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->addStopButton();
    m_bar = m_window->bar();
    m_window->show();
    setTotal(total);
    m_bar->setValue(0);
    processPendingEvents();
}

QProgressBar* Progress::bar() const { return m_bar; }

bool Progress::stopRequested() const { return m_window && m_window->stopRequested(); }

Progress::Progress(int total, QProgressBar* bar, const QString& title) : m_bar(bar)
{
    if (!m_bar) {
        m_window = new ProgressWindow(title, QApplication::activeWindow());
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_bar = m_window->bar();
        m_window->show();
    }
    setTotal(total);
    m_bar->setValue(0);
    processPendingEvents();
}

Progress::Progress(int total, TPrenosAnim& window, const QString& title) : m_bar(window.ProgressBar1), m_anim(&window)
{
    window.setWindowTitle(title);
    // setTotal() leaves the range of this window alone when the total is 0 or less; without this
    // reset the shared bar would keep the range of an earlier run.
    window.ProgressBar1->setRange(0, TPrenosAnim::kDefaultMaximum);
    window.show();
    window.raise();
    window.activateWindow();
    setTotal(total);
    m_bar->setValue(0);
    processPendingEvents();
}

Progress::~Progress()
{
    if (m_anim)
        m_anim->hide();
    if (m_window)
        m_window->close();
    else if (m_bar)
        m_bar->setValue(0);
}

void Progress::setTotal(int total)
{
    if (m_anim && total <= 0)
        return;
    if (m_bar)
        m_bar->setRange(0, total > 0 ? total : 0);
}

void Progress::setText(const QString& text)
{
    if (m_window)
        m_window->label()->setText(text);
}

void Progress::step(const QString& text)
{
    ++m_pos;
    if (m_bar)
        m_bar->setValue(qMin(m_pos, m_bar->maximum()));
    // A null text keeps the label as it is; an empty but non-null one clears it.
    if (!text.isNull())
        setText(text);
    processPendingEvents();
}

void Progress::setPosition(int done)
{
    // The position is kept unclamped, and step() counts on from it: after setPosition(5) the next
    // step is 6.
    m_pos = done;
    if (m_bar)
        m_bar->setValue(qBound(m_bar->minimum(), m_pos, m_bar->maximum()));
    processPendingEvents();
}

void processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace ui
