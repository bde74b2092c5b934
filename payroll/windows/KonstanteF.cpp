/*
 * One window serves four modes: payroll constants by month, contract constants, the active year's
 * revaluation rates, and a read-only view of a stored payroll row. The constructor builds the
 * pages and notes column names on the edits; a Set...Mode call must follow, which points
 * UniverSource at the mode's dataset and binds the edits. Edits marked as options go to the Opcije
 * record through m_opcijeS instead. Dataset state changes come back through stateChange, while the
 * save, cancel and close handlers act on the mode's dataset. The filter on Konst is shared state
 * that several methods change and ComboBox1Change restores.
 */
#include "payroll/windows/KonstanteF.h"
#include "hr/ServiceYears.h"
#include "platform/ui/ChildWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QRegularExpression>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "payroll/Exact.h"
#include "payroll/RevaluationRates.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace payroll {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The position is the value stored in Mesec: 0 is December of the previous year, 1 to 12 are the
// months of the active year.
const char* const kMonths[] = {"Decembar (prosle godine)", "Januar", "Februar", "Mart",     "April",
                               "Maj",                      "Jun",    "Jul",     "Avgust",   "Septembar",
                               "Oktobar",                  "Novembar", "Decembar"};

db::Dataset* konst() { return PodaciF()->DataSet(QStringLiteral("Konst")); }

// The month filter of the payroll mode: the chosen month's own row, never a copy.
QString monthFilter(int month, int year)
{
    // March with active year 2024 gives Mesec=3 and Godina=2024. Index 0 is looked up under the
    // active year too, so December 2023 seen from 2024 is the row with Mesec=0 and Godina=2024.
    return QStringLiteral("([Sifrarnik]='Konstante') and ([Mesec]=%1) and ([Godina]=%2) and ([BlnKopija]<>true)")
        .arg(month)
        .arg(year);
}

int activeYear() { return PodaciF()->Option(QStringLiteral("Tren akt god")).toInt(); }

// An edit of a column of the window's dataset (or of the options record).
ui::DBEdit* columnEdit(QWidget* parent, const char* column, bool options = false)
{
    // Only notes the column as a property, because the dataset depends on the mode chosen after
    // construction. bindFrame reads both properties later; options sends the edit to the options
    // record instead of the mode's dataset.
    auto* e = new ui::DBEdit(parent);
    e->setProperty("column", u(column));
    e->setProperty("options", options);
    e->setMinimumWidth(90);
    e->setMaximumWidth(140);
    return e;
}

ui::DBCheckBox* columnCheck(QWidget* parent, const char* column, const QString& caption = {})
{
    auto* c = new ui::DBCheckBox(caption, parent);
    c->setProperty("column", u(column));
    return c;
}

struct LabelledColumn {
    const char* label;
    const char* column;
};

// Adds "label: [edit]" rows to a grid.
void addRows(QGridLayout* g, QWidget* parent, std::initializer_list<LabelledColumn> rows, int& row,
             QList<ui::DBEdit*>* made = nullptr)
{
    g->setColumnStretch(0, 1);
    // The row counter belongs to the caller and comes back at the first free row, so buttons and
    // further calls can follow on in the same grid.
    for (const LabelledColumn& r : rows) {
        auto* label = new QLabel(u(r.label), parent);
        label->setWordWrap(true);
        g->addWidget(label, row, 0);
        ui::DBEdit* e = columnEdit(parent, r.column);
        g->addWidget(e, row, 1);
        if (made)
            made->append(e);
        ++row;
    }
}

} // namespace

TKonstanteF::TKonstanteF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KonstanteF"));
    resize(660, 620);
    UniverSource = new db::DataSource(nullptr, this);
    UniverSource->setObjectName(QStringLiteral("UniverSource"));
    m_opcijeS = new db::DataSource(PodaciF()->Opcije, this);
    m_opcijeS->setObjectName(QStringLiteral("OpcijeS"));

    auto* v = new QVBoxLayout(this);
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn7, "BitBtn7", "Prihvati");
    button(BitBtn8, "BitBtn8", "Obriši");
    button(BitBtn9, "BitBtn9", "Odustani");
    button(BitBtn11, "BitBtn11", "");
    BitBtn11->setEnabled(false);
    buttons->addStretch();
    button(BitBtn10, "BitBtn10", "Povratak");
    v->addWidget(Panel1);

    auto* top = new QHBoxLayout;
    Panel2 = new ui::Panel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* mp = new QHBoxLayout(Panel2);
    mp->addWidget(new QLabel(QStringLiteral("za mesec:"), Panel2));
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const char* m : kMonths)
        ComboBox1->addItem(QString::fromLatin1(m));
    mp->addWidget(ComboBox1);
    top->addWidget(Panel2);
    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* cp = new QHBoxLayout(Panel3);
    BitBtn1 = new ui::PushButton(QStringLiteral("Prepis iz prethodnog meseca"), Panel3);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    cp->addWidget(BitBtn1);
    top->addWidget(Panel3);
    top->addStretch();
    v->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* t1 = new QVBoxLayout(TabSheet1);
    Notebook1 = new ui::Notebook(TabSheet1);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    t1->addWidget(Notebook1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Pojedinacni prikaz"));
    v->addWidget(PageControl1);

    // The pages must exist before the connections below, which use Frame161Button1 and
    // Frame161DBCheckBox9. The build order also fixes the tab indexes the modes use: 1 and 2 for
    // the payroll postings, 3 for the contract postings.
    buildPayrollFrame();
    buildContractFrame();
    buildPostingTabs();
    buildRevaluationFrame();

    connect(BitBtn7, &QPushButton::clicked, this, &TKonstanteF::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TKonstanteF::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TKonstanteF::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TKonstanteF::BitBtn1Click);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(Frame161Button1, &QPushButton::clicked, this, &TKonstanteF::Frame161Button1Click);
    connect(Frame161DBCheckBox9, &QCheckBox::clicked, this, &TKonstanteF::Frame161DBCheckBox9Click);
    UniverSource->onStateChange = [this](db::DataSource&) { stateChange(); };
    ui::setCancelButton(this, BitBtn10);

    // creation: first tab, the payroll module's month, the options tabs bound
    PageControl1->setCurrentIndex(0);
    // The chosen month is forced into 0 to 12, the positions the list has. The change signal is
    // already connected, but no title is set yet, so payroll() is false and ComboBox1Change leaves
    // the filter alone.
    if (TGlavnaF* main = TGlavnaF::instance())
        ComboBox1->setCurrentIndex(std::clamp(main->State<hr::ChosenPayrollMonth>().month, 0, 12));
    // These two tabs edit the options record, which does not depend on the mode, so they are bound
    // once here. Frame291 waits for SetContractMode.
    bindFrame(Frame191, m_opcijeS);
    bindFrame(Frame51, m_opcijeS);
}

