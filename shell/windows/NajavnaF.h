#pragma once
// The splash window of the start-up: picture, product name and version, a
// progress bar and the status of the running stage.
#include <QWidget>

class QLabel;
class QProgressBar;

class TNajavnaF : public QWidget {
    Q_OBJECT
public:
    explicit TNajavnaF(QWidget* parent = nullptr);
    QProgressBar* ProgressBar1() const { return m_bar; }
    QLabel* StatusLabel() const { return m_status; }
    // Shows the status of the next stage and paints it at once.
    void SetStatus(const QString& text);
    // Moves the bar on; it stops at its maximum.
    void Advance(int by);

private:
    QProgressBar* m_bar;
    QLabel* m_status;
};
