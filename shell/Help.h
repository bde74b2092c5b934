#pragma once
// Help contexts: windows carry a help file and a context number; F1 opens the
// program's own topic for the context, or nothing when there is none.
#include <functional>
#include <QString>

class QObject;

namespace shell {

// The help file every window uses.
QString DefaultHelpFile();   // "Pomoc\Pomoc.hlp"

void SetHelpContext(QObject* window, int context, const QString& helpFile = DefaultHelpFile());
int HelpContext(const QObject* window);         // 0 when none
QString HelpFile(const QObject* window);

// The topic page of a context: <program folder>/Pomoc/<context>.html when it
// exists, else empty.
QString HelpTopicPath(int context);

// Opens the topic of a context; false (and nothing shown) when there is none.
bool ShowHelp(int context);

// Replaces the way a topic page is opened (the desktop's browser by default);
// tests record the path instead. An empty function restores the default.
void SetHelpOpener(std::function<void(const QString& path)> opener);

} // namespace shell
