/*
 * Runs the payroll window: an employee register above the calculations, a sheet for one
 * calculation with its deductions, and the commands that run, edit, repeat and delete
 * calculations. Dataset signals drive the enabling of the controls, while m_busy locks them during
 * a long command. Commands that recalculate set flags on the payroll module, work inside a
 * transaction with the notes held back, and tell the notes after the commit. Pop-up commands are
 * looked up by component name in a table shared by the program's payroll windows. The new-payroll
 * dialog also serves recalculations, which use its month logic without showing it.
 */
#include "payroll/windows/ObracunF.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include "hr/HrData.h"
#include "payroll/windows/NovObraF.h"
#include "payroll/windows/Frame15.h"
#include "payroll/windows/KonstanteF.h"
#include "payroll/windows/ObraBrisF.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollRun.h"
#include "payroll/SpecialRecalc.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/core/Progress.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

namespace payroll {

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

const QString kCommandsName = QStringLiteral("ObracunCommands");

} // namespace

// The commands given to the payroll windows of one program, and its open ones.
struct ObracunCommands : QObject {
    // Keyed by the component name of the menu action. A name with no entry, or with an empty
    // function, leaves its action disabled.
    QHash<QString, ObracunCommand> commands;
    // Weak pointers, so a window destroyed in the meantime reads as null and is skipped.
    QList<QPointer<TObracunF>> windows;
};

namespace {

// Finds the table of the current program or makes it on first use; the program owns it. The cast
// relies on nothing else being kept under kCommandsName.
ObracunCommands& programCommands()
{
    shell::Program& p = shell::CurrentProgram();
    if (QObject* kept = p.Kept(kCommandsName))
        return *static_cast<ObracunCommands*>(kept);
    return static_cast<ObracunCommands&>(p.Keep(kCommandsName, std::make_unique<ObracunCommands>()));
}

// For commands that cannot work without the payroll module: throws db::Refused when it is not
// open, which the guarded button and menu handlers turn into the end of the command.
TPayrollDM& module()
{
    TPayrollDM* dm = PayrollDM();
    if (!dm)
        throw db::Refused(u("Modul obracuna zarada nije otvoren."));
    return *dm;
}

// The payroll commands' flags back to rest whatever way a command ends (the
// correction mode excepted: it stays until a command clears it).
struct CommandFlags {
    TPayrollDM& dm;
    ~CommandFlags()
    {
        dm.PayrollRunActive = false;
        dm.RefreshPayrollInputs = false;
        dm.RebuildPayrollDeductions = false;
        dm.HoldNotes = false;
        // repeat() moves the reference date to the one stored in the row; without this later work
        // would go on counting as of that old date.
        dm.podaci().ReferenceDate = QDate::currentDate();
    }
};

// The mode is kept in two places, the payroll module and the shared data module; set both through
// here so that they do not drift apart.
void setCorrection(TPayrollDM& dm, bool on)
{
    dm.PayrollCorrection = on;
    dm.podaci().PayrollCorrection = on;
}

// Uses the dialog as a calculator, without showing it. The permission is set first because
// ComboBox1Change() reads and clears it, and the call is explicit because setCurrentIndex() does
// not start the month logic.
void chooseDialogMonth(TPayrollDM& dm, int month)
{
    TNovObraF* d = NovObraF();
    d->AllowExistingMonth = true;
    d->ComboBox1->setCurrentIndex(qBound(0, month, 12));
    d->ComboBox1Change();
    dm.DialogOwnAmount = d->ownSourceAmount();
}

const char* const kPlainStop = "Nije dozvoljeno editovanje I dela obračuna plate, ukoliko je obračunat II deo.";

} // namespace

void SetObracunCommand(const QString& component, ObracunCommand command)
{
    ObracunCommands& table = programCommands();
    // Replaces an earlier command of the same name. The windows already open are then told, so
    // their menu items become enabled or disabled without reopening.
    table.commands.insert(component, std::move(command));
    for (const QPointer<TObracunF>& w : std::as_const(table.windows))
        if (w)
            w->applyCommands();
}

// Null once the program has dropped the table, which can happen before the window goes;
// applyCommands(), the menu handler and the destructor test for it.
ObracunCommands* TObracunF::table() const { return static_cast<ObracunCommands*>(m_table.data()); }

