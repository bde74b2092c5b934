#pragma once
// The progress window that ui::Progress (Progress.h) shows when it is given no bar.
#include <QDialog>
#include "platform/ui/core/Progress.h"

class QLabel;
class QPushButton;
class QProgressBar;

namespace ui {

// A small always-on-top window with a label and a bar, shown without blocking.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(const QString& title = QString(), QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }
    QProgressBar* bar() const { return m_bar; }
    // A button "Prekini" that asks the work to stop; the window then keeps
    // every other window of the program from input while it is shown.
    void addStopButton();
    QPushButton* stopButton() const { return m_stop; }
    bool stopRequested() const { return m_stopRequested; }
private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_stop = nullptr;
    bool m_stopRequested = false;
};

} // namespace ui
