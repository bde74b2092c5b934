#pragma once
// The interaction service: every modal question the program asks goes through it.
// The application implementation (platform/ui/ApplicationInteraction.h, real
// dialogs) is installed by ui::Application; tests install a ScriptedInteraction
// that answers from a script and records every question.
// QtCore only, and so is its library (rulendo_ui_core): data modules ask
// questions without QtWidgets.
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

namespace ui {

// Standard message-box answers, as callers compare them (6 = Yes, 7 = No).
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Button sets of a plain message box.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Icon of a plain message box; None for the numbered messages.
enum class MessageKind { None, Information, Warning, Error, Question };

// What was asked; the scripted service records it with every question.
enum class AskKind { Numbered, Message, Input, Password, OpenFile, SaveFile, Folder, Choice, Preview };
QString askKindName(AskKind k);

struct FileDialogRequest {
    QString title;
    QString folder;         // initial folder
    QString fileName;       // proposed name (save) or initial selection
    QString filter;         // Qt syntax: "Excel files (*.csv);;All files (*)"
    QString defaultSuffix;  // save: appended when the typed name has none ("xml")
    bool overwritePrompt = true;
};

struct ChoiceRequest {
    QString title;          // window caption ("Izbor")
    QString label;          // text above the list ("Vrsta ugovora:")
    QStringList items;
    int current = 0;        // preselected index
    int width = 0;          // dialog width in pixels; 0 keeps the natural width
    int listWidth = 0;      // list width in pixels; 0 fills the dialog
};

struct PreviewRequest {
    QString title;
    // Paints the document onto a printer (the preview's pages); may be empty when
    // a preview handler installed by the report layer does the work.
    std::function<void(QPrinter*)> render;
    // Plain text of the document, recorded by the scripted service so that tests
    // can read what would have been shown.
    QString text;
    // Shows the document's own modal preview window (the report layer's); when set, the
    // application calls it in place of a print preview of render.
    std::function<void()> show;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // A box with the given title and text, no icon; kind 2 gives Yes and No, any
    // other kind OK alone. Returns 1, 6 or 7.
    virtual int messageBox(const QString& title, const QString& text, int kind) = 0;
    // A plain message with an icon and a button set; returns the Answer pressed
    // (closing the box counts as Cancel, or as No/Ok where there is no Cancel).
    virtual int message(MessageKind icon, const QString& title, const QString& text,
                        Buttons buttons = Buttons::Ok) = 0;
    // Input box; cancelling returns the default text unchanged.
    virtual QString inputBox(const QString& title, const QString& prompt, const QString& defaultText) = 0;
    // Password entry (typed characters echo as "?"); empty optional when cancelled.
    virtual std::optional<QString> password(const QString& title, const QString& prompt) = 0;
    // File and folder dialogs; an empty string means cancelled.
    virtual QString openFile(const FileDialogRequest& r) = 0;
    virtual QString saveFile(const FileDialogRequest& r) = 0;
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    // Pick one entry of a list; empty optional when cancelled.
    virtual std::optional<int> choose(const ChoiceRequest& r) = 0;
    // Shows a document in a modal preview with printing.
    virtual void preview(const PreviewRequest& r) = 0;

