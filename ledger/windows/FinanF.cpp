/*
 * Runs the general-ledger window, where entries are listed, keyed, locked, deleted or reversed. It
 * is in one of three modes, told by the enabled panels: browsing the list, keying a header, or
 * keying the lines. "Novi" and "Izmeni" lead to the header, accepting it leads to the lines, and
 * "Povratak" there leads back to browsing, as does giving up the header. Both datasets belong to a
 * shared data module, so their filter and cursor outlive a click handler and are cleared when the
 * window closes. Handlers on the two data sources keep buttons, names and colours in step with the
 * current row.
 */
#include "ledger/windows/FinanF.h"
#include "shell/windows/HelperUnosF.h"

#include <tuple>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "ledger/FinDM.h"
#include "ledger/JournalImport.h"
#include "ledger/LedgerTables.h"
#include "ledger/windows/PostingOrderPage.h"
#include "ledger/VoucherDrafts.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/Services.h"
#include "shell/Program.h"

namespace {

// Dereferenced without a test: the functions below may run only while FinDM() returns a module.
ledger::TFinDM& dm()
{
    return *ledger::FinDM();
}

db::Dataset& headers()
{
    return *dm().FinDokum;
}

db::Dataset& lines()
{
    return *dm().FinStavke;
}

// A changed row and a newly added one count alike: both hold values that are not stored yet and
// must be posted or cancelled before the mode may change.
bool editing(const db::Dataset& ds)
{
    return ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert;
}

// Read anew at each call. With the option on, entries can be locked, a locked one is reversed
// instead of deleted, and a new one needs all the others locked.
bool stornoOption()
{
    TPodaciF* p = PodaciF();
    return p && p->Option(QStringLiteral("BlnStorno")).toBool();
}

// An option of the year counts as off while the options table is closed or has no row.
bool yearOption(const char* name)
{
    TPodaciF* p = PodaciF();
    return p && p->OpcijeGod->active() && !p->OpcijeGod->isEmpty() &&
           p->OpcijeGod->fieldByName(QString::fromLatin1(name)).asBoolean();
}

ui::PushButton* button(const QString& caption, const char* name, QWidget* parent, const QString& hint = {})
{
    auto* b = new ui::PushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

ui::DBEdit* edit(db::DataSource* src, const QString& field, const char* name, QWidget* parent, bool upper = false)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(src, field);
    if (upper)
        e->setCharCase(ui::CharCase::Upper);
    return e;
}

// Entries whose lines' debit and credit differ by a para or more, from the sums
// the lines' triggers keep in each entry (ten-thousandths, truncated to paras).
const char kUnbalanced[] =
    "where cast(coalesce(fg.\"SumDug4\", 0) - coalesce(fg.\"SumPot4\", 0) as integer) / 100 <> 0";

} // namespace

