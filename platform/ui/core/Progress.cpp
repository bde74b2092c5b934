/*
 * Shows the progress of long work through installable views and keeps a set of running operation
 * names against re-entry. Construction, steps and position changes also process pending events, so
 * other handlers can run in the middle of the work. Without a view the count and the event
 * processing go on.
 */
#include "platform/ui/core/Progress.h"
#include <QCoreApplication>
#include <QSet>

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
    // A nested guard of the same name is not entered, and its destructor then leaves the name in
    // the set for the outer guard.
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

namespace {
ProgressViews& views()
{
    static ProgressViews v;
    return v;
}
} // namespace

void setProgressViews(ProgressViews v) { views() = std::move(v); }

Progress::Progress(int total, const QString& title, Stoppable)
{
    if (views().bar)
        m_view = views().bar(total, nullptr, title, true);
    processPendingEvents();
}

Progress::Progress(int total, QProgressBar* bar, const QString& title)
{
    if (views().bar)
        m_view = views().bar(total, bar, title, false);
    processPendingEvents();
}

Progress::Progress(int total, TPrenosAnim& window, const QString& title)
{
    if (views().run)
        m_view = views().run(total, window, title);
    processPendingEvents();
}

Progress::~Progress() = default;

QProgressBar* Progress::bar() const { return m_view ? m_view->bar() : nullptr; }

bool Progress::stopRequested() const { return m_view && m_view->stopRequested(); }

void Progress::setTotal(int total)
{
    if (m_view)
        m_view->setTotal(total);
}

void Progress::setText(const QString& text)
{
    if (m_view)
        m_view->setText(text);
}

void Progress::step(const QString& text)
{
    // Counted here, so step() after setPosition(10) reports 11.
    ++m_pos;
    if (m_view)
        m_view->step(m_pos);
    // A null text keeps the one shown, while an empty text that is not null replaces it.
    if (!text.isNull())
        setText(text);
    processPendingEvents();
}

void Progress::setPosition(int done)
{
    m_pos = done;
    if (m_view)
        m_view->setPosition(m_pos);
    processPendingEvents();
}

void processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace ui
