/*
 * Shows the program's messages, questions, file choices and previews as Qt dialogs. The methods
 * keep nothing between calls: they build a dialog over the window active at that moment, wait in
 * its event loop for the answer and turn it into the service's own return value. A preview may
 * instead be handed to the request's own window or to an installed handler.
 * installWidgetServices() has to run first, as it makes the one object of this class the default
 * interaction. Message texts pass through displayLines() and their boxes through fitTitle() before
 * they are shown.
 */
#include "platform/ui/ApplicationInteraction.h"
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
#include "platform/ui/FieldCaptions.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"

namespace ui {

namespace {
// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

QString titleOrApp(const QString& t)
{
    return t.isEmpty() ? QApplication::applicationName() : t;
}
} // namespace

void installProgressWindows();   // ProgressWindow.cpp

void installWidgetServices()
{
    // Static, because setDefaultInteraction() is given its address: the object has to outlive this
    // call, and a repeated call installs the same one again.
    static ApplicationInteraction service;
    setDefaultInteraction(&service);
    installProgressWindows();
    installCaptionFinder();   // messages name fields by the captions of the open windows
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
    // CR LF goes first: replacing single CRs first would turn one CR LF into two LFs and show an
    // empty line between.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void fitTitle(QMessageBox& box)
{
    // QMessageBox arranges its parts in a grid; should the layout be of another kind, the box
    // simply keeps its own width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
    // The spacer has no height and takes a new last row across all columns, so it widens the box
    // without moving its contents. The grid owns it from here on.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

// Kind 2 asks Yes or No, where Escape counts as No; with other kinds the box has just an OK button
// and the result is Ok however it is closed.
int ApplicationInteraction::messageBox(const QString& title, const QString& text, int kind)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayLines(text),
                    kind == 2 ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, dialogParent());
    fitTitle(box);
    if (kind == 2)
        box.setEscapeButton(QMessageBox::No);
    const int r = box.exec();
    if (kind == 2)
        return r == QMessageBox::Yes ? Yes : No;
    return Ok;
}

// Translates the service's icon and button sets to Qt's and the pressed button back. An empty
// title is replaced by the application's name, which messageBox() does not do.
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
    // A result that is none of the listed buttons is taken as a cancel.
    default: return Cancel;
    }
}

// Cancelling returns defaultText, so a caller cannot tell it from accepting the default unchanged;
// a text cleared and accepted comes back empty.
QString ApplicationInteraction::inputBox(const QString& title, const QString& prompt, const QString& defaultText)
{
    bool ok = false;
    const QString s = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? s : defaultText;
}

// Cancelling gives no value, while an empty password that was accepted gives an empty string.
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
    // The result is built before wipeLineEdit() empties the field. Constructing it from pointer
    // and size allocates a new buffer, where a plain QString copy would share the one of typed.
    std::optional<QString> result;
    if (accepted)
        result = QString(typed.constData(), typed.size());
    wipeLineEdit(edit);
    return result;
}

// Joins folder and name for openFile(): "out" and "a.pdf" give "out/a.pdf"; when one is empty the
// other is used alone.
static QString startPath(const FileDialogRequest& r)
{
    if (r.fileName.isEmpty())
        return r.folder;
    if (r.folder.isEmpty())
        return r.fileName;
    return r.folder + QLatin1Char('/') + r.fileName;
}

QString ApplicationInteraction::openFile(const FileDialogRequest& r)
{
    return QFileDialog::getOpenFileName(dialogParent(), r.title, startPath(r), r.filter);
}

// Returns an empty string on cancel. The folder and the proposed name are set separately here, so
// startPath() is not needed.
QString ApplicationInteraction::saveFile(const FileDialogRequest& r)
{
    QFileDialog dlg(dialogParent(), r.title, r.folder, r.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt appends the suffix to a name typed without one: "list" with the suffix "pdf" becomes
    // "list.pdf".
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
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

// Returns the index of the chosen item, or nothing on cancel or when the list is empty.
std::optional<int> ApplicationInteraction::choose(const ChoiceRequest& r)
{
    QDialog dlg(dialogParent());
    dlg.setWindowTitle(r.title);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(r.label, &dlg));
    auto* combo = new QComboBox(&dlg);
    combo->addItems(r.items);
    // An index outside the list falls back to the first item: with three items, 3 becomes 0. An
    // empty list keeps the index at -1, which the test after exec() catches.
    combo->setCurrentIndex(r.current >= 0 && r.current < r.items.size() ? r.current : 0);
    if (r.listWidth > 0)
        combo->setFixedWidth(r.listWidth);
    lay->addWidget(combo);
    auto* bb = new QDialogButtonBox(&dlg);
    auto* ok = bb->addButton(QStringLiteral("Prihvati"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Odustani"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    if (r.width > 0)
        dlg.resize(r.width, dlg.sizeHint().height());
    if (dlg.exec() != QDialog::Accepted || combo->currentIndex() < 0)
        return std::nullopt;
    return combo->currentIndex();
}

// The request's own show function comes first, then the installed handler, and last Qt's print
// preview, which needs a render function.
void ApplicationInteraction::preview(const PreviewRequest& r)
{
    if (r.show) {
        r.show();
        return;
    }
    if (previewHandler()) {
        previewHandler()(r);
        return;
    }
    if (!r.render)
        return;
    // Declared before the dialog that uses it, so it is destroyed after it.
    QPrinter printer;
    QPrintPreviewDialog dlg(&printer, dialogParent());
    dlg.setWindowTitle(r.title);
    // Qt may ask for painting several times while the dialog is open. Capturing r by reference
    // holds because exec() does not return before the dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter* p) { r.render(p); });
    dlg.exec();
}

} // namespace ui
