/*
 * Collects the current password and a new one typed twice, and carries the change through to the
 * caller's storage. The dialog checks only that the two new texts agree; ChangePassword() does the
 * rest after it closes: it copies the texts, wipes the fields, checks the current password, then
 * hashes and stores the new one. The order matters, because the fields are emptied before anything
 * is checked.
 */
#include "shell/windows/PromSifreF.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/ui/Widgets.h"
#include "shell/Messages.h"
#include "shell/Passwords.h"

TPromSifreF::TPromSifreF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PromSifreF"));
    setWindowTitle(QStringLiteral("Promena sifre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // The user name is there to be read, so Tab and clicks pass it by.
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setToolTip(QStringLiteral("Korisnik kome se sifra menja"));
    ui::setReadOnlyBackground(Edit1, true);
    Edit2 = new ui::PasswordEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Provera trenutne sifre (ujedno i provera identiteta)"));
    Edit3 = new ui::PasswordEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit4 = new ui::PasswordEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    for (QLineEdit* e : {Edit3, Edit4})
        e->setToolTip(QStringLiteral("Novu sifru je potrebno uneti 2 puta, radi izbegavanja slovnih gresaka"));
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->setStatusTip(e->toolTip());
    BitBtn1 = new QPushButton(QStringLiteral("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Without auto-default, Enter goes to "Prihvati" even while "Odustani" has the focus.
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TPromSifreF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Korisnik:"), Edit1);
    form->addRow(QStringLiteral("Trenutna sifra:"), Edit2);
    form->addRow(QStringLiteral("Nova sifra:"), Edit3);
    form->addRow(QStringLiteral("Ponovljena nova sifra:"), Edit4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void TPromSifreF::setUserName(const QString& name) { Edit1->setText(name); }
QString TPromSifreF::currentPassword() const { return Edit2->text(); }
QString TPromSifreF::newPassword() const { return Edit3->text(); }

void TPromSifreF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each showing starts with blank passwords, so a dialog used again never offers the texts of
    // the time before. The user name stays, because it is set before exec().
    for (QLineEdit* edit : {Edit2, Edit3, Edit4})
        ui::wipeLineEdit(edit);
    Edit2->setFocus();
}

void TPromSifreF::BitBtn1Click()
{
    // Texts that differ leave the dialog open with the entries in place for correcting. The
    // comparison is exact, including case and spaces.
    if (Edit3->text() == Edit4->text())
        accept();
}

namespace shell {

// Runs one attempt: a wrong current password ends the call instead of showing the dialog again,
// and the caller decides whether to repeat. The dialog belongs to the caller and may be reused.
bool ChangePassword(TPromSifreF& dialog, const QString& userName, const QString& storedPassword,
                    const std::function<void(const QString& newStored)>& store)
{
    dialog.setUserName(userName);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Copies of their own: wiping the fields overwrites the characters the
    // fields share with their texts.
    const auto own = [](const QString& t) { return QString(t.constData(), t.size()); };
    // A cancelled dialog yields empty strings, so the wiping below runs the same way on both
    // paths.
    QString current = accepted ? own(dialog.currentPassword()) : QString();
    QString fresh = accepted ? own(dialog.newPassword()) : QString();
    // The typed texts leave the dialog at once, accepted or not, and this
    // function's copies when it ends.
    for (QLineEdit* edit : {dialog.Edit2, dialog.Edit3, dialog.Edit4})
        ui::wipeLineEdit(edit);
    // The destructor wipes both copies on every way out, including an exception from store(). It
    // holds references, so it has to be declared after the two strings: locals are destroyed in
    // reverse order, and the strings are then still alive.
    struct Wipe {
        QString& a;
        QString& b;
        ~Wipe() { WipeText(a); WipeText(b); }
    } wipe{current, fresh};
    if (!accepted)
        return false;
    // Checked before hashing, so a wrong current password never reaches store().
    if (!PasswordMatches(current, storedPassword)) {
        ShowNumberedMessage(2009, QStringLiteral("Greska"), 1);
        return false;
    }
    // A hash that cannot be made (out of memory) stores nothing.
    const std::optional<QString> hashed = HashPassword(fresh);
    // The user sees the same message 2009 as for a wrong current password.
    if (!hashed) {
        ShowNumberedMessage(2009, QStringLiteral("Greska"), 1);
        return false;
    }
    // Only the hashed form leaves this function. store() returns nothing, so it can report a
    // failure only by throwing; the confirmation is then skipped and the caller gets the exception
    // instead of true.
    store(*hashed);
    ShowNumberedMessage(1009, QStringLiteral("Upozorenje"), 1);
    return true;
}

} // namespace shell
