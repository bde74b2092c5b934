#pragma once
// The main window: one MDI area that holds every child window.
#include <QMainWindow>

class QMdiArea;

class TGlavnaF : public QMainWindow {
    Q_OBJECT
public:
    explicit TGlavnaF(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return m_mdi; }

private:
    QMdiArea* m_mdi;
};