TObracunF::TObracunF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ObracunF"));
    ObracunCommands& table = programCommands();
    // Must be set before buildPopup(), which reaches the table through table().
    m_table = &table;
    table.windows.append(this);
    hr::TZaposleniDM* hrdm = hr::ZaposleniDM();
    TPayrollDM* dm = PayrollDM();
    // Without its data module the source gets no dataset and the window still opens; hence the
    // null checks on Rows() and Employees() in the handlers.
    ZaposleniStalS = new ui::DataSource(hrdm ? hrdm->ZaposleniStal : nullptr, this);
    ZaposleniStalS->setObjectName(QStringLiteral("ZaposleniStalS"));
    ObracStalS = new ui::DataSource(dm ? dm->ObracStal : nullptr, this);
    ObracStalS->setObjectName(QStringLiteral("ObracStalS"));
    // Typing in a bound field must not open an edit. The way in is BitBtn2Click(), which first
    // checks that the row has no payment orders.
    ObracStalS->setAutoEdit(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // search
    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* search = new QHBoxLayout(Panel3);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(u("Traži:"), Panel3));
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({u("Sifra"), u("Ime"), u("Prezime")});
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(u("U oznacenom polju trazi se ovde ukucani tekst"));
    search->addWidget(Edit1, 1);
    // Stays hidden: it holds the search text while another window is active, from FormDeactivate()
    // to FormActivate().
    Label2 = new QLabel(Panel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    outer->addWidget(Panel3);

    // buttons
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(3);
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
    ui::setGivesUpEditing(BitBtn5);
    button(BitBtn6, "BitBtn6", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(Panel1, ObracStalS, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    outer->addWidget(Panel1);

    // pages
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* tab1 = new QVBoxLayout(TabSheet1);
    tab1->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Vertical, TabSheet1);
    DBGrid1 = new ui::DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ZaposleniStalS);
    DBGrid1->setColumns({{u("Sifra"), u("Šifra"), 60}, {u("KomNaz1"), u("Zaposleni"), 220},
                         {u("Naziv rad mesta"), u("Radno mesto"), 200}, {u("UkKoef"), u("Koeficijent"), 80}});
    DBGrid2 = new ui::DBGrid(split);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(ObracStalS);
    DBGrid2->setColumns({{u("komnaz"), u("Plata za..."), 250}, {u("Deo"), u("Deo"), 40},
                         {u("StrVrsta"), u("Vrsta"), 110}, {u("22"), u("Zarada"), 100},
                         {u("27"), u("Za isplatu"), 100}, {u("knj2"), u("Virmani"), 60}});
    // a row whose twelve-month average was entered by hand, light red in every column
    DBGrid2->setRowBackground([](const db::Dataset& ds, int row) {
        // The value is taken from the row being painted, not from the current record. Without the
        // field the row keeps its normal colour.
        const db::Field* f = ds.findField(QStringLiteral("Prosek3MesOK"));
        return f && ds.rowValue(row, f->index()).toBool() ? ui::colors::refused() : QColor();
    });
    for (ui::DBGrid* g : {DBGrid1, DBGrid2}) {
        QPalette pal = g->palette();
        pal.setColor(QPalette::Base, ui::colors::readOnly());
        g->setPalette(pal);
    }
    split->addWidget(DBGrid1);
    split->addWidget(DBGrid2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    tab1->addWidget(split);
    PageControl1->addTab(TabSheet1, u("Tabelarni prikaz"));
    Frame151 = new TFrame15(PageControl1);
    PageControl1->addTab(Frame151, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    outer->addWidget(ProgressBar1);

    // keys
    Action1 = new QAction(u("Obrazac OZ"), this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(Qt::Key_F10);
    Action2 = new QAction(u("Konstante obracuna"), this);
    Action2->setObjectName(QStringLiteral("Action2"));
    Action2->setShortcut(Qt::Key_F12);
    for (QAction* a : {Action1, Action2}) {
        // The keys work while the focus is inside this window. addAction() is needed because these
        // two actions sit in no menu of the window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(Action1, &QAction::triggered, this, [this] { ui::guarded([this] { Action1Execute(); }); });
    connect(Action2, &QAction::triggered, this, [this] { ui::guarded([this] { Action2Execute(); }); });
    buildPopup();

    ui::setCancelButton(this, BitBtn6);
    // textChanged also fires when code changes the text, so each Edit1->clear() that removes some
    // text in a command renews the filter through Edit1Change().
    connect(Edit1, &QLineEdit::textChanged, this, &TObracunF::Edit1Change);
    connect(ComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TObracunF::ComboBox1Change);
    // a refusal or an error of a command ends the command with its message
    const auto on = [this](QAbstractButton* b, void (TObracunF::*handler)()) { ui::onClickGuarded(b, this, handler); };
    on(BitBtn1, &TObracunF::BitBtn1Click);
    on(BitBtn2, &TObracunF::BitBtn2Click);
    on(BitBtn3, &TObracunF::BitBtn3Click);
    on(BitBtn4, &TObracunF::BitBtn4Click);
    on(BitBtn5, &TObracunF::BitBtn5Click);
    on(BitBtn6, &TObracunF::BitBtn6Click);
    // The sheet's deduction buttons are handled here and not in the frame, because whether they
    // may act depends on the edit state of the calculation row.
    on(Frame151->BitBtn1, &TObracunF::Frame151BitBtn1Click);
    on(Frame151->BitBtn3, &TObracunF::Frame151BitBtn3Click);
    on(Frame151->BitBtn4, &TObracunF::Frame151BitBtn4Click);
    on(Frame151->BitBtn5, &TObracunF::Frame151BitBtn5Click);
    connect(ObracStalS, &db::DataSource::stateChanged, this, [this] { Frame151DataSource1StateChange(); });
    connect(ObracStalS, &db::DataSource::dataChanged, this, [this] { Frame151DataSource1DataChange(); });
    connect(ZaposleniStalS, &db::DataSource::dataChanged, this, [this] { showEmployeeOnSheet(); });
    // The red captions set by BitBtn3Click() go back to normal once the deduction has been
    // accepted or given up.
    connect(Frame151->DataSource2, &db::DataSource::stateChanged, this, [this] {
        if (!deductionPending()) {
            ui::setCaptionRed(Frame151->BitBtn3, false);
            ui::setCaptionRed(Frame151->BitBtn5, false);
        }
    });

    // FormCreate
    Frame151->Bind(dm ? dm->ObracStal : nullptr, dm ? dm->ObraunStalOdb : nullptr);
    if (TPodaciF* p = PodaciF(); p && p->AktFirma && p->AktFirma->active()) {
        const auto text = [p](const char* f) {
            const db::Field* x = p->AktFirma->findField(QString::fromLatin1(f));
            return x ? x->value().toString() : QString();
        };
        Frame151->ShowFirm(text("Naziv firme"), text("Sifra delatnosti"));
    }
    Label2->clear();
    PageControl1->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(0);
    // The state handlers are run once by hand, so the controls match the datasets from the start
    // instead of waiting for the first signal.
    EnableDeductionEditing(false);
    Frame151DataSource1StateChange();
    Frame151DataSource1DataChange();
    showEmployeeOnSheet();
    // While another window is active the register shows every employee; the
    // search comes back with this window.
    ui::onActivation(this, [this] {
        // The window gets its MDI frame after construction, so the watch on the area is set up at
        // activation; m_watching keeps it to one connection, however often the window is
        // activated.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !m_watching && sub->mdiArea()) {
            m_watching = true;
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* s) {
                // A null s means that no subwindow is active any more. That is not a change to
                // another window, so the search stays.
                if (s && s != sub)
                    FormDeactivate();
            });
        }
        FormActivate();
    });
    setMinimumSize(660, 520);
    DBGrid1->setFocus();
}

TObracunF::~TObracunF()
{
    // Done in this destructor while the weak pointer to this window still resolves and can be
    // matched; entries that have already turned null are swept out as well.
    if (ObracunCommands* t = table()) {
        t->windows.removeAll(this);
        t->windows.removeAll(nullptr);
    }
}

db::Dataset* TObracunF::Rows() const { return ObracStalS->dataset(); }
db::Dataset* TObracunF::Employees() const { return ZaposleniStalS->dataset(); }
db::Dataset* TObracunF::Deductions() const { return Frame151->DataSource2->dataset(); }

// Also covers a source without a dataset, so handlers can call this first and then use Rows() and
// its fields without further checks.
bool TObracunF::hasRows() const
{
    db::Dataset* r = Rows();
    return r && r->active() && !r->isEmpty();
}

bool TObracunF::deductionPending() const
{
    db::Dataset* d = Deductions();
    return d && d->isEditing();
}

// ---------------------------------------------------------------- pop-up and commands

void TObracunF::buildPopup()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // One menu line. A null name makes a separator; key 0 means no shortcut.
    struct Item {
        const char* name;
        const char* caption;
        int key = 0;
        bool hidden = false;
    };
    const Item items[] = {
        {"Ponoviobelezeniobracun1", "Ponovi obelezeni obracun..."},
        {"Ponoviobelezeniobracunkorekcija1", "Ponovi obelezeni obracun (korekcija)", 0, true},
        {"Unesirucnodvanaestomesecniprosek1", "Unesi rucno dvanaestomesecni prosek"},
        {nullptr, nullptr},
        {"ExcelRK", "Exportovanje podataka u [Podaci o radnim knjizicama] - excel", Qt::Key_F3},
        {"Excel", "Exportovanje podataka u [Obracun plate] - excel", Qt::Key_F4},
        {nullptr, nullptr},
        {"ExportovanjepodatakauKoeficijentizaposlenihexcel1", "Exportovanje podataka u [Koeficijenti zaposlenih] - excel",
         Qt::Key_F5},
        {nullptr, nullptr},
        {"Dvanaestomesecniprosekzanaknade1", "Dvanaestomesecni prosek za naknade"},
        {"Minuliradzaseptembar2014godine1", "Minuli rad za septembar 2014. godine", 0, true},
        {"Razlikaizmedjuobracunanakonumanjenjaplate1", "Razlika izmedju obracuna nakon umanjenja plate"},
        {nullptr, nullptr},
        {"Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1", "Prvi deo ima sopstvene, drugi nema"},
        {nullptr, nullptr},
        {"OLVAKMigracijapodatakaoprosecimazaposlenih1", "OLVAK - Migracija podataka o prosecima zaposlenih"},
    };
    for (const Item& it : items) {
        if (!it.name) {
            PopupMenu1->addSeparator();
            continue;
        }
        auto* a = new QAction(u(it.caption), this);
        a->setObjectName(QString::fromLatin1(it.name));
        a->setVisible(!it.hidden);
        if (it.key) {
            // The action is added to the window too, so its key works without the menu having been
            // opened.
            a->setShortcut(it.key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        PopupMenu1->addAction(a);
        m_commands << a;
        connect(a, &QAction::triggered, this, [this, a] {
            ui::guarded([this, a] {
                // Commands are ignored during a run and while the row is edited, since they may
                // move or rewrite that row.
                if (m_busy || (Rows() && Rows()->isEditing()))
                    return;
                ObracunCommands* t = table();
                if (!t)
                    return;
                // Looked up at the moment of the click, so a command replaced through
                // SetObracunCommand() takes effect in windows already open.
                const auto c = t->commands.constFind(a->objectName());
                if (c != t->commands.constEnd() && *c)
                    (*c)(*this);
            });
        });
    }
    // The commands this class carries out itself go through the same table. They receive the
    // window as an argument and capture nothing, so one entry serves all windows of the program.
    // They are inserted again for each new window and replace what stood under those names.
    QHash<QString, ObracunCommand>& own = table()->commands;
    own.insert(QStringLiteral("Ponoviobelezeniobracun1"), [](TObracunF& w) { w.Ponoviobelezeniobracun1Click(); });
    own.insert(QStringLiteral("Ponoviobelezeniobracunkorekcija1"),
               [](TObracunF& w) { w.Ponoviobelezeniobracunkorekcija1Click(); });
    own.insert(QStringLiteral("Unesirucnodvanaestomesecniprosek1"),
               [](TObracunF& w) { w.Unesirucnodvanaestomesecniprosek1Click(); });
    own.insert(QStringLiteral("Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1"),
               [](TObracunF& w) { w.Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1Click(); });
    applyCommands();
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested position is relative to the viewport, hence the mapping
    // from the viewport and not from the grid.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(at)); });
}

void TObracunF::applyCommands()
{
    ObracunCommands* t = table();
    for (QAction* a : std::as_const(m_commands)) {
        // The default iterator merely fills the type when there is no table; the test of t on the
        // next line comes first, so it is not compared.
        const auto c = t ? t->commands.constFind(a->objectName()) : QHash<QString, ObracunCommand>::const_iterator();
        a->setEnabled(t && c != t->commands.constEnd() && bool(*c));
    }
}

// Also finds the two key actions, which are not in m_commands. An unknown name gives null.
QAction* TObracunF::Command(const QString& component) const
{
    for (QAction* a : m_commands)
        if (a->objectName() == component)
            return a;
    return component == QLatin1String("Action1") ? Action1 : component == QLatin1String("Action2") ? Action2 : nullptr;
}

// ---------------------------------------------------------------- search and states

void TObracunF::Edit1Change()
{
    db::Dataset* z = Employees();
    if (!z || !z->active())
        return;
    const QString text = Edit1->text();
    // The status condition stays in both filters, so clearing the search does not bring in
    // employees of another status. The combo box text goes into the filter as the field name: its
    // entries must remain names of fields of the register and cannot be reworded or translated
    // freely.
    if (text.isEmpty())
        z->setFilter(QStringLiteral("([status]=:st)"), {{QStringLiteral("st"), QString::fromUtf8(hr::kPermanent)}});
    else
        z->setFilter(QStringLiteral("([status]=:st) and ([") + ComboBox1->currentText() + QStringLiteral("]=:t*)"),
                     {{QStringLiteral("st"), QString::fromUtf8(hr::kPermanent)}, {QStringLiteral("t"), text}});
    z->setFiltered(true);
}

void TObracunF::ComboBox1Change()
{
    // Changing the field drops the search text. clear() reaches Edit1Change() through textChanged,
    // but an already empty field sends no signal, so the filter is then renewed directly.
    if (Edit1->text().isEmpty())
        Edit1Change();
    else
        Edit1->clear();
}

void TObracunF::FormDeactivate()
{
    // Returning here leaves Label2 alone, so a second deactivation in a row does not overwrite the
    // kept text with an empty one.
    if (Edit1->text().isEmpty())
        return;
    Label2->setText(Edit1->text());
    Edit1->clear();   // the other windows see the whole register
}

void TObracunF::FormActivate()
{
    // The kept text returns only to an empty field; anything entered in the meantime wins. Label2
    // is emptied either way, so an old search cannot come back later.
    if (!Label2->text().isEmpty() && Edit1->text().isEmpty())
        Edit1->setText(Label2->text());
    Label2->clear();
}

// Sets the controls from two things: whether the row is in edit and whether a long command runs.
// m_busy sends no signal, so the commands that change it call this themselves, before and after
// their work.
void TObracunF::Frame151DataSource1StateChange()
{
    db::Dataset* r = Rows();
    const bool editing = r && r->isEditing();
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn4),
                       static_cast<QWidget*>(BitBtn6)})
        w->setEnabled(!editing && !m_busy);
    BitBtn3->setEnabled(editing);
    BitBtn5->setEnabled(editing);
    // the employee and the row stay where they are while the row is edited
    for (QWidget* w : {static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(DBGrid2),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(Panel3)})
        w->setEnabled(!editing && !m_busy);
    for (ui::DBEdit* e : Frame151->rowEdits()) {
        e->setReadOnly(!editing);
        ui::setReadOnlyBackground(e, !editing);
    }
    // Leaving the edit closes the deduction fields as well. Entering it does not open them:
    // BitBtn2Click() does that after it has made sure that the edit really began.
    if (!editing) {
        ui::setCaptionRed(BitBtn3, false);
        ui::setCaptionRed(BitBtn5, false);
        EnableDeductionEditing(false);
    }
}