// Builds the controls first, then the event filters and connections, then the data-source
// handlers, and sets browse mode last. The handlers read many of the controls, so a control they
// use has to exist before they are attached.
TFinanF::TFinanF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FinanF"));
    // the year's activation leaves the journal closed
    dm().OpenJournal(this);
    // The sources are children of the window and go with it, while the datasets they point to stay
    // in the data module.
    GoreS = new db::DataSource(dm().FinDokum, this);
    GoreS->setObjectName(QStringLiteral("GoreS"));
    DoleS = new db::DataSource(dm().FinStavke, this);
    DoleS->setObjectName(QStringLiteral("DoleS"));

    auto* root = new QVBoxLayout(this);

    // Search.
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Traži:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Broj knjizenja"), QStringLiteral("Vrsta promene"), QStringLiteral("Broj promene")});
    ComboBox1->setToolTip(QStringLiteral("Polje po kojem se pretrazuje baza podataka"));
    search->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("U oznacenom polju trazi se ovde ukucani tekst"));
    search->addWidget(Edit1, 1);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    search->addWidget(ComboBox2, 1);
    // Takes the place of the text edit only while the search is by document kind; ComboBox1Change
    // swaps the two.
    ComboBox2->hide();
    root->addLayout(search);
    CheckBox1 = new QCheckBox(QStringLiteral("Iskljucivi prikaz naloga koji nisu u ravnotezi"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    root->addWidget(CheckBox1);

    // Header panel.
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    BitBtn1 = button(QStringLiteral("Novi"), "BitBtn1", Panel1, QStringLiteral("Upis u bazu novog zapisa"));
    BitBtn2 = button(QStringLiteral("Izmeni"), "BitBtn2", Panel1, QStringLiteral("Izmena trenutnog zapisa"));
    BitBtn4 = button(QString::fromUtf8("Obriši"), "BitBtn4", Panel1, QStringLiteral("Brisanje trenutnog zapisa"));
    DBNavigator1 = new ui::DBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(GoreS);
    DBNavigator1->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    Button2 = button(QStringLiteral("Zakljucaj nalog"), "Button2", Panel1);
    BitBtn6 = button(QStringLiteral("Povratak"), "BitBtn6", Panel1, QStringLiteral("Izlaz iz ove forme"));
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn4),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(Button2), static_cast<QWidget*>(BitBtn6)})
        p1->addWidget(w);
    root->addWidget(Panel1);

    PageControl1 = new ui::Notebook(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);

    // "Tabelarni prikaz".
    QWidget* tab = PageControl1->addPage(QStringLiteral("Tabelarni prikaz"));
    auto* tl = new QVBoxLayout(tab);
    DBGrid1 = new ui::DBGrid(tab);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(GoreS);
    // The lock column has to stay first, because ArrangeLockButtons hides it by its index 0.
    DBGrid1->setColumns({{QStringLiteral("displZavrsen"), QStringLiteral("Zaklj"), 36},
                         {QStringLiteral("Datum"), {}, 72},
                         {QStringLiteral("Broj knjizenja"), QStringLiteral("Broj knj."), 56},
                         {QStringLiteral("KomNaz"), QStringLiteral("Dokument"), 150},
                         {QStringLiteral("Broj"), {}, 40},
                         {QStringLiteral("PromDug"), QStringLiteral("Promet duguje"), 110},
                         {QStringLiteral("PromPotr"), QStringLiteral("Promet potrazuje"), 116},
                         {QStringLiteral("Razlika"), QStringLiteral("Saldo"), 90},
                         {QStringLiteral("blnEksport"), QStringLiteral("Eksport"), 50}});
    tl->addWidget(DBGrid1);

    // "Pojedinacni prikaz".
    QWidget* one = PageControl1->addPage(QStringLiteral("Pojedinacni prikaz"));
    auto* ol = new QVBoxLayout(one);
    Panel2 = new ui::Panel(one);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* hg = new QGridLayout(Panel2);
    DBEdit1 = edit(GoreS, QStringLiteral("Datum"), "DBEdit1", Panel2);
    DBEdit2 = edit(GoreS, QStringLiteral("Broj knjizenja"), "DBEdit2", Panel2);
    DBEdit3 = edit(GoreS, QStringLiteral("Broj"), "DBEdit3", Panel2);
    DBEdit4 = edit(GoreS, QStringLiteral("Sifra dokumenta"), "DBEdit4", Panel2, true);
    NazivDokumenta = new QLabel(Panel2);
    NazivDokumenta->setObjectName(QStringLiteral("NazivDokumenta"));
    hg->addWidget(new QLabel(QStringLiteral("Datum:"), Panel2), 0, 0);
    hg->addWidget(DBEdit1, 0, 1);
    hg->addWidget(new QLabel(QString::fromUtf8("Broj knjiž.:"), Panel2), 0, 2);
    hg->addWidget(DBEdit2, 0, 3);
    hg->addWidget(new QLabel(QStringLiteral("Broj prom.:"), Panel2), 0, 4);
    hg->addWidget(DBEdit3, 0, 5);
    hg->addWidget(new QLabel(QStringLiteral("Promena:"), Panel2), 1, 0);
    hg->addWidget(DBEdit4, 1, 1);
    SpeedButton2 = new ui::SpeedButton(QStringLiteral("..."), Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    auto* kindBox = new QHBoxLayout;
    kindBox->addWidget(SpeedButton2);
    kindBox->addWidget(NazivDokumenta, 1);
    hg->addLayout(kindBox, 1, 2, 1, 2);
    BitBtn7 = button(QStringLiteral("Prihvati"), "BitBtn7", Panel2);
    BitBtn9 = button(QStringLiteral("Odustani"), "BitBtn9", Panel2);
    ui::setGivesUpEditing(BitBtn9);
    hg->addWidget(BitBtn7, 1, 4);
    hg->addWidget(BitBtn9, 1, 5);
    ol->addWidget(Panel2);

    Panel3 = new ui::Panel(one);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* lg = new QGridLayout(Panel3);
    // One row of the line panel. A null `nameLabel` means that no name is shown beside the edit,
    // and rows that leave out `picker` get no "..." button.
    struct LineField {
        const char* label;
        const char* field;
        const char* name;
        bool upper;
        QLabel** nameLabel;
        const char* picker = nullptr;
    };
    DBEdit5 = DBEdit6 = DBEdit7 = DBEdit8 = DBEdit9 = DBEdit10 = DBEdit11 = DBEdit12 = DBEdit13 = DBEdit14 = nullptr;
    // The order of the rows is also the order in which Enter walks the fields and in which
    // BitBtn13Click commits them. The label entries are addresses of the window's own pointers,
    // which the loop below fills.
    const LineField fields[] = {
        {"Konto:", "Sifra konta", "DBEdit5", true, &NazivKonta, "SpeedButton1"},
        {"Vrsta analitike:", "SifVrstaAnalitike", "DBEdit6", true, &NazivVrste, "SpeedButton5"},
        {"Analitika:", "SifProj", "DBEdit7", true, &NazivAnalitike, "SpeedButton3"},
        {"Duguje:", "Dug", "DBEdit8", false, nullptr},
        {"Potražuje:", "Potrazivanje", "DBEdit9", false, nullptr},
        {"Opis:", "Opis", "DBEdit10", false, nullptr},
        {"Broj \"veznog\" dokumenta:", "VezniDokument", "DBEdit11", false, nullptr, "SpeedButton4"},
        {"Šifra izvora finansiranja:", "Sifra_izvora_finan", "DBEdit12", true, &NazivIzvora, "SpeedButton6"},
        {"Šifra podizvora finansiranja:", "Sifra_podizvora_finan", "DBEdit13", true, &NazivPodizvora, "SpeedButton7"},
        {"Šifra podekonomske klasifikacije:", "Sifra_podekonomske_klas", "DBEdit14", true, &NazivPodekonomske,
         "SpeedButton8"},
    };
    // Runs parallel to `fields` and is read with the same index, so a row added or moved there
    // must be added or moved here as well.
    ui::DBEdit** targets[] = {&DBEdit5, &DBEdit6, &DBEdit7, &DBEdit8, &DBEdit9,
                              &DBEdit10, &DBEdit11, &DBEdit12, &DBEdit13, &DBEdit14};
    int row = 0;
    for (const LineField& f : fields) {
        ui::DBEdit* e = edit(DoleS, QString::fromUtf8(f.field), f.name, Panel3, f.upper);
        *targets[row] = e;
        lg->addWidget(new QLabel(QString::fromUtf8(f.label), Panel3), row, 0);
        lg->addWidget(e, row, 1);
        if (f.picker) {
            auto* b = new ui::SpeedButton(QStringLiteral("..."), Panel3);
            b->setObjectName(QString::fromLatin1(f.picker));
            // A click on the picker leaves the focus in the edit, so no focus-out happens and
            // typed text may still be uncommitted. SpeedButton3Click commits the kind itself for
            // that reason.
            b->setFocusPolicy(Qt::NoFocus);
            lg->addWidget(b, row, 2);
        }
        if (f.nameLabel) {
            *f.nameLabel = new QLabel(Panel3);
            (*f.nameLabel)->setMinimumWidth(160);
            lg->addWidget(*f.nameLabel, row, 3);
        }
        m_lineOrder.append(e);
        ++row;
    }
    // eventFilter looks for this very policy, so Enter passes over the field too, going from
    // DBEdit10 straight to DBEdit12.
    DBEdit11->setFocusPolicy(Qt::ClickFocus);   // no tab stop
    DBEdit18 = edit(DoleS, QStringLiteral("Konto_Stari"), "DBEdit18", Panel3);
    DBEdit18->setReadOnly(true);
    QFont small = DBEdit18->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    DBEdit18->setFont(small);
    DBEdit18->setFocusPolicy(Qt::NoFocus);
    lg->addWidget(DBEdit18, 0, 4);
    // The buttons were made in the loop from the names in the table. A name that differs here
    // gives a null pointer for the connections below.
    const auto speed = [this](const char* n) { return findChild<ui::SpeedButton*>(QString::fromLatin1(n)); };
    SpeedButton1 = speed("SpeedButton1");
    SpeedButton3 = speed("SpeedButton3");
    SpeedButton5 = speed("SpeedButton5");
    SpeedButton4 = speed("SpeedButton4");
    SpeedButton6 = speed("SpeedButton6");
    SpeedButton7 = speed("SpeedButton7");
    SpeedButton8 = speed("SpeedButton8");
    ol->addWidget(Panel3);

    GroupBox1 = new QGroupBox(QStringLiteral("Ukupno za ceo nalog:"), one);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* gl = new QHBoxLayout(GroupBox1);
    DBEdit15 = edit(GoreS, QStringLiteral("PromDug"), "DBEdit15", GroupBox1);
    DBEdit16 = edit(GoreS, QStringLiteral("PromPotr"), "DBEdit16", GroupBox1);
    DBEdit17 = edit(GoreS, QStringLiteral("Razlika"), "DBEdit17", GroupBox1);
    for (auto [label, e] : {std::pair{"Dug:", DBEdit15}, {"Potrazivanje:", DBEdit16}, {"Razlika:", DBEdit17}}) {
        // The three totals are fields of the header row and are shown only: they cannot be typed
        // in and take no focus.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        ui::setReadOnlyBackground(e, true);
        gl->addWidget(new QLabel(QString::fromLatin1(label), GroupBox1));
        gl->addWidget(e);
    }
    ol->addWidget(GroupBox1);

    auto* lb = new ui::Panel(one);
    lb->setObjectName(QStringLiteral("Panel4"));
    auto* bl = new QHBoxLayout(lb);
    DBNavigator2 = new ui::DBNavigator(lb);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(DoleS);
    DBNavigator2->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    BitBtn11 = button(QStringLiteral("Novi"), "BitBtn11", lb);
    BitBtn12 = button(QString::fromUtf8("Obriši"), "BitBtn12", lb);
    BitBtn13 = button(QStringLiteral("Prihvati"), "BitBtn13", lb);
    BitBtn14 = button(QStringLiteral("Odustani"), "BitBtn14", lb);
    ui::setGivesUpEditing(BitBtn14);
    BitBtn15 = button(QStringLiteral("Povratak"), "BitBtn15", lb, QStringLiteral("Povratak u rezim listanja baze"));
    // The imports belong to no mode: outside the line panels, enabled by their own rule.
    Button1 = new QPushButton(QStringLiteral("Uvoz podataka"), one);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn3 = new QPushButton(QStringLiteral("Import"), one);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn5 = new QPushButton(QStringLiteral("Import plata"), one);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    // Both stay hidden until Prepare reads the options that show them.
    BitBtn3->hide();
    BitBtn5->hide();
    bl->addWidget(DBNavigator2);
    for (QWidget* w : {BitBtn11, BitBtn12, BitBtn13, BitBtn14, BitBtn15})
        bl->addWidget(w);
    ol->addWidget(lb);
    auto* imports = new QHBoxLayout;
    imports->addWidget(Button1);
    imports->addWidget(BitBtn3);
    imports->addWidget(BitBtn5);
    imports->addStretch(1);
    ol->addLayout(imports);
    ol->addStretch(1);

    m_headerOrder = {DBEdit1, DBEdit2, DBEdit3, DBEdit4};
    // The filter handles Enter in the edits and notices when one of them loses the focus.
    for (QWidget* w : m_headerOrder + m_lineOrder)
        w->installEventFilter(this);
    // On buttons the filter makes Enter press the focused one.
    for (QWidget* w : {BitBtn1, BitBtn2, BitBtn4, Button2, BitBtn6, BitBtn7, BitBtn9, BitBtn11, BitBtn12, BitBtn13,
                       BitBtn14, BitBtn15})
        w->installEventFilter(this);

    // The kinds of entries for the kind chooser.
    ComboBox2->addItem(QStringLiteral("PRIKAZI SVE PROMENE"));
    if (TPodaciF* p = PodaciF(); p && p->Firma->isConnected())
        for (const db::Row& r : p->Firma->select(QStringLiteral(
                 "SELECT \"Sifra\", \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Dokument glavna knjige' "
                 "ORDER BY \"Record\""))) {
            // The list is one shorter than the combo box, whose item 0 shows all kinds: item 3 of
            // the box is m_kinds[2]. Both are filled in the same pass to keep that offset.
            m_kinds.append(r.value(0).toString());
            ComboBox2->addItem(r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString());
        }

    // Connected after the boxes are filled, since the first item added to an empty combo box
    // already signals a change of index.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
    // `clicked` is sent only for the user's click, not for setChecked(). Code that clears the box
    // must therefore call CheckBox1Click itself to have the list read again.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TFinanF::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFinanF::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFinanF::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFinanF::SpeedButton5Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFinanF::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TFinanF::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFinanF::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TFinanF::SpeedButton8Click);
    connect(Button1, &QPushButton::clicked, this, &TFinanF::Button1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFinanF::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFinanF::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFinanF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFinanF::BitBtn2Click);
    // A double click acts as "Izmeni" under the same conditions; the lock is tested on the row
    // itself.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!headers().isEmpty() && BitBtn2->isEnabled() &&
            !(stornoOption() && headers()[QStringLiteral("BlnZavrsen")].asBoolean()))
            BitBtn2Click();
    });
    connect(BitBtn4, &QPushButton::clicked, this, &TFinanF::BitBtn4Click);
    connect(Button2, &QPushButton::clicked, this, &TFinanF::Button2Click);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn7, &QPushButton::clicked, this, &TFinanF::BitBtn7Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TFinanF::BitBtn9Click);
    connect(BitBtn11, &QPushButton::clicked, this, &TFinanF::BitBtn11Click);
    connect(BitBtn12, &QPushButton::clicked, this, &TFinanF::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, &TFinanF::BitBtn13Click);
    connect(BitBtn14, &QPushButton::clicked, this, &TFinanF::BitBtn14Click);
    connect(BitBtn15, &QPushButton::clicked, this, &TFinanF::BitBtn15Click);

    GoreS->onDataChange = [this](db::DataSource&, db::Field*) { GoreSDataChange(); };
    GoreS->onStateChange = [this](db::DataSource&) {
        // Header numbers can be typed only in a new entry.
        const bool inserting = headers().state() == db::DataSetState::Insert;
        // DBEdit4 is not in the list: this handler leaves the document kind open to change in a
        // stored entry.
        for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3})
            e->setReadOnly(!inserting);
    };
    DoleS->onStateChange = [this](db::DataSource&) {
        // isEnabledTo(this) leaves the window's own state out of account. During an import the
        // whole window is disabled, and isEnabled() would then report the line panel as off.
        BitBtn11->setEnabled(Panel3->isEnabledTo(this) && !editing(lines()));
        ArrangeImportButtons();
    };
    DoleS->onDataChange = [this](db::DataSource&, db::Field*) { showNames(); };

    m_keys = new ui::KeyPreview(this);
    // F10: the posting order of the current entry, on page 7 of the report window.
    m_keys->add(QKeySequence(Qt::Key_F10), [this] {
        if (!headers().active() || headers().isEmpty())
            return;
        if (TGlavnaF* main = TGlavnaF::instance())
            ledger::OpenPostingOrder(*main, false);
    });

    ComboBox1->setCurrentIndex(0);
    PageControl1->setActivePage(QStringLiteral("Tabelarni prikaz"));
    // The two keying modes are switched off before browsing is switched on, which is the state
    // closeEvent accepts.
    EnableHeaderControls(false);
    EnableLineControls(false);
    EnableBrowseControls(true);
    setWindowTitle(QStringLiteral("Glavna knjiga"));
}

