/*
 * Supplies the windows and bars behind the ProgressView interface. installProgressWindows()
 * registers two factories, and a call to either yields a BarView, which works on a given bar, on a
 * ProgressWindow it opens, or on the shared batch dialog. The view only displays: positions come
 * in from its user, it handles no pending events itself, and a stop click merely sets a flag that
 * the working loop has to ask for.
 */
#include "platform/ui/ProgressWindow.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/ui/PrenosAnim.h"

namespace ui {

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
    setWindowModality(Qt::ApplicationModal);
}

namespace {

// A bar of a window, of a ProgressWindow shown for the loop, or of the
// progress window of the run.
class BarView : public ProgressView {
public:
    BarView(int total, QProgressBar* bar, const QString& title, bool stoppable) : m_bar(bar)
    {
        // The stop button exists only in a ProgressWindow, so a stoppable view opens one and
        // leaves a bar passed in untouched.
        if (stoppable || !m_bar) {
            m_window = new ProgressWindow(title, QApplication::activeWindow());
            m_window->setAttribute(Qt::WA_DeleteOnClose);
            if (stoppable)
                m_window->addStopButton();
            m_bar = m_window->bar();
            m_window->show();
        }
        start(total);
    }
    BarView(int total, TPrenosAnim& window, const QString& title) : m_bar(window.ProgressBar1), m_anim(&window)
    {
        window.setWindowTitle(title);
        window.ProgressBar1->setRange(0, TPrenosAnim::kDefaultMaximum);
        window.show();
        window.raise();
        window.activateWindow();
        start(total);
    }
    ~BarView() override
    {
        if (m_anim)
            m_anim->hide();
        // Closing also deletes the window, because of WA_DeleteOnClose. A bar that belongs to
        // another window is only set back to zero.
        if (m_window)
            m_window->close();
        else if (m_bar)
            m_bar->setValue(0);
    }
    void setTotal(int total) override
    {
        if (m_anim && total <= 0)
            return;
        // A total of 0 or less gives the range 0 to 0, which Qt draws as a busy indicator.
        if (m_bar)
            m_bar->setRange(0, total > 0 ? total : 0);
    }
    void step(int position) override
    {
        if (m_bar)
            m_bar->setValue(qMin(position, m_bar->maximum()));
    }
    void setPosition(int position) override
    {
        // Positions out of range stick to the ends: with a range of 0 to 50, 60 shows as 50 and -3
        // as 0.
        if (m_bar)
            m_bar->setValue(qBound(m_bar->minimum(), position, m_bar->maximum()));
    }
    void setText(const QString& text) override
    {
        if (m_window)
            m_window->label()->setText(text);
    }
    bool stopRequested() const override { return m_window && m_window->stopRequested(); }
    QProgressBar* bar() const override { return m_bar; }

private:
    void start(int total)
    {
        // Both constructors set m_bar before they come here; the virtual call made during
        // construction reaches BarView's own setTotal().
        setTotal(total);
        m_bar->setValue(0);
    }
    // The view does not own these objects; a destroyed one reads as null, and the methods then
    // skip it.
    QPointer<QProgressBar> m_bar;
    QPointer<ProgressWindow> m_window;
    QPointer<TPrenosAnim> m_anim;
};

} // namespace

void installProgressWindows()
{
    setProgressViews({
        [](int total, QProgressBar* bar, const QString& title, bool stoppable) -> std::unique_ptr<ProgressView> {
            return std::make_unique<BarView>(total, bar, title, stoppable);
        },
        [](int total, TPrenosAnim& window, const QString& title) -> std::unique_ptr<ProgressView> {
            return std::make_unique<BarView>(total, window, title);
        },
    });
}

} // namespace ui