void TObracunF::Frame151DataSource1DataChange()
{
    const bool any = hasRows();
    const bool editing = Rows() && Rows()->isEditing();
    if (!editing) {
        Frame151->DBEditOpis->setEnabled(false);
        Frame151->BitBtn1->setEnabled(false);
    } else {
        Frame151->DBEditOpis->setEnabled(any);
        Frame151->BitBtn1->setEnabled(any);
    }
}

// Switches the deduction controls together with the source's auto-edit, so typing in a deduction
// opens its edit just while the calculation row is being corrected.
void TObracunF::EnableDeductionEditing(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(Frame151->BitBtn1), static_cast<QWidget*>(Frame151->BitBtn3),
                       static_cast<QWidget*>(Frame151->BitBtn4), static_cast<QWidget*>(Frame151->BitBtn5),
                       static_cast<QWidget*>(Frame151->DBEditOpis), static_cast<QWidget*>(Frame151->DBEditIznos),
                       static_cast<QWidget*>(Frame151->DBEditBanka), static_cast<QWidget*>(Frame151->DBEditBankaNaziv),
                       static_cast<QWidget*>(Frame151->DBEditRacun), static_cast<QWidget*>(Frame151->DBEditPoziv)})
        w->setEnabled(on);
    Frame151->DataSource2->setAutoEdit(on);
}