    // Convenience forms of message().
    void information(const QString& text, const QString& title = QString());
    void warning(const QString& text, const QString& title = QString());
    void error(const QString& text, const QString& title = QString());
    bool question(const QString& text, const QString& title = QString());  // Yes/No; true on Yes
};

// The service in use. Unless one was installed, the default service: the
// application implementation once ui::Application installed it, before that
// (a program of rules alone) one that refuses every question (NoUserToAsk).
Interaction& interaction();
// Installs a service (not owned; nullptr restores the default service).
// Returns the one that was installed before.
Interaction* setInteraction(Interaction* service);
// Installs the default service (not owned; nullptr: none, questions are
// refused); the widgets library installs its real dialogs so. Returns the one before.
Interaction* setDefaultInteraction(Interaction* service);

// The service of a process that no user watches (a benchmark): a message or
// question is written to stderr and the process ends at once with
// kUnattendedExitCode, since a box would wait for an answer that never comes.
// Installed with setInteraction; a scripted service in a scope still answers.
Interaction& unattendedInteraction();
inline constexpr int kUnattendedExitCode = 3;

// Installs a service for the lifetime of the scope.
class ScopedInteraction {
public:
    explicit ScopedInteraction(Interaction& s) : m_old(setInteraction(&s)) {}
    ~ScopedInteraction() { setInteraction(m_old); }
    ScopedInteraction(const ScopedInteraction&) = delete;
    ScopedInteraction& operator=(const ScopedInteraction&) = delete;
private:
    Interaction* m_old;
};

// The report layer may install the code that turns a PreviewRequest into a preview
// window; without one the application shows a print preview of request.render.
using PreviewHandler = std::function<void(const PreviewRequest&)>;
void setPreviewHandler(PreviewHandler h);
const PreviewHandler& previewHandler();

// Where finished work went, for the user: a saved file is announced in the status
// line of the program ("Snimljeno: <path> (<size>)"); the main window installs the
// handler that shows it, and the text of the last one stays readable (tests).
using StatusHandler = std::function<void(const QString& text)>;
void setStatusHandler(StatusHandler h);
void announce(const QString& text);
void announceSaved(const QString& path);
QString lastAnnouncement();
// "12 bajtova", "3,4 KB", "1,2 MB".
QString sizeText(qint64 bytes);

// Numbered messages: the title is caption + " (kod: " + number + ")".
QString numberedTitle(const QString& caption, int number);
// The log text of a numbered message: caption + " (kod: " + number + ") : " + text
// + " | Odgovor:" + answer.
QString numberedLogText(const QString& caption, int number, const QString& text, int answer);
// Shows a numbered message through the service (no icon; Yes/No for kind 2, OK
// otherwise), resets the busy cursor to the arrow and returns 1, 6 or 7. When
// logText is given it receives the line to append to the log.
int showNumbered(int number, const QString& caption, const QString& text, int kind,
                 QString* logText = nullptr);

// Thrown by ScriptedInteraction when a question arrives with no scripted answer,
// or with an answer of the wrong sort.
class UnscriptedQuestion : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Thrown by the default service when no service was installed: there is no user to ask.
class NoUserToAsk : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Test implementation: answers come from a queue, in the order the questions are
// asked; every question is recorded. Previews need no answer.
class ScriptedInteraction : public Interaction {
public:
    struct Asked {
        AskKind kind;
        QString title;
        QString text;    // message text, prompt, label + items, or preview text
        QString answer;  // "1"/"6"/"7", the text returned, the index chosen, or "cancel"
    };

    // Scripting; each call queues one answer and returns *this for chaining.
    ScriptedInteraction& button(int answer);          // messageBox / message: 1, 2, 6, 7 ...
    ScriptedInteraction& text(const QString& value);  // input, password, file, folder
    ScriptedInteraction& pick(int index);             // choose
    ScriptedInteraction& cancel();                    // any dialog: its cancel
    // Runs when the next question arrives (e.g. to inspect a window) and returns
    // the answer as text: a number for boxes and choices, "cancel", or a text.
    ScriptedInteraction& then(std::function<QString(const Asked&)> f);

    const QList<Asked>& asked() const { return m_asked; }
    int pendingAnswers() const { return int(m_script.size()); }
    void clear() { m_script.clear(); m_asked.clear(); }

    int messageBox(const QString& title, const QString& text, int kind) override;
    int message(MessageKind icon, const QString& title, const QString& text, Buttons buttons) override;
    QString inputBox(const QString& title, const QString& prompt, const QString& defaultText) override;
    std::optional<QString> password(const QString& title, const QString& prompt) override;
    QString openFile(const FileDialogRequest& r) override;
    QString saveFile(const FileDialogRequest& r) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<int> choose(const ChoiceRequest& r) override;
    void preview(const PreviewRequest& r) override;

private:
    enum class Sort { Button, Text, Pick, Cancel, Callback };
    struct Reply {
        Sort sort;
        int number = 0;
        QString text;
        std::function<QString(const Asked&)> callback;
    };
    // Takes the next answer for a question; throws when there is none.
    Reply next(Asked& q);
    QString pathAnswer(Asked q, const QString& what);
    [[noreturn]] void fail(const Asked& q, const QString& why);
    std::deque<Reply> m_script;
    QList<Asked> m_asked;
};

} // namespace ui
