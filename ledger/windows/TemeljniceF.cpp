/*
 * Lists the voucher drafts with their lines and lets the user search, delete, print and post them.
 * TTemeljniceF works on the two datasets of TTemDM, TemG for the drafts above and TemS for the
 * lines below, and leaves the actual posting and deleting to that module. Before posting, it runs
 * the module's checks and then shows TTemNovF, which collects a password and a posting date. In a
 * closed year GoreSourceDataChange enables posting and deleting just for closing drafts.
 * OpenVoucherDrafts opens the window and then calls Prepare to set its starting state.
 */
#include "ledger/windows/TemeljniceF.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include "ledger/IzvFinF.h"
#include "ledger/VoucherDrafts.h"
#include "platform/report/windows/Preview.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/Passwords.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

// Collects what a posting needs. The user name is read-only and is filled in by the caller, as are
// the empty password and the proposed date.
TTemNovF::TTemNovF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TemNovF"));
    setWindowTitle(u("Prenos temeljnica u glavnu knjigu"));
    auto* form = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    form->addRow(u("Korisnik:"), Edit1);
    Edit2 = new ui::PasswordEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(u("Provera trenutne sifre (ujedno i provera identiteta)"));
    form->addRow(u("Šifra:"), Edit2);
    DateTimePicker1 = new ui::DatePicker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    form->addRow(u("Datum knjiženja:"), DateTimePicker1);
    BitBtn1 = new ui::PushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    form->addRow(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TTemNovF::BitBtn1Click);
    setFixedSize(sizeHint());
}

// Nothing is verified here. The caller reads the password and date from the fields after the
// dialog has closed and has the data module check the password.
void TTemNovF::BitBtn1Click()
{
    accept();
}