void TObracunF::showEmployeeOnSheet()
{
    db::Dataset* z = Employees();
    const bool any = z && z->active() && !z->isEmpty();
    // Uses z without a check, so it may be called only when any is true, as below. A field that is
    // not in the dataset reads as an empty text.
    const auto text = [z](const char* f) {
        const db::Field* x = z->findField(QString::fromLatin1(f));
        return x ? x->value().toString() : QString();
    };
    Frame151->ShowEmployee(any ? text("KomNaz1") : QString(), any ? text("Naziv rad mesta") : QString());
}

void TObracunF::closeEvent(QCloseEvent* e)
{
    if (m_busy) {
        e->ignore();
        return;
    }
    // An open edit keeps the window open; the red captions point to the two buttons that end it.
    if (db::Dataset* r = Rows(); r && r->isEditing()) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        e->ignore();
        return;
    }
    // Clearing the search frees the shared register for the other windows. Label2 is emptied
    // afterwards because FormDeactivate() has just stored the text there for a return that will
    // not come.
    FormDeactivate();
    Label2->clear();
    e->accept();
}

// ---------------------------------------------------------------- the monthly run

void TObracunF::BitBtn1Click()
{
    // m_busy is set only after the dialog has closed; the named guard covers the time while the
    // dialog is open, when a second click would otherwise start another run.
    ui::ReentryGuard guard(QStringLiteral("TObracunF.Obracun"));
    if (!guard || m_busy)
        return;
    TPayrollDM& dm = module();
    TPodaciF& p = dm.podaci();
    // Lifts the search filter before the employees are counted further down; with a search left in
    // place the progress total would cover the matches alone.
    Edit1->clear();
    TNovObraF* d = NovObraF();
    // The dialog outlives this command, so the own-source amount and the month are taken out of
    // it; chooseDialogMonth() and prepareRecalculation() would otherwise pick up this run's
    // amount.
    const auto resetDialog = [d] {
        d->Edit1->setText(QStringLiteral("0"));
        d->ComboBox1->setCurrentIndex(-1);
    };
    TGlavnaF* g = TGlavnaF::instance();
    // Starts from the month chosen in the main window, or index 0 without one. The month logic is
    // then called by hand, since setting the index does not trigger it.
    d->ComboBox1->setCurrentIndex(qBound(0, g ? g->State<hr::ChosenPayrollMonth>().month : 0, 12));
    d->ComboBox1Change();
    d->DateTimePicker1->setValue(QDate::currentDate());
    d->DateTimePicker2->setValue(QDate::currentDate());
    if (!d->Execute()) {
        resetDialog();
        return;
    }
    setCorrection(dm, p.PayrollCorrection);   // the dialog's "korekcija" decides

    RunParams prm;
    prm.month = d->month();
    prm.ownPercent = d->ownSourcePercent();
    prm.ownAmount = d->ownSourceAmount();
    prm.holidayHours = d->holidayHours();
    prm.paymentDate = d->DateTimePicker1->date();
    if (d->CheckBox1->isChecked())
        prm.mrDate = d->DateTimePicker2->date();
    prm.start = d->periodStart();
    // The whole end list goes to the run next to the chosen text, so the run can also see the ends
    // that were offered and not taken.
    for (int i = 0; i < d->ComboBox2->count(); ++i)
        prm.ends << d->ComboBox2->itemText(i);
    prm.chosenEnd = d->periodEndText();

    db::Dataset* stal = Employees();
    const int total = stal && stal->active() ? stal->recordCount() : 0;
    RunResult result;
    QString stopped;
    bool refusedNumbered = false;
    {
        ui::BusyCursor busy;
        m_busy = true;
        Frame151DataSource1StateChange();
        // Restores the window on every way out of the block. Locals are destroyed in reverse
        // order, so quiet reconnects the grids first and the buttons are released after that.
        struct Done {
            TObracunF* w;
            ~Done()
            {
                w->m_busy = false;
                w->ProgressBar1->hide();
                w->ProgressBar1->setValue(0);
                w->Frame151DataSource1StateChange();
            }
        } done{this};
        // At least 1, because a range of 0 to 0 would turn the bar into an endless busy indicator
        // when there are no employees.
        ProgressBar1->setRange(0, qMax(total, 1));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // the grids and the sheet follow once at the end, not at every employee
        struct Quiet {
            QList<db::Dataset*> sets;
            explicit Quiet(QList<db::Dataset*> s) : sets(std::move(s))
            {
                // Null entries are dropped first, as the register has none when its module is not
                // open.
                sets.removeAll(nullptr);
                for (db::Dataset* d : sets)
                    d->disableControls();
            }
            ~Quiet()
            {
                for (db::Dataset* d : sets)
                    d->enableControls();
            }
        } quiet({stal, dm.ObracStal, dm.ObraunStalOdb, dm.tblObracStalPoStarom});
        try {
            // modal while it runs: no other window writes into the run's transaction
            ui::Progress progress(total, u("Obracun zarada..."), ui::Progress::Stoppable{});
            QElapsedTimer shown;
            shown.start();
            result = RunMonthlyPayroll(prm, [&](int n, int all) {
                // Repaints at most about every 40 ms, so drawing does not slow the run: with
                // employees done at 10, 30 and 45 ms the third is the first one shown. The last
                // employee is shown regardless of the time.
                if (shown.elapsed() >= 40 || n == all) {
                    ProgressBar1->setValue(n);
                    progress.setText(u("Zaposleni %1 od %2").arg(n).arg(all));
                    progress.setPosition(n);
                    shown.restart();
                }
                // Stopping is done by an exception: db::abort() leaves the run in the middle, and
                // the handler for db::Abort below reports that nothing was stored.
                if (progress.stopRequested())
                    db::abort();
            });
        } catch (const RunRefused& e) {
            // A number above 0 names a message of the program's list and is carried as text until
            // the block has ended; other refusals bring their own wording.
            if (e.number() > 0) {
                refusedNumbered = true;
                stopped = QString::number(e.number());
            } else {
                stopped = e.message();
            }
        } catch (const db::Error& e) {
            stopped = db::userMessage(e) + u("\nObracun nije izvrsen: nijedan obracun nije upisan.");
        } catch (const db::Abort&) {
            stopped = u("Obracun je prekinut: nijedan obracun nije upisan.");
        }
    }
    // Messages wait until the block above has ended, so that they appear with the normal cursor,
    // the progress hidden and the controls released.
    if (refusedNumbered) {
        // 2062, 2082: the dialog keeps its values
        shell::ShowNumberedMessage(stopped.toInt(), QStringLiteral("Greska"), 1);
        return;
    }
    resetDialog();
    if (!stopped.isEmpty()) {
        ui::interaction().error(stopped, u("Greska"));
        return;
    }
    if (db::Dataset* r = Rows(); r && r->active())
        r->refresh();
    Q_UNUSED(result);
}

