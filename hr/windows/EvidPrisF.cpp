/*
 * Edits one of three kinds of employee record, attendance, earlier service or union membership,
 * next to the register of permanent employees. The constructor builds the pages for all three on
 * one data source, UniverSource. SetMode must then give it a dataset; until that is done detail()
 * is null and the row buttons do nothing. The buttons act on the detail dataset, whose state and
 * data signals in turn switch the controls. The search filters the register's dataset, which
 * belongs to the data module, so it is taken off when the window is left or closed.
 */
#include "hr/windows/EvidPrisF.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/windows/Univer1F.h"
#include "codelists/Univer.h"
#include "codelists/windows/UniverLookups.h"
#include "hr/HrData.h"
#include "platform/db/Filter.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

} // namespace

// Builds the widgets first and connects the signals afterwards, so that filling the combo boxes
// does not run a handler against a half-built window. Without the data module the register source
// has a null dataset, which the handlers check for.
TEvidPrisF::TEvidPrisF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EvidPrisF"));
    hr::TZaposleniDM* dm = hr::ZaposleniDM();
    ZaposleniStalS = new ui::DataSource(dm ? dm->ZaposleniStal : nullptr, this);
    ZaposleniStalS->setObjectName(QStringLiteral("ZaposleniStalS"));
    UniverSource = new ui::DataSource(nullptr, this);
    UniverSource->setObjectName(QStringLiteral("UniverSource"));

    auto* outer = new QVBoxLayout(this);

    // Search and month.
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u("Traži:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // These texts are also the field names that applySearch puts into the filter, so a caption
    // cannot be changed on its own.
    ComboBox1->addItems({u("Sifra"), u("Ime"), u("Prezime")});
    top->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    top->addWidget(Edit1, 1);
    // Hidden; it keeps the search text while the window is inactive.
    Label20 = new QLabel(this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->hide();
    Panel4 = new ui::Panel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* month = new QHBoxLayout(Panel4);
    month->setContentsMargins(8, 0, 0, 0);
    month->addWidget(new QLabel(u("Evidencija prisustva za mesec:"), Panel4));
    ComboBox2 = new QComboBox(Panel4);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The position is the payroll month index, from 0 for December of the year before to 12 for
    // December. ComboBox2Change filters by it, so the order counts.
    ComboBox2->addItems({u("Decambar (prosle godine)"), u("Januar"), u("Februar"), u("Mart"), u("April"), u("Maj"),
                         u("Jun"), u("Jul"), u("Avgust"), u("Septembar"), u("Oktobar"), u("Novembar"), u("Decambar")});
    month->addWidget(ComboBox2);
    top->addWidget(Panel4);
    outer->addLayout(top);

    // Buttons.
    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Novi");
    button(BitBtn2, "BitBtn2", "Izmeni");
    button(BitBtn3, "BitBtn3", "Prihvati");
    button(BitBtn4, "BitBtn4", "Obriši");
    button(BitBtn5, "BitBtn5", "Odustani");
    ui::setGivesUpEditing(BitBtn5);
    button(BitBtn6, "BitBtn6", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(panel, ZaposleniStalS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(panel);

    // Service totals of the register row.
    Panel5 = new ui::Panel(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* totals = new QGridLayout(Panel5);
    totals->setContentsMargins(0, 0, 0, 0);
    // Each row holds a caption and then the register's fields for days, months and years, in the
    // order of the units set below.
    const char* rows[2][4] = {{"Radni staž:", "raddan", "radmes", "radgod"}, {"Penzioni staž:", "pendan", "penmes", "pengod"}};
    for (int r = 0; r < 2; ++r) {
        totals->addWidget(new QLabel(u(rows[r][0]), Panel5), r, 0);
        for (int c = 0; c < 3; ++c) {
            auto* v = new QLabel(Panel5);
            v->setObjectName(QStringLiteral("Total") + QString::fromLatin1(rows[r][c + 1]));
            // showEmployee reads the field name back from this property.
            v->setProperty("field", QString::fromLatin1(rows[r][c + 1]));
            v->setMinimumWidth(40);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_totals << v;
            // The caption is in column 0, the values fall into columns 1, 3 and 5 and their units
            // into 2, 4 and 6, which leaves column 7 to take the spare width.
            totals->addWidget(v, r, 1 + 2 * c);
            totals->addWidget(new QLabel(u(c == 0 ? "dana" : c == 1 ? "meseci" : "godina"), Panel5), r, 2 + 2 * c);
        }
    }
    totals->setColumnStretch(7, 1);
    outer->addWidget(Panel5);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* split = new QSplitter(Qt::Vertical, PageControl1);
    DBGrid1 = new ui::DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ZaposleniStalS);
    DBGrid1->setColumns({{u("Sifra"), u("Šifra"), 60}, {u("Ime"), u("Ime"), 120}, {u("Prezime"), u("Prezime"), 160},
                         {u("Naziv rad mesta"), u("Radno mesto"), 180}});
    DBGrid2 = new ui::DBGrid(split);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(UniverSource);
    split->addWidget(DBGrid1);
    split->addWidget(DBGrid2);
    PageControl1->addTab(split, u("Tabelarni prikaz"));

    Notebook1 = new ui::Notebook(PageControl1);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // Binds an editor to UniverSource. The pages share this one source, so SetMode changes the
    // dataset for them all at once.
    const auto edit = [this](QWidget* page, const char* name, const char* field) {
        auto* e = new ui::DBEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(UniverSource, QString::fromUtf8(field));
        return e;
    };
    const auto nameLabel = [](QWidget* page, const char* name) {
        auto* l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    {
        // SetMode finds the page by the number of its mode, so the page names "0", "1" and "2"
        // must agree with the Mode values.
        QWidget* page = Notebook1->addPage(QStringLiteral("0"));
        auto* form = new QFormLayout(page);
        KomNaz0 = nameLabel(page, "KomNaz0");
        form->addRow(u("Zaposleni:"), KomNaz0);
        DBComboBox1 = new ui::DBComboBox(page);
        DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
        DBComboBox1->setItems(hr::AttendanceKinds());
        DBComboBox1->bind(UniverSource, QStringLiteral("Vrsta"));
        form->addRow(u("Vrsta prisustva / odsustva:"), DBComboBox1);
        DBCheckBox2 = new ui::DBCheckBox(u("Sati i dani po rasporedu radnog mesta"), page);
        DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
        DBCheckBox2->bind(UniverSource, QStringLiteral("Br radnih iz rv"));
        form->addRow(QString(), DBCheckBox2);
        DBEdit6 = edit(page, "DBEdit6", "Broj radnih sati U");
        form->addRow(u("Ukupan broj radnih sati:"), DBEdit6);
        DBEdit5 = edit(page, "DBEdit5", "Broj radnih dana U");
        form->addRow(u("Ukupan broj dana:"), DBEdit5);
        // A plain field without a binding: UniverSourceDataChange writes the month name into it.
        DBEdit2 = new QLineEdit(page);
        DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
        DBEdit2->setEnabled(false);
        form->addRow(u("Mesec:"), DBEdit2);
        DBComboBox2 = new ui::DBComboBox(page);
        DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
        DBComboBox2->setItems({u("1. deo"), u("2. deo"), u("oba dela")});
        DBComboBox2->bind(UniverSource, QStringLiteral("IsplataUzDeo"));
        Label3 = new QLabel(u("Obracun:"), page);
        Label3->setObjectName(QStringLiteral("Label3"));
        form->addRow(Label3, DBComboBox2);
        // The chosen part is written at once, so its rule moves the period now.
        connect(DBComboBox2, QOverload<int>::of(&QComboBox::activated), this, [this] {
            // activated comes from a choice by the user, not from setCurrentIndex. The focus goes
            // to DBEdit6 and straight back, so the combo box is left as if the user had moved on.
            // Without a row in edit there is nothing to write.
            if (detail() && detail()->isEditing()) {
                DBEdit6->setFocus();
                DBComboBox2->setFocus();
            }
        });
    }
    {
        QWidget* page = Notebook1->addPage(QStringLiteral("1"));
        auto* form = new QFormLayout(page);
        KomNaz1 = nameLabel(page, "KomNaz1");
        form->addRow(u("Zaposleni:"), KomNaz1);
        DBEdit7 = edit(page, "DBEdit7", "Radna organizacija");
        form->addRow(u("Radna organizacija:"), DBEdit7);
        DBEdit8 = edit(page, "DBEdit8", "Pocetak");
        form->addRow(u("Pocetak:"), DBEdit8);
        DBEdit9 = edit(page, "DBEdit9", "Kraj");
        form->addRow(u("Kraj (dan koji se ne racuna):"), DBEdit9);
        DBEdit10 = edit(page, "DBEdit10", "Beneficirani staz");
        form->addRow(u("Beneficirani staž (meseci na 1 god.):"), DBEdit10);
        // Adds three read-only fields whose names are numbered on from n: 11 gives DBEdit11 to
        // DBEdit13, 14 gives DBEdit14 to DBEdit16.
        const auto triple = [&](const char* label, const char* d, const char* m, const char* y, int n) {
            auto* row = new QHBoxLayout;
            int i = n;
            for (const char* f : {d, m, y}) {
                // The temporary bytes of the name live until the call ends, and edit copies them
                // into the object name.
                ui::DBEdit* e = edit(page, QString(QStringLiteral("DBEdit%1").arg(i++)).toLatin1().constData(), f);
                e->setReadOnly(true);
                ui::setReadOnlyBackground(e, true);
                e->setMaximumWidth(60);
                row->addWidget(e);
                // Compares pointers, not texts. That is enough, because f is a copy of d, m or y.
                row->addWidget(new QLabel(u(f == d ? "dana" : f == m ? "meseci" : "godina"), page));
            }
            row->addStretch(1);
            form->addRow(u(label), row);
        };
        triple("Radni staž:", "rdana", "rmeseci", "rgodina", 11);
        triple("Penzioni staž:", "pdana", "pmeseci", "pgodina", 14);
        DBEdit17 = edit(page, "DBEdit17", "Procenat");
        form->addRow(u("Procenat radnog staža za radnike\nsa nepunim radnim vremenom:"), DBEdit17);
        DBCheckBox1 = new ui::DBCheckBox(u("Povezani radni staz"), page);
        DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
        DBCheckBox1->bind(UniverSource, QStringLiteral("blnPovezan"));
        form->addRow(QString(), DBCheckBox1);
    }
    {
        QWidget* page = Notebook1->addPage(QStringLiteral("2"));
        auto* form = new QFormLayout(page);
        KomNaz2 = nameLabel(page, "KomNaz2");
        form->addRow(u("Zaposleni:"), KomNaz2);
        auto* row = new QHBoxLayout;
        DBEdit24 = edit(page, "DBEdit24", "Sifra_sindikata");
        DBEdit24->setCharCase(ui::CharCase::Upper);
        DBEdit24->setMaximumWidth(90);
        SpeedButton5 = new ui::SpeedButton(QStringLiteral("..."), page);
        SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
        // For display: SpeedButton5Click sets the code and leaves the name alone.
        DBEdit25 = edit(page, "DBEdit25", "Naziv_sindikata");
        DBEdit25->setReadOnly(true);
        ui::setReadOnlyBackground(DBEdit25, true);
        row->addWidget(DBEdit24);
        row->addWidget(SpeedButton5);
        row->addWidget(DBEdit25, 1);
        form->addRow(u("Sindikat:"), row);
        connect(SpeedButton5, &QAbstractButton::clicked, this, &TEvidPrisF::SpeedButton5Click);
    }
    PageControl1->addTab(Notebook1, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, BitBtn6);
    connect(Edit1, &QLineEdit::textChanged, this, &TEvidPrisF::Edit1Change);
    connect(ComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TEvidPrisF::ComboBox1Change);
    connect(ComboBox2, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TEvidPrisF::ComboBox2Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TEvidPrisF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TEvidPrisF::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TEvidPrisF::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TEvidPrisF::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TEvidPrisF::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TEvidPrisF::BitBtn6Click);
    // A double click on an employee edits the current row of the detail, not the employee.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (ZaposleniStalS->dataset() && !ZaposleniStalS->dataset()->isEmpty())
            BitBtn2Click();
    });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { BitBtn2Click(); });
    connect(UniverSource, &db::DataSource::stateChanged, this, [this] { UniverSourceStateChange(); });
    connect(UniverSource, &db::DataSource::dataChanged, this, [this] { UniverSourceDataChange(); });
    connect(ZaposleniStalS, &db::DataSource::dataChanged, this, [this] { showEmployee(); });

    // Creation: the table page, the month of the payroll module.
    Label20->clear();
    PageControl1->setCurrentIndex(0);
    // The stored month is forced into 0 to 12, the positions that ComboBox2 has.
    if (TGlavnaF* g = TGlavnaF::instance())
        ComboBox2->setCurrentIndex(qBound(0, g->State<hr::ChosenPayrollMonth>().month, 12));
    // While another window is active the register shows every employee; the
    // search comes back with this window.
    ui::onActivation(this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !m_watching && sub->mdiArea()) {
            m_watching = true;
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* s) {
                // A null s means that no subwindow is active any more. That is not a change to
                // another window, so the search stays.
                if (s && s != sub)
                    saveSearch();
            });
        }
        // setText runs Edit1Change and so filters the register again. Text already in the field
        // wins over the saved one.
        if (!Label20->text().isEmpty() && Edit1->text().isEmpty())
            Edit1->setText(Label20->text());
        // Emptied so that a later activation cannot bring back a search the user has since
        // deleted.
        Label20->clear();
    });
    setMinimumSize(860, 540);
    DBGrid1->setFocus();
}