TFinanF::~TFinanF() = default;

// Sets what depends on options and rights of the moment and not on the mode. The constructor
// leaves two import buttons hidden, so without this call they would not appear whatever the
// options say.
void TFinanF::Prepare()
{
    TPodaciF* p = PodaciF();
    BitBtn5->setVisible(p && p->Option(QStringLiteral("BlnOvPlate")).toBool());
    BitBtn3->setVisible(p && p->Option(QStringLiteral("blnVestralaImport")).toBool());
    CheckBox1->setVisible(yearOption("RavnotezaFin"));
    ArrangeLockButtons();
    GoreSDataChange();
    shell::SetHelpContext(this, 58);
}

// ---- modes ----

void TFinanF::EnableBrowseControls(bool on)
{
    // The pages can be changed in each mode, also while a header or a line is being keyed.
    PageControl1->setEnabled(true);
    DBGrid1->setEnabled(on);
    ComboBox1->setEnabled(on);
    Edit1->setEnabled(on);
    ComboBox2->setEnabled(on);
    CheckBox1->setEnabled(on);
    DBNavigator1->setEnabled(on);
    // This button doubles as the sign of browse mode: GoreSDataChange and closeEvent ask whether
    // it is enabled.
    BitBtn6->setEnabled(on);
    // The flags of a rights row forbid, they do not grant, and a row with none set restricts
    // nothing. With only `unos` set, "Novi" is off while "Izmeni" and "Obriši" stay on.
    const shell::RightRow r = shell::FormRights(objectName());
    const bool row = r.anySet();
    BitBtn1->setEnabled(on && !(row && r.unos));
    BitBtn2->setEnabled(on && !(row && r.izmena));
    BitBtn4->setEnabled(on && !(row && r.brisanje));
    // Locking has no flag of its own and follows the one for deleting.
    Button2->setEnabled(on && !(row && r.brisanje));
}