// ---------------------------------------------------------------- edit, accept, cancel

void TObracunF::BitBtn2Click()
{
    if (!hasRows() || m_busy)
        return;
    db::Dataset* r = Rows();
    TPayrollDM& dm = module();
    // Asks the database as well as the loaded row, since the row in the grid may be older than the
    // stored one. Either one showing payment orders refuses the edit.
    const qint64 orders = dm.podaci()
                              .Firma->scalar(QStringLiteral("select count(*) from ObraunStal where \"Record\" = :r and "
                                                            "\"virmani\" <> 0"),
                                             {{QStringLiteral("r"), r->fieldByName(QStringLiteral("Record")).value()}})
                              .toLongLong();
    if (orders > 0 || r->fieldByName(QStringLiteral("virmani")).asBoolean()) {
        shell::ShowNumberedMessage(2066, QStringLiteral("Greska"), 1);
        return;
    }
    {
        ui::BusyCursor busy;
        PageControl1->setCurrentIndex(1);
        r->edit();   // the voucher guard may end the edit at once (2064)
    }
    // edit() can return without an edit having begun, so the state is tested again before the
    // deduction fields are opened.
    if (r->isEditing())
        EnableDeductionEditing(true);
}

void TObracunF::BitBtn5Click()
{
    // The deduction is cancelled before the row it belongs to, so no open deduction is left behind
    // under a closed row.
    if (deductionPending())
        Deductions()->cancel();
    if (db::Dataset* r = Rows(); r && r->isEditing())
        r->cancel();
    EnableDeductionEditing(false);
}