TTemeljniceF::TTemeljniceF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TemeljniceF"));
    ledger::TTemDM* dm = ledger::TemDM();
    // Without the data module the sources get no dataset, so the window can still be built; the
    // handlers test the module again for themselves.
    GoreSource = new ui::DataSource(dm ? dm->TemG : nullptr, this);
    GoreSource->setObjectName(QStringLiteral("GoreSource"));
    DoleSource = new ui::DataSource(dm ? dm->TemS : nullptr, this);
    DoleSource->setObjectName(QStringLiteral("DoleSource"));

    auto* outer = new QVBoxLayout(this);
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    // Takes the member pointer by reference and sets it. Buttons join the panel in the order of
    // the calls, which is why the navigator is created between two of them.
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Knjiženje");
    button(BitBtn4, "BitBtn4", "Obriši");
    DBNavigator1 = ui::DBNavigator::moves(Panel1, GoreSource, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    button(BitBtn6, "BitBtn6", "Povratak");
    outer->addWidget(Panel1);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(u("Traži:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // These captions are also field names: Edit1Change puts the selected text into the filter.
    // Their order matters too, since Prepare selects Opis by index 1.
    ComboBox1->addItems({u("Vrsta"), u("Opis")});
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    search->addWidget(Edit1, 1);
    outer->addLayout(search);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(PageControl1);
    auto* grids = new QVBoxLayout(page);
    DBGrid1 = new ui::DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(GoreSource);
    DBGrid1->setColumns({{u("Knji."), u("Knji."), 40}, {u("Broj"), u("Broj"), 50}, {u("Opis"), u("Opis"), 220},
                         {u("Vrsta"), u("Vrsta"), 200}, {u("KomNaz"), u("Dokument"), 200}});
    grids->addWidget(DBGrid1, 1);
    DBGrid2 = new ui::DBGrid(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DoleSource);
    DBGrid2->setColumns({{u("KomNaz"), u("Konto"), 220}, {u("Dug"), u("Duguje"), 100}, {u("Potrazivanje"), u("Potr."), 100},
                         {u("Opis1"), u("Opis"), 260}, {u("Konto_Stari"), u("Konto_Stari"), 80}});
    grids->addWidget(DBGrid2, 1);
    PageControl1->addTab(page, u("Tabelarni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, BitBtn6);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("Action1"));
    connect(f10, &QShortcut::activated, this, [this] { ui::guarded([this] { Action1Execute(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &TTemeljniceF::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TTemeljniceF::BitBtn4Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TTemeljniceF::BitBtn6Click);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    // A call that names a single field is ignored; the button states are worked out again only
    // when no field is given.
    GoreSource->onDataChange = [this](db::DataSource&, db::Field* f) {
        if (!f)
            GoreSourceDataChange();
    };
    setFixedSize(900, 560);
}

// An unknown or empty search field falls back to Vrsta, the first entry.
void TTemeljniceF::Prepare(const QString& searchField)
{
    ComboBox1->setCurrentIndex(searchField == QLatin1String("Opis") ? 1 : 0);
    GoreSource->onStateChange = nullptr;
    // Called once by hand so that the buttons fit the current draft before the user moves to
    // another row.
    GoreSourceDataChange();
}

// Posts the current draft after a chain of checks, each of which ends the action: the draft must
// still be marked Ne in Knji., its accounts must be in the chart, no unlocked ledger entry may
// block posting, and the password must be accepted. The checks that need no input come first, so
// the user is not asked for a password in vain.
void TTemeljniceF::BitBtn1Click()
{
    ledger::TTemDM* dm = ledger::TemDM();
    if (!dm || !dm->TemG->active() || dm->TemG->isEmpty() ||
        dm->TemG->fieldByName(QStringLiteral("Knji.")).asString() != QLatin1String("Ne"))
        return;
    // The missing accounts are named in the message, so that the user can tell which ones to add
    // or correct.
    if (const QStringList missing = dm->AccountsMissingFromChart(dm->TemG->fieldByName(QStringLiteral("Record")).asInteger());
        !missing.isEmpty()) {
        ui::interaction().information(ledger::TTemDM::MissingAccountsMessage(missing));
        return;
    }
    if (dm->UnlockedEntriesBlockPosting()) {
        ui::interaction().information(
            u("U glavnoj knjizi postoji nalog koji nije zakljucan (zavrsen). Pre knjizenja temeljnice svi nalozi "
              "moraju biti zakljucani."));
        return;
    }
    TTemNovF dialog(this);
    dialog.Edit1->setText(dm->SignedInUser());
    dialog.Edit2->clear();
    dialog.DateTimePicker1->setValue(dm->ProposedPostingDate());
    // A hook, when set, takes the place of the modal run. It receives the dialog already filled
    // and must leave the password and date in its fields.
    if (dialogHook)
        dialogHook(dialog);
    else
        dialog.exec();
    QString typed = dialog.Edit2->text();
    const bool accepted = dm->PostingPasswordAccepted(typed);
    // The copy and the edit field are both wiped before the result is looked at, so this happens
    // whether the password was accepted or refused.
    shell::WipeText(typed);
    ui::wipeLineEdit(dialog.Edit2);
    if (!accepted) {
        shell::ShowNumberedMessage(2008, QStringLiteral("Greska"), 0);
        return;
    }
    // The busy cursor starts only after the last question and message, and covers just the
    // posting.
    ui::BusyCursor busy;
    dm->PostCurrentDraft(dialog.DateTimePicker1->date());
}

void TTemeljniceF::BitBtn4Click()
{
    ui::BusyCursor busy;
    ledger::TTemDM* dm = ledger::TemDM();
    if (!dm || !dm->TemG->active() || dm->TemG->isEmpty())
        return;
    // Any answer other than Yes, including closing the message, leaves the draft in place.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    dm->DeleteCurrentDraft();
}

void TTemeljniceF::BitBtn6Click()
{
    close();
}

// Filters the drafts on the field chosen in ComboBox1. With Opis chosen and pla typed, the filter
// is ([Opis] = :t*) with t bound to pla. The text is a bound value, so quotes in it cannot break
// the expression.
void TTemeljniceF::Edit1Change()
{
    ledger::TTemDM* dm = ledger::TemDM();
    if (!dm)
        return;
    db::Table& g = *dm->TemG;
    const QString text = Edit1->text();
    if (text.isEmpty()) {
        // The filter is switched off before its text is emptied, and below it is set before being
        // switched on, so it is not active with an outdated expression.
        g.setFiltered(false);
        g.setFilter(QString());
        return;
    }
    g.setFilter(QStringLiteral("([%1] = :t*)").arg(ComboBox1->currentText()), {{QStringLiteral("t"), text}});
    g.setFiltered(true);
}

// In a year that is not closed the buttons are left as they are. In a closed year they follow the
// current draft, and an empty or closed table disables both.
void TTemeljniceF::GoreSourceDataChange()
{
    if (!shell::CurrentProgram().yearClosed)
        return;
    ledger::TTemDM* dm = ledger::TemDM();
    // The kind is matched exactly as spelled here, trailing space included: "Zatvarnja konta"
    // matches, "Zatvarnja" alone does not. Changing this text would lock the closing drafts as
    // well.
    const bool closing = dm && dm->TemG->active() && !dm->TemG->isEmpty() &&
                         dm->TemG->fieldByName(QStringLiteral("Vrsta")).asString().contains(u("Zatvarnja "));
    BitBtn1->setEnabled(closing);
    BitBtn4->setEnabled(closing);
}

void TTemeljniceF::Action1Execute()
{
    ledger::TTemDM* dm = ledger::TemDM();
    if (!dm || !dm->TemG->active() || dm->TemG->isEmpty())
        return;
    ui::BusyCursor busy;
    db::Table& g = *dm->TemG;
    // The heading of the printed draft, for example "Broj: 12   Plate" for number 12 with the
    // description Plate.
    const QString draft = QStringLiteral("Broj: ") + g.fieldByName(QStringLiteral("Broj")).asString() +
                          QStringLiteral("   ") + g.fieldByName(QStringLiteral("Opis")).asString();
    // The report takes its lines from TemS, the same dataset that the lower grid shows, and its
    // footer from the program's options.
    ledger::DraftReport r = ledger::TemeljnicaReport(*dm->TemS, draft,
                                                     dm->podaci.Option(QStringLiteral("Footer")).toString());
    report::preview(*r.report);
}

namespace ledger {

// Does nothing without a main window or when the main window returns no form. Prepare comes last
// because it needs the finished window.
void OpenVoucherDrafts()
{
    TGlavnaF* main = TGlavnaF::instance();
    if (!main)
        return;
    auto* w = main->OpenChildForm<TTemeljniceF>(QStringLiteral("Popis temeljnica"));
    if (!w)
        return;
    shell::SetHelpContext(w, 60);
    w->Prepare();
}

} // namespace ledger