void TFinanF::EnableHeaderControls(bool on)
{
    Panel2->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(BitBtn7), static_cast<QWidget*>(BitBtn9)})
        w->setEnabled(on);
}

void TFinanF::EnableLineControls(bool on)
{
    Panel3->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(DBNavigator2), static_cast<QWidget*>(BitBtn11),
                       static_cast<QWidget*>(BitBtn12), static_cast<QWidget*>(BitBtn13),
                       static_cast<QWidget*>(BitBtn14), static_cast<QWidget*>(BitBtn15)})
        w->setEnabled(on);
    // The loop has just enabled all the buttons; "Novi" must go off again while a line is still
    // open.
    if (on)
        BitBtn11->setEnabled(!editing(lines()));
    ArrangeImportButtons();
}

void TFinanF::ArrangeImportButtons()
{
    // Only while the lines of a stored, unlocked entry are keyed, and not for a
    // user who may not enter data; the payroll file also not while a line is open.
    db::Dataset& h = headers();
    const shell::RightRow r = shell::FormRights(objectName());
    const bool on = Panel3->isEnabledTo(this) && h.active() && !h.isEmpty() && h.state() == db::DataSetState::Browse &&
                    !h[QStringLiteral("BlnZavrsen")].asBoolean() && !(r.anySet() && r.unos);
    Button1->setEnabled(on);
    BitBtn3->setEnabled(on);
    BitBtn5->setEnabled(on && !editing(lines()));
}

// ---- search ----

void TFinanF::ComboBox1Change()
{
    // Index 1 is "Vrsta promene", the one search made through a list of kinds instead of typed
    // text.
    const bool kind = ComboBox1->currentIndex() == 1;
    ComboBox2->setVisible(kind);
    Edit1->setVisible(!kind);
    // Resetting the two controls would otherwise run their change handlers. With the signals
    // blocked, the filter is cleared once, directly below.
    const QSignalBlocker b1(Edit1), b2(ComboBox2);
    ComboBox2->setCurrentIndex(0);
    Edit1->clear();
    headers().setFilter(QString());
    headers().setFiltered(false);
}

// Runs at each keystroke and filters by equality, not by beginning: typing 12 shows the entry
// numbered 12 but not 120. Clearing the text brings the whole list back.
void TFinanF::Edit1Change()
{
    db::Dataset& h = headers();
    const QString text = Edit1->text().trimmed();
    if (ComboBox1->currentIndex() == 1)
        return;
    if (text.isEmpty()) {
        h.setFilter(QString());
        h.setFiltered(false);
        return;
    }
    // A number filters by that number; any other text shows no entry.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    const QString column = ComboBox1->currentIndex() == 0 ? QStringLiteral("[Broj knjizenja]") : QStringLiteral("[Broj]");
    if (ok)
        h.setFilter(column + QStringLiteral("=:n"), {{QStringLiteral("n"), n}});
    else
        h.setFilter(QStringLiteral("[Record]=:n"), {{QStringLiteral("n"), 0}});
    h.setFiltered(true);
}

void TFinanF::ComboBox2Change()
{
    db::Dataset& h = headers();
    const int i = ComboBox2->currentIndex();
    if (ComboBox1->currentIndex() != 1)
        return;
    // Item 0 shows all kinds. The upper bound protects m_kinds.at(i - 1) from an index that has no
    // code.
    if (i <= 0 || i > m_kinds.size()) {
        h.setFilter(QString());
        h.setFiltered(false);
        return;
    }
    h.setFilter(QStringLiteral("[Sifra dokumenta]=:s"), {{QStringLiteral("s"), m_kinds.at(i - 1)}});
    h.setFiltered(true);
}

void TFinanF::CheckBox1Click()
{
    ui::BusyCursor busy;
    db::Query& h = *dm().FinDokum;
    // The query keeps this line of its text free for the condition, and an empty string takes the
    // condition out. The condition divides whole ten-thousandths by 100: a difference of 150 gives
    // 1 and is listed, while 99 gives 0 and is not.
    h.setSqlLine(1, CheckBox1->isChecked() ? QString::fromLatin1(kUnbalanced) : QString());
    dm().invalidateTotals();
    // The changed text takes effect only when the query is opened again, and that loses the
    // cursor's place; clearUnbalanced puts it back for callers that need the row.
    PodaciF()->OpenDataSet(h);
}

void TFinanF::clearUnbalanced()
{
    if (!CheckBox1->isChecked())
        return;
    // The record is noted before the list is read again. It stays null for an empty list, and then
    // there is no row to return to.
    const QVariant rec = headers().isEmpty() ? QVariant() : headers()[QStringLiteral("Record")].value();
    CheckBox1->setChecked(false);
    CheckBox1Click();
    if (!rec.isNull())
        relocate(rec.toLongLong());
}

// Moves the cursor to the entry with this record. A record that is not in the list is passed over
// without a message.
void TFinanF::relocate(qint64 record)
{
    headers().locate(QStringLiteral("Record"), record);
}

// ---- header ----

void TFinanF::BitBtn1Click()
{
    // Here the cursor need not be put back as clearUnbalanced does, because the append below moves
    // it to the new entry anyway.
    if (CheckBox1->isChecked()) {
        CheckBox1->setChecked(false);
        CheckBox1Click();
    }
    // The database is asked, not the list, so an open entry hidden by a search filter is still
    // found. IS NOT 1 also counts an entry whose lock field is null as open.
    if (stornoOption() &&
        !PodaciF()->Godina->select(QStringLiteral("SELECT \"Record\" FROM finglava WHERE \"BlnZavrsen\" IS NOT 1 LIMIT 1"))
             .isEmpty()) {
        ui::interaction().information(QStringLiteral(
            "U glavnoj knjizi postoji nalog koji nije zakljucan (zavrsen). Da bi se kreirao novi nalog svi nalozi "
            "moraju biti zakljucani."));
        return;
    }
    ui::BusyCursor busy;
    // The header panel is enabled and its page shown before the focus is set, because a disabled
    // edit cannot take the focus.
    EnableBrowseControls(false);
    EnableHeaderControls(true);
    PageControl1->setActivePage(QStringLiteral("Pojedinacni prikaz"));
    ui::growChildWindow(this);
    // Puts the dataset into the insert state, at which the handler of GoreS opens the number edits
    // for typing.
    headers().append();
    DBEdit1->setFocus();
}

void TFinanF::BitBtn2Click()
{
    // Done first, as it reads the list again and must not run while a header is being edited. The
    // same entry stays current if it is in the full list.
    clearUnbalanced();
    if (headers().isEmpty())
        return;
    // The entry is edited as it is stored now; one that another workstation
    // deleted meanwhile leaves the list, and the window stays in browse mode.
    const QVariant record = headers()[QStringLiteral("Record")].value();
    try {
        headers().edit();
    } catch (const db::Error&) {
        // Tells the two causes of a failed edit apart. If the record still exists, the error is
        // another one and goes on to the caller; if it is gone, the user is told and the list is
        // read again.
        if (!PodaciF()->Godina->select(QStringLiteral("SELECT 1 FROM finglava WHERE \"Record\" = :r"),
                                       {{QStringLiteral("r"), record}})
                 .isEmpty())
            throw;
        ui::interaction().information(QStringLiteral("Nalog je u medjuvremenu obrisan (na drugom racunaru)."));
        dm().invalidateTotals();
        headers().refresh();
        GoreSDataChange();
        return;
    }
    EnableBrowseControls(false);
    EnableHeaderControls(true);
    PageControl1->setActivePage(QStringLiteral("Pojedinacni prikaz"));
    ui::growChildWindow(this);
    DBEdit1->setFocus();
}

