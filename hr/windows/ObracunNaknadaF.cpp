/*
 * Lets the user calculate, inspect, correct and delete benefit runs of one kind in the active
 * year. A small dialog collects month, period and payment date; BitBtn1Click turns them into
 * parameters for hr::RunBenefit, which does the calculation. The window shows runs and employees
 * on one page and swaps it for a second page while one employee's line is edited. That line and
 * its deductions are separate tables with their own buttons, so a deduction has to be finished
 * before the line can be. All tables belong to the shared benefit data module, whose run filter is
 * widened when the window steps back.
 */
#include "hr/windows/ObracunNaknadaF.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "hr/BenefitDM.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Turns a missing benefit module into an exception, so callers can use the reference without
// testing it. FormDeactivate asks hr::BenefitDM() itself, because it must also work when the
// module is gone.
hr::TBenefitDM& dm()
{
    hr::TBenefitDM* d = hr::BenefitDM();
    if (!d)
        throw db::Refused(QStringLiteral("Modul naknada nije otvoren."));
    return *d;
}

// The year comes from the program option; today's year serves only when PodaciF() gives nothing.
int activeYear()
{
    TPodaciF* p = PodaciF();
    return p ? p->Option(QStringLiteral("Tren akt god")).toInt() : QDate::currentDate().year();
}

// Dates are written into ComboBox2 in this format and read back with it in BitBtn1Click, so both
// sides must use the same one.
const QString kDate = QStringLiteral("dd.MM.yyyy");

} // namespace

// ---- the dialog of a new run ----

