/*
 * Routes modal questions to one replaceable service. interaction() chooses anew on every call: the
 * installed service, else the default one, else a fallback that throws, so a swap takes effect
 * with the next question. The service pointers, the handlers and the last status text are
 * process-wide state. The scripted service answers from a queue: it takes a reply, checks it
 * against the question, records both and returns the answer, and a misfit throws. Numbered
 * messages and saved-file announcements build their texts here too.
 */
#include "platform/ui/core/Interaction.h"
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFileInfo>
#include "platform/ui/core/BusyCursor.h"

namespace ui {

namespace {
StatusHandler& statusHandler()
{
    static StatusHandler h;
    return h;
}
QString& lastStatus()
{
    static QString s;
    return s;
}
} // namespace

void setStatusHandler(StatusHandler h) { statusHandler() = std::move(h); }

void announce(const QString& text)
{
    // Stored before the handler runs, so the text can be read back even when no handler is
    // installed.
    lastStatus() = text;
    if (statusHandler())
        statusHandler()(text);
}

// Steps are powers of 1024 and the decimal sign is a comma: 1023 gives "1023 bajtova", 1024 gives
// "1,0 KB", and 3482 / 1024 = 3.4004 gives "3,4 KB".
QString sizeText(qint64 bytes)
{
    const auto oneDecimal = [](double v) { return QString::number(v, 'f', 1).replace(u'.', u','); };
    if (bytes < 1024)
        return QStringLiteral("%1 bajtova").arg(bytes);
    if (bytes < 1024 * 1024)
        return oneDecimal(bytes / 1024.0) + QStringLiteral(" KB");
    if (bytes < qint64(1024) * 1024 * 1024)
        return oneDecimal(bytes / (1024.0 * 1024.0)) + QStringLiteral(" MB");
    return oneDecimal(bytes / (1024.0 * 1024.0 * 1024.0)) + QStringLiteral(" GB");
}

void announceSaved(const QString& path)
{
    // The size is read from the file system at this moment, so the file must be completely written
    // before the call; a file that does not exist counts as 0 bytes.
    const QFileInfo f(path);
    announce(QStringLiteral("Snimljeno: ") + QDir::toNativeSeparators(f.absoluteFilePath()) + QStringLiteral(" (") +
             sizeText(f.size()) + QLatin1Char(')'));
}

QString lastAnnouncement() { return lastStatus(); }


namespace {
// Neither pointer owns its service: an installed object must outlive its installation. Null here
// means that the default service answers.
Interaction* g_service = nullptr;
Interaction* g_default = nullptr;
PreviewHandler g_preview;

// Every question of an interaction that has no user to answer it goes to its
// one answer to all, which never returns.
using NoAnswer = void (*)(AskKind, const QString& title, const QString& text);
// The overrides with a result have no return statement because none() never comes back. A new kind
// of question needs an override here that ends in none() as well.
class AnswerlessInteraction : public Interaction {
public:
    explicit AnswerlessInteraction(NoAnswer answer) : m_answer(answer) {}
    int messageBox(const QString& title, const QString& text, int) override { none(AskKind::Numbered, title, text); }
    int message(MessageKind, const QString& title, const QString& text, Buttons) override
    {
        none(AskKind::Message, title, text);
    }
    QString inputBox(const QString& title, const QString& prompt, const QString&) override
    {
        none(AskKind::Input, title, prompt);
    }
    std::optional<QString> password(const QString& title, const QString& prompt) override
    {
        none(AskKind::Password, title, prompt);
    }
    QString openFile(const FileDialogRequest& r) override { none(AskKind::OpenFile, r.title, r.fileName); }
    QString saveFile(const FileDialogRequest& r) override { none(AskKind::SaveFile, r.title, r.fileName); }
    QString chooseFolder(const QString& title, const QString& startFolder) override
    {
        none(AskKind::Folder, title, startFolder);
    }
    std::optional<int> choose(const ChoiceRequest& r) override { none(AskKind::Choice, r.title, r.label); }
    void preview(const PreviewRequest& r) override { none(AskKind::Preview, r.title, QString()); }

private:
    [[noreturn]] void none(AskKind k, const QString& title, const QString& text) const
    {
        m_answer(k, title, text);
        // Keeps the noreturn promise even if an answer function did return; running on from here
        // would be undefined behaviour.
        std::abort();   // an answer to all never returns
    }
    NoAnswer m_answer;
};

// Without a user to ask (a program of rules alone, before any service is
// installed) a question is a fault of the caller: it is refused, naming it.
[[noreturn]] void refuseQuestion(AskKind k, const QString& title, const QString& text)
{
    throw NoUserToAsk(QStringLiteral("no user to ask (%1): %2 %3").arg(askKindName(k), title, text).toStdString());
}

// Without a user who could ever answer (a benchmark): the box is told on
// stderr and the process ends, rather than wait for ever.
[[noreturn]] void stopUnanswered(AskKind k, const QString& title, const QString& text)
{
    QString shown = text;
    // Pairs are replaced first, so "\r\n" becomes one line feed and not two; the second pass then
    // turns the lone carriage returns.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    std::fprintf(stderr, "no user to answer (%s): %s\n%s\n", qPrintable(askKindName(k)), qPrintable(title),
                 qPrintable(shown));
    // _Exit runs no destructors or atexit handlers and need not flush streams, so the text is
    // pushed out first.
    std::fflush(stderr);
    std::_Exit(kUnattendedExitCode);
}

Interaction& defaultService()
{
    // The refusing service is built on first use and then stays. g_default is read on each call,
    // so a default installed later takes over at once.
    static AnswerlessInteraction none(refuseQuestion);
    return g_default ? *g_default : none;
}
} // namespace

