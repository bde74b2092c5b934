/*
 * Asks for a user name and password and signs the user in. Run fills the list, shows the window
 * modally and returns m_signedIn, which turns true at the very end of a successful BitBtn1Click.
 * That method tests the typed text against the supervisor's password and the chosen user's, then
 * sets the current user, records the sign-in and prepares the main window. If a step on the way
 * fails, the click handler in the constructor puts back the previous user. The password field is
 * wiped on showing, on activation and on leaving.
 */
#include "shell/windows/IdentifikacijaF.h"
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Interaction.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/Passwords.h"
#include "shell/Rights.h"

TIdentifikacijaF::TIdentifikacijaF(TGlavnaF* main) : QDialog(main), m_main(main)
{
    setObjectName(QStringLiteral("IdentifikacijaF"));
    setWindowTitle(QStringLiteral("Rulendo 3 - (Identifikacija korisnika)"));
    // With CustomizeWindowHint just the hints listed here apply, so the title bar comes without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    Label1 = new QLabel(QStringLiteral(
        "Ukoliko želite da nastavite rad sa ovim programom, morate da se identifikujete. Izaberite Vaše "
        "korisnicko ime i unesite odgovarajucu šifru. Ukoliko ne posedujete korisnicko ime ili ne znate "
        "tacnu šifru, obratite se licu nadležnom za održavanje programa."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFrameShape(QFrame::StyledPanel);
    Label1->setMargin(6);
    Label2 = new QLabel(QStringLiteral("Korisnicko ime:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Šifra:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBGrid1 = new QListWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Sopisak raspolozivih korisnika programa."));
    DBGrid1->setStatusTip(DBGrid1->toolTip());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setMinimumHeight(120);
    Edit1 = new ui::PasswordEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral(
        "Vasa sifra koja bi trebalo da odgovara izabranom korisnickom imenu. Radi Vase sigurnosti umesto "
        "otkucanih znakova pojavljuje se znak \"?\""));
    Edit1->setStatusTip(Edit1->toolTip());
    Label2->setBuddy(DBGrid1);
    Label3->setBuddy(Edit1);
    BitBtn1 = new QPushButton(QStringLiteral("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Prihvatanje izmena"));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Odbijanje izmena"));
    // Without autoDefault this button does not become the default when it gets the focus, so Enter
    // stays with "Prihvati".
    BitBtn2->setAutoDefault(false);
    // A sign-in that fails to store what it records (a read-only program folder,
    // a lock) shows why and leaves the user where he was: not signed in, the
    // window still open.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Both values are read before the click is handled, because BitBtn1Click changes the
        // supervisor display and the current user before it has finished storing.
        const shell::SignedInUser before = shell::CurrentUser();
        const bool supervisorShown = m_main->supervisorVisible();
        if (!ui::guarded([this] { BitBtn1Click(); })) {
            shell::SetCurrentUser(before);
            m_main->setSupervisorVisible(supervisorShown);
            ui::wipeLineEdit(Edit1);
        }
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TIdentifikacijaF::BitBtn2Click);
    ui::forwardTyping(DBGrid1, Edit1);

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0, Qt::AlignTop);
    grid->addWidget(DBGrid1, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(460, 330);
}

// m_records runs parallel to the rows of the list: entry n holds the record number of the user in
// row n. BitBtn1Click relies on that, so the two must be cleared and filled together and the list
// must not be sorted on its own.
void TIdentifikacijaF::loadUsers()
{
    // The name is copied out before clear() deletes the items, so that a repeated sign-in can
    // start on the same user.
    const QString selected = DBGrid1->currentItem() ? DBGrid1->currentItem()->text() : QString();
    DBGrid1->clear();
    m_records.clear();
    if (shell::ShellData* d = m_main->shellData()) {
        for (const shell::UserAccount& u : d->users()) {
            DBGrid1->addItem(u.name);
            m_records.append(u.record);
        }
    }
    // Row 0 is the fallback: if the earlier name is no longer in the list, selectUser finds
    // nothing and this choice stands.
    if (DBGrid1->count() > 0)
        DBGrid1->setCurrentRow(0);
    if (!selected.isEmpty())
        selectUser(selected);
}

void TIdentifikacijaF::selectUser(const QString& name)
{
    const auto found = DBGrid1->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        DBGrid1->setCurrentItem(found.first());
}

bool TIdentifikacijaF::Run()
{
    // The window can be run more than once, so the result of an earlier sign-in must not survive
    // into this one.
    m_signedIn = false;
    loadUsers();
    // Centred on the screen every time: at start-up the main window is not shown
    // yet, so placing the window over it would put it in a corner.
    ui::centreOnScreen(this);
    exec();
    // Closed, it lets its native window and the image behind it go for the rest of
    // the session (a window of its size in the display's shared memory); the next
    // sign-in (a change of user) makes them anew.
    destroy();
    return m_signedIn;
}

void TIdentifikacijaF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::wipeLineEdit(Edit1);
    DBGrid1->setFocus();
}

void TIdentifikacijaF::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange arrives both on gaining and on losing activation; the second test picks the
    // gain. Switching to another window and back therefore empties a half-typed password.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ui::wipeLineEdit(Edit1);
}

// BitBtn2Click ends with done() and not with reject(), which would lead straight back here without
// end.
void TIdentifikacijaF::reject()
{
    // Escape and closing the window are "Odustani".
    BitBtn2Click();
}