TfrmNovObracun::TfrmNovObracun(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNovObracun"));
    setWindowTitle(QStringLiteral("Obracun zarada"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* form = new QFormLayout(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The index doubles as the month number: 0 is December of the previous year, 1 January and 12
    // December of the active year. Inserting or moving an entry would shift every month.
    ComboBox1->addItems({u("Decembar (prosle godine)"), u("Januar"), u("Februar"), u("Mart"), u("April"), u("Maj"),
                         u("Jun"), u("Jul"), u("Avgust"), u("Septembar"), u("Oktobar"), u("Novembar"), u("Decembar")});
    form->addRow(u("Mesec:"), ComboBox1);
    DateTimePicker1 = new ui::DatePicker(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    form->addRow(u("Datum isplate:"), DateTimePicker1);
    auto* group = new QGroupBox(u("Obracun poreza za period"), this);
    auto* g = new QFormLayout(group);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    g->addRow(u("...od:"), Edit1);
    ComboBox2 = new QComboBox(group);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    g->addRow(u("...do (neukljueujuai i ovaj dan):"), ComboBox2);
    form->addRow(group);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u("Odustani"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a choice by the user, not on setCurrentIndex. Code that sets the
    // month therefore has to call ComboBox1Change itself, as BitBtn1Click does.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ui::guarded([this] { ComboBox1Change(); }); });
}

// Fills the period for the chosen month. BenefitKind must be set beforehand, because the proposal
// depends on the runs that already exist for that kind.
void TfrmNovObracun::ComboBox1Change()
{
    hr::TBenefitDM& d = dm();
    const int year = activeYear();
    // The proposal calls back with a month m to learn where the newest run of this kind ends, so
    // the date rules stay in hr and the table lookup in the data module.
    const hr::PeriodProposal pr = hr::ProposeBenefitPeriod(
        ComboBox1->currentIndex(), year, [&](int m) { return d.NewestEnd(BenefitKind, m); });
    // The month is already calculated: the user is told, and the list moves to the month the
    // proposal names, so that the selected month and the dates filled in below belong together.
    if (pr.alreadyCalculated) {
        shell::ShowNumberedMessage(2060, QStringLiteral("Greska"), 1);
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(pr.month);
    }
    // The start can still be overtyped by the user, while the end can only be picked from the
    // proposed dates; the first of them is preselected.
    Edit1->setText(pr.start.toString(kDate));
    ComboBox2->clear();
    for (const QDate& e : pr.ends)
        ComboBox2->addItem(e.toString(kDate));
    ComboBox2->setCurrentIndex(0);
}

TfrmNovObracun& frmNovObracun()
{
    return MainWindowDialog<TfrmNovObracun>();   // the run's dialog, with its last values
}

// ---- the window ----

TfrmObracunNaknada::TfrmObracunNaknada(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmObracunNaknada"));
    // Construction throws here when the benefit module is not open, before any data source is made
    // from its tables.
    hr::TBenefitDM& d = dm();
    dsObracunNaknadaGlavna = new ui::DataSource(d.tabObracunNaknadaGlavna, this);
    dsObracunNaknadaGlavna->setObjectName(QStringLiteral("dsObracunNaknadaGlavna"));
    dsObracunNaknadaStavke = new ui::DataSource(d.tabObracunNaknadaStavke, this);
    dsObracunNaknadaStavke->setObjectName(QStringLiteral("dsObracunNaknadaStavke"));
    dsObracunNaknadaOdb = new ui::DataSource(d.tabObracunNaknadaOdb, this);
    dsObracunNaknadaOdb->setObjectName(QStringLiteral("dsObracunNaknadaOdb"));
    GoreS = new ui::DataSource(d.tabObracunZaposleniPrikaz, this);
    GoreS->setObjectName(QStringLiteral("GoreS"));
    auto* outer = new QVBoxLayout(this);

    Panel2 = new ui::Panel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* search = new QHBoxLayout(Panel2);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(u("Traži:"), Panel2));
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // These captions are also the column names that Edit1Change puts into its filter, so they
    // cannot be reworded or translated on their own.
    ComboBox1->addItems({u("Sifra"), u("Ime"), u("Prezime")});
    ComboBox1->setToolTip(u("Polje po kojem se pretrazuje baza podataka"));
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(u("U oznacenom polju trazi se ovde ukucani tekst"));
    search->addWidget(Edit1, 1);
    // Never shown: it holds the search text while the window is in the background. FormDeactivate
    // fills it and FormActivate empties it.
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    outer->addWidget(Panel2);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    auto* t1 = new QVBoxLayout(TabSheet1);
    DBGrid1 = new ui::DBGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsObracunNaknadaGlavna);
    DBGrid1->setColumns({{u("Virmani"), u("Vir."), 35},
                         {u("Knji. Obr."), u("Knji. Obr."), 60},
                         {u("Knji. Isp."), u("Knji. Isp."), 60},
                         {u("StrVrsta"), u("Vrsta"), 230},
                         {u("IntMesec"), u("Mesec"), 45},
                         {u("IntDeo"), u("Deo"), 35},
                         {u("DatOd"), u("Od"), 80},
                         {u("DatDo"), u("Do"), 80},
                         {u("DatDatum_Isplate"), u("Datum isplate"), 85},
                         {u("DatDatum_Obracuna"), u("Datum obracuna"), 95}});
    t1->addWidget(DBGrid1, 3);
    DBGrid2 = new ui::DBGrid(TabSheet1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(GoreS);
    DBGrid2->setColumns({{u("Sifra"), u("Šifra"), 60}, {u("KomNaz"), u("Ime i prezime"), 250}, {u("JMBG"), u("JMBG"), 110}});
    t1->addWidget(DBGrid2, 2);
    PageControl1->addTab(TabSheet1, u("Tabelarni prikaz"));

    TabSheet2 = new QWidget(PageControl1);
    auto* t2 = new QVBoxLayout(TabSheet2);
    freObracunNaknada1 = new ui::Frame(TabSheet2);
    freObracunNaknada1->setObjectName(QStringLiteral("freObracunNaknada1"));
    auto* f = new QFormLayout(freObracunNaknada1);
    const auto edit = [&](const char* name, db::DataSource* src, const char* field, int width) {
        auto* e = new ui::DBEdit(freObracunNaknada1);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(src, QString::fromLatin1(field));
        e->setMaximumWidth(width);
        return e;
    };
    Label66 = new QLabel(u("*.              Prosecna zarada u prethodna 3 meseca"), freObracunNaknada1);
    Label66->setObjectName(QStringLiteral("Label66"));
    DBEdit1 = edit("DBEdit1", dsObracunNaknadaStavke, "CurCena_Rada", 140);
    f->addRow(Label66, DBEdit1);
    DBEdit2 = edit("DBEdit2", dsObracunNaknadaStavke, "SopsVal_cur", 140);
    f->addRow(u("*.        Sopstveni izvori"), DBEdit2);
    DBEdit3 = edit("DBEdit3", dsObracunNaknadaStavke, "SopsProc_flt", 80);
    f->addRow(u("*.        Sopstveni izvori %"), DBEdit3);
    auto* deductions = new QGroupBox(u("*.              Obustave iz zarade"), freObracunNaknada1);
    auto* df = new QFormLayout(deductions);
    DBEditOpis = new ui::DBEdit(deductions);
    DBEditOpis->setObjectName(QStringLiteral("DBEditOpis"));
    DBEditOpis->bind(dsObracunNaknadaOdb, QStringLiteral("StrOpis"));
    df->addRow(u("Opis:"), DBEditOpis);
    const auto dedEdit = [&](const char* name, const char* field, int width) {
        auto* e = new ui::DBEdit(deductions);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(dsObracunNaknadaOdb, QString::fromLatin1(field));
        e->setMaximumWidth(width);
        return e;
    };
    df->addRow(u("Iznos:"), dedEdit("DBEditIznos", "CurIznos", 140));
    df->addRow(u("Na racun:"), dedEdit("DBEditBanka", "StrBanka_Sifra", 100));
    df->addRow(u("Broj uplatnog racuna:"), dedEdit("DBEditRacun", "StrBanka_Uplatni_Racun", 260));
    df->addRow(u("Poziv na broj:"), dedEdit("DBEditPoziv", "StrBanka_Broj_Kredita", 260));
    auto* fb = new QHBoxLayout;
    FDBNavigator = ui::DBNavigator::moves(deductions, dsObracunNaknadaOdb, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    FDBNavigator->setObjectName(QStringLiteral("FDBNavigator"));
    fb->addWidget(FDBNavigator);
    const auto fbutton = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), deductions);
        b->setObjectName(QString::fromLatin1(name));
        fb->addWidget(b);
    };
    fbutton(FBitBtn1, "freObracunNaknada1BitBtn1", "Novi");
    fbutton(FBitBtn4, "freObracunNaknada1BitBtn4", "Obriši");
    fbutton(FBitBtn5, "freObracunNaknada1BitBtn5", "Odustani");
    fbutton(FBitBtn3, "freObracunNaknada1BitBtn3", "Prihvati");
    fb->addStretch(1);
    df->addRow(fb);
    f->addRow(deductions);
    t2->addWidget(freObracunNaknada1);
    t2->addStretch(1);
    PageControl1->addTab(TabSheet2, u("Pojedinacni prikaz"));
    // The record page appears only while a line is edited; BitBtn2Click shows it and endLineEdit
    // hides it again.
    PageControl1->setTabVisible(1, false);
    outer->addWidget(PageControl1, 1);

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Novi");
    button(BitBtn2, "BitBtn2", "Izmeni");
    button(BitBtn3, "BitBtn3", "Prihvati");
    button(BitBtn4, "BitBtn4", "Obriši");
    button(BitBtn5, "BitBtn5", "Odustani");
    button(BitBtn6, "BitBtn6", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(Panel1, dsObracunNaknadaGlavna, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(Panel1);
    BitBtn3->setEnabled(false);
    BitBtn5->setEnabled(false);
    ui::setCancelButton(this, BitBtn6);

    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(Qt::Key_F10);
    // The key works only while the focus is inside this window, so another MDI window can use the
    // same key without a clash.
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action1);
    Action2 = new QAction(this);
    Action2->setObjectName(QStringLiteral("Action2"));
    Action2->setShortcut(Qt::Key_F12);
    Action2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Action2);

    // The handlers call dm() and work on tables, both of which can throw. The guarded wrapper
    // stands between such an exception and Qt's signal delivery.
    const auto on = [this](QAbstractButton* b, void (TfrmObracunNaknada::*h)()) { ui::onClickGuarded(b, this, h); };
    on(BitBtn1, &TfrmObracunNaknada::BitBtn1Click);
    on(BitBtn2, &TfrmObracunNaknada::BitBtn2Click);
    on(BitBtn3, &TfrmObracunNaknada::BitBtn3Click);
    on(BitBtn4, &TfrmObracunNaknada::BitBtn4Click);
    on(BitBtn5, &TfrmObracunNaknada::BitBtn5Click);
    on(BitBtn6, &TfrmObracunNaknada::BitBtn6Click);
    on(FBitBtn1, &TfrmObracunNaknada::freObracunNaknada1BitBtn1Click);
    on(FBitBtn3, &TfrmObracunNaknada::freObracunNaknada1BitBtn3Click);
    on(FBitBtn4, &TfrmObracunNaknada::freObracunNaknada1BitBtn4Click);
    on(FBitBtn5, &TfrmObracunNaknada::freObracunNaknada1BitBtn5Click);
    connect(Action1, &QAction::triggered, this, [this] { ui::guarded([this] { Action1Execute(); }); });
    connect(Action2, &QAction::triggered, this, [this] { ui::guarded([this] { Action2Execute(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    connect(DBGrid2, &ui::DBGrid::doubleClicked, this, [this] { ui::guarded([this] { BitBtn2Click(); }); });
    // Starting or ending a deduction decides whether the line itself may be accepted or cancelled.
    dsObracunNaknadaOdb->onStateChange = [this](db::DataSource&) { odbStateChange(); };

    ui::onActivation(this, [this] {
        // The MDI area is known only after the window has been placed in it, hence the hookup on
        // activation, done once thanks to m_watching. From then on the activation of a different
        // subwindow runs FormDeactivate.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !m_watching && sub->mdiArea()) {
            m_watching = true;
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* s) {
                if (s && s != sub)
                    FormDeactivate();
            });
        }
        FormActivate();
    });
    setMinimumSize(860, 520);
}

// The names v and g are bound in FormActivate to the text of the benefit kind and the active year;
// both must be supplied wherever this text is used.
QString TfrmObracunNaknada::headerFilter() const
{
    return QStringLiteral("([strVrsta]=:v) and ([IntGodina]=:g)");
}

// The kind is stored before FormActivate runs, because the filter on the runs is built from
// m_kind.
void TfrmObracunNaknada::SetKind(hr::BenefitKind kind)
{
    m_kind = kind;
    if (kind == hr::BenefitKind::Maternity)
        Label66->setText(u("*.              Zarada u mesecu pre nastupanja bolovanja"));
    FormActivate();
}

void TfrmObracunNaknada::FormActivate()
{
    hr::TBenefitDM& d = dm();
    db::Table& g = *d.tabObracunNaknadaGlavna;
    if (!g.active() && PodaciF())
        PodaciF()->OpenDataSet(g);
    if (!g.active())
        return;
    // A run in edit keeps its current filter, so the record being changed is not filtered away
    // under the user.
    if (!g.isEditing()) {
        g.setFilter(headerFilter(), {{QStringLiteral("v"), hr::BenefitKindText(m_kind)}, {QStringLiteral("g"), activeYear()}});
        g.setFiltered(true);
    }
    // setText emits textChanged, and Edit1Change then puts the employee search back. Label1 is
    // cleared so that the same text is not restored a second time.
    if (!Label1->text().isEmpty()) {
        Edit1->setText(Label1->text());
        Label1->clear();
    }
}

// Undoes what this window imposes on the shared tables. It runs when another subwindow takes over
// and also on closing, and it copes with a module that no longer exists.
void TfrmObracunNaknada::FormDeactivate()
{
    hr::TBenefitDM* d = hr::BenefitDM();
    if (d && d->tabObracunNaknadaGlavna->active() && !d->tabObracunNaknadaGlavna->isEditing()) {
        // Only the year remains in the filter, so whoever uses the table next sees the runs of
        // every kind in that year.
        d->tabObracunNaknadaGlavna->setFilter(QStringLiteral("([IntGodina]=:g)"), {{QStringLiteral("g"), activeYear()}});
        d->tabObracunNaknadaGlavna->setFiltered(true);
    }
    if (!Edit1->text().isEmpty()) {
        Label1->setText(Edit1->text());
        // With signals on, clearing the box would run Edit1Change, whose dm() throws without a
        // module. The employee filter is therefore lifted directly below, and only if the module
        // is there.
        const QSignalBlocker block(Edit1);
        Edit1->clear();
        if (d)
            d->tabObracunZaposleniPrikaz->setFiltered(false);
    }
}

// Runs on typing and on a change of column, so text already typed is applied to the new column at
// once. With Prezime chosen and Pet typed, the filter is "[Prezime] = :t*" with t bound to Pet. An
// empty box lifts the filter.
void TfrmObracunNaknada::Edit1Change()
{
    db::Dataset& q = *dm().tabObracunZaposleniPrikaz;
    if (!q.active())
        return;
    if (Edit1->text().isEmpty()) {
        q.setFiltered(false);
        return;
    }
    // the typed text is a bound value: the beginning of the chosen column
    q.setFilter(QStringLiteral("[%1] = :t*").arg(ComboBox1->currentText()), {{QStringLiteral("t"), Edit1->text()}});
    q.setFiltered(true);
}

// Starts a new run in three steps: prepare the dialog, check what was entered, calculate. A
// cancelled dialog or an invalid start date ends it before hr::RunBenefit is called.
void TfrmObracunNaknada::BitBtn1Click()
{
    ui::BusyCursor busy;
    TfrmNovObracun& dlg = frmNovObracun();
    // Set ahead of ComboBox1Change below, which needs the kind to find the runs already made.
    dlg.BenefitKind = hr::BenefitKindText(m_kind);
    TGlavnaF* main = TGlavnaF::instance();
    // The month number is used directly as the list index, so month 3 selects Mart. Without a main
    // window the current month is proposed.
    dlg.ComboBox1->setCurrentIndex(main ? main->State<hr::ChosenPayrollMonth>().month : QDate::currentDate().month());
    dlg.ComboBox1Change();
    dlg.DateTimePicker1->setValue(QDate::currentDate());
    // The dialog waits for the user, so the busy cursor is taken off first; it is set again just
    // before the calculation.
    ui::resetCursor();
    if (dlg.exec() != QDialog::Accepted)
        return;
    hr::BenefitRunParams prm;
    prm.kindText = dlg.BenefitKind;
    prm.month = dlg.ComboBox1->currentIndex();
    // The start is free text, so it may not be a date at all. The message quotes what was typed,
    // and nothing has been calculated at that point.
    const std::optional<QDate> start = core::parseDate(dlg.Edit1->text().trimmed());
    if (!start) {
        ui::interaction().error(u("Pocetak perioda \"%1\" nije ispravan datum. Operacija nije izvrsena.").arg(dlg.Edit1->text()));
        return;
    }
    prm.start = *start;
    prm.end = QDate::fromString(dlg.ComboBox2->currentText(), kDate);
    prm.paymentDate = dlg.DateTimePicker1->date();
    try {
        ui::setBusyCursor();
        // The total is not known yet and starts at 0; the callback sets it together with the
        // position on each report. The progress display is local to the try block, so it is gone
        // before a refusal is shown.
        ui::Progress progress(0, *ui::PrenosAnim(), u("Obracun naknada..."));
        hr::RunBenefit(prm, [&progress](int done, int total) {
            progress.setTotal(total);
            progress.setPosition(done);
        });
    } catch (const hr::BenefitRefused& e) {
        // A refusal with a number is shown as that numbered message, one with 0 through its own
        // text. Exceptions of other types are not caught here and go on to the guarded wrapper.
        if (e.number())
            shell::ShowNumberedMessage(e.number(), QStringLiteral("Greska"), 1);
        else
            ui::interaction().error(QString::fromUtf8(e.what()));
    }
    ui::resetCursor();
}

void TfrmObracunNaknada::BitBtn4Click()
{
    db::Table& g = *dm().tabObracunNaknadaGlavna;
    if (!g.active() || g.isEmpty())
        return;
    // The record number is taken before the question, so the check and the deletion concern the
    // same run.
    const qint64 header = g[QStringLiteral("Record")].asInteger();
    try {
        // Checked before the user is asked: a run that may not be deleted throws BenefitRefused,
        // and the confirmation never appears.
        hr::CheckBenefitRunDeletable(header);
        if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
            return;
        ui::BusyCursor busy;
        ui::Progress progress(0, *ui::PrenosAnim(), u("Brisanje obracuna naknada..."));
        hr::DeleteBenefitRun(header, [&progress](int done, int total) {
            progress.setTotal(total);
            progress.setPosition(done);
        });
    } catch (const hr::BenefitRefused& e) {
        if (e.number())
            shell::ShowNumberedMessage(e.number(), QStringLiteral("Greska"), 1);
        else
            ui::interaction().error(QString::fromUtf8(e.what()));
    }
}

// Opens the line of the employee selected in DBGrid2; a double click there comes here too. Nothing
// happens when the run has no line for that employee.
void TfrmObracunNaknada::BitBtn2Click()
{
    hr::TBenefitDM& d = dm();
    db::Dataset& z = *d.tabObracunZaposleniPrikaz;
    db::Table& s = *d.tabObracunNaknadaStavke;
    if (!z.active() || z.isEmpty() || !s.active())
        return;
    // The two tables are matched by the employee's code, since the grid shows one table and the
    // edit takes place in the other.
    if (!s.locate(QStringLiteral("StrSifra_Zaposlenog"), z[QStringLiteral("Sifra")].value()))
        return;
    // The record page is shown and selected before the table page is hidden. Hiding the current
    // page first would leave the choice of the next one to QTabWidget.
    PageControl1->setTabVisible(1, true);
    PageControl1->setCurrentIndex(1);
    PageControl1->setTabVisible(0, false);
    s.edit();
    // From here on odbStateChange may switch the two buttons that end the line edit.
    m_editingLine = true;
    // The disabled BitBtn6 is also the mark by which closeEvent recognises an open line edit.
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn4),
                       static_cast<QWidget*>(BitBtn6)})
        w->setEnabled(false);
    BitBtn3->setEnabled(true);
    BitBtn5->setEnabled(true);
    DBEdit2->setFocus();
}

// Reverses BitBtn2Click, again selecting the page to return to before hiding the other.
// m_editingLine is dropped first, so later changes in the deductions no longer touch the buttons.
void TfrmObracunNaknada::endLineEdit()
{
    m_editingLine = false;
    PageControl1->setTabVisible(0, true);
    PageControl1->setCurrentIndex(0);
    PageControl1->setTabVisible(1, false);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn4),
                       static_cast<QWidget*>(BitBtn6)})
        w->setEnabled(true);
    BitBtn3->setEnabled(false);
    BitBtn5->setEnabled(false);
    ui::setCaptionRed(BitBtn3, false);
    ui::setCaptionRed(BitBtn5, false);
}