// Null before SetMode and when the data module behind the mode is absent, so callers test it
// first.
db::Dataset* TEvidPrisF::detail() const
{
    return UniverSource->dataset();
}

// Switches the window to one kind of record: dataset, page, panels and grid columns. The search
// and the state handlers are called directly at the end, because setting an index that is already
// current emits no signal.
void TEvidPrisF::SetMode(Mode mode)
{
    // Set before the dataset changes, so that a handler run by the change sees the new mode.
    m_mode = mode;
    hr::TZaposleniDM* dm = hr::ZaposleniDM();
    // Stays null when the module behind the mode is absent; the window then has no detail rows.
    db::Dataset* ds = nullptr;
    if (dm && mode == Attendance)
        ds = dm->EvidPris;
    else if (dm && mode == Service)
        ds = dm->Staz;
    else if (mode == Unions && PodaciF())
        ds = PodaciF()->DataSet(QStringLiteral("ZapoSin"));
    UniverSource->setDataset(ds);
    ComboBox1->setCurrentIndex(0);
    Notebook1->setActivePage(QString::number(int(mode)));
    Panel4->setVisible(mode == Attendance);
    Panel5->setVisible(mode == Service);
    Label3->setVisible(false);
    DBComboBox2->setVisible(false);
    if (mode == Attendance)
        DBGrid2->setColumns({{u("NazMesec"), u("Mesec"), 235}, {u("Vrsta"), u("Vrsta"), 240},
                             {u("Pocetak"), u("Pocetak"), 80}, {u("Kraj"), u("Kraj"), 80},
                             {u("Broj radnih sati U"), u("Sati"), 60}, {u("Broj radnih dana U"), u("Dana"), 50}});
    else if (mode == Service)
        DBGrid2->setColumns({{u("Radna organizacija"), u("Radna organizacija"), 220}, {u("Pocetak"), u("Pocetak"), 80},
                             {u("Kraj"), u("Kraj"), 80}, {u("Procenat"), u("%"), 45}, {u("rgodina"), u("God."), 40},
                             {u("rmeseci"), u("Mes."), 40}, {u("rdana"), u("Dana"), 40},
                             {u("povezanDispl"), u("Povezan"), 90}});
    else
        DBGrid2->setColumns({{u("Sifra_sindikata"), u("Šifra"), 70}, {u("Naziv_sindikata"), u("Sindikat"), 300}});
    // A month set earlier may not have reached the dataset, because ComboBox2Change acts in
    // attendance mode alone.
    if (mode == Attendance)
        ComboBox2Change();
    applySearch();
    showEmployee();
    UniverSourceStateChange();
    UniverSourceDataChange();
}

