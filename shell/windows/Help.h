#pragma once
// Help contexts: windows carry a help file and a context number; F1 opens the
// program's own topic for the context, or nothing when there is none.
#include <functional>
#include <QString>

class QObject;
class QWidget;

namespace shell {

// The help file every window uses.
QString DefaultHelpFile();   // "Pomoc\Pomoc.hlp"

void SetHelpContext(QObject* window, int context, const QString& helpFile = DefaultHelpFile());
int HelpContext(const QObject* window);         // 0 when none
QString HelpFile(const QObject* window);

// The program's topics are in its folder "Pomoc": the shell's own there, each
// subsystem's in Pomoc/<its helpFolder()> (shell::Subsystem). A page is found
// in the first of these folders, the shell's first and then the subsystems' in
// their order, that holds it as a file of its own (a link that leads out of
// Pomoc is passed over); empty when none does.
QString HelpPage(const QString& fileName);   // "54.html"
QString HelpFolder();                        // the program folder's Pomoc


// The topic page of a context: <context>.html.
QString HelpTopicPath(int context);

// The topic page of a window that has no context of its own, by its caption:
// <caption in lower case, runs of other characters than letters and digits as
// one "-">.html.
QString HelpTopicPathFor(const QString& caption);
QString HelpTopicName(const QString& caption);   // "Popis otvorenih stavki" -> "popis-otvorenih-stavki"

// The topic page of a window: its context's, else that of its property
// "helpTopic" (a caption, as HelpTopicPathFor takes it), else its caption's.
QString WindowTopicPath(const QWidget* window);

// F1 in a window of its own over the main window (a dialog, the print preview)
// shows that window's topic, or else calls mainTopic (what F1 shows in the main
// window); the main window's own F1 is left to it.
void InstallHelpKey(QWidget* main, std::function<void()> mainTopic);

// Opens a topic page in the help window (or the opener of the tests); false when path is empty.
// The window follows the page's links only to pages of HelpFolder().
bool ShowHelpPath(const QString& path);

// Opens the topic of a context in the help window; false (and nothing shown) when
// there is none.
bool ShowHelp(int context);

// Replaces the way a topic page is opened (the program's help window, ui::HelpWindow,
// by default);
// tests record the path instead. An empty function restores the default.
void SetHelpOpener(std::function<void(const QString& path)> opener);

} // namespace shell