void TFinanF::BitBtn7Click()
{
    ui::setCaptionRed(BitBtn9, false);
    ui::setCaptionRed(BitBtn15, false);
    // A locked entry takes no change.
    if (headers().state() == db::DataSetState::Edit && headers()[QStringLiteral("BlnZavrsen")].oldValue().toBool()) {
        // The stored value of the lock decides, not one changed in the open row. After the cancel
        // nothing is being edited, so the window goes on to the lines just as after a post.
        headers().cancel();
    } else {
        // A field that does not accept its text stops the whole step, and the window stays in
        // header mode.
        for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
            if (!e->commit())
                return;
        TGlavnaF::SafePost(headers());
    }
    // A refused post leaves the row in its editing state. Moving on to the lines then would attach
    // them to a header that is not stored.
    if (editing(headers()))
        return;
    EnableHeaderControls(false);
    EnableLineControls(true);
    BitBtn11->setFocus();
}

void TFinanF::BitBtn9Click()
{
    ui::setCaptionRed(BitBtn9, false);
    ui::setCaptionRed(BitBtn15, false);
    // For a new entry the cancel drops the row; for an existing one it brings back the stored
    // values.
    if (editing(headers()))
        headers().cancel();
    EnableHeaderControls(false);
    EnableLineControls(false);
    EnableBrowseControls(true);
    // Has to follow EnableBrowseControls(true), which switches the buttons on by rights alone. In
    // a closed year this call then takes back those that the year forbids.
    GoreSDataChange();
    focusBrowse();
}

// Back in browse mode the keyboard goes on from "Novi" (or the list).
void TFinanF::focusBrowse()
{
    // "Novi" can be off because of rights or a closed year, and then the list takes the keyboard.
    if (BitBtn1->isEnabled() && BitBtn1->isVisible())
        BitBtn1->setFocus();
    else
        DBGrid1->setFocus();
}

// ---- lines ----

void TFinanF::BitBtn11Click()
{
    // A line needs a stored header, so none is added while the header is still open.
    if (headers().isEmpty() || editing(headers()))
        return;
    // Codes refused in an earlier line are forgotten, so that BitBtn13Click does not name them in
    // its message for this one.
    dm().forgetUnknownCodes();
    lines().append();
    DBEdit5->setFocus();
}

