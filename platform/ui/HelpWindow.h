#pragma once
// The program's help window: one window of its own beside the main window, showing
// a topic page of the program (HTML in the program folder's Pomoc folder and
// its subsystems' folders in it).
#include <QString>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;

namespace ui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The help window of the run, made on first use; nullptr before that.
    static HelpWindow* current();
    static HelpWindow* instance();

    // Shows the page and brings the window up; false (nothing changed) when the
    // page cannot be read or is larger than a topic page can be.
    bool showTopic(const QString& path);
    QString topicPath() const { return m_path; }
    QString topicTitle() const { return m_title; }   // the page's <title>
    QString topicText() const;                       // the page as plain text

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit HelpWindow(QWidget* parent = nullptr);
    QTextBrowser* m_browser;
    QString m_path;
    QString m_title;
};

// HelpWindow::instance()->showTopic(path).
bool showHelpPage(const QString& path);

} // namespace ui