// ---- search ----

void TEvidPrisF::applySearch()
{
    db::Dataset* z = ZaposleniStalS->dataset();
    if (!z || !z->active())
        return;
    const QString field = ComboBox1->currentText();
    const QString text = Edit1->text();
    // Both filters hold the register to permanent employees, so an empty search still does not
    // show the whole dataset. The field name becomes part of the expression, while the typed text
    // goes in as a parameter: Prezime and "Pet" give ([status]=:st) and ([Prezime]=:t*) with t set
    // to "Pet".
    if (text.isEmpty())
        z->setFilter(QStringLiteral("([status]=:st)"), {{QStringLiteral("st"), QString::fromUtf8(hr::kPermanent)}});
    else
        z->setFilter(QStringLiteral("([status]=:st) and ([") + field + QStringLiteral("]=:t*)"),
                     {{QStringLiteral("st"), QString::fromUtf8(hr::kPermanent)}, {QStringLiteral("t"), text}});
    z->setFiltered(true);
}

void TEvidPrisF::Edit1Change()
{
    applySearch();
}

// Clearing a filled Edit1 emits textChanged, which runs applySearch. Clearing an empty one emits
// nothing, so that case calls it directly. Either way the filter is set once for the new field.
void TEvidPrisF::ComboBox1Change()
{
    if (Edit1->text().isEmpty())
        applySearch();
    else
        Edit1->clear();
}