void TFinanF::BitBtn12Click()
{
    if (lines().isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // Tested on the current entry after the question has been answered and just before the line
    // would go.
    if (headers()[QStringLiteral("BlnZavrsen")].asBoolean())
        return;   // a locked entry keeps its lines
    try {
        lines().deleteRecord();
    } catch (const db::Abort&) {
        // The rule said why (the entry was locked on another workstation).
    }
}

void TFinanF::BitBtn14Click()
{
    ui::setCaptionRed(BitBtn13, false);
    ui::setCaptionRed(BitBtn14, false);
    if (editing(lines()))
        lines().cancel();
    BitBtn11->setFocus();
}

// Accepts the line in three steps: the edits are committed, the sources of financing are checked,
// the row is posted. A refusal in any step leaves without closing the line; the last two also put
// the focus on a field to start from.
void TFinanF::BitBtn13Click()
{
    db::Dataset& s = lines();
    for (QWidget* w : m_lineOrder)
        if (!static_cast<ui::DBEdit*>(w)->commit())
            return;
    // Gives the checks and the post below one path, whether or not any field was changed.
    if (!editing(s))
        s.edit();
    const QString konto = s[QStringLiteral("Sifra konta")].asString();
    // Accounts whose first digit is 4 to 9 need both a source and a sub-source: 411000 is refused
    // without them, 241000 is not. The test for empty text comes first because at(0) needs a
    // character.
    if (!konto.isEmpty() && konto.at(0) >= QLatin1Char('4') && konto.at(0) <= QLatin1Char('9') &&
        (s[QStringLiteral("Sifra_izvora_finan")].isNull() || s[QStringLiteral("Sifra_podizvora_finan")].isNull())) {
        QStringList missing;
        for (const auto& [field, what, list] :
             {std::tuple{"Sifra_izvora_finan", "sifra izvora finansiranja", "izvora finansiranja"},
              std::tuple{"Sifra_podizvora_finan", "sifra podizvora finansiranja", "podizvora finansiranja"}}) {
            if (!s[QString::fromLatin1(field)].isNull())
                continue;
            // A null field has two causes: nothing was typed, or the typed code was not in the
            // list and the data module kept it aside. The message names the code in the second
            // case.
            const QString typed = dm().unknownCode(QString::fromLatin1(field));
            missing << (typed.isEmpty() ? QStringLiteral("Nedostaje %1.").arg(QLatin1String(what))
                                        : QStringLiteral("Uneta %1 \"%2\" ne postoji u listi %3.")
                                              .arg(QLatin1String(what), typed, QLatin1String(list)));
        }
        shell::ShowNumberedMessage(1019, QStringLiteral("Upozorenje"), 1,
                                   QStringLiteral("Konto %1: ").arg(konto) + missing.join(QLatin1Char(' ')));
        (s[QStringLiteral("Sifra_izvora_finan")].isNull() ? DBEdit12 : DBEdit13)->setFocus();
        return;
    }
    // Both answers are needed: the post may report failure, or the row may still be open after it.
    if (!TGlavnaF::SafePost(s) || editing(s)) {
        DBEdit5->setFocus();
        return;
    }
    ui::setCaptionRed(BitBtn13, false);
    ui::setCaptionRed(BitBtn14, false);
    BitBtn11->setFocus();
}

void TFinanF::BitBtn15Click()
{
    // An open line must be accepted or given up first; the two buttons that do so turn red and the
    // mode stays.
    if (editing(lines())) {
        ui::setCaptionRed(BitBtn13, true);
        ui::setCaptionRed(BitBtn14, true);
        return;
    }
    // An entry may be left only in balance, unless the year's option "RavnotezaFin" allows
    // otherwise. With debit 100.00 and credit 99.99 the difference of 0.01 is marked in DBEdit17,
    // and GoreSDataChange clears the mark once it is zero.
    const core::Currency razlika = headers()[QStringLiteral("Razlika")].asCurrency();
    if (razlika != core::Currency() && !yearOption("RavnotezaFin")) {
        ui::setRefusedBackground(DBEdit17, true);
        return;
    }
    EnableLineControls(false);
    EnableBrowseControls(true);
    ui::setCaptionRed(BitBtn9, false);
    ui::setCaptionRed(BitBtn15, false);
    // back to the list of entries, the one just keyed under the cursor
    PageControl1->setActivePage(QStringLiteral("Tabelarni prikaz"));
    // Called after browse mode is on, because the rules for a closed year are applied only while
    // "Povratak" of the list is enabled.
    GoreSDataChange();
    focusBrowse();
}

// ---- delete, reverse, lock ----

void TFinanF::BitBtn4Click()
{
    ui::BusyCursor busy;
    // The full list is brought back first, so the entry is deleted or reversed in the list that
    // will be shown afterwards.
    clearUnbalanced();
    db::Dataset& h = headers();
    if (h.isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 1);
        return;
    }
    // The same condition under which ArrangeLockButtons renames the button to "Storno". Any other
    // entry goes on to the plain deletion below.
    if (stornoOption() && h[QStringLiteral("BlnZavrsen")].asBoolean()) {
        if (shell::ShowNumberedMessage(1030, QStringLiteral("Upozorenje"), 2) != ui::Yes)
            return;
        TfrmHelperUnos* dialog = frmHelperUnos();
        // The reversal is an entry of its own and so needs its own date; today's is offered.
        // Giving up the dialog changes nothing.
        dialog->ShowDateOnly(QStringLiteral("Storno"), QStringLiteral("Datum:"), QDate::currentDate());
        if (!dialog->Execute())
            return;
        ReverseEntry(dialog->DateTimePicker1->date());
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    dm().DeleteCurrentEntry();
    GoreSDataChange();
}

// Adds an entry of the same kind on the given date whose lines are the original's with both
// amounts negated: a debit of 500.00 becomes a debit of -500.00, not a credit. Returns false if
// the original is not found or a rule aborts the copy; other errors go on to the caller.
bool TFinanF::ReverseEntry(const QDate& date)
{
    ui::BusyCursor busy;
    TPodaciF& p = *PodaciF();
    ledger::TFinDM& m = dm();
    db::Dataset& h = headers();
    // Both values are read now, because the append below moves the header cursor away from the
    // original.
    const qint64 old = h[QStringLiteral("Record")].asInteger();
    const QString kind = h[QStringLiteral("Sifra dokumenta")].asString();
    // A second pair of datasets keeps the original's rows in reach while headers() and lines()
    // stand on the new entry. They are reopened to read the present state, and the source lines
    // are those of the header located next.
    m.FinDokumTemp->close();
    m.FinDokumTemp->open();
    m.FinStavkeTemp->close();
    m.FinStavkeTemp->open();
    if (!m.FinDokumTemp->locate(QStringLiteral("Record"), old))
        return false;
    qint64 created = -1;
    bool ok = false;
    try {
        // The header and all its lines are stored together or not at all, so a line refused
        // halfway leaves no partial reversal.
        db::inTransaction(*p.Godina, [&] {
            h.append();
            h[QStringLiteral("Sifra dokumenta")] = kind;
            h[QStringLiteral("Datum")].setValue(date);
            h.post();
            // Read after the post, when the new row is stored; it is used later to put the cursor
            // on the reversal.
            created = h[QStringLiteral("Record")].asInteger();
            m.SkipAccountRule = true;
            // The destructor puts the rule back however the block is left. Without it, an
            // exception would leave the rule off for lines keyed later.
            struct Reset {
                ledger::TFinDM& m;
                ~Reset() { m.SkipAccountRule = false; }
            } reset{m};
            db::Dataset& src = *m.FinStavkeTemp;
            db::Dataset& s = lines();
            for (src.first(); !src.eof(); src.next()) {
                s.append();
                // every column but the partner, the closing link, the old date and
                // the amounts and rate, which follow
                for (const char* f : ledger::kJournalLineColumns)
                    if (!QByteArrayList{"Sifra partnera", "Rec zatv trans", "Datum_Stari", "Potrazivanje", "Dug", "Kurs"}
                             .contains(f))
                        s[QString::fromUtf8(f)].setValue(src[QString::fromUtf8(f)].value());
                s[QStringLiteral("Potrazivanje")].setAsCurrency(-src[QStringLiteral("Potrazivanje")].asCurrency());
                s[QStringLiteral("Dug")].setAsCurrency(-src[QStringLiteral("Dug")].asCurrency());
                // The rate is taken over with its sign unchanged: only the two amounts turn.
                s[QStringLiteral("Kurs")].setValue(src[QStringLiteral("Kurs")].value());
                s[QStringLiteral("Datum_Stari")].setValue(src[QStringLiteral("Datum_Stari")].value());
                try {
                    s.post();
                } catch (...) {
                    // The refused copy goes before the rollback re-reads the rows.
                    s.cancel();
                    throw;
                }
            }
        });
        // Reached only when the transaction has ended without an exception, so `created` is used
        // below only if the entry really exists.
        ok = true;
    } catch (const db::Abort&) {
        // Rows still open after the rollback are cancelled, the line before its header, so that
        // the refresh below finds nothing being edited.
        if (editing(lines()))
            lines().cancel();
        if (editing(h))
            h.cancel();
    }
    m.invalidateTotals();
    h.refresh();
    // The refresh may lose the place. The cursor goes to the reversal, or back to the original if
    // it failed.
    relocate(ok ? created : old);
    GoreSDataChange();
    return ok;
}

void TFinanF::Button2Click()
{
    if (ui::interaction().message(ui::MessageKind::Question, QStringLiteral("Potvrda"),
                                  QStringLiteral("Da li ste sigurni da zelite da zakljucate nalog. Nakon "
                                                 "zakljucavanja nisu dozvoljene izmene u nalogu, jedino njegovo "
                                                 "storniranje."),
                                  ui::Buttons::YesNo) != ui::Yes)
        return;
    db::Dataset& h = headers();
    if (!stornoOption() || editing(h) || h.isEmpty())
        return;
    // Locking stores nothing but this flag. The handlers that change an entry, such as
    // BitBtn7Click and BitBtn12Click, read it themselves.
    h.edit();
    h[QStringLiteral("BlnZavrsen")].setAsBoolean(true);
    h.post();
    ArrangeLockButtons();
}

// ---- header change ----

void TFinanF::GoreSDataChange()
{
    db::Dataset& h = headers();
    // In a closed year, and only while browsing, no entry can be added. "Izmeni" and "Obriši"
    // remain just for entries that the other data module lists under "RecFin" with a kind
    // containing "Zatvarnja ".
    if (shell::CurrentProgram().yearClosed && BitBtn6->isEnabled()) {
        BitBtn1->setEnabled(false);
        bool closing = false;
        // Without that module, or with its table closed, no entry counts as a closing one and both
        // buttons go off.
        if (ledger::TTemDM* tem = ledger::TemDM(); !h.isEmpty() && tem && tem->TemG->active()) {
            const QVariant vrsta = tem->TemG->lookup(QStringLiteral("RecFin"), h[QStringLiteral("Record")].value(),
                                                          QStringLiteral("Vrsta"));
            closing = vrsta.toString().contains(QStringLiteral("Zatvarnja "));
        }
        const shell::RightRow r = shell::FormRights(objectName());
        BitBtn2->setEnabled(closing && !(r.anySet() && r.izmena));
        BitBtn4->setEnabled(closing && !(r.anySet() && r.brisanje));
    }
    // The mark set by BitBtn15Click is removed as soon as the difference is zero, without waiting
    // for another try to leave the lines.
    if (h.active() && !h.isEmpty() && h[QStringLiteral("Razlika")].asCurrency() == core::Currency()) {
        ui::setRefusedBackground(DBEdit17, false);
        ui::setReadOnlyBackground(DBEdit17, true);
    }
    // Comes after the rules for the closed year, because it may switch "Izmeni" off again for a
    // locked entry.
    ArrangeLockButtons();
    NazivDokumenta->setText(h.active() && !h.isEmpty() ? h[QStringLiteral("Naziv dokumenta")].asString() : QString());
}

void TFinanF::ArrangeLockButtons()
{
    db::Dataset& h = headers();
    const bool storno = stornoOption();
    DBGrid1->setColumnHidden(0, !storno);
    // The lock counts only while the option is on; without it a flagged entry keeps "Obriši" and
    // "Izmeni".
    const bool locked = storno && h.active() && !h.isEmpty() && h[QStringLiteral("BlnZavrsen")].asBoolean();
    Button2->setVisible(storno && !locked);
    BitBtn4->setText(locked ? QStringLiteral("Storno") : QString::fromUtf8("Obriši"));
    // On a locked entry "Izmeni" gives way to "Storno".
    BitBtn2->setVisible(!locked);
    if (locked)
        BitBtn2->setEnabled(false);
}

void TFinanF::showNames()
{
    db::Dataset& s = lines();
    // A first line being added to an empty entry must show its names too, hence the second test.
    const bool any = s.active() && (!s.isEmpty() || editing(s));
    auto text = [&](const char* f) { return any ? s[QString::fromUtf8(f)].asString() : QString(); };
    NazivKonta->setText(text("Naziv konta"));
    NazivVrste->setText(text("NazivVrstaAnalitike"));
    NazivAnalitike->setText(text("Naziv analitike"));
    NazivIzvora->setText(text("Naziv_izvora_finan"));
    NazivPodizvora->setText(text("Naziv_podizvora_finan"));
    NazivPodekonomske->setText(text("Naziv podekonomske klas"));
}

// ---- keyboard and closing ----

bool TFinanF::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving a field is handled first and the event is then passed on as usual. fieldExit sorts
    // out by itself which fields need anything done.
    if (e->type() == QEvent::FocusOut)
        fieldExit(watched);
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, e);
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
        if (b->isEnabled())
            b->click();
        // Enter is used up even when the button is disabled, so it does not travel on to the
        // window.
        return true;
    }
    // Enter moves on to the next field; on the last it accepts.
    auto* w = qobject_cast<QWidget*>(watched);
    for (const QList<QWidget*>* order : {&m_headerOrder, &m_lineOrder}) {
        const int i = order->indexOf(w);
        if (i < 0)
            continue;
        // Text that is refused keeps the focus where it is, and the key counts as handled.
        if (!static_cast<ui::DBEdit*>(w)->commit())
            return true;
        // From DBEdit10, index 5, the search meets the click-only DBEdit11 at 6 and stops at
        // DBEdit12, index 7. Past the end, "Prihvati" of the header or of the line is pressed
        // instead.
        int next = i + 1;
        while (next < order->size() && order->at(next)->focusPolicy() == Qt::ClickFocus)
            ++next;
        if (next < order->size())
            order->at(next)->setFocus();
        else
            (order == &m_headerOrder ? BitBtn7 : BitBtn13)->click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Escape gives up what the mode holds: the header being keyed, the line being
// keyed, the lines (as their "Povratak"), and in browse mode the window.
void TFinanF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The header panel is asked first, then the lines, where an open line is given up before the
    // mode is left. Pressing the button, not calling its code, keeps the checks in one place.
    QPushButton* b = Panel2->isEnabledTo(this)   ? BitBtn9
                     : Panel3->isEnabledTo(this) ? (editing(lines()) ? BitBtn14 : BitBtn15)
                                                 : BitBtn6;
    if (b->isEnabled())
        b->click();
    e->accept();
}