// The supervisor's password is tried whichever user is selected and takes precedence if both
// match. Everything up to the failure branch only decides who is signing in; the current user, the
// stored passwords and the rights are touched after it.
void TIdentifikacijaF::BitBtn1Click()
{
    shell::ShellData* data = m_main->shellData();
    QString typed = Edit1->text();
    // The typed text is overwritten wherever this function leaves.
    struct Wipe {
        // The destructor runs on the early return, at the normal end and when an exception leaves
        // the function. It refers to typed, so it must be declared after it in order to be
        // destroyed first.
        QLineEdit* edit;
        QString& text;
        ~Wipe() { ui::wipeLineEdit(edit); shell::WipeText(text); }
    } wipe{Edit1, typed};
    const int row = DBGrid1->currentRow();
    shell::UserAccount user;
    bool haveUser = false;
    if (data && row >= 0) {
        // The accounts are read afresh and matched by record number, not by row. If the chosen
        // account has gone since the list was filled, haveUser stays false and the attempt counts
        // as a wrong password.
        const QList<shell::UserAccount> users = data->users();
        for (const shell::UserAccount& u : users)
            if (u.record == m_records.value(row)) {
                user = u;
                haveUser = true;
                break;
            }
    }
    // An installation without a supervisor password has no supervisor.
    const QString supervisorStored = data ? data->supervisorPassword() : QString();
    // An empty stored value stops the test before any comparison. A true result also implies that
    // data is not null, as haveUser does for userOk, which is why the code after the failure
    // branch uses data without testing it.
    const bool supervisor = !supervisorStored.isEmpty() && shell::PasswordMatches(typed, supervisorStored);
    m_main->setSupervisorVisible(supervisor);
    const bool userOk = haveUser && shell::PasswordMatches(typed, user.password);

    if (!supervisor && !userOk) {
        // Counting from zero, the first wrong try leaves 3 - 1 = 2 attempts and the second leaves
        // 1; the third reaches the limit and closes the window.
        ++m_failures;
        Edit1->setFocus();
        shell::WriteLog(QStringLiteral("Pogresna sifra! Korisnicko ime: ")
                        + (DBGrid1->currentItem() ? DBGrid1->currentItem()->text() : QString()));
        // Wiped here as well as by the guard, because the guard runs after the message has been
        // closed and the field would stay filled behind it.
        ui::wipeLineEdit(Edit1);
        // Said before the next try, so that a mistyped password is not taken
        // for a window that did nothing.
        if (m_failures >= 3) {
            ui::interaction().warning(QStringLiteral("Šifra nije tačna. Posle tri netačne šifre program se zatvara."),
                                      windowTitle());
            shell::WriteLog(QStringLiteral("Izlaz iz programa, posle 3 netacne sifre"));
            m_signedIn = false;
            // This ends the dialog, not the program: Run returns false and its caller has to act
            // on that.
            done(QDialog::Rejected);
        } else {
            ui::interaction().warning(QStringLiteral("Šifra nije tačna za korisnika \"%1\". Pokušajte ponovo "
                                                     "(preostalo pokušaja: %2).")
                                          .arg(DBGrid1->currentItem() ? DBGrid1->currentItem()->text() : QString())
                                          .arg(3 - m_failures),
                                      windowTitle());
            Edit1->setFocus();
        }
        return;
    }

    shell::SignedInUser who;
    who.signedIn = true;
    if (supervisor) {
        shell::WriteLog(QStringLiteral("Uspesna identifikacija. Korisnicko ime: Supervisor"));
        who.supervisor = true;
        who.administrator = true;
        who.name = QStringLiteral("supervisor");
        // The plain text is at hand only during a sign-in, so a stored value in an older form is
        // replaced now, after it has matched. If hashing fails, this is logged and the sign-in
        // goes on.
        if (shell::NeedsRehash(supervisorStored)) {
            // A hash that cannot be made leaves the stored value as it is.
            if (const std::optional<QString> h = shell::HashPassword(typed))
                data->storeSupervisorPassword(*h);
            else
                shell::WriteLog(QStringLiteral("Sifra supervisora nije prevedena u zasticeni oblik (nema dovoljno memorije)."));
        }
        // The user is set before the sign-in is recorded; if recording fails, the click handler
        // restores the one before.
        shell::SetCurrentUser(who);
        data->recordSignIn(who);
        // The supervisor has no account record to read rights from, so an empty value is passed.
        m_main->ApplyUserRights({});
    } else {
        shell::WriteLog(QStringLiteral("Uspesna identifikacija. Korisnicko ime: ") + user.name);
        who.record = user.record;
        who.name = user.name;
        who.administrator = user.administrator;
        if (shell::NeedsRehash(user.password)) {
            if (const std::optional<QString> h = shell::HashPassword(typed))
                data->storeUserPassword(user.record, *h);
            else
                shell::WriteLog(QStringLiteral("Sifra korisnika nije prevedena u zasticeni oblik (nema dovoljno memorije). "
                                               "Korisnicko ime: ") + user.name);
        }
        shell::SetCurrentUser(who);
        data->recordSignIn(who);
        // Rights are looked up by the record number of the account that matched, not by its name.
        m_main->ApplyUserRights(data->rightsOf(user.record));
        m_main->SetVestralaImportVisible(data->boolOption(QStringLiteral("blnVestralaImport")));
    }
    ui::wipeLineEdit(Edit1);
    m_main->RemindBackup();
    m_main->FormActivate();
    m_main->ObnavljanjeRefreshbaza1Click();
    m_main->showMaximized();
    // Set after the steps that can fail, so that an exception in any of them leaves the result
    // false and the window open.
    m_signedIn = true;
    done(QDialog::Accepted);
}

// Serves the button, Escape and closing the window alike, the last two by way of reject(). The
// current user is left unchanged, so giving up during a change of user keeps the one already
// signed in.
void TIdentifikacijaF::BitBtn2Click()
{
    ui::wipeLineEdit(Edit1);
    shell::WriteLog(QStringLiteral("Izlaz iz programa pre identifikacije."));
    m_signedIn = false;
    done(QDialog::Rejected);
}