void TfrmObracunNaknada::BitBtn3Click()
{
    ui::BusyCursor busy;
    db::Table& s = *dm().tabObracunNaknadaStavke;
    // The destructor runs endLineEdit on every way out, including an exception from post(), so the
    // window does not stay on the record page.
    struct End {
        TfrmObracunNaknada* w;
        ~End() { w->endLineEdit(); }
    } end{this};
    if (s.isEditing())
        s.post();   // the amounts again, with the deductions as they stand
}

void TfrmObracunNaknada::BitBtn5Click()
{
    ui::BusyCursor busy;
    db::Table& s = *dm().tabObracunNaknadaStavke;
    struct End {
        TfrmObracunNaknada* w;
        ~End() { w->endLineEdit(); }
    } end{this};
    // Drops only the unposted changes of the line. Deductions accepted earlier with their own
    // button are not undone by this handler.
    if (s.isEditing())
        s.cancel();
}

void TfrmObracunNaknada::BitBtn6Click() { close(); }

void TfrmObracunNaknada::freObracunNaknada1BitBtn1Click()
{
    ui::BusyCursor busy;
    db::Table& o = *dm().tabObracunNaknadaOdb;
    // Appending changes the state of the deductions, and odbStateChange then blocks BitBtn3 and
    // BitBtn5 until the new deduction is accepted or given up.
    o.append();
    DBEditOpis->setFocus();
}