void TFinanF::closeEvent(QCloseEvent* e)
{
    // The window closes only from browse mode. Otherwise it shows the page being keyed, with the
    // buttons that lead out of the mode in red.
    if (!BitBtn6->isEnabled() || editing(headers()) || editing(lines()) || Panel3->isEnabled() ||
        Panel2->isEnabled()) {
        PageControl1->setActivePage(QStringLiteral("Pojedinacni prikaz"));
        ui::growChildWindow(this);
        ui::setCaptionRed(BitBtn9, true);
        ui::setCaptionRed(BitBtn15, true);
        e->ignore();
        return;
    }
    clearUnbalanced();
    // Keeps the index for a search by kind and the text for the others. It must be taken before
    // the edit is cleared on the next line.
    m_savedSearch = ComboBox1->currentIndex() == 1 ? QString::number(ComboBox2->currentIndex()) : Edit1->text();
    Edit1->clear();
    // Clearing the edit does not reset the filter when the search is by kind, as Edit1Change
    // returns at once then. The shared dataset is therefore reset here in any case.
    headers().setFilter(QString());
    headers().setFiltered(false);
    e->accept();
}

// ---- pickers and field exits ----

bool TFinanF::pick(const QString& caption, const QString& mode, db::Dataset& target, const QString& field)
{
    auto picker = codelists::NewPicker(caption);
    const auto picked = codelists::RunPicker(*picker, mode);
    // The picker is destroyed before the target row is touched; only the picked value is kept.
    picker.reset();
    if (!picked)
        return false;
    // The row is opened for editing only after a choice was made, so giving up the picker leaves
    // it unchanged.
    if (!editing(target))
        target.edit();
    target[field].setValue(picked->code);
    return true;
}

void TFinanF::SpeedButton1Click()
{
    pick(QStringLiteral("Kontni plan"), QStringLiteral("kon u gk"), lines(), QStringLiteral("Sifra konta"));
}

void TFinanF::SpeedButton2Click()
{
    pick(QStringLiteral("Vrste promena u glavnoj knjizi"), QStringLiteral("dok u gk"), headers(),
         QStringLiteral("Sifra dokumenta"));
}

void TFinanF::SpeedButton5Click()
{
    // An analytic belongs to a kind, so choosing a kind clears the analytic, even when the same
    // kind is chosen again.
    if (pick(QStringLiteral("Vrste analitika"), QStringLiteral("vrAnal u finan"), lines(),
             QStringLiteral("SifVrstaAnalitike")))
        lines()[QStringLiteral("SifProj")].clear();
}

void TFinanF::SpeedButton6Click()
{
    pick(QStringLiteral("Izvori finansiranja"), QStringLiteral("sifra"), lines(), QStringLiteral("Sifra_izvora_finan"));
}

void TFinanF::SpeedButton7Click()
{
    pick(QStringLiteral("Podizvori finansiranja"), QStringLiteral("sifra"), lines(),
         QStringLiteral("Sifra_podizvora_finan"));
}

void TFinanF::SpeedButton8Click()
{
    pick(QStringLiteral("Podekonomske klasifikacije"), QStringLiteral("sifra"), lines(),
         QStringLiteral("Sifra_podekonomske_klas"));
}

void TFinanF::SpeedButton3Click()
{
    // The click did not take the focus from the edit, so a kind just typed is committed here
    // before it is read.
    DBEdit6->commit();
    const QString kind = lines().active() ? lines()[QStringLiteral("SifVrstaAnalitike")].asString() : QString();
    // The list to choose from depends on the kind, so without one there is nothing to show.
    if (kind.isEmpty()) {
        shell::ShowNumberedMessage(2065, QStringLiteral("greska"), 1);
        return;
    }
    const auto picked = codelists::PickAnalytic(kind);
    if (!picked)
        return;
    if (!editing(lines()))
        lines().edit();
    lines()[QStringLiteral("SifProj")].setValue(picked->code);
}

