/*
 * Puts the program's messages, questions, file choices and previews to the user through one
 * replaceable service. interaction() returns the service given to setInteraction() or, when none
 * is set, a lazily made one that opens Qt dialogs. The scripted service takes prepared replies
 * from a queue and records what was asked, so code that asks can run with nobody at the screen; a
 * question without a fitting reply throws. Status texts go a separate way: announce() keeps the
 * last one and hands it to a handler. The current service, both handlers and the last status text
 * are statics shared by the whole program.
 */
#include "platform/ui/Interaction.h"
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Widgets.h"

namespace ui {

namespace {
// A static inside a function is made on the first call, so a caller running during static
// initialisation still finds it constructed.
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

// An empty handler switches the display off; announce() goes on storing the text.
void setStatusHandler(StatusHandler h) { statusHandler() = std::move(h); }

// The text is stored before the handler runs, so a handler that calls lastAnnouncement() gets the
// new text.
void announce(const QString& text)
{
    lastStatus() = text;
    if (statusHandler())
        statusHandler()(text);
}

// Picks the unit by steps of 1024 and shows one decimal with a comma: 1023 gives "1023 bajtova",
// 1536 is 1536 / 1024 = 1.5 and gives "1,5 KB".
QString sizeText(qint64 bytes)
{
    // QString::number() writes a point whatever the locale, so replacing the point is enough.
    const auto oneDecimal = [](double v) { return QString::number(v, 'f', 1).replace(u'.', u','); };
    if (bytes < 1024)
        return QStringLiteral("%1 bajtova").arg(bytes);
    if (bytes < 1024 * 1024)
        return oneDecimal(bytes / 1024.0) + QStringLiteral(" KB");
    if (bytes < qint64(1024) * 1024 * 1024)
        return oneDecimal(bytes / (1024.0 * 1024.0)) + QStringLiteral(" MB");
    return oneDecimal(bytes / (1024.0 * 1024.0 * 1024.0)) + QStringLiteral(" GB");
}

// Call it once the file is written and closed: the size is read from the disk here, and data still
// in a write buffer would not be counted.
void announceSaved(const QString& path)
{
    const QFileInfo f(path);
    announce(QStringLiteral("Snimljeno: ") + QDir::toNativeSeparators(f.absoluteFilePath()) + QStringLiteral(" (") +
             sizeText(f.size()) + QLatin1Char(')'));
}

QString lastAnnouncement() { return lastStatus(); }


namespace {
// Not owned. Null means that the application service answers.
Interaction* g_service = nullptr;
PreviewHandler g_preview;

// Made on the first question that finds no other service set; it lives until the program ends.
ApplicationInteraction& applicationService()
{
    static ApplicationInteraction s;
    return s;
}

// Looked up at the moment of asking, so the dialog is modal to the window the user is working in.
// Null when no window of the program is active; the dialog then has no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// message() uses this for an empty title; messageBox() shows its title as given.
QString titleOrApp(const QString& t)
{
    return t.isEmpty() ? QApplication::applicationName() : t;
}
} // namespace

// The names end up in the error text that ScriptedInteraction::fail() builds. The switch has no
// default, so a compiler can warn when a new kind lacks a name.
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
    // Reached only by a value that is none of the enumerators.
    return QString();
}

// Ask for the service at each use instead of keeping the reference: setInteraction() may put
// another one in its place.
Interaction& interaction() { return g_service ? *g_service : applicationService(); }

// Returns the service set before, so the caller can put it back afterwards. A null result means
// the application service was in use, and passing that null back restores it. The caller keeps
// ownership and must unset the service before destroying it.
Interaction* setInteraction(Interaction* service)
{
    Interaction* old = g_service;
    g_service = service;
    return old;
}

// Serves requests that bring no show() of their own; see ApplicationInteraction::preview(). An
// empty handler leads back to the Qt preview.
void setPreviewHandler(PreviewHandler h) { g_preview = std::move(h); }
const PreviewHandler& previewHandler() { return g_preview; }

// This and the next three shorthands go through message(), so a scripted service answers them as
// well.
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
// False stands for No and also for a box closed with Escape, which message() turns into No.
bool Interaction::question(const QString& text, const QString& title)
{
    return message(MessageKind::Question, title, text, Buttons::YesNo) == Yes;
}

QString numberedTitle(const QString& caption, int number)
{
    return caption + QStringLiteral(" (kod: ") + QString::number(number) + QLatin1Char(')');
}

// For the caption "Upozorenje", number 1009, text "Brisati?" and answer 6 the result is
// "Upozorenje (kod: 1009) : Brisati? | Odgovor:6".
QString numberedLogText(const QString& caption, int number, const QString& text, int answer)
{
    return numberedTitle(caption, number) + QStringLiteral(" : ") + text
        + QStringLiteral(" | Odgovor:") + QString::number(answer);
}

// Kind 2 asks Yes/No and returns 6 or 7; another kind shows an OK box and returns 1. The log text
// holds the answer, so it can be built only after the box has closed; pass null when it is not
// wanted.
int showNumbered(int number, const QString& caption, const QString& text, int kind, QString* logText)
{
    const int answer = interaction().messageBox(numberedTitle(caption, number), text, kind);
    if (logText)
        *logText = numberedLogText(caption, number, text, answer);
    resetCursor();
    return answer;
}

// ---------------------------------------------------------------- application

namespace {

// A message box sizes itself to its text; a short text under a long title
// ("Upozorenje (kod: 1009)") would have its title cut by the window frame. A
// spacer keeps the box as wide as the title in a bold font, plus room for the
// frame's buttons.
// The program's texts break lines with CR (as the Windows message box does),
// CR LF or LF; a label breaks only at LF.
QString displayLines(QString text)
{
    // The pair goes first: with single CRs replaced before it, "a\r\nb" would become "a\n\nb" and
    // show an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Call it after the title is set and before exec(), since it measures windowTitle(). A box whose
// layout is not a grid keeps its own width.
void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    // A title 200 pixels wide in bold asks for a box at least 320 wide.
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
    // The spacer takes a new row below the others and spans all columns, so it widens the box as a
    // whole and adds no height of its own. The layout owns it from here.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

// The result is translated to the Interaction constants, so callers do not depend on Qt's button
// codes.
int ApplicationInteraction::messageBox(const QString& title, const QString& text, int kind)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayLines(text),
                    kind == 2 ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, dialogParent());
    fitTitle(box);
    // Escape and the close button of the frame then answer No.
    if (kind == 2)
        box.setEscapeButton(QMessageBox::No);
    const int r = box.exec();
    if (kind == 2)
        return r == QMessageBox::Yes ? Yes : No;
    return Ok;
}

// Maps icon and buttons to Qt, runs the box and maps the pressed button back.
// ScriptedInteraction::message() holds the same button sets; a new set has to be added in both.
int ApplicationInteraction::message(MessageKind icon, const QString& title, const QString& text, Buttons buttons)
{
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case MessageKind::None: break;
    case MessageKind::Information: qi = QMessageBox::Information; break;
    case MessageKind::Warning: qi = QMessageBox::Warning; break;
    case MessageKind::Error: qi = QMessageBox::Critical; break;
    case MessageKind::Question: qi = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons sb;
    switch (buttons) {
    case Buttons::Ok: sb = QMessageBox::Ok; break;
    case Buttons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: sb = QMessageBox::Retry | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore: sb = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    }
    QMessageBox box(qi, titleOrApp(title), displayLines(text), sb, dialogParent());
    fitTitle(box);
    // Escape answers No here, the same answer a scripted cancel() gives for this box.
    if (buttons == Buttons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Cancel: return Cancel;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Retry: return Retry;
    case QMessageBox::Abort: return Abort;
    case QMessageBox::Ignore: return Ignore;
    // Another code counts as Cancel, so the caller gets one of the seven answers above.
    default: return Cancel;
    }
}

// Cancel returns the default text, so the caller cannot tell it from OK on an unchanged field:
// with the default "5", typing "7" gives "7" on OK and "5" on Cancel. A field emptied and
// confirmed gives an empty string.
QString ApplicationInteraction::inputBox(const QString& title, const QString& prompt, const QString& defaultText)
{
    bool ok = false;
    const QString s = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? s : defaultText;
}

// An empty optional means cancelled; an accepted empty field gives a present but empty string.
// Callers have to keep the two apart.
std::optional<QString> ApplicationInteraction::password(const QString& title, const QString& prompt)
{
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(title);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(prompt, &dlg));
    auto* edit = new PasswordEdit(&dlg);
    lay->addWidget(edit);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // The caller gets a copy of its own; the field is overwritten and its undo
    // history dropped before the dialog goes.
    const QString typed = edit->text();
    std::optional<QString> result;
    // Plain QString copies share one buffer; building from pointer and length allocates a separate
    // one for the caller.
    if (accepted)
        result = QString(typed.constData(), typed.size());
    // Runs after a cancel too, because the field may hold typed text then as well. It has to
    // follow the copy above.
    wipeLineEdit(edit);
    return result;
}