void TObracunF::BitBtn3Click()
{
    db::Dataset* r = Rows();
    if (!r || !r->isEditing())
        return;
    // Accepting stops here instead of storing or dropping a half-typed deduction on its own. The
    // sheet is brought to the deductions and their buttons turn red to show what has to be settled
    // first.
    if (deductionPending()) {
        // the deduction is accepted or given up first
        PageControl1->setCurrentIndex(1);
        Frame151->ScrollToDeductions();
        ui::setCaptionRed(Frame151->BitBtn3, true);
        ui::setCaptionRed(Frame151->BitBtn5, true);
        return;
    }
    TPayrollDM& dm = module();
    ui::BusyCursor busy;
    // From here every exit, refusals and errors included, puts the module's flags back to rest.
    CommandFlags flags{dm};
    // Notes raised during the recalculation are collected, so no message box opens while the
    // transaction holds its locks.
    dm.HoldNotes = true;
    // Read before posting: the recalculation may delete the row, and then the dataset can no
    // longer tell which record it was.
    const QVariant record = r->fieldByName(QStringLiteral("Record")).value();
    db::Database& firma = *dm.podaci().Firma;
    {
        // the user's values, the recalculation with fresh hours and constants, the
        // rebuilt deductions and the twin: all stored, or the row stays in edit;
        // the year attached, so the draft is read under its lock
        YearAttached year(dm.podaci());
        db::Transaction tx(firma);
        // Stands before the first write, so a row that is not open to changes stops the command
        // with nothing to undo.
        dm.CheckRowOpen(record);
        try {
            r->post();
            // post() has ended the user's edit; the recalculation opens the row again and posts it
            // a second time, inside the same transaction, so both are kept or neither is.
            RecalculateCurrentRow();
        } catch (const db::Abort&) {
            // a recalculation that leaves no hours deletes the row: that stays
            if (firma.scalar(QStringLiteral("select count(*) from ObraunStal where \"Record\" = :r"),
                             {{QStringLiteral("r"), record}})
                    .toLongLong() == 0) {
                // The deletion is a valid result and has to be committed here, because the
                // exception thrown on below skips the normal commit. The notes are told here for
                // the same reason.
                tx.commit();
                dm.HoldNotes = false;
                dm.TellPending();
                EnableDeductionEditing(false);
            }
            throw;
        }
        tx.commit();
    }
    // The hold is lifted after the commit, and the notes then speak of changes that are really
    // stored.
    dm.HoldNotes = false;
    dm.TellPending();
    EnableDeductionEditing(false);
}

// Brings the module and the dialog to the state a recalculation expects. It switches the
// correction mode off, so a caller that needs it on must set it again afterwards, as repeat()
// does. The flags raised here are not lowered here; the caller's CommandFlags does that.
void TObracunF::prepareRecalculation(int month)
{
    TPayrollDM& dm = module();
    setCorrection(dm, false);
    TNovObraF* d = NovObraF();
    d->AllowExistingMonth = true;
    d->ComboBox1->setCurrentIndex(qBound(0, month, 12));
    d->ComboBox1Change();
    dm.DialogOwnAmount = d->ownSourceAmount();
    dm.PayrollRunActive = true;
    dm.RebuildPayrollDeductions = true;
}

// Expects an open transaction and a CommandFlags in the caller, as in BitBtn3Click():
// RefreshPayrollInputs and RebuildPayrollDeductions are still set when it returns.
void TObracunF::RecalculateCurrentRow()
{
    if (!hasRows())
        return;
    TPayrollDM& dm = module();
    db::Dataset* r = Rows();
    prepareRecalculation(int(r->fieldByName(QStringLiteral("Mesec")).asInteger()));
    r->edit();
    dm.RefreshPayrollInputs = true;
    dm.PostPayroll();   // the row with its deductions, then its twin with fresh inputs
    dm.PayrollRunActive = false;
}

