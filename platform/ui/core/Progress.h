#pragma once
// Long loops: a progress window or a window's own progress bar, pending events
// run between records, and a guard so that the same operation cannot be started
// again from one of those events while it runs.
// QtCore only: rules drive a progress bar without widgets. What it shows (a
// window's bar, the ProgressWindow of ProgressWindow.h, the progress window of
// the run) is drawn by the widgets library, which installs its ProgressViews at
// application start; without them (a program of rules alone) it only counts.
#include <functional>
#include <memory>
#include <QString>

class QProgressBar;
class TPrenosAnim;

namespace ui {

// Marks a named operation as running for its lifetime. A second guard with the
// same name made while the first lives is not entered: the caller returns.
//     ReentryGuard guard(QStringLiteral("ObracunPlata"));
//     if (!guard) return;
class ReentryGuard {
public:
    explicit ReentryGuard(const QString& operation);
    ~ReentryGuard();
    bool entered() const { return m_entered; }
    explicit operator bool() const { return m_entered; }
    static bool isRunning(const QString& operation);
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
private:
    QString m_op;
    bool m_entered;
};

// What a Progress drives: a bar somewhere, with its range, value and text.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setTotal(int total) = 0;
    virtual void step(int position) = 0;          // one record more: the bar up to its maximum
    virtual void setPosition(int position) = 0;   // kept within the bar's range
    virtual void setText(const QString& text) = 0;
    virtual bool stopRequested() const = 0;
    virtual QProgressBar* bar() const = 0;
};

// The views the widgets library makes (ProgressWindow.cpp).
struct ProgressViews {
    // A window's own bar, or with none a ProgressWindow titled title (with the
    // button "Prekini" when stoppable).
    std::function<std::unique_ptr<ProgressView>(int total, QProgressBar* bar, const QString& title, bool stoppable)> bar;
    // The progress window of the run.
    std::function<std::unique_ptr<ProgressView>(int total, TPrenosAnim& window, const QString& title)> run;
};
void setProgressViews(ProgressViews views);

// Drives a bar through a loop of `total` records. With no bar given it shows a
// ProgressWindow (ProgressWindow.h) titled `title` until it is destroyed; given the progress
// window of the run (PrenosAnim.h) it shows that one with `title` as its
// caption and hides it again (a total of 0 leaves its bar at 0 to 200 until
// setTotal gives one).
//     Progress p(total, bar);            // or Progress p(total, nullptr, "Obrada...")
//     for (...) { ...; p.step(); }
class Progress {
public:
    Progress(int total, QProgressBar* bar = nullptr, const QString& title = QString());
    // A progress window titled `title` with the button "Prekini": the loop
    // asks stopRequested() and gives its work up; no other window of the
    // program takes input meanwhile.
    struct Stoppable {};
    Progress(int total, const QString& title, Stoppable);
    bool stopRequested() const;
    Progress(int total, TPrenosAnim& window, const QString& title);
    ~Progress();
    // One record done: the bar moves and pending events run.
    void step(const QString& text = QString());
    void setText(const QString& text);
    void setTotal(int total);
    // `done` records done (a loop in parts): the bar shows it, pending events run.
    void setPosition(int done);
    int position() const { return m_pos; }
    QProgressBar* bar() const;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
private:
    std::unique_ptr<ProgressView> m_view;
    int m_pos = 0;
};

// Lets pending events (paints, clicks in other windows, timers) run.
void processPendingEvents();

} // namespace ui