QString askKindName(AskKind k)
{
    switch (k) {
    case AskKind::Numbered: return QStringLiteral("numbered");
    case AskKind::Message: return QStringLiteral("message");
    case AskKind::Input: return QStringLiteral("input");
    case AskKind::Password: return QStringLiteral("password");
    case AskKind::OpenFile: return QStringLiteral("open file");
    case AskKind::SaveFile: return QStringLiteral("save file");
    case AskKind::Folder: return QStringLiteral("folder");
    case AskKind::Choice: return QStringLiteral("choice");
    case AskKind::Preview: return QStringLiteral("preview");
    }
    // Reached only by a value outside the enumeration. Without a default label a compiler can warn
    // when a new kind has no name.
    return QString();
}

Interaction& interaction() { return g_service ? *g_service : defaultService(); }

Interaction& unattendedInteraction()
{
    static AnswerlessInteraction service(stopUnanswered);
    return service;
}

Interaction* setDefaultInteraction(Interaction* service)
{
    Interaction* old = g_default;
    g_default = service;
    return old;
}

Interaction* setInteraction(Interaction* service)
{
    // The previous pointer goes back to the caller, which is how ScopedInteraction restores it.
    // Nested scopes must therefore end in reverse order, or an outer service is lost or a finished
    // one comes back.
    Interaction* old = g_service;
    g_service = service;
    return old;
}

void setPreviewHandler(PreviewHandler h) { g_preview = std::move(h); }
const PreviewHandler& previewHandler() { return g_preview; }

// The convenience forms take the text first, while message() takes the title first, so the two
// change places here.
void Interaction::information(const QString& text, const QString& title)
{
    message(MessageKind::Information, title, text, Buttons::Ok);
}
void Interaction::warning(const QString& text, const QString& title)
{
    message(MessageKind::Warning, title, text, Buttons::Ok);
}
void Interaction::error(const QString& text, const QString& title)
{
    message(MessageKind::Error, title, text, Buttons::Ok);
}
bool Interaction::question(const QString& text, const QString& title)
{
    // Any answer other than Yes, such as a closed box, counts as a refusal.
    return message(MessageKind::Question, title, text, Buttons::YesNo) == Yes;
}

QString numberedTitle(const QString& caption, int number)
{
    // The caption "Unos" with number 12 gives "Unos (kod: 12)".
    return caption + QStringLiteral(" (kod: ") + QString::number(number) + QLatin1Char(')');
}

QString numberedLogText(const QString& caption, int number, const QString& text, int answer)
{
    // For that title, the text "Nastaviti?" and the answer 6 the line is "Unos (kod: 12) :
    // Nastaviti? | Odgovor:6".
    return numberedTitle(caption, number) + QStringLiteral(" : ") + text
        + QStringLiteral(" | Odgovor:") + QString::number(answer);
}

int showNumbered(int number, const QString& caption, const QString& text, int kind, QString* logText)
{
    // The box comes first because the log line contains its answer; the cursor is reset after the
    // box has closed, also when no log text is wanted.
    const int answer = interaction().messageBox(numberedTitle(caption, number), text, kind);
    if (logText)
        *logText = numberedLogText(caption, number, text, answer);
    resetCursor();
    return answer;
}