// ---------------------------------------------------------------- repeats

void TObracunF::Ponoviobelezeniobracun1Click() { repeat(false); }

void TObracunF::Ponoviobelezeniobracunkorekcija1Click() { repeat(true); }

// The special recalculations: the new-payroll dialog takes the row's month (its
// month logic) and its own-source amount, as for the window's recalculation.
void TObracunF::Unesirucnodvanaestomesecniprosek1Click()
{
    if (m_busy)
        return;
    TPayrollDM& dm = module();
    // The recalculation picks the row itself and calls back with its month, so the dialog is
    // prepared for the right month before the amounts are worked out.
    RecalculateWithManualAverage(dm, [&dm](int month) { chooseDialogMonth(dm, month); });
}

void TObracunF::Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1Click()
{
    if (m_busy)
        return;
    TPayrollDM& dm = module();
    RecalculateSecondPartWithoutOwnSources(dm, [&dm](int month) { chooseDialogMonth(dm, month); });
}

void TObracunF::repeat(bool correction)
{
    if (m_busy)
        return;
    TPayrollDM& dm = module();
    TPodaciF& p = dm.podaci();
    // Set before the checks below, so the mode is changed even when one of them ends the command;
    // CommandFlags does not reset it.
    setCorrection(dm, correction);
    db::Dataset* r = Rows();
    if (!hasRows())
        return;
    const int deo = int(r->fieldByName(QStringLiteral("Deo")).asInteger());
    const QVariant year = r->fieldByName(QStringLiteral("Godina")).value();
    const QVariant month = r->fieldByName(QStringLiteral("Mesec")).value();
    // A first part may not be repeated once the second exists. The count covers the whole year and
    // month, not just this employee: with a row of Deo 1 for month 3 current, one stored Deo 2 of
    // month 3 is enough to refuse. A row of Deo 2 skips the query.
    if (deo == 1 && p.Firma
                            ->scalar(QStringLiteral("select count(*) from ObraunStal where \"Godina\" = :g and "
                                                    "\"Mesec\" = :m and \"Deo\" = 2"),
                                     {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}})
                            .toLongLong() > 0) {
        ui::interaction().information(u(kPlainStop) + u("\nOperacija otkazana."));
        return;
    }
    const QVariant record = r->fieldByName(QStringLiteral("Record")).value();
    if (r->fieldByName(QStringLiteral("virmani")).asBoolean()) {
        shell::ShowNumberedMessage(2066, QStringLiteral("Greska"), 1);
        return;
    }
    ui::BusyCursor busy;
    CommandFlags flags{dm};
    dm.HoldNotes = true;
    db::Database& firma = *p.Firma;
    {
        YearAttached year(p);
        db::Transaction tx(firma);
        try {
            dm.CheckRowOpen(record);
        } catch (const db::Refused& e) {
            // Rolled back by hand before the message, so the transaction does not stay open while
            // the user reads it.
            tx.rollback();
            ui::interaction().error(e.message(), u("Greska"));
            return;
        }
        prepareRecalculation(month.toInt());
        // prepareRecalculation() has just switched the mode off, so the requested one is put back.
        setCorrection(dm, correction);
        if (!correction) {
            // The row keeps the reference date it was calculated with in three fields: G 2014, M
            // 9, D 30 gives 30 September 2014. With G at 0, or numbers that form no date, the
            // present reference date stays.
            const int g = int(r->fieldByName(QStringLiteral("G")).asInteger());
            if (g > 0) {
                const QDate ref(g, int(r->fieldByName(QStringLiteral("M")).asInteger()),
                                int(r->fieldByName(QStringLiteral("D")).asInteger()));
                if (ref.isValid())
                    p.ReferenceDate = ref;
            }
            if (db::Dataset* z = Employees(); z && z->active())
                z->refresh();   // the register's service years as of the reference date
        }
        try {
            r->edit();
            // Returns without a commit, so nothing of this command is kept.
            if (!r->isEditing())
                return;   // refused by the voucher guard (told)
            dm.RefreshPayrollInputs = true;
            if (correction)
                r->post();        // the correction alone: the twin keeps its calculation
            else
                dm.PostPayroll(); // the row, its deductions and its twin
        } catch (const db::Abort&) {
            // An abort that has removed the row is a finished result and is committed, as in
            // BitBtn3Click(). With the row still there the exception leaves without a commit.
            if (firma.scalar(QStringLiteral("select count(*) from ObraunStal where \"Record\" = :r"),
                             {{QStringLiteral("r"), record}})
                    .toLongLong() == 0) {
                tx.commit();
                dm.HoldNotes = false;
                dm.TellPending();
            }
            throw;
        } catch (...) {
            // Unlike in BitBtn3Click() there are no typed values to preserve here, so after an
            // error the row does not remain in edit.
            if (r->isEditing())
                r->cancel();
            throw;
        }
        tx.commit();
    }
    dm.HoldNotes = false;
    dm.TellPending();
}

// ---------------------------------------------------------------- delete