void TfrmObracunNaknada::freObracunNaknada1BitBtn4Click()
{
    db::Table& o = *dm().tabObracunNaknadaOdb;
    if (!o.active() || o.isEmpty())
        return;
    // Any answer other than 6 leaves the deduction in place.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != 6)
        return;
    o.deleteRecord();   // an instalment goes back to its loan
}

void TfrmObracunNaknada::freObracunNaknada1BitBtn3Click()
{
    ui::BusyCursor busy;
    shell::SafePost(*dm().tabObracunNaknadaOdb);
}

void TfrmObracunNaknada::freObracunNaknada1BitBtn5Click()
{
    ui::BusyCursor busy;
    db::Table& o = *dm().tabObracunNaknadaOdb;
    if (o.isEditing())
        o.cancel();
}

// Keeps the line from being posted or cancelled while one of its deductions is still in edit.
// Outside a line edit it must do nothing: a deductions table merely at rest would otherwise enable
// both buttons on the table page.
void TfrmObracunNaknada::odbStateChange()
{
    if (!m_editingLine)
        return;
    const bool editing = dm().tabObracunNaknadaOdb->isEditing();
    BitBtn3->setEnabled(!editing);
    BitBtn5->setEnabled(!editing);
}

// Behind F10: triggers the main window's own action named ObrazacOZ4, if it exists and is enabled,
// and then returns to the run that was selected.
void TfrmObracunNaknada::Action1Execute()
{
    db::Table& g = *dm().tabObracunNaknadaGlavna;
    // Remembered because the triggered action may move or close the shared table. 0 means that no
    // run was selected, and nothing is looked up afterwards.
    const qint64 header = g.active() && !g.isEmpty() ? g[QStringLiteral("Record")].asInteger() : 0;
    if (TGlavnaF* main = TGlavnaF::instance())
        if (auto* item = qobject_cast<QAction*>(main->OwnComponent(QStringLiteral("ObrazacOZ4"))); item && item->isEnabled())
            item->trigger();
    if (header && g.active())
        g.locate(QStringLiteral("Record"), header);
}