// Qt reads one path as both folder and proposed name: "C:/data" and "a.txt" give "C:/data/a.txt".
// With one part empty the other is used alone.
static QString startPath(const FileDialogRequest& r)
{
    if (r.fileName.isEmpty())
        return r.folder;
    if (r.folder.isEmpty())
        return r.fileName;
    return r.folder + QLatin1Char('/') + r.fileName;
}

// Returns an empty string when the user cancels, as saveFile() and chooseFolder() do.
QString ApplicationInteraction::openFile(const FileDialogRequest& r)
{
    return QFileDialog::getOpenFileName(dialogParent(), r.title, startPath(r), r.filter);
}

// Uses a dialog object because the static getSaveFileName() has no parameter for a default suffix.
QString ApplicationInteraction::saveFile(const FileDialogRequest& r)
{
    QFileDialog dlg(dialogParent(), r.title, r.folder, r.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt adds the suffix to a name typed without one: "report" with "txt" becomes "report.txt".
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    // Qt asks before overwriting by default; a caller that does its own asking turns this off.
    if (!r.overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString ApplicationInteraction::chooseFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder);
}

// Returns the index into r.items, or an empty optional on cancel.
std::optional<int> ApplicationInteraction::choose(const ChoiceRequest& r)
{
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(r.title);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(r.label, &dlg));
    auto* combo = new QComboBox(&dlg);
    combo->addItems(r.items);
    // An index outside the list falls back to the first item: 5 in a list of three selects 0. In
    // an empty list the current index stays -1.
    combo->setCurrentIndex(r.current >= 0 && r.current < r.items.size() ? r.current : 0);
    if (r.listWidth > 0)
        combo->setFixedWidth(r.listWidth);
    lay->addWidget(combo);
    auto* bb = new QDialogButtonBox(&dlg);
    // The captions are the program's own; the role decides whether the button box emits accepted
    // or rejected.
    auto* ok = bb->addButton(QStringLiteral("Prihvati"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    // Comes after the widgets are added, since the height is taken from the finished layout; only
    // the width is imposed.
    if (r.width > 0)
        dlg.resize(r.width, dlg.sizeHint().height());
    // The index test covers an empty list: confirming it counts as a cancel.
    if (dlg.exec() != QDialog::Accepted || combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentIndex();
}

// Tries three ways in turn: the request's own show(), the preview handler of the program, then
// Qt's preview dialog fed by render(). A request for which none of them is available shows
// nothing.
void ApplicationInteraction::preview(const PreviewRequest& r)
{
    if (r.show) {
        r.show();
        return;
    }
    if (g_preview) {
        g_preview(r);
        return;
    }
    if (!r.render)
        return;
    QPrinter printer;
    QPrintPreviewDialog dlg(&printer, dialogParent());
    dlg.setWindowTitle(r.title);
    // Qt emits paintRequested again when the preview has to be rebuilt, for example after a change
    // of page orientation, so render() must be able to run repeatedly. Capturing r by reference
    // holds because exec() returns before r goes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter* p) { r.render(p); });
    dlg.exec();
}

// ------------------------------------------------------------------- scripted

ScriptedInteraction& ScriptedInteraction::button(int answer)
{
    // Replies join the queue at the back and next() takes them from the front, so they must be
    // scripted in the order of the questions. Returning *this allows chains such as
    // button(6).text("x").cancel().
    m_script.push_back({Sort::Button, answer, {}, {}});
    return *this;
}
ScriptedInteraction& ScriptedInteraction::text(const QString& value)
{
    m_script.push_back({Sort::Text, 0, value, {}});
    return *this;
}
// The index is checked when the question comes, against the list in choose().
ScriptedInteraction& ScriptedInteraction::pick(int index)
{
    m_script.push_back({Sort::Pick, index, {}, {}});
    return *this;
}
// What a cancel yields depends on the question: inputBox() gives the default text, an OK box gives
// Ok, a file dialog an empty path.
ScriptedInteraction& ScriptedInteraction::cancel()
{
    m_script.push_back({Sort::Cancel, 0, {}, {}});
    return *this;
}
// The function runs when its question is asked and sees its kind, title and text; next() turns the
// returned string into a reply.
ScriptedInteraction& ScriptedInteraction::then(std::function<QString(const Asked&)> f)
{
    m_script.push_back({Sort::Callback, 0, {}, std::move(f)});
    return *this;
}

// Records the question, logs it and throws. Callers rely on it not returning: their answer
// variable is still unset at that point.
void ScriptedInteraction::fail(const Asked& q, const QString& why)
{
    m_asked.append(Asked{q.kind, q.title, q.text, QStringLiteral("<unscripted>")});
    // The four texts are filled in by a single arg() call, so a "%1" inside a title or message is
    // not taken for a place marker.
    const QString msg = QStringLiteral("%1: %2 \"%3\": %4").arg(why, askKindName(q.kind), q.title, q.text);
    qCritical("%s", qPrintable(msg));
    throw UnscriptedQuestion(msg.toStdString());
}

// Takes the front reply out of the queue before the caller checks it, so a reply that does not fit
// is used up too.
ScriptedInteraction::Reply ScriptedInteraction::next(Asked& q)
{
    if (m_script.empty())
        fail(q, QStringLiteral("question without a scripted answer"));
    Reply r = std::move(m_script.front());
    m_script.pop_front();
    // The callback's string is read by the kind of question: "6" is button 6 for a message box,
    // index 6 for a chooser and the plain text "6" for an input box. "cancel" is tested first and
    // means cancel for each kind.
    if (r.sort == Sort::Callback) {
        const QString a = r.callback(q);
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

// A scripted cancel stands for Escape: No in a Yes/No box, Ok in an OK box. A button the real box
// would not show fails.
int ScriptedInteraction::messageBox(const QString& title, const QString& text, int kind)
{
    Asked q{AskKind::Numbered, title, text, {}};
    Reply r = next(q);
    int a = 0;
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
    // Recorded after the answer is accepted; a refused one was recorded by fail(), so a question
    // appears once.
    q.answer = QString::number(a);
    m_asked.append(q);
    return a;
}

// The icon is neither checked nor recorded.
int ScriptedInteraction::message(MessageKind, const QString& title, const QString& text, Buttons buttons)
{
    Asked q{AskKind::Message, title, text, {}};
    Reply r = next(q);
    QList<int> allowed;
    switch (buttons) {
    case Buttons::Ok: allowed = {Ok}; break;
    case Buttons::OkCancel: allowed = {Ok, Cancel}; break;
    case Buttons::YesNo: allowed = {Yes, No}; break;
    case Buttons::YesNoCancel: allowed = {Yes, No, Cancel}; break;
    case Buttons::RetryCancel: allowed = {Retry, Cancel}; break;
    case Buttons::AbortRetryIgnore: allowed = {Abort, Retry, Ignore}; break;
    }
    int a = 0;
    // Cancel takes the Cancel button if the box has one, else the single button of an OK box; a
    // Yes/No box gets No.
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
    // The caller gets the default text on cancel, while the record says "cancel".
    q.answer = r.sort == Sort::Cancel ? QStringLiteral("cancel") : a;
    m_asked.append(q);
    return a;
}

std::optional<QString> ScriptedInteraction::password(const QString& title, const QString& prompt)
{
    Asked q{AskKind::Password, title, prompt, {}};
    Reply r = next(q);
    // Stays empty on cancel. An empty scripted text gives a present, empty password, as the real
    // dialog does.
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
    // The path goes back as scripted, without a look at the disk or at the dialog's filter.
    Reply a = next(q);
    if (a.sort != Sort::Text && a.sort != Sort::Cancel)
        fail(q, QStringLiteral("a %1 dialog needs a path or cancel").arg(what));
    q.answer = a.sort == Sort::Cancel ? QStringLiteral("cancel") : a.text;
    m_asked.append(q);
    return a.sort == Sort::Cancel ? QString() : a.text;
}

// The text recorded with the question is the filter here, the proposed name in saveFile() and the
// start folder in chooseFolder().
QString ScriptedInteraction::openFile(const FileDialogRequest& r)
{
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
    // Label and items are recorded in one string, so a test can check the offered list: "Boja"
    // with A and B gives "Boja|A|B".
    Asked q{AskKind::Choice, r.title, r.label + QLatin1Char('|') + r.items.join(QLatin1Char('|')), {}};
    Reply a = next(q);
    std::optional<int> result;
    // For three items the indexes 0 to 2 fit; 3 or -1 fails.
    if (a.sort == Sort::Pick && a.number >= 0 && a.number < r.items.size())
        result = a.number;
    else if (a.sort != Sort::Cancel)
        fail(q, QStringLiteral("a chooser needs an index of its list or cancel"));
    q.answer = result ? QString::number(*result) : QStringLiteral("cancel");
    m_asked.append(q);
    return result;
}

// Takes no reply from the queue, so previews need no scripting. Neither show() nor render() is
// run.
void ScriptedInteraction::preview(const PreviewRequest& r)
{
    m_asked.append(Asked{AskKind::Preview, r.title, r.text, QStringLiteral("shown")});
}

} // namespace ui