void TObracunF::BitBtn4Click()
{
    if (m_busy)
        return;
    // Called for its check alone: it throws when the payroll module is not open, before anything
    // is looked up.
    module();
    // The command works on the latest run and not on the row selected in the grid. With no run
    // stored there is nothing to do.
    const std::optional<RunKey> run = LatestRun();
    if (!run)
        return;
    TObraBrisF dialog(this);
    dialog.Show(run->month, run->part);
    try {
        // Checked before the dialog opens, so a run that may not be deleted is refused without
        // asking the user to confirm first.
        CheckRunDeletable(*run);
    } catch (const RunRefused& e) {
        shell::ShowNumberedMessage(e.number(), QStringLiteral("Greska"), 1);
        return;
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A second question after the dialog; anything but Yes leaves the run as it is.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    Edit1->clear();
    ui::BusyCursor busy;
    m_busy = true;
    // m_busy changes without a dataset signal, so the buttons are disabled through this call; Done
    // releases them again, also after an error.
    Frame151DataSource1StateChange();
    struct Done {
        TObracunF* w;
        ~Done()
        {
            w->m_busy = false;
            w->ProgressBar1->hide();
            w->ProgressBar1->setValue(0);
            w->Frame151DataSource1StateChange();
        }
    } done{this};
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QElapsedTimer shown;
    shown.start();
    try {
        // the bar is painted, no input is taken: the delete holds the write lock
        DeletePayrollRun(*run, [&](int n, int all) {
            // The same 40 ms step as in the monthly run; the last report passes whatever the time.
            if (shown.elapsed() < 40 && n != all)
                return;
            // The total is known from the callback alone, so the range is set along with the
            // value.
            ProgressBar1->setRange(0, qMax(all, 1));
            ProgressBar1->setValue(n);
            ProgressBar1->repaint();
            shown.restart();
        });
    } catch (const RunRefused& e) {
        shell::ShowNumberedMessage(e.number(), QStringLiteral("Greska"), 1);
    }
}

void TObracunF::BitBtn6Click() { close(); }

// ---------------------------------------------------------------- F10, F12

void TObracunF::Action1Execute()
{
    if (!hasRows() || m_busy || Rows()->isEditing())
        return;
    TGlavnaF* g = TGlavnaF::instance();
    // the report window on the page of form OZ, as the main menu's "Obrazac OZ" opens it
    auto* item = g ? qobject_cast<QAction*>(g->OwnComponent(QStringLiteral("ObrazacOZ1"))) : nullptr;
    // The menu item carries out the command, so a report closed to the user there is closed to
    // this key too.
    if (!item || !item->isEnabled())
        return;
    db::Dataset* z = Employees();
    db::Dataset* r = Rows();
    // Copied before the report opens, because it may move the shared datasets to other records.
    const QVariant code = z->fieldByName(QStringLiteral("Sifra")).value();
    const QVariant record = r->fieldByName(QStringLiteral("Record")).value();
    item->trigger();
    // back to the employee and the row that were current, when they are still there
    if (z->active() && z->locate(QStringLiteral("Sifra"), code) && r->active())
        r->locate(QStringLiteral("Record"), record);
}

void TObracunF::Action2Execute()
{
    if (!hasRows() || m_busy)
        return;
    const db::Field& f = Rows()->fieldByName(QStringLiteral("IntRecKoeficijent"));
    // An empty or non-positive number means that no copy of the constants is stored with this
    // calculation; there is nothing to look up, so the message comes straight away.
    if (f.isNull() || f.asInteger() <= 0) {
        shell::ShowNumberedMessage(2083, QStringLiteral("Greska"), 0);
        return;
    }
    ShowStoredKonstante(f.asInteger());
}

// ---------------------------------------------------------------- deductions by hand

void TObracunF::Frame151BitBtn1Click()
{
    db::Dataset* r = Rows();
    db::Dataset* d = Deductions();
    // a deduction by hand is added only while the row is being corrected
    if (!d || !r || r->state() != db::DataSetState::Edit || deductionPending())
        return;
    // A new deduction is marked as entered by hand before the user fills it in. It stays pending
    // until Frame151BitBtn3Click() stores it or Frame151BitBtn5Click() drops it.
    d->append();
    d->fieldByName(QStringLiteral("blnRucno")).setAsBoolean(true);
    Frame151->DBEditOpis->setFocus();
}

void TObracunF::Frame151BitBtn3Click()
{
    // Stores the deduction alone; the calculation row stays in edit, and BitBtn3Click() can accept
    // it once no deduction is pending.
    db::Dataset* d = Deductions();
    if (!d || !d->isEditing())
        return;
    ui::BusyCursor busy;
    shell::SafePost(*d);
}

void TObracunF::Frame151BitBtn4Click()
{
    db::Dataset* d = Deductions();
    // A deduction still being typed is given up with the cancel button, not deleted, so an open
    // edit ends the command here.
    if (!d || !d->active() || d->isEmpty() || d->isEditing())
        return;
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == ui::Yes)
        d->deleteRecord();   // a loan instalment goes back to its loan
}

void TObracunF::Frame151BitBtn5Click()
{
    // Drops the deduction being typed; the edit of the calculation row goes on.
    if (db::Dataset* d = Deductions(); d && d->isEditing())
        d->cancel();
}

// ---------------------------------------------------------------- opening

void OpenObracunZarada(TGlavnaF& main)
{
    TPodaciF* p = PodaciF();
    auto* w = main.OpenChildForm<TObracunF>(QString::fromLatin1(TObracunF::kCaption));
    if (!w)
        return;
    // Widens the frame until the window inside has at least 667 pixels. The difference of the two
    // widths is the frame's border: a frame of 640 around a window of 624 becomes 667 + 16 = 683.
    // A wider one is left alone, and so is the height.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->resize(qMax(sub->width(), 667 + (sub->width() - w->width())), sub->height());
    // Limits the calculations to the active year from the options. The filter is set when the
    // window is opened through this function, so a year changed later shows after the next
    // opening.
    if (db::Dataset* r = w->Rows(); r && r->active() && p) {
        r->setFilter(QStringLiteral("([Godina]=%1)").arg(p->Option(QStringLiteral("Tren akt god")).toLongLong()));
        r->setFiltered(true);
    }
    shell::SetHelpContext(w, 54);
}

} // namespace payroll