// Behind F12: shows the constants record that the current line refers to. The number on the line
// is checked first, because that record may be missing from the codelist.
void TfrmObracunNaknada::Action2Execute()
{
    ui::BusyCursor busy;
    db::Table& s = *dm().tabObracunNaknadaStavke;
    const qint64 konst = s.active() && !s.isEmpty() ? s[QStringLiteral("IntRecKoeficijent")].asInteger() : 0;
    TPodaciF* p = PodaciF();
    // The order of the tests matters: the query runs only for a positive number and a non-null p.
    // A count of 0 means there is no such record among the Konstante, and message 2083 is shown.
    if (konst <= 0 || !p ||
        p->Firma->scalar(QStringLiteral("select count(*) from Sifrarnici where \"Record\" = :r and \"Sifrarnik\" = 'Konstante'"),
                         {{QStringLiteral("r"), konst}})
                .toLongLong() == 0) {
        shell::ShowNumberedMessage(2083, QStringLiteral("Greska"), 1);
        return;
    }
    // The display is a callback supplied from elsewhere; when none is set, the key has no further
    // effect.
    if (hr::BenefitPayrollServices* services = hr::BenefitServices(); services && services->showKonst)
        services->showKonst(konst);
}

// An open line edit refuses the close and turns the two buttons that end it red; endLineEdit takes
// the colour back.
void TfrmObracunNaknada::closeEvent(QCloseEvent* e)
{
    if (!BitBtn6->isEnabled()) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        e->ignore();
        return;
    }
    // Run on closing too, so the filter by kind and the employee search do not stay behind on the
    // shared tables.
    FormDeactivate();
    e->accept();
}