void TEvidPrisF::saveSearch()
{
    // An empty field leaves Label20 alone. Going on from one other window to a second calls this
    // again, and the saved text would otherwise be lost.
    if (Edit1->text().isEmpty())
        return;
    Label20->setText(Edit1->text());
    Edit1->clear();   // the other windows see the whole register
}

// ---- month ----

void TEvidPrisF::ComboBox2Change()
{
    if (m_mode != Attendance)
        return;
    if (hr::TZaposleniDM* dm = hr::ZaposleniDM()) {
        // Kept in step with the box even while the dataset is closed; the filter waits for an open
        // one.
        dm->NewAttendanceMonth = ComboBox2->currentIndex();
        if (dm->EvidPris->active()) {
            dm->EvidPris->setFilter(QStringLiteral("[mesec]=:m"), {{QStringLiteral("m"), ComboBox2->currentIndex()}});
            dm->EvidPris->setFiltered(true);
        }
    }
}

// ---- buttons ----

void TEvidPrisF::focusFirst()
{
    // The callers turn to the single-record page first, so the field that gets the focus is on the
    // visible page.
    if (m_mode == Attendance)
        DBComboBox1->setFocus();
    else if (m_mode == Service)
        DBEdit7->setFocus();
    else
        DBEdit24->setFocus();
}