// ------------------------------------------------------------------- scripted

ScriptedInteraction& ScriptedInteraction::button(int answer)
{
    // The value is not checked when queued; whether it fits is decided when the question arrives.
    m_script.push_back({Sort::Button, answer, {}, {}});
    return *this;
}
ScriptedInteraction& ScriptedInteraction::text(const QString& value)
{
    m_script.push_back({Sort::Text, 0, value, {}});
    return *this;
}
ScriptedInteraction& ScriptedInteraction::pick(int index)
{
    m_script.push_back({Sort::Pick, index, {}, {}});
    return *this;
}
ScriptedInteraction& ScriptedInteraction::cancel()
{
    m_script.push_back({Sort::Cancel, 0, {}, {}});
    return *this;
}
ScriptedInteraction& ScriptedInteraction::then(std::function<QString(const Asked&)> f)
{
    m_script.push_back({Sort::Callback, 0, {}, std::move(f)});
    return *this;
}

void ScriptedInteraction::fail(const Asked& q, const QString& why)
{
    // Recorded before the throw, so a test still finds the failed question at the end of asked().
    m_asked.append(Asked{q.kind, q.title, q.text, QStringLiteral("<unscripted>")});
    const QString msg = QStringLiteral("%1: %2 \"%3\": %4").arg(why, askKindName(q.kind), q.title, q.text);
    qCritical("%s", qPrintable(msg));
    throw UnscriptedQuestion(msg.toStdString());
}

ScriptedInteraction::Reply ScriptedInteraction::next(Asked& q)
{
    if (m_script.empty())
        fail(q, QStringLiteral("question without a scripted answer"));
    // The reply leaves the queue before its callback runs, so a question asked inside the callback
    // gets the following reply and not the same one again.
    Reply r = std::move(m_script.front());
    m_script.pop_front();
    if (r.sort == Sort::Callback) {
        const QString a = r.callback(q);
        // The kind of question decides what a number means: "6" for a message box is button 6, "2"
        // for a chooser is index 2, and "2" for an input box stays text. The word "cancel" is
        // always a cancel here, so a callback cannot return it as typed text; text() can queue it.
        bool isNumber = false;
        const int n = a.toInt(&isNumber);
        if (a == QLatin1String("cancel"))
            r = {Sort::Cancel, 0, {}, {}};
        else if (isNumber && (q.kind == AskKind::Numbered || q.kind == AskKind::Message))
            r = {Sort::Button, n, {}, {}};
        else if (isNumber && q.kind == AskKind::Choice)
            r = {Sort::Pick, n, {}, {}};
        else
            r = {Sort::Text, 0, a, {}};
    }
    return r;
}

int ScriptedInteraction::messageBox(const QString& title, const QString& text, int kind)
{
    Asked q{AskKind::Numbered, title, text, {}};
    Reply r = next(q);
    // This 0 is never returned: each branch sets an answer or calls fail(), which throws.
    int a = 0;
    // A cancel becomes the answer of the box without a Cancel button: 7 (No) for kind 2, otherwise
    // 1 (OK).
    if (kind == 2) {
        if (r.sort == Sort::Button && (r.number == Yes || r.number == No))
            a = r.number;
        else if (r.sort == Sort::Cancel)
            a = No;
        else
            fail(q, QStringLiteral("a Yes/No box needs the answer 6 or 7"));
    } else {
        if (r.sort == Sort::Button && r.number == Ok)
            a = Ok;
        else if (r.sort == Sort::Cancel)
            a = Ok;
        else
            fail(q, QStringLiteral("an OK box needs the answer 1"));
    }
    q.answer = QString::number(a);
    m_asked.append(q);
    return a;
}

int ScriptedInteraction::message(MessageKind, const QString& title, const QString& text, Buttons buttons)
{
    Asked q{AskKind::Message, title, text, {}};
    Reply r = next(q);
    // The answers that the shown buttons can give; a scripted number outside this list is refused,
    // such as 6 for an OK/Cancel box.
    QList<int> allowed;
    switch (buttons) {
    case Buttons::Ok: allowed = {Ok}; break;
    case Buttons::OkCancel: allowed = {Ok, Cancel}; break;
    case Buttons::YesNo: allowed = {Yes, No}; break;
    case Buttons::YesNoCancel: allowed = {Yes, No, Cancel}; break;
    case Buttons::RetryCancel: allowed = {Retry, Cancel}; break;
    case Buttons::AbortRetryIgnore: allowed = {Abort, Retry, Ignore}; break;
    }
    // A scripted cancel gives 2 where the box has Cancel, 1 where OK is the only button, and 7 for
    // Yes/No.
    int a = 0;
    if (r.sort == Sort::Button && allowed.contains(r.number))
        a = r.number;
    else if (r.sort == Sort::Cancel)
        a = allowed.contains(Cancel) ? Cancel : allowed.size() == 1 ? allowed.first() : No;
    else
        fail(q, QStringLiteral("answer does not fit the buttons of the box"));
    q.answer = QString::number(a);
    m_asked.append(q);
    return a;
}

