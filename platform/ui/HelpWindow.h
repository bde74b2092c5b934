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
    // page cannot be read, is larger than a topic page can be or lies outside
    // `folder` (the help folder; empty: the page's own folder). A link on the
    // page is followed only to a page of the same folder: one that leads out of
    // it (by its path or as a symbolic link) is not followed.
    bool showTopic(const QString& path, const QString& folder = {});
    QString topicPath() const { return m_path; }
    QString topicTitle() const { return m_title; }   // the page's <title>
    QString topicText() const;                       // the page as plain text

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit HelpWindow(QWidget* parent = nullptr);
    QTextBrowser* m_browser;
    QString m_path;
    QString m_folder;   // canonical: the pages the links may lead to lie below it
    QString m_title;
};

// HelpWindow::instance()->showTopic(path, folder).
bool showHelpPage(const QString& path, const QString& folder = {});

} // namespace ui