// Starts a new detail row, for which the detail must be open and the register must have an
// employee.
void TEvidPrisF::BitBtn1Click()
{
    db::Dataset* z = ZaposleniStalS->dataset();
    db::Dataset* ds = detail();
    if (!z || !ds || !ds->active() || z->isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    // The month is handed over before append, so it is in place while the row is being created.
    if (hr::TZaposleniDM* dm = hr::ZaposleniDM())
        dm->NewAttendanceMonth = ComboBox2->currentIndex();
    ds->append();
    ComboBox2->setEnabled(false);
    focusFirst();
}

// Also reached by a double click in either grid, so it checks the dataset itself instead of
// relying on the button's state.
void TEvidPrisF::BitBtn2Click()
{
    db::Dataset* ds = detail();
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    PageControl1->setCurrentIndex(1);
    ds->edit();
    ComboBox2->setEnabled(false);
    focusFirst();
}

void TEvidPrisF::BitBtn3Click()
{
    ui::BusyCursor busy;
    // The result is not used: after a refusal nothing is cancelled here, so a row still in edit
    // can be corrected and accepted again.
    if (db::Dataset* ds = detail(); ds && ds->isEditing())
        shell::SafePost(*ds);
}

void TEvidPrisF::BitBtn4Click()
{
    db::Dataset* ds = detail();
    if (!ds || !ds->active())
        return;
    if (ds->isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    // Deletes on Yes alone. UniverSourceStateChange disables the button while a row is in edit, so
    // this concerns a row that is not being changed.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == ui::Yes)
        ds->deleteRecord();
}

void TEvidPrisF::BitBtn5Click()
{
    if (db::Dataset* ds = detail(); ds && ds->isEditing())
        ds->cancel();
}

void TEvidPrisF::BitBtn6Click()
{
    // Goes through closeEvent, which refuses while a row is in edit.
    close();
}

void TEvidPrisF::SpeedButton5Click()
{
    db::Dataset* ds = detail();
    if (!ds || !ds->active())
        return;
    auto picker = codelists::NewPicker(QStringLiteral("Popis sindikata"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("sindik"));
    // picked is read after the picker is gone, so it must hold its own data. A cancelled choice
    // returns before the row is put into edit.
    picker.reset();
    if (!picked)
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("Sifra_sindikata")).setValue(picked->code);
}

// ---- states ----

void TEvidPrisF::UniverSourceStateChange()
{
    db::Dataset* ds = detail();
    const bool editing = ds && ds->isEditing();
    // While a detail row is in edit the employee must not change under it, so the navigator, the
    // register grid and the search are locked together with the buttons that start another action.
    // The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn4),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(ComboBox1)})
        w->setEnabled(!editing);
    // The table page is locked as well, which keeps the user on the fields being edited.
    PageControl1->setTabEnabled(0, !editing);
    BitBtn3->setEnabled(editing);
    BitBtn5->setEnabled(editing);
    if (!editing) {
        // Takes back the red that a refused close has left on the captions.
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn5, false);
        ComboBox2->setEnabled(true);
    } else {
        // Another month would set a new filter on the dataset that is being edited.
        ComboBox2->setEnabled(false);
    }
}

void TEvidPrisF::UniverSourceDataChange()
{
    if (m_mode != Attendance)
        return;
    db::Dataset* ds = detail();
    // A new row in a dataset that is still empty counts too, because it is in edit.
    const bool any = ds && ds->active() && (ds->isEditing() || !ds->isEmpty());
    DBEdit2->setText(any && ds->findField(QStringLiteral("NazMesec")) ? QString(ds->fieldByName(QStringLiteral("NazMesec")).asString())
                                                                     : QString());
    const bool schedule = any && ds->findField(QStringLiteral("Br radnih iz rv")) &&
                          ds->fieldByName(QStringLiteral("Br radnih iz rv")).asBoolean();
    // With the schedule box ticked, hours and days cannot be typed. Without a row schedule is
    // false and both fields lose their read-only state.
    for (ui::DBEdit* e : {DBEdit5, DBEdit6}) {
        e->setReadOnly(schedule);
        ui::setReadOnlyBackground(e, schedule);
    }
}

void TEvidPrisF::showEmployee()
{
    db::Dataset* z = ZaposleniStalS->dataset();
    // Without a current employee the names and totals are emptied, so that the figures of the last
    // one do not stay on screen.
    const bool any = z && z->active() && !z->isEmpty();
    const QString name = any ? QString(z->fieldByName(QStringLiteral("KomNaz")).asString()) : QString();
    for (QLabel* l : {KomNaz0, KomNaz1, KomNaz2})
        l->setText(name);
    for (QLabel* l : std::as_const(m_totals))
        l->setText(any ? QString::number(z->fieldByName(l->property("field").toString()).asInteger()) : QString());
}

void TEvidPrisF::closeEvent(QCloseEvent* e)
{
    // An unfinished row blocks the close. The red captions point to the two buttons that end the
    // edit, "Prihvati" and "Odustani".
    if (db::Dataset* ds = detail(); ds && ds->isEditing()) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        e->ignore();
        return;
    }
    // The filter sits on the data module's dataset and would outlast the window, so the search is
    // taken off here. Label20 keeps the text in case the window is activated again.
    saveSearch();
    Edit1->clear();
    e->accept();
}