QString ScriptedInteraction::inputBox(const QString& title, const QString& prompt, const QString& defaultText)
{
    Asked q{AskKind::Input, title, prompt, {}};
    Reply r = next(q);
    QString a;
    if (r.sort == Sort::Text)
        a = r.text;
    else if (r.sort == Sort::Cancel)
        a = defaultText;
    else
        fail(q, QStringLiteral("an input box needs a text or cancel"));
    // The caller gets the default text on cancel, but the record says "cancel", so a test can tell
    // it from the same text typed in.
    q.answer = r.sort == Sort::Cancel ? QStringLiteral("cancel") : a;
    m_asked.append(q);
    return a;
}

std::optional<QString> ScriptedInteraction::password(const QString& title, const QString& prompt)
{
    Asked q{AskKind::Password, title, prompt, {}};
    Reply r = next(q);
    // No value means cancelled, while an empty string is a password left blank; callers can tell
    // the two apart.
    std::optional<QString> a;
    if (r.sort == Sort::Text)
        a = r.text;
    else if (r.sort != Sort::Cancel)
        fail(q, QStringLiteral("a password box needs a text or cancel"));
    // The typed password itself is never recorded.
    q.answer = a ? QStringLiteral("ok") : QStringLiteral("cancel");
    m_asked.append(q);
    return a;
}

// A file or folder dialog takes a scripted path, or cancel (an empty path).
QString ScriptedInteraction::pathAnswer(Asked q, const QString& what)
{
    // The question is taken by value because the callers build it in place and next() needs an
    // object it can refer to.
    Reply a = next(q);
    if (a.sort != Sort::Text && a.sort != Sort::Cancel)
        fail(q, QStringLiteral("a %1 dialog needs a path or cancel").arg(what));
    q.answer = a.sort == Sort::Cancel ? QStringLiteral("cancel") : a.text;
    m_asked.append(q);
    // An empty scripted text returns the same empty path as a cancel; only the recorded answer
    // differs.
    return a.sort == Sort::Cancel ? QString() : a.text;
}

QString ScriptedInteraction::openFile(const FileDialogRequest& r)
{
    // The text recorded for an open dialog is its filter; a save dialog records the proposed name
    // and a folder dialog its start folder.
    return pathAnswer({AskKind::OpenFile, r.title, r.filter, {}}, QStringLiteral("file"));
}

QString ScriptedInteraction::saveFile(const FileDialogRequest& r)
{
    return pathAnswer({AskKind::SaveFile, r.title, r.fileName, {}}, QStringLiteral("file"));
}

QString ScriptedInteraction::chooseFolder(const QString& title, const QString& startFolder)
{
    return pathAnswer({AskKind::Folder, title, startFolder, {}}, QStringLiteral("folder"));
}

std::optional<int> ScriptedInteraction::choose(const ChoiceRequest& r)
{
    // Label and entries are joined into one text, for example "Vrsta ugovora:|A|B", so a test can
    // check the offered list.
    Asked q{AskKind::Choice, r.title, r.label + QLatin1Char('|') + r.items.join(QLatin1Char('|')), {}};
    Reply a = next(q);
    std::optional<int> result;
    // Indexes start at 0: a list of three takes 0 to 2, and an empty list takes nothing but
    // cancel.
    if (a.sort == Sort::Pick && a.number >= 0 && a.number < r.items.size())
        result = a.number;
    else if (a.sort != Sort::Cancel)
        fail(q, QStringLiteral("a chooser needs an index of its list or cancel"));
    q.answer = result ? QString::number(*result) : QStringLiteral("cancel");
    m_asked.append(q);
    return result;
}

void ScriptedInteraction::preview(const PreviewRequest& r)
{
    // Takes no reply from the queue and calls neither render nor show; only the title and the
    // plain text are kept.
    m_asked.append(Asked{AskKind::Preview, r.title, r.text, QStringLiteral("shown")});
}

} // namespace ui
