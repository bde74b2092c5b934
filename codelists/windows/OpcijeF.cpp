/*
 * Edits the program's options, kept in two tables: Opcije on the Root database and opcije on the
 * Godina database. The window works on table objects of its own, so the shared records in the data
 * module keep their values until Prihvati has stored the changes and refreshed them. Odustani and
 * any other way of closing cancel what was not stored. The supervisor password takes a separate
 * path through the data module and depends on neither button.
 */
#include "codelists/windows/OpcijeF.h"
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/windows/PromSifreF.h"
#include "shell/Services.h"

TOpcijeF::TOpcijeF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OpcijeF"));
    TPodaciF* p = PodaciF();
    // Without the data module the tables get no database; they are then never opened, and the
    // handlers skip them because they are not active.
    Opcije = new db::Table(p ? p->Root : nullptr, QStringLiteral("Opcije"), this);
    Opcije->setObjectName(QStringLiteral("Opcije"));
    OpcijeGod = new db::Table(p ? p->Godina : nullptr, QStringLiteral("opcije"), this);
    OpcijeGod->setObjectName(QStringLiteral("OpcijeGod"));
    OpcijeS = new db::DataSource(Opcije, this);
    OpcijeS->setObjectName(QStringLiteral("OpcijeS"));
    OpcijeGodS = new db::DataSource(OpcijeGod, this);
    OpcijeGodS->setObjectName(QStringLiteral("OpcijeGodS"));

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // The source passed in decides which table a control writes to: OpcijeS stands for Opcije,
    // OpcijeGodS for OpcijeGod.
    auto edit = [this](db::DataSource* s, const QString& field, const QString& name, QWidget* parent) {
        auto* e = new ui::DBEdit(parent);
        e->setObjectName(name);
        e->bind(s, field);
        return e;
    };
    auto check = [this](db::DataSource* s, const QString& field, const QString& caption, const QString& name,
                        QWidget* parent) {
        auto* c = new ui::DBCheckBox(caption, parent);
        c->setObjectName(name);
        c->bind(s, field);
        return c;
    };

    auto* system = new QWidget(PageControl1);
    auto* sl = new QVBoxLayout(system);
    auto* arhiv = new QGroupBox(QStringLiteral("Arhiviranje podataka"), system);
    auto* al = new QVBoxLayout(arhiv);
    al->addWidget(new QLabel(QStringLiteral("Arhive se smestaju u folder:"), arhiv));
    DBEdit1 = edit(OpcijeS, QStringLiteral("Put do BackUp-a"), QStringLiteral("DBEdit1"), arhiv);
    al->addWidget(DBEdit1);
    DBCheckBox1 = check(OpcijeS, QStringLiteral("Podsetnih backup"), QStringLiteral("Podsetnik na arhiviranje podataka"),
                        QStringLiteral("DBCheckBox1"), arhiv);
    al->addWidget(DBCheckBox1);
    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("Podsetnik se aktivira nakon"), arhiv));
    DBEdit2 = edit(OpcijeS, QStringLiteral("Broj dana backup"), QStringLiteral("DBEdit2"), arhiv);
    DBEdit2->setMaximumWidth(60);
    days->addWidget(DBEdit2);
    days->addWidget(new QLabel(QStringLiteral("dana od poslednjeg arhiranja"), arhiv));
    days->addStretch();
    al->addLayout(days);
    sl->addWidget(arhiv);

    auto* ostalo = new QGroupBox(QStringLiteral("Ostalo"), system);
    auto* ol = new QVBoxLayout(ostalo);
    DBCheckBox2 = check(OpcijeS, QStringLiteral("Kratki saveti"), QStringLiteral("Kratki saveti u glavnoj formi"),
                        QStringLiteral("DBCheckBox2"), ostalo);
    ol->addWidget(DBCheckBox2);
    Button1 = new ui::PushButton(QStringLiteral("Promena supervisor-ske šifre"), ostalo);
    Button1->setObjectName(QStringLiteral("Button1"));
    ol->addWidget(Button1, 0, Qt::AlignLeft);
    sl->addWidget(ostalo);

    auto* baze = new QGroupBox(QStringLiteral("Baze podataka"), system);
    auto* bl = new QVBoxLayout(baze);
    bl->addWidget(new QLabel(QStringLiteral("Baze podataka se nalaze u folderu:"), baze));
    DBEdit3 = edit(OpcijeS, QStringLiteral("Put do podataka"), QStringLiteral("DBEdit3"), baze);
    bl->addWidget(DBEdit3);
    sl->addWidget(baze);
    sl->addStretch();
    PageControl1->addTab(system, QStringLiteral("Sistemske opcije"));

    auto* other = new QWidget(PageControl1);
    auto* ot = new QVBoxLayout(other);
    // This page mixes both tables. DBCheckBox3, DBEdit4 and DBCheckBox4 belong to OpcijeGod, while
    // DBCheckBox5 to DBCheckBox10 belong to Opcije, so a new option here must be given the right
    // source.
    DBCheckBox3 = check(OpcijeGodS, QStringLiteral("DatumFin"),
                        QStringLiteral("Upisivanje tren. datuma prilikom unosa novog dokumenta u glavnu knjigu"),
                        QStringLiteral("DBCheckBox3"), other);
    ot->addWidget(DBCheckBox3);
    auto* konto = new QHBoxLayout;
    konto->addWidget(new QLabel(QStringLiteral("Preporuceni konto kod autorskih honorara:"), other));
    DBEdit4 = edit(OpcijeGodS, QStringLiteral("KontoAH"), QStringLiteral("DBEdit4"), other);
    DBEdit4->setMaximumWidth(120);
    konto->addWidget(DBEdit4);
    konto->addStretch();
    ot->addLayout(konto);
    DBCheckBox4 = check(OpcijeGodS, QStringLiteral("RavnotezaFin"),
                        QStringLiteral("Izlazak iz naloga glavna knjige, ukoliko nalog nije u ravnotezi"),
                        QStringLiteral("DBCheckBox4"), other);
    DBCheckBox5 = check(OpcijeS, QStringLiteral("Naknade_prosek"),
                        QStringLiteral("Obracun naknada zarade na osnovu dvanaestomesecnog proseka"),
                        QStringLiteral("DBCheckBox5"), other);
    DBCheckBox6 = check(OpcijeS, QStringLiteral("Zarade_Akont"), QStringLiteral("Obracun zarade preko akontacije"),
                        QStringLiteral("DBCheckBox6"), other);
    DBCheckBox7 = check(OpcijeS, QStringLiteral("blnKorBrutoNeto"),
                        QStringLiteral("Obracun zarade sa korektivnim faktorom (iz bruta u neto)"),
                        QStringLiteral("DBCheckBox7"), other);
    DBCheckBox8 = check(OpcijeS, QStringLiteral("blnVestralaImport"), QStringLiteral("Import podataka (Vestrala)"),
                        QStringLiteral("DBCheckBox8"), other);
    DBCheckBox9 = check(OpcijeS, QStringLiteral("BlnOvPlate"), QStringLiteral("Import obracuna plata u glavnu knjigu"),
                        QStringLiteral("DBCheckBox9"), other);
    DBCheckBox10 = check(OpcijeS, QStringLiteral("BlnStorno"),
                         QStringLiteral("Zabrana brisanja naloga u glavnoj knjizi (samo storno)"),
                         QStringLiteral("DBCheckBox10"), other);
    // The order in this list is the order on the page. DBCheckBox3 is missing because it was
    // already placed above the account row.
    for (QWidget* w : {static_cast<QWidget*>(DBCheckBox4), static_cast<QWidget*>(DBCheckBox5),
                       static_cast<QWidget*>(DBCheckBox6), static_cast<QWidget*>(DBCheckBox7),
                       static_cast<QWidget*>(DBCheckBox8), static_cast<QWidget*>(DBCheckBox9),
                       static_cast<QWidget*>(DBCheckBox10)})
        ot->addWidget(w);
    ot->addStretch();
    PageControl1->addTab(other, QStringLiteral("Ostala podesavanja..."));

    auto* note = new QLabel(QStringLiteral("Nakon promene opcija izadjite iz programa i ponovo ga pokrenite, "
                                           "da bi promene vazile u celom programu."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new ui::Panel(this);
    auto* bb = new QHBoxLayout(buttons);
    BitBtn1 = new ui::PushButton(QStringLiteral("Prihvati"), buttons);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new ui::PushButton(QStringLiteral("Odustani"), buttons);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bb->addStretch();
    bb->addWidget(BitBtn1);
    bb->addWidget(BitBtn2);
    layout->addWidget(buttons);
    ui::setCancelButton(this, BitBtn2);
    // The password window is created once as a child of this one and used again by every
    // Button1Click.
    PromSifre = new TPromSifreF(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TOpcijeF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TOpcijeF::BitBtn2Click);
    connect(Button1, &QPushButton::clicked, this, &TOpcijeF::Button1Click);

    // Each table is opened only if its own database is connected, so one half of the options can
    // be available without the other.
    if (p) {
        if (p->Root->isConnected())
            p->OpenDataSet(*Opcije);
        if (p->Godina->isConnected())
            p->OpenDataSet(*OpcijeGod);
    }
    // Opcije goes into editing at once. OpcijeGod is left as opened, so it is stored or cancelled
    // only if it has been put into editing by the time a button is pressed.
    if (Opcije->active())
        Opcije->edit();
    PageControl1->setCurrentIndex(0);
    resize(560, 420);
}

TOpcijeF::~TOpcijeF() = default;

// Cancels only tables in Edit or Insert state and leaves closed or browsed ones alone. A repeated
// call is therefore harmless, which matters because BitBtn2Click calls it and close() then calls
// it again through closeEvent.
void TOpcijeF::cancelAll()
{
    for (db::Table* t : {Opcije, OpcijeGod})
        if (t->active() && (t->state() == db::DataSetState::Edit || t->state() == db::DataSetState::Insert))
            t->cancel();
}

// Stores Opcije first and OpcijeGod second, skipping a table that is not being edited. If one
// cannot be stored, the window stays open and the rest is not attempted. When Opcije succeeds and
// OpcijeGod fails, Opcije remains stored, and the next Prihvati passes over it unless it has been
// edited again.
void TOpcijeF::BitBtn1Click()
{
    for (db::Table* t : {Opcije, OpcijeGod}) {
        if (!t->active() || (t->state() != db::DataSetState::Edit && t->state() != db::DataSetState::Insert))
            continue;
        if (!shell::SafePost(*t))
            return;   // the record stays in edit with the user's values
    }
    // The program's shared records show what was stored.
    if (TPodaciF* p = PodaciF()) {
        // Only shared records in Browse state are read again; one that is being edited elsewhere
        // keeps its unsaved values.
        for (db::Dataset* ds : {static_cast<db::Dataset*>(p->Opcije), static_cast<db::Dataset*>(p->OpcijeGod)})
            if (ds->active() && ds->state() == db::DataSetState::Browse)
                ds->refresh();
    }
    // Both tables have left editing by now, so the cancelAll in closeEvent finds nothing to undo.
    close();
}

void TOpcijeF::BitBtn2Click()
{
    cancelAll();
    close();
}

// Closing the window by its frame counts as Odustani: unsaved values are dropped without a
// question. After Prihvati there is nothing left to drop.
void TOpcijeF::closeEvent(QCloseEvent* e)
{
    cancelAll();
    QWidget::closeEvent(e);
}

// Changes the supervisor password through the shared options and not through this window's Opcije
// table. The new value is written by the callback, so a later Odustani does not take it back.
// Without the data module the button does nothing.
void TOpcijeF::Button1Click()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // Reads the shared record again so that the comparison uses the password now stored. A record
    // in editing is not refreshed, since that could lose its unsaved values.
    if (p->Opcije->active() && p->Opcije->state() == db::DataSetState::Browse)
        p->Opcije->refresh();
    const QString stored = p->Option(QStringLiteral("US")).toString();
    // ChangePassword receives the stored value and a function that saves the new one, so the
    // password window needs no knowledge of where the option is kept.
    shell::ChangePassword(*PromSifre, QStringLiteral("Supervisor"), stored, [p](const QString& newStored) {
        p->SetOption(QStringLiteral("US"), newStored);
    });
}