void TKonstanteF::buildPayrollFrame()
{
    Frame161 = new ui::Frame;
    Frame161->setObjectName(QStringLiteral("Frame161"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(Frame161);
    Notebook1->addPage(QStringLiteral("0"), scroll);
    auto* v = new QVBoxLayout(Frame161);

    auto* stat = new QGroupBox(QStringLiteral("Statisticki podaci: "), Frame161);
    auto* g = new QGridLayout(stat);
    int row = 0;
    addRows(g, stat, {{"Neto cena rada po casu:", "NetoCenaRada"}}, row);
    Frame161Button1 = new ui::PushButton(QStringLiteral("Izracunaj bruto"), stat);
    Frame161Button1->setObjectName(QStringLiteral("Frame161Button1"));
    // addRows has already moved on, so row - 1 is the line of the net price the button computes
    // from.
    g->addWidget(Frame161Button1, row - 1, 2);
    addRows(g, stat,
            {{"Bruto cena rada po casu:", "Cena rada za nejjedn rad"},
             {"Neto cena rada po casu (bez umanjenja):", "DblNetoStari"},
             {"Bruto cena rada po casu (bez umanjenja):", "DblBrutoStari"},
             {"Neto (iznos kod koga ne ide umanjenje):", "DblNetoGranica"}},
            row);
    // These two bases belong to the options record, hence the true passed to columnEdit, while
    // their neighbours belong to the month's row. They are named after the column, for instance
    // EditNajnizaOsnovica, because SetViewingMode finds and hides them by name.
    for (const LabelledColumn& r : {LabelledColumn{"Najniza osnovica koda obracuna zarada:", "NajnizaOsnovica"},
                                    LabelledColumn{"Najvisa osnovica kod obracuna zarada:", "NajvisaOsnovica"}}) {
        auto* l = new QLabel(u(r.label), stat);
        l->setObjectName(QStringLiteral("Label") + QString::fromLatin1(r.column));
        g->addWidget(l, row, 0);
        ui::DBEdit* e = columnEdit(stat, r.column, true);
        e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(r.column));
        g->addWidget(e, row++, 1);
    }
    addRows(g, stat,
            {{"Procenat akontacije u odnosu na predvidjenu zaradu:", "ProcAkontacije"},
             {"Neoporezivi iznos:", "HR_NeoporeziviIznos"}},
            row);
    Frame161DBCheckBox9 = columnCheck(stat, "MVJ_bln", QStringLiteral("Mere Vlade RS u javnom sektoru"));
    Frame161DBCheckBox9->setObjectName(QStringLiteral("DBCheckBox9"));
    g->addWidget(Frame161DBCheckBox9, row++, 0, 1, 2);
    LabelMereVlade = new QLabel(QStringLiteral("Racun (Mere Vlade):"), stat);
    EditMereVlade = columnEdit(stat, "StrMereVladeRacun");
    EditMereVlade->setObjectName(QStringLiteral("EditMereVlade"));
    g->addWidget(LabelMereVlade, row, 0);
    g->addWidget(EditMereVlade, row++, 1);
    LabelMereVlade->hide();
    EditMereVlade->hide();
    addRows(g, stat, {{"Minimalna cena rada cas (NETO):", "DblMinNetoCas"}}, row);
    v->addWidget(stat);

    auto* add = new QGroupBox(QStringLiteral("Konstante za obracun naknada i dodataka:"), Frame161);
    auto* a = new QGridLayout(add);
    a->addWidget(new QLabel(QStringLiteral("Sopstveni izvori"), add), 0, 2);
    a->addWidget(new QLabel(u("Korekcija zbog knjiženja"), add), 0, 3);
    // One line of the table; a null member leaves its cell out. Korektivni faktor has a percentage
    // and no flags, GO_bln has flags and no percentage.
    struct Allowance {
        const char* label;
        const char* percent;
        const char* own;
        const char* second;    // a second own-source flag right of the first (overtime)
        const char* correction;
    };
    const Allowance allowances[] = {
        {"Dod. za rad na dane državnog i verskog praznika (% zarade):", "Rad za praz", "DP_bln", nullptr, nullptr},
        {"Nocni rad na državne praznike (% zarade):", "DPN", "DPN_bln", nullptr, nullptr},
        {"Dodatak za rad nocu (% zarade):", "Rad nocu", "N_bln", nullptr, nullptr},
        {"Dodatak za rad duži od radnog vremena (% zarade):", "Rad duzi od rv", "PR_bln", "PRSI_bln", nullptr},
        {"Prekovremeni nocni rad (% zarade):", "PRN", "PRN_bln", nullptr, nullptr},
        {"Prekovremeni dnevni rad na državne praznike (% zarade):", "PRDP", "PRDP_bln", nullptr, nullptr},
        {"Prekovremeni nocni rad na državne praznike (% zarade):", "PRDPN", "PRDPN_bln", nullptr, nullptr},
        {"Dodatak za terenski rad (% prosecne zarade u privredi):", "Dod teren", "T_bln", nullptr, nullptr},
        {"Minuli rad (% zarade):", "Dod minuli", "MR_bln", nullptr, "MRKor_bln"},
        {"Bolovanje do 30 dana (% zarade):", "Bolovanje", "BOLDO3060_bln", nullptr, nullptr},
        {"Bolovanje preko 30 dana (% zarade):", "Bolovanje preko 30 dana", "BOLPREKO3060_bln", nullptr, nullptr},
        {"Porodiljsko odsustvo (% zarade):", "Porodiljsko", "POR_bln", nullptr, nullptr},
        {"Koeficijent za korektivni dodatak:", "Korektivni faktor", nullptr, nullptr, nullptr},
        {"Bolovanje do 30 dana (100% zarade):", nullptr, "BOLDO30100_bln", nullptr, "Bol30Kor_bln"},
        {"Bolovanje preko 30 dana (100% zarade):", nullptr, "BOLPREKO30100_bln", nullptr, nullptr},
        {"Placeno odsustvo:", nullptr, "PO_bln", nullptr, "POKor_bln"},
        {"Rad na državni praznik (naknada):", nullptr, "DRNAK_bln", nullptr, "DrzVerKor_bln"},
        {"Godišnji odmor:", nullptr, "GO_bln", nullptr, "GOKor_bln"},
        {"Rad preko norme:", nullptr, "PrekoNorme_bln", nullptr, nullptr},
        {"Starešinstvo:", nullptr, "Staresinstvo_bln", nullptr, nullptr},
        {"Ostali dodaci u skladu sa kolektvnim ugovorom:", nullptr, "OstDod_bln", nullptr, nullptr},
        {"Tromesečni prosek (samo budžet):", nullptr, "TPB_bln", nullptr, nullptr},
    };
    row = 1;
    a->setColumnStretch(0, 1);
    for (const Allowance& r : allowances) {
        auto* label = new QLabel(u(r.label), add);
        label->setWordWrap(true);
        a->addWidget(label, row, 0);
        if (r.percent)
            a->addWidget(columnEdit(add, r.percent), row, 1);
        if (r.own) {
            // The own-source flags share one cell through an inner layout, so a second flag
            // (PRSI_bln beside PR_bln) does not push the correction flag out of column 3.
            auto* h = new QHBoxLayout;
            h->addWidget(columnCheck(add, r.own));
            if (r.second)
                h->addWidget(columnCheck(add, r.second));
            h->addStretch();
            a->addLayout(h, row, 2);
        }
        if (r.correction)
            a->addWidget(columnCheck(add, r.correction), row, 3);
        ++row;
    }
    v->addWidget(add);

    auto* taxes = new QGroupBox(QStringLiteral("Porezi i doprinosi: "), Frame161);
    auto* t = new QGridLayout(taxes);
    row = 0;
    addRows(t, taxes,
            {{"Porez na dohodak (% zarade):", "Porez na dohodak"},
             {"Doprinos za PIO Zaposleni (% zarade):", "PIO"},
             {"Doprinos za PIO Poslodavac (% zarade):", "PIO_Posl"},
             {"Doprinos za zdravstvo (% zarade):", "Zdravstvo"},
             {"Doprinos za zapošljavanje Zaposleni (% zarade):", "Zaposljavanje"},
             {"Doprinos za zapošljavanje Poslodavac (% zarade):", "Zaposljavanje_Posl"}},
            row);
    // Two counters are at work: r counts the lines inside the new box, while the outer row moves
    // by one per box. After the six rates above, the first box lands in row 6 and the next in row
    // 7.
    auto group = [&](const char* title, std::initializer_list<LabelledColumn> rows) {
        auto* b = new QGroupBox(u(title), taxes);
        auto* bg = new QGridLayout(b);
        int r = 0;
        addRows(bg, b, rows, r);
        t->addWidget(b, row++, 0, 1, 2);
    };
    group("Doprinos za PIO za beneficirani radni staž:",
          {{"+2 meseca po godini:", "Bene PIO 2"}, {"+3 meseca po godini:", "Bene PIO 3"},
           {"+4 meseca po godini:", "Bene PIO 4"}, {"+6 meseca po godini:", "Bene PIO 6"}});
    group("Doprinosi prilikom isplate naknade za bolovanje preko 30 dana:",
          {{"Doprinos za PIO zaposleni (% zarade):", "Bol30 PIO"}, {"Doprinos PIO poslodavac (% zarade):", "PIO_Bol30Posl"},
           {"Doprinos za zdravstvo zaposleni (% zarade):", "Bol30 Zdr"},
           {"Doprinos za zapošljavanje (% zarade):", "Bol30 Zapos"},
           {"Doprinos za zdravstvo poslodavac (% zarade):", "Zapo_Bol30Posl"}});
    group("Doprinosi prilikom isplate naknade za porodiljsko odsustvo:",
          {{"Doprinos za PIO zaposleni (% zarade):", "Poro PIO"}, {"Doprinos PIO poslodavac (% zarade):", "PIO_PorPosl"},
           {"Doprinos za zdravstvo zaposleni (% zarade):", "Poro zdrav"},
           {"Doprinos za zapošljavanje (% zarade):", "Poro zapos"},
           {"Doprinos za zdravstvo poslodavac (% zarade):", "Zapo_PorPosl"}});
    group("Doprinosi prilikom isplate naknada invalidima rada II i III kat.: ",
          {{"Doprinos za zdravstvo (% zarade):", "Inval zdrav"}});
    v->addWidget(taxes);

    auto* ppp = new QGroupBox(QStringLiteral("PPP_PD Vrste prihoda OVP"), Frame161);
    auto* p = new QGridLayout(ppp);
    row = 0;
    addRows(p, ppp, {{"Zarada:", "StrOVPZarada"}, {"Bolovanje preko 30 dana:", "StrOVPBolPeko30"},
                     {"Porodiljsko odsustvo:", "StrOVPPor"}},
            row);
    v->addWidget(ppp);

    auto* settings = new QGroupBox(u("Podešavanja:"), Frame161);
    auto* s = new QVBoxLayout(settings);
    s->addWidget(columnCheck(settings, "BlnOZJednostavan", QStringLiteral("Jednostavan OZ Obrazac")));
    s->addWidget(columnCheck(settings, "BlnMR_IZVAN_TP",
                             u("Minuli rad izvan tromesečnog proseka u okviru naknada")));
    v->addWidget(settings);

    GroupBox9 = new QGroupBox(QStringLiteral("Racuni potrebni za generisanje virmana"), Frame161);
    GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
    auto* r9 = new QGridLayout(GroupBox9);
    auto* l41 = new QLabel(QStringLiteral("Porezi i doprinosi:"), GroupBox9);
    l41->setObjectName(QStringLiteral("Label41"));
    r9->addWidget(l41, 0, 0);
    r9->addWidget(columnEdit(GroupBox9, "Racun1"), 0, 1);
    v->addWidget(GroupBox9);
    v->addStretch();

    // the edits get the program's component names in the order they stand
    int n = 0;
    // The tree is walked in creation order, and the counter moves only for edits without a name.
    // NetoCenaRada becomes DBEdit1 and the gross price DBEdit2, while EditNajnizaOsnovica,
    // EditNajvisaOsnovica and EditMereVlade use up no number. An edit inserted further up shifts
    // the names of those after it.
    for (ui::DBEdit* e : Frame161->findChildren<ui::DBEdit*>())
        if (e->objectName().isEmpty())
            e->setObjectName(QStringLiteral("DBEdit%1").arg(++n));
    m_edits = n;
}

// Some column names repeat those of the payroll page (Racun1, StrMereVladeRacun), yet they are
// read from another dataset, because SetContractMode binds this frame to KonstAutori.
void TKonstanteF::buildContractFrame()
{
    Frame211 = new ui::Frame;
    Frame211->setObjectName(QStringLiteral("Frame211"));
    Notebook1->addPage(QStringLiteral("1"), Frame211);
    auto* v = new QVBoxLayout(Frame211);
    auto* rates = new QGroupBox(QStringLiteral("Stope poreza i doprinosa potrebne za obracun "), Frame211);
    auto* g = new QGridLayout(rates);
    int row = 0;
    // Go by the labels, not the column names: here Porodiljsko and Korektivni faktor hold health
    // contribution rates, though the payroll page uses the same names for maternity leave and the
    // corrective allowance.
    addRows(g, rates,
            {{"Stopa poreza na dohodak:", "AutoriPD"}, {"Stopa doprinosa na PIO:", "AutoriPIO"},
             {"Stopa doprinosa za zdravstvo ug.o angazovanju:", "AutoriPFZ"},
             {"Stopa doprinosa za zdravstvo autorski honorar:", "Porodiljsko"},
             {"Stopa doprinosa za zdravstvo ugovor o delu", "Korektivni faktor"}},
            row);
    v->addWidget(rates);
    auto* codes = new QGroupBox(QStringLiteral("Sifre osnova primanja"), Frame211);
    auto* c = new QGridLayout(codes);
    row = 0;
    addRows(c, codes, {{"Autorski honorar:", "StrOPAutor"}, {"Ugovor o delu:", "StrOPDelo"},
                       {"Ugovor o angažovanju:", "StrOPAngazovanje"}},
            row);
    v->addWidget(codes);
    auto* ovp = new QGroupBox(QStringLiteral("PPP_PD Vrste prihoda OVP"), Frame211);
    auto* o = new QGridLayout(ovp);
    row = 0;
    addRows(o, ovp, {{"Autorski honorar:", "StrOVPAutor"}, {"Ugovor o delu:", "StrOVPDelo"},
                     {"Ugovor o angažovanju:", "StrOVPAngazovanje"}},
            row);
    v->addWidget(ovp);
    auto* mv = new QGroupBox(QStringLiteral("Mere Vlade RS"), Frame211);
    auto* m = new QGridLayout(mv);
    m->addWidget(columnCheck(mv, "BlnMV", QStringLiteral("Mere Vlade")), 0, 0, 1, 2);
    row = 1;
    addRows(m, mv, {{"Racun:", "StrMereVladeRacun"}}, row);
    v->addWidget(mv);
    auto* acc = new QGroupBox(QStringLiteral("Spisak racuna - porezi i doprinosi"), Frame211);
    auto* a = new QGridLayout(acc);
    row = 0;
    addRows(a, acc, {{"Porez na dohodak:", "Racun1"}}, row);
    v->addWidget(acc);
    v->addStretch();
}

void TKonstanteF::buildPostingTabs()
{
    // a posting tab: lines with a debit and a credit account, each with its lookup button
    struct Line {
        const char* label;
        const char* debit;
        const char* credit;
    };
    // The contract flag decides where the accounts live. When false, the edits are marked as
    // options and bindFrame sends them to Opcije; when true, they follow the source given for the
    // frame. The frame and sheet pointers come by reference so that the members are filled in.
    auto tab = [this](ui::Frame*& frame, QWidget*& sheet, const char* sheetName, const char* frameName,
                      const char* caption, std::initializer_list<Line> lines, bool contract) {
        sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(sheetName));
        auto* sv = new QVBoxLayout(sheet);
        frame = new ui::Frame(sheet);
        frame->setObjectName(QString::fromLatin1(frameName));
        auto* scroll = new QScrollArea(sheet);
        scroll->setWidgetResizable(true);
        scroll->setWidget(frame);
        sv->addWidget(scroll);
        auto* g = new QGridLayout(frame);
        if (!contract)
            g->addWidget(new QLabel(u("Iz budžeta:"), frame), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Duguje:"), frame), 0, 1);
        g->addWidget(new QLabel(u("Potražuje:"), frame), 0, 3);
        int row = 1;
        for (const Line& l : lines) {
            g->addWidget(new QLabel(u(l.label), frame), row, 0);
            // Column 1 is the debit edit and 2 its button, 3 the credit edit and 4 its button. The
            // step of 2 is taken for a null target too, so a credit-only line such as Konto13
            // still lands under its heading.
            int column = 1;
            for (const char* target : {l.debit, l.credit}) {
                if (target) {
                    const QString t = QString::fromLatin1(target);
                    ui::DBEdit* e = columnEdit(frame, target, !contract);
                    e->setObjectName(QStringLiteral("DBEdit") + t);
                    g->addWidget(e, row, column);
                    // the button carries the field's number (Konto7 -> SpeedButton7)
                    QString number = t;
                    // Strips what stands before the first digit: Konto25 leaves 25 and gives
                    // SpeedButton25. A column without digits, such as Naziv, leaves nothing, and
                    // the whole name is used: SpeedButtonNaziv.
                    number.remove(QRegularExpression(QStringLiteral("^[^0-9]*")));
                    auto* b = new ui::SpeedButton(QStringLiteral("..."), frame);
                    b->setObjectName(QStringLiteral("SpeedButton") + (number.isEmpty() ? t : number));
                    b->setProperty("target", t);
                    g->addWidget(b, row, column + 1);
                    connect(b, &QToolButton::clicked, this, [this, b, contract] { AccountLookup(b->objectName(), contract); });
                }
                column += 2;
            }
            ++row;
        }
        g->setRowStretch(row, 1);
        PageControl1->addTab(sheet, u(caption));
    };
    tab(Frame191, TabSheet2, "TabSheet2", "Frame191", "Kontiranje licnih dohodaka",
        {{"Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada", "Konto1", nullptr},
         {"Dodatak za rad duži od punog radnog vremena", "Konto2", nullptr},
         {"Dodatak za rad na dane državnih i verskih praznika", "Konto3", nullptr},
         {"Dodatak za rad nocu", "Konto4", nullptr},
         {"Dodatak za minuli rad", "Konto5", nullptr},
         {"Terenski dodatak", "Konto7", nullptr},
         {"Ostali dodaci u skladu sa kolektivnim ugovorom", "Konto8", nullptr},
         {"Naknada za godišnji odmor", "Konto9", nullptr},
         {"Naknada za dane državnih i verskih praznika", "Konto10", nullptr},
         {"Naknada za bolovanje do 30 dana", "Konto11", nullptr},
         {"Placeno odsustvo", "Konto12", nullptr},
         {"Porez na dohodak", nullptr, "Konto13"},
         {"Neto plata:", nullptr, "Konto25"},
         {"Doprinosi iz zarada zaposlenih: PIO", nullptr, "Konto14"},
         {"Doprinosi iz zarada zaposlenih: zdravstvo", nullptr, "Konto15"},
         {"Doprinosi iz zarada zaposlenih: zapošljavanje", nullptr, "Konto16"},
         {"Doprinosi na teret poslodavaca: PIO", "Konto19", "Konto20"},
         {"Doprinosi na teret poslodavaca: zdravstvo", "Konto21", "Konto22"},
         {"Doprinosi na teret poslodavaca: zapošljavanje", "Konto23", "Konto24"},
         {"Sindikat", "Konto26", "Konto27"},
         {"Samodoprinos", "Konto44", "Konto45"},
         {"Ostali odbitci", "Konto28", "Konto29"},
         {"Konto vremenskih razgranicenja:", "Konto30", nullptr}},
        false);
    tab(Frame51, TabSheet3, "TabSheet3", "Frame51", "Kontiranje naknada",
        {{"Bolovanje preko 30 dana", "Konto31", nullptr},
         {"Porodiljsko bolovanje", "Konto32", nullptr},
         {"Porez na socijalnu pomoc zaposlenima:", nullptr, "Konto33"},
         {"Neto naknada za bolovanje preko 30 dana:", nullptr, "Konto34"},
         {"Neto naknada za porodiljko bolovanje:", nullptr, "Konto39"},
         {"Doprinosi: PIO", nullptr, "Konto35"},
         {"Doprinosi: zdravstvo", nullptr, "Konto36"},
         {"Doprinosi: zapošljavanje", nullptr, "Konto37"},
         {"Konto vremenskih razgranicenja", "Konto38", nullptr},
         {"Potraživanja od fondova po osnovu isplacenih naknada zaposlenima:", "Konto40", nullptr},
         {"Obaveze fondova za isplacene obaveze po osnovu naknada zaposlenima:", nullptr, "Konto41"}},
        false);
    // Some accounts sit in columns named for other things: Naziv, Sifra_zaposlenog and
    // Sifra_sindikata hold the tax, pension and health accounts of the author's contract.
    tab(Frame291, TabSheet4, "TabSheet4", "Frame291", "Kontiranje ugovora",
        {{"Kontiranje obracuna ugovora o autorskom  delu: 1. Obracunati neplaceni rashodi", "Racun15", nullptr},
         {"2. Obaveze za porez na dohodak", nullptr, "Naziv"},
         {"3. Obaveze za doprinos za PIO", nullptr, "Sifra_zaposlenog"},
         {"4. Obaveze za doprinos za zdravstvo:", nullptr, "Sifra_sindikata"},
         {"5. Obaveze za neto isplate  fizickim licima", nullptr, "Racun16"},
         {"Kontiranje ugovora o delu: 1. Obracunati neplaceni rashodi", "Racun17", nullptr},
         {"2. Obaveze za porez na dohodak", nullptr, "Racun8"},
         {"3. Obaveze za doprinos za PIO", nullptr, "Racun9"},
         {"4. Obaveze za doprinos za zdravstvo (za samostalne umetnike)", nullptr, "Racun10"},
         {"4. Obaveze za doprinos za zdravstvo", nullptr, "Racun11"},
         {"5. Obaveze za neto isplate  fizickim licima", nullptr, "Racun18"},
         {"Kontiranje ugovora o angazovanju: 1. Obracunati neplaceni rashodi", "Racun19", nullptr},
         {"2. Obaveze za porez na dohodak", nullptr, "Racun12"},
         {"3. Obaveze za doprinos za PIO", nullptr, "Racun13"},
         {"4. Obaveze za doprinos za zdravstvo:", nullptr, "Racun14"},
         {"5. Obaveze za neto isplate  fizickim licima", nullptr, "Racun20"}},
        true);
    // Leaves tab 0 alone visible. SetPayrollMode brings back 1 and 2, SetContractMode 3; the other
    // two modes show none of them.
    for (int i = 1; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);
}

// Ties edits and check boxes to the columns noted on them when they were built. An edit marked as
// options goes to m_opcijeS whatever source is passed, so one frame can edit two records; check
// boxes go to the given source.
void TKonstanteF::bindFrame(ui::Frame* frame, db::DataSource* source)
{
    for (ui::DBEdit* e : frame->findChildren<ui::DBEdit*>()) {
        const QString column = e->property("column").toString();
        if (column.isEmpty())
            continue;
        e->bind(e->property("options").toBool() ? m_opcijeS : source, column);
    }
    for (ui::DBCheckBox* c : frame->findChildren<ui::DBCheckBox*>())
        if (!c->property("column").toString().isEmpty())
            c->bind(source, c->property("column").toString());
}

// Three columns of twelve months, January first.
void TKonstanteF::buildRevaluationFrame()
{
    FrameRev = new ui::Frame;
    FrameRev->setObjectName(QStringLiteral("FrameRev"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(FrameRev);
    Notebook1->addPage(QStringLiteral("rev"), scroll);
    auto* g = new QGridLayout(FrameRev);
    // The order of these tables must match the captions below, or the values would stand under the
    // wrong heading.
    const std::array<const std::array<const char*, 12>*, 3> sets = {
        &RevaluationMonthlyColumns(), &RevaluationToMonthEndColumns(), &RevaluationToPeriodEndColumns()};
    const char* const captions[] = {"Mesec prema preth mesecu", "Od pocetka do kraja mes", "Od svak mes do kraja per"};
    for (int c = 0; c < 3; ++c) {
        auto* caption = new QLabel(u(captions[c]), FrameRev);
        caption->setWordWrap(true);
        g->addWidget(caption, 0, c + 1);
    }
    // m is both the grid row and the index into kMonths, where 0 is last December. The column
    // tables start at January, hence m - 1: March is row 3, kMonths[3] and entry 2 of each table.
    for (int m = 1; m <= 12; ++m) {
        g->addWidget(new QLabel(QString::fromLatin1(kMonths[m]) + QLatin1Char(':'), FrameRev), m, 0);
        for (int c = 0; c < 3; ++c) {
            // bound by the mode alone: its columns are payroll constants' too
            ui::DBEdit* e = columnEdit(FrameRev, (*sets[c])[m - 1]);
            // The name moves to revColumn and column is emptied, so bindFrame skips this edit;
            // SetRevaluationMode reads revColumn itself.
            e->setProperty("revColumn", e->property("column"));
            e->setProperty("column", QVariant());
            e->setObjectName(QStringLiteral("DBEditRev%1_%2").arg(c + 1).arg(m));
            e->setAlignment(Qt::AlignRight);
            g->addWidget(e, m, c + 1);
        }
    }
    g->setRowStretch(13, 1);
    g->setColumnStretch(4, 1);
}

// The window title is the mode: a change of title changes what the buttons do. The viewing mode
// carries the payroll title and answers true as well, so code that would alter data must also
// check m_readOnly.
bool TKonstanteF::payroll() const { return windowTitle() == QLatin1String(kPayrollCaption); }

// Null until a mode has set the source, so callers test the result.
db::Dataset* TKonstanteF::modeDataset() const { return UniverSource->dataset(); }

// Shows the constants of the chosen month. The title comes first because payroll() depends on it;
// without it the closing ComboBox1Change would return and no month filter would be set. The
// constructor chose the month but did not filter.
void TKonstanteF::SetPayrollMode()
{
    setWindowTitle(QString::fromLatin1(kPayrollCaption));
    resize(660, height());
    Notebook1->setActivePage(QStringLiteral("0"));
    PageControl1->setTabVisible(1, true);
    PageControl1->setTabVisible(2, true);
    db::Dataset* k = konst();
    k->refresh();
    UniverSource->setDataset(k);
    bindFrame(Frame161, UniverSource);
    shell::SetHelpContext(this, 50);
    ComboBox1Change();
}

// There is no month here, so the month list and the copy button are hidden. The other title makes
// payroll() false: saving and cancelling then leave the options record alone, and the delete
// button does nothing.
void TKonstanteF::SetContractMode()
{
    setWindowTitle(QString::fromLatin1(kContractCaption));
    Notebook1->setActivePage(QStringLiteral("1"));
    db::Dataset* k = PodaciF()->DataSet(QStringLiteral("KonstAutori"));
    UniverSource->setDataset(k);
    bindFrame(Frame211, UniverSource);
    bindFrame(Frame291, UniverSource);
    PageControl1->setTabVisible(3, true);
    Panel2->hide();
    Panel3->hide();
    shell::SetHelpContext(this, 50);   // the constants topic covers both modes
    // Hides the Racun10 account and its button, while the label stays. The search is limited to
    // Frame291 because Frame191 has a SpeedButton10 too.
    for (const char* hidden : {"DBEditRacun10", "SpeedButton10"})
        if (auto* w = Frame291->findChild<QWidget*>(QString::fromLatin1(hidden)))
            w->hide();
}

// Shows the active year's rates, the rows marked rev in Konstante. OpenRevaluationRates opens the
// dataset beforehand; here it is filtered first and attached afterwards. Under this title
// payroll() is false, so saving touches the rates alone.
void TKonstanteF::SetRevaluationMode(db::Dataset& rates)
{
    setWindowTitle(QString::fromLatin1(kRevaluationCaption));
    Notebook1->setActivePage(QStringLiteral("rev"));
    Panel2->hide();
    Panel3->hide();
    BitBtn8->setEnabled(false);   // the year's row stays; its values are typed over
    rates.setFilter(QStringLiteral("([Sifrarnik]='Konstante') and ([Konstante]='rev') and ([Godina]=:g)"),
                    {{QStringLiteral("g"), activeYear()}});
    rates.setFiltered(true);
    UniverSource->setDataset(&rates);
    for (ui::DBEdit* e : FrameRev->findChildren<ui::DBEdit*>())
        e->bind(UniverSource, e->property("revColumn").toString());
    shell::SetHelpContext(this, 50);
}

// Shows the row on which the caller has left the cursor of Konst, so it neither filters nor
// refreshes. With m_readOnly set, stateChange cancels an edit at once, ComboBox1Change keeps off
// the filter, and closeEvent does not hold the window open.
void TKonstanteF::SetViewingMode()
{
    setWindowTitle(QString::fromLatin1(kPayrollCaption));
    Notebook1->setActivePage(QStringLiteral("0"));
    UniverSource->setDataset(konst());
    shell::SetHelpContext(this, 50);
    m_readOnly = true;
    for (QWidget* w : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn7), static_cast<QWidget*>(BitBtn8),
                       static_cast<QWidget*>(BitBtn9)})
        w->setEnabled(false);
    Panel2->hide();
    GroupBox9->hide();
    // The two bases are read from the options record, not from the stored row, so they would show
    // present values beside stored ones.
    for (const char* n : {"LabelNajnizaOsnovica", "EditNajnizaOsnovica", "LabelNajvisaOsnovica", "EditNajvisaOsnovica"})
        if (auto* w = Frame161->findChild<QWidget*>(QString::fromLatin1(n)))
            w->hide();
    bindFrame(Frame161, UniverSource);
}

// Narrows Konst to the chosen month and the active year; a month without a row leaves the dataset
// empty. The delete and copy handlers use it to return to the normal view. In viewing mode a new
// filter could move off the stored row, hence the m_readOnly test.
void TKonstanteF::ComboBox1Change()
{
    if (!payroll() || m_readOnly)
        return;
    db::Dataset* k = konst();
    k->setFilter(monthFilter(ComboBox1->currentIndex(), activeYear()));
    k->setFiltered(true);
}

// Runs when UniverSource reports a state change. In viewing mode an edit is cancelled as soon as
// it starts, so typed values do not reach the stored row.
void TKonstanteF::stateChange()
{
    db::Dataset* ds = modeDataset();
    if (!ds)
        return;
    if (m_readOnly && ds->isEditing()) {
        ds->cancel();
        return;
    }
    // A new payroll row takes the month shown in the list: with March chosen, Mesec becomes 3. The
    // append in BitBtn1Click comes through here as well.
    if (ds->state() == db::DataSetState::Insert && payroll())
        (*ds)[QStringLiteral("Mesec")].setAsInteger(ComboBox1->currentIndex());
    // A fresh edit takes away the red left by a refused close.
    if (ds->isEditing())
        captionsNormal();
}

void TKonstanteF::captionsNormal()
{
    ui::setCaptionRed(BitBtn7, false);
    ui::setCaptionRed(BitBtn9, false);
}

// Saves the mode's dataset first and then, in payroll mode, the options record, because that
// window edits both. A failed SafePost ends the method, so the red captions stay, and after a
// failure in the first the options are not tried.
void TKonstanteF::BitBtn7Click()
{
    ui::BusyCursor busy;
    if (db::Dataset* ds = modeDataset(); ds && ds->isEditing() && !TGlavnaF::SafePost(*ds))
        return;
    if (payroll() && PodaciF()->Opcije->isEditing() && !TGlavnaF::SafePost(*PodaciF()->Opcije))
        return;
    captionsNormal();
}

void TKonstanteF::BitBtn9Click()
{
    if (db::Dataset* ds = modeDataset(); ds && ds->isEditing())
        ds->cancel();
    if (payroll() && PodaciF()->Opcije->isEditing())
        PodaciF()->Opcije->cancel();
    captionsNormal();
}

// Deletes the chosen month's row after a Yes. An empty result or a row still being inserted has
// nothing stored to delete and gets message 2011 instead.
void TKonstanteF::BitBtn8Click()
{
    if (!payroll() || m_readOnly)
        return;
    db::Dataset* k = konst();
    if (k->isEmpty() || k->state() == db::DataSetState::Insert) {
        shell::ShowNumberedMessage(2011, QStringLiteral("greska"), 0);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    k->deleteRecord();
    ComboBox1Change();
}

// Refuses to close while the mode's dataset is being edited, and turns the save and cancel
// captions red to show the two ways out. Once either has ended the edit, closing works. An
// accepted close also ends the loop of ShowModal, if one is running.
void TKonstanteF::closeEvent(QCloseEvent* e)
{
    if (db::Dataset* ds = modeDataset(); ds && ds->isEditing() && !m_readOnly) {
        ui::setCaptionRed(BitBtn7, true);
        ui::setCaptionRed(BitBtn9, true);
        e->ignore();
        return;
    }
    e->accept();
    if (m_loop)
        m_loop->quit();
}

// Returns only after closeEvent has quit the local loop. Flags and modality are set before show,
// because changing the flags hides a widget and a new modality has no effect on a window already
// visible.
void TKonstanteF::ShowModal()
{
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    ui::centreOnScreen(this);
    QEventLoop loop;
    // Stored before show so that closeEvent can reach the loop, and cleared after exec because the
    // loop lives on this stack frame.
    m_loop = &loop;
    show();
    loop.exec();
    m_loop = nullptr;
}

// Works out the gross hourly price from the net one. Net is what remains of gross after tax and
// three contributions, so gross is net divided by that share. With rates of 10, 14, 5 and 1 the
// share is 70, and a net price of 350 gives 350 / 0.7 = 500.00.
void TKonstanteF::Frame161Button1Click()
{
    db::Dataset* ds = modeDataset();
    if (!ds)
        return;
    if (!ds->isEditing())
        ds->edit();
    if (!ds->isEditing())
        return;   // the viewing mode cancels at once
    auto rate = [ds](const char* c) { return Num::fromDouble((*ds)[QString::fromLatin1(c)].asFloat()); };
    const Num share = Num(100) - rate("Porez na dohodak") - rate("PIO") - rate("Zdravstvo") - rate("Zaposljavanje");
    // Rates adding up to 100 or more leave no share: the division would fail at 0 or give a
    // negative price. The gross column is not written then.
    if (share <= 0) {
        ui::interaction().warning(QStringLiteral("Zbir stopa poreza i doprinosa mora biti manji od 100. Operacija nije izvrsena."),
                                  QStringLiteral("Greska"));
        return;
    }
    const Num gross = (rate("NetoCenaRada") / (share / 100)).round2();
    (*ds)[QStringLiteral("Cena rada za nejjedn rad")].setAsCurrency(gross.toCurrency());
    // Stores the row at once, with other edits pending in it, so the cancel button can no longer
    // take the result back.
    ds->post();
}

void TKonstanteF::Frame161DBCheckBox9Click()
{
    const bool on = Frame161DBCheckBox9->isChecked();
    LabelMereVlade->setVisible(on);
    EditMereVlade->setVisible(on);
}

// Lets the user pick from the chart of accounts and writes the code into the column named by the
// target property of the widget found. A name that finds no widget, or a widget without a target,
// ends the call.
void TKonstanteF::AccountLookup(const QString& button, bool contract)
{
    auto* b = findChild<QWidget*>(button);
    const QString target = b ? b->property("target").toString() : QString();
    if (target.isEmpty())
        return;
    // Declared outside the block, so the answer outlives the picker and the busy cursor, which
    // both end before the dataset is touched. An empty answer leaves the record unchanged.
    std::optional<codelists::PickerAnswer> picked;
    {
        ui::BusyCursor busy;
        auto picker = codelists::NewPicker(QStringLiteral("Kontni plan"));
        picked = codelists::RunPicker(*picker, QStringLiteral("kon u gk"));
    }
    if (!picked)
        return;
    // Same split as in buildPostingTabs: contract accounts belong to the mode's dataset, the
    // others to the options record. The code is not posted here; the save button stores it and the
    // cancel button drops it.
    db::Dataset* ds = contract ? modeDataset() : PodaciF()->Opcije;
    if (!ds)
        return;
    if (!ds->isEditing())
        ds->edit();
    (*ds)[target].setValue(picked->code);
}

// ---- copy of the previous month (the button "Prepis iz prethodnog meseca")

void TKonstanteF::BitBtn1Click()
{
    // Fills the chosen month from the month before: the filter is widened to reach other months,
    // the source row is read into memory, and the target row is then overwritten or appended.
    if (!payroll() || m_readOnly)
        return;
    ui::BusyCursor busy;
    db::Dataset* k = konst();
    // The destructor puts the month's filter back on every way out: source not found, overwrite
    // declined, copy done or an exception. Without it the window would go on showing rows of other
    // months.
    struct Reapply {
        TKonstanteF* w;
        ~Reapply() { w->ComboBox1Change(); }
    } reapply{this};
    const int year = activeYear();
    const int m = ComboBox1->currentIndex();
    // Month and year are left out so that locate can reach the source month. Rows marked BlnKopija
    // stay out, so a copy is neither read nor overwritten.
    k->setFilter(QStringLiteral("([Sifrarnik]='Konstante') and ([BlnKopija]<>true)"));
    k->setFiltered(true);
    // With active year 2024, April (4) looks for 3/2024 and January (1) for 0/2024. Index 0 is
    // December 2023 and looks for 11/2023.
    const QVariantList first = m == 0 ? QVariantList{11, year - 1} : QVariantList{m - 1, year};
    bool found = k->locate(QStringLiteral("Mesec;Godina"), QVariant(first));
    // December may be stored as 12 under the previous year instead of 0 under the active one, so
    // January tries 12/2023 when 0/2024 is missing.
    if (!found && m == 1)
        found = k->locate(QStringLiteral("Mesec;Godina"), QVariant(QVariantList{12, year - 1}));
    if (!found) {
        shell::ShowNumberedMessage(2061, QStringLiteral("Greska"), 0);
        return;
    }
    // The order ties names to the values read below, by index. A column not listed is not copied
    // and keeps its value in an existing row. Mesec and Godina are left out because they are set
    // from the chosen month.
    static const char* const copied[] = {
        "Sifrarnik", "Prosecna zarada", "Prosecna zarada u priv", "Rad za praz", "Rad nocu", "Rad duzi od rv",
        "Dod teren", "Dod minuli", "Bolovanje", "Porez na dohodak", "Porez na fon zarada", "PIO", "Zdravstvo",
        "Zaposljavanje", "Cena rada za nejjedn rad", "Bene PIO 2", "Bene PIO 3", "Bene PIO 4", "Bene PIO 6", "Kom Bgd",
        "Kom Srb", "Kom Yu", "Bol30 PIO", "Bol30 Zapos", "Poro PIO", "Poro zdrav", "Poro zapos", "Inval zdrav",
        "Porodiljsko", "Bolovanje preko 30 dana", "Sindikat", "Korektivni faktor", "Racun1", "Bol30 Zdr", "Racun3",
        "Racun4", "Racun5", "Racun6", "Racun7", "Racun8", "Racun9", "Racun10", "Racun11", "Racun12", "Racun13",
        "Racun14", "ProcAkontacije", "DPN", "PRN", "PRDP", "PRDPN", "HR_NeoporeziviIznos", "NetoCenaRada",
        "dblSestomesecniProsekRepu", "DP_bln", "DPN_bln", "N_bln", "PR_bln", "PRN_bln", "PRDP_bln", "PRDPN_bln",
        "T_bln", "MR_bln", "BOLDO3060_bln", "BOLPREKO3060_bln", "BOLDO30100_bln", "BOLPREKO30100_bln", "POR_bln",
        "PO_bln", "DRNAK_bln", "GO_bln", "PrekoNorme_bln", "Staresinstvo_bln", "GOKor_bln", "DrzVerKor_bln",
        "Bol30Kor_bln", "POKor_bln", "MRKor_bln", "OstDod_bln", "PRSI_bln", "TPB_bln", "MVJ_bln", "BlnOZJednostavan",
        "BlnMR_IZVAN_TP", "PIO_Posl", "PIO_Bol30Posl", "PIO_PorPosl", "StrOVPZarada", "StrOVPBolPeko30", "StrOVPPor",
        "DblMinNetoCas", "DblNetoStari", "DblNetoGranica", "DblBrutoStari", "Zaposljavanje_Posl", "Zapo_Bol30Posl",
        "Zapo_PorPosl"};
    // the values read before anything moves the cursor; an empty one arrives as 0, false or ""
    QList<QVariant> values;
    for (const char* c : copied) {
        const db::Field& f = (*k)[QString::fromLatin1(c)];
        // Each value is read in a form that suits its column, money as currency rather than
        // floating point. Types not named here go through as a float.
        switch (f.dataType()) {
        case db::FieldType::Logical: values.append(f.asBoolean()); break;
        case db::FieldType::Alpha:
        case db::FieldType::Memo: values.append(f.isNull() ? QString() : f.value().toString()); break;
        case db::FieldType::Money: values.append(QVariant::fromValue(f.asCurrency())); break;
        default: values.append(f.asFloat()); break;
        }
    }
    // Moves the cursor to the target row, which is why the values had to be read before. An
    // existing row is overwritten only after a Yes; another answer leaves it unchanged.
    if (k->locate(QStringLiteral("Mesec;Godina"), QVariant(QVariantList{m, year}))) {
        if (shell::ShowNumberedMessage(1015, QStringLiteral("Upozorenje"), 2) != ui::Yes)
            return;
        k->edit();
    } else {
        k->append();
    }
    (*k)[QStringLiteral("Mesec")].setAsInteger(m);
    (*k)[QStringLiteral("Godina")].setAsInteger(year);
    for (int i = 0; i < values.size(); ++i) {
        db::Field& f = (*k)[QString::fromLatin1(copied[i])];
        // Empty text is cleared to null instead of being stored as an empty string. Numbers and
        // flags have lost that difference: an empty one was read as 0 or false and is stored so.
        if (values.at(i).typeId() == QMetaType::QString && values.at(i).toString().isEmpty())
            f.clear();
        else
            f.setValue(values.at(i));
    }
    // Posted before Reapply runs, so the filter changes after the edit has ended.
    k->post();
}

// ---- openers

void OpenKonstanteZarada(TGlavnaF& main)
{
    // The mode is set before the window is grown, because it decides which pages show. A null
    // result means there is no window to prepare.
    auto* w = main.OpenChildForm<TKonstanteF>(QString::fromLatin1(TKonstanteF::kPayrollCaption));
    if (w) {
        w->SetPayrollMode();
        ui::growChildWindow(w);   // the mode's pages and columns shown whole
    }
}

void OpenKonstanteAutori(TGlavnaF& main)
{
    auto* w = main.OpenChildForm<TKonstanteF>(QString::fromLatin1(TKonstanteF::kContractCaption));
    if (w) {
        w->SetContractMode();
        ui::growChildWindow(w);
    }
}

// Without the dataset no window is opened. The dataset is opened before the mode is set, since
// SetRevaluationMode filters and binds it but does not open it.
void OpenRevaluationRates(TGlavnaF& main)
{
    db::Dataset* rates = PodaciF()->DataSet(QStringLiteral("TOSF.RevStope"));
    if (!rates)
        return;
    if (!rates->active())
        rates->open();
    auto* w = main.OpenChildForm<TKonstanteF>(QString::fromLatin1(TKonstanteF::kRevaluationCaption));
    if (w) {
        w->SetRevaluationMode(*rates);
        ui::growChildWindow(w);
    }
}

// Shows one stored row, found by its record number, for reading only. The filter leaves out month,
// year and BlnKopija, so copies are found too. The cursor must stand on the row before
// SetViewingMode, which does not search. The wide filter stays on Konst afterwards; SetPayrollMode
// sets its own through ComboBox1Change.
void ShowStoredKonstante(qint64 konstRecord)
{
    db::Dataset* k = konst();
    k->setFilter(QStringLiteral("([Sifrarnik]='Konstante')"));
    k->setFiltered(true);
    if (!k->locate(QStringLiteral("Record"), konstRecord)) {
        shell::ShowNumberedMessage(2083, QStringLiteral("Greska"), 0);
        return;
    }
    // A local window is enough: ShowModal returns after it has closed, and it is then destroyed.
    TKonstanteF w;
    w.SetViewingMode();
    w.ShowModal();
}

} // namespace payroll
