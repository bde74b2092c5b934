#pragma once
// The progress window of long batch operations: one window for the whole run
// (PrenosAnim()), a dialog without title-bar buttons centred on its owner,
// with a file-copy animation that runs while the window is active and a bar
// that the caller sets and steps. ui::Progress drives it:
//     ui::Progress progress(lines, *ui::PrenosAnim(), "Storniranje godine ...");
//     for (...) { ...; progress.step(); }
#include <QDialog>
#include <QWidget>

class QBasicTimer;
class QLabel;
class QProgressBar;

namespace ui {

// Sheets flying from one folder to another, frame by frame while it runs.
class CopyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit CopyAnimation(QWidget* parent = nullptr);
    ~CopyAnimation() override;
    void start();
    void stop();
    bool running() const;
    int frame() const { return m_frame; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    QBasicTimer* m_timer;
    int m_frame = 0;
};

} // namespace ui

class TPrenosAnim : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultMaximum = 200;
    explicit TPrenosAnim(QWidget* owner = nullptr);

    ui::CopyAnimation* Animate1;
    QProgressBar* ProgressBar1;

    void FormShow();         // the bar starts at 0
    void FormActivate();     // the animation starts
    void FormDeactivate();   // and stops

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_caption;
};

namespace ui {

// The progress window of the run: the one made at start-up with the main
// window as its owner, or, before that (tools, tests), one without an owner.
TPrenosAnim* PrenosAnim();
// Makes the window of the run, owned by `owner` (start-up).
void CreatePrenosAnim(QWidget* owner);

} // namespace ui