void TFinanF::SpeedButton4Click()
{
    // Takes the focus off DBEdit11. If a line is being edited, this already runs fieldExit for the
    // field left.
    DBEdit5->setFocus();
    db::Dataset& s = lines();
    if (!s.active())
        return;
    DBEdit11->commit();
    // The lines of the linked documents that begin with the line's one, of its analytic.
    db::Query& a = *ledger::FinDM()->Analitike;
    // Compares as many characters as the line's own document number has: "12" also finds "125" and
    // "12/3", but not "312". Kind and analytic must be equal.
    a.setSqlLine(4, QStringLiteral("and substr(s.\"VezniDokument\", 1, length(:vd)) = :vd and s.\"SifProj\" = :sp "
                                   "and s.\"SifVrstaAnalitike\" = :vk"));
    a.setParam(QStringLiteral("vd"), QVariant(QString(s[QStringLiteral("VezniDokument")].asString())));
    a.setParam(QStringLiteral("sp"), s[QStringLiteral("SifProj")].value());
    a.setParam(QStringLiteral("vk"), s[QStringLiteral("SifVrstaAnalitike")].value());
    PodaciF()->OpenDataSet(a);
    auto picker = codelists::NewPicker(QStringLiteral("Kartica analitike"));
    picker->ShowPage(QString(), &a);
    picker->SetSearchChoices({QStringLiteral("Vez. dokument")});
    picker->SetGridColumns({{QStringLiteral("VezniDokument"), QStringLiteral("Vez. dokument"), 100},
                            {QStringLiteral("Datum"), {}, 72},
                            {QStringLiteral("Sifra konta"), QStringLiteral("Konto"), 70},
                            {QStringLiteral("Dug"), {}, 80},
                            {QStringLiteral("Potrazivanje"), {}, 80},
                            {QStringLiteral("razlika"), QStringLiteral("Saldo"), 80}});
    for (QWidget* b : {picker->BitBtn1, picker->BitBtn2, picker->BitBtn3, picker->BitBtn4, picker->BitBtn5})
        b->hide();
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("analitika u gk"));
    picker.reset();
    if (!picked)
        return;
    if (!editing(s))
        s.edit();
    // The amount is rounded to two decimals and put on the side that offsets it: 1200.00 goes to
    // "Potrazivanje", while -300.00 goes to "Dug" as 300.00.
    const core::Currency amount = core::RoundTo(picked->amount, -2);
    if (amount > core::Currency())
        s[QStringLiteral("Potrazivanje")].setAsCurrency(amount);
    else
        s[QStringLiteral("Dug")].setAsCurrency(-amount);
    s[QStringLiteral("VezniDokument")] = picked->code;
    // Called directly to rebuild the description from the number just picked, since no focus
    // change follows from writing to the dataset.
    fieldExit(DBEdit11);
}

void TFinanF::fieldExit(QObject* field)
{
    db::Dataset& s = lines();
    // Passing through the fields of a line that is not being edited changes nothing.
    if (!s.active() || !editing(s))
        return;
    if (field == DBEdit6) {
        DBEdit6->commit();
        // A kind that finds no name is not in the list. It is cleared together with the analytic,
        // which means nothing without it.
        if (!s[QStringLiteral("SifVrstaAnalitike")].isNull() && s[QStringLiteral("NazivVrstaAnalitike")].asString().isEmpty()) {
            s[QStringLiteral("SifVrstaAnalitike")].clear();
            s[QStringLiteral("SifProj")].clear();
        }
    } else if (field == DBEdit7 || field == DBEdit12 || field == DBEdit13 || field == DBEdit14) {
        // An analytic without a kind is not kept. The check also runs on leaving the three
        // classification fields, so it is made again further down the line.
        if (s[QStringLiteral("SifVrstaAnalitike")].isNull() && !s[QStringLiteral("SifProj")].isNull())
            s[QStringLiteral("SifProj")].clear();
    } else if (field == DBEdit11) {
        if (DBEdit11->hasFocus() || QApplication::focusWidget() == DBEdit11)
            DBEdit11->commit();
        // The description is written anew each time the field is left, replacing what stood there,
        // for example with "Dokument: X, Vez.dokument: 125", where X is the name of the header's
        // document kind.
        s[QStringLiteral("Opis")] = QStringLiteral("Dokument: ") + headers()[QStringLiteral("Naziv dokumenta")].asString() +
                                    QStringLiteral(", Vez.dokument: ") + s[QStringLiteral("VezniDokument")].asString();
    }
}

// ---- imports ----

void TFinanF::runImport(int format)
{
    // The rule is worked out again for the present row, and the enabled state of the format's own
    // button then decides: Button1 for 0, BitBtn3 for 1, BitBtn5 for 2.
    ArrangeImportButtons();
    if (!(format == 2 ? BitBtn5 : format == 1 ? BitBtn3 : Button1)->isEnabled())
        return;
    const QString filter = format == 2 ? QStringLiteral("Tekst fajlovi (*.txt *.TXT)")
                                       : QStringLiteral("Excel files (*.csv *.CSV)");
    const QString path = ui::interaction().openFile({QStringLiteral("Otvaranje"), QString(), QString(), filter, QString(), false});
    if (path.isEmpty())
        return;
    QString error;
    // The file is read completely before the journal is touched, so one that cannot be read
    // changes nothing.
    const QStringList fileLines = ledger::ReadImportLines(path, &error);
    if (!error.isEmpty()) {
        ui::interaction().information(error);
        return;
    }
    // The lines go into the current entry while pending events run: nothing in
    // the window may move to another entry or mode until the last one is in.
    struct Lock {
        // The destructor enables the window again however the import ends. On an exception that
        // happens before the catch blocks run, so their setFocus() meets an enabled window.
        QWidget* w;
        explicit Lock(QWidget* w) : w(w) { w->setEnabled(false); }
        ~Lock() { w->setEnabled(true); }
    };
    try {
        const Lock lock(this);
        const QString message = ledger::ImportLines(
            format == 0 ? ledger::ImportFormat::A : format == 1 ? ledger::ImportFormat::B : ledger::ImportFormat::C, fileLines,
            path);
        if (!message.isEmpty())   // a refusal was told already
            ui::interaction().information(message);
    } catch (const db::Abort&) {
        // The rule said why; the refused line stays in the window.
        DBEdit5->setFocus();
    } catch (const db::RequiredFieldMissing& e) {
        // Names the missing field; the texts for it are taken from the lines dataset, whose row is
        // the one refused.
        shell::ShowNumberedMessage(2015, QStringLiteral("Greska"), 1, shell::MissingFieldText(e, &lines()));
        DBEdit5->setFocus();
    } catch (const db::Error& e) {
        // A value that does not convert (named by line, column and file) or a
        // refused write (told in Serbian); the line stays open.
        ui::interaction().information(db::userMessage(e));
        DBEdit5->setFocus();
    }
    // Reached after a finished import and after each refusal caught above, so the names shown
    // match the line that is current now.
    showNames();
}

void TFinanF::Button1Click()
{
    runImport(0);
}

void TFinanF::BitBtn3Click()
{
    runImport(1);
}

void TFinanF::BitBtn5Click()
{
    runImport(2);
}
