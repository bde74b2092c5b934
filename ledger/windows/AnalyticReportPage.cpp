/*
 * Runs one page of the report window that serves two reports, the analytic report and the list of
 * open items; the window's caption decides which one the print button makes. The kind selected in
 * the upper grid drives the page: a change of its row ends the search in the old value list and
 * binds the list that belongs to the new kind. Most value lists are shared datasets, so the page
 * remembers which list it has filtered and for which kind, in order to undo it. Prints and the
 * Excel export read the controls only when pressed. The openers open the window, fetch or make its
 * page and then set period and titles.
 */
#include "ledger/windows/AnalyticReportPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include "codelists/IzvSifF.h"
#include "ledger/Analytics.h"
#include "ledger/FinDM.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/report/windows/Preview.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "shell/CodeListRules.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace ledger {

// Static, so it holds for every window. While it is empty the export goes to the user's Documents
// folder.
QString AnalyticReportPage::OutputFolder;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Trims and ignores case on the first text only, so the literal must be given without surrounding
// spaces.
bool is(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Besides being the caption, this text is the switch between the two reports: BitBtn45Click and
// Button1Click compare the window title with it. A title altered elsewhere would change what the
// buttons do.
const char* kAnalytic = "Analiticki izvestaj";

db::Dataset* sourceDataset(AnalyticSource s)
{
    // Each source needs its own case, for name has no other value than null. CodeList gives null
    // because its dataset is the page's own m_list, which dataset() returns.
    const char* name = nullptr;
    switch (s) {
    case AnalyticSource::None:
    case AnalyticSource::CodeList: return nullptr;
    case AnalyticSource::Projects: name = "Proj"; break;
    case AnalyticSource::WorkUnits: name = "RadJed"; break;
    case AnalyticSource::Partners: name = "ImeFirme"; break;
    case AnalyticSource::Authors: name = "ZaposleniAutori"; break;
    case AnalyticSource::Staff: name = "ZaposleniStal"; break;
    case AnalyticSource::Municipalities: name = "Opstina"; break;
    }
    return TIzvestaji1F::Shared(QString::fromLatin1(name));
}

// The search fields offered for a source, and the column each searches.
QStringList searchItems(AnalyticSource s)
{
    switch (s) {
    case AnalyticSource::Partners:
        return {u("Šifra"), u("Naziv firme"), u("Žiro-racun"), u("Opština"), u("Grad"), u("Država")};
    case AnalyticSource::Authors:
    case AnalyticSource::Staff:
        return {u("Sifra"), u("Ime"), u("Prezime")};
    default:
        return {u("Sifra"), u("Naziv")};
    }
}

// Turns the chosen search item into a real column name. For partners the position counts, so cols
// must keep the order of searchItems: item 2, "Žiro-racun", searches "Ziro racun". In the default
// case the item's text is itself the column name, so a new caption there must match a column
// exactly.
QString searchColumn(AnalyticSource s, int item, const QString& text)
{
    switch (s) {
    case AnalyticSource::Projects:
        return item == 1 ? u("Naziv projekta") : u("Sifra");
    case AnalyticSource::Partners: {
        static const char* cols[] = {"Sifra", "Naziv", "Ziro racun", "Kon Opsina", "Kon Grad", "Kon Drzava"};
        return u(item >= 0 && item < 6 ? cols[item] : "Sifra");
    }
    default:
        return text.isEmpty() ? u("Sifra") : text;
    }
}

QList<ui::GridColumn> gridColumns(AnalyticSource s)
{
    switch (s) {
    case AnalyticSource::Projects:
        return {{u("Sifra"), u("Sifra"), 70}, {u("Naziv projekta"), u("Naziv"), 260}};
    case AnalyticSource::Partners:
        return {{u("Sifra"), u("Šifra"), 70}, {u("Naziv"), u("Naziv firme"), 220}, {u("Kon Grad"), u("Grad"), 100}};
    case AnalyticSource::Authors:
    case AnalyticSource::Staff:
        return {{u("Sifra"), u("Sifra"), 70}, {u("Ime"), u("Ime"), 110}, {u("Prezime"), u("Prezime"), 150}};
    default:
        return {{u("Sifra"), u("Sifra"), 70}, {u("Naziv"), u("Naziv"), 260}};
    }
}

// No dataset, a closed one, one without rows and a missing column all give an empty text, so
// callers need no tests of their own.
QString fieldText(const db::Dataset* ds, const char* name)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    const db::Field* f = ds->findField(QString::fromLatin1(name));
    return f ? f->asString() : QString();
}

TIzvestaji1F* openPage(TGlavnaF& main, const QString& caption, int help)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("42"), help);
    if (w)
        AnalyticReportPage::Of(*w);
    return w;
}

// A search row: its caption, the field searched and the text searched for.
void searchRow(QWidget* page, QVBoxLayout* lay, const char* caption, QComboBox*& field, const char* fieldName,
               QLineEdit*& text, const char* textName)
{
    // The new controls are handed back through field and text, which are references to the page's
    // own pointers.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u(caption), page));
    field = new QComboBox(page);
    field->setObjectName(QString::fromLatin1(fieldName));
    field->setToolTip(u("Polje po kojem se pretrazuje baza podataka"));
    text = new QLineEdit(page);
    text->setObjectName(QString::fromLatin1(textName));
    text->setToolTip(u("U oznacenom polju trazi se ovde ukucani tekst"));
    row->addWidget(field);
    row->addWidget(text, 1);
    lay->addLayout(row);
}

ui::DBGrid* readOnlyGrid(QWidget* page, const char* name, db::DataSource* source)
{
    auto* g = new ui::DBGrid(page);
    g->setObjectName(QString::fromLatin1(name));
    g->setReadOnly(true);
    g->setDataSource(source);
    return g;
}

// The heading of the report and of its workbook: the title, the kind, the analytic
// of a report of one and the period.
AnalIzvHeader header(const AnalyticReportPage& page, const AnalyticReportParams& p)
{
    AnalIzvHeader h;
    h.title = page.Edit50->text();
    h.kind = p.kind.naziv;
    // Only the variant of one analytic names it; for the others h.analytic stays empty.
    if (p.mode == AnalyticMode::One)
        h.analytic = page.AnalyticName();
    h.period = AnalyticPeriodText(p.from, p.to);
    return h;
}

// The window grows to show the page's grids and what the caption shows.
void fit(TIzvestaji1F& w)
{
    // Each side takes the larger of the two values, so the window never shrinks: 700 x 500 becomes
    // 700 x 640.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget()))
        sub->resize(sub->size().expandedTo(QSize(520, 640)));
    ui::growChildWindow(&w);
}

} // namespace

// Chooses the value list from the kind's table and its constant. A blank table means projects.
// radjed and imenikfirme count only without a constant; with one they end at None. zaposleni gives
// the authors for the constant autor and the staff for anything else.
AnalyticSource SourceByTable(const QString& tabela, const QString& konstante)
{
    if (tabela.trimmed().isEmpty())
        return AnalyticSource::Projects;
    if (konstante.isEmpty()) {
        if (is(tabela, "radjed"))
            return AnalyticSource::WorkUnits;
        if (is(tabela, "imenikfirme"))
            return AnalyticSource::Partners;
    }
    if (is(tabela, "zaposleni"))
        return is(konstante, "autor") ? AnalyticSource::Authors : AnalyticSource::Staff;
    // The municipalities serve the shared code lists; a kind naming another list lists that list.
    if (is(tabela, "sifrarnici"))
        return konstante.isEmpty() || is(konstante, "Opstine") ? AnalyticSource::Municipalities : AnalyticSource::CodeList;
    // Compared with exact case, just as codeList compares it to choose the database. If the two
    // tests differed, a list meant for the firm's database would be read from the other one.
    if (tabela.trimmed() == u("sifrarnicifir") && !konstante.isEmpty())
        return AnalyticSource::CodeList;
    return AnalyticSource::None;
}

// Used for the search only. An unlisted code also gives Projects, so that answer can mean "not
// known", and Edit62Change checks it against the kind's table.
AnalyticSource SourceByCode(const QString& kind)
{
    if (kind == u("001X3") || kind == u("010X3") || kind == u("011X3"))
        return AnalyticSource::Authors;
    if (kind == u("002X3") || kind == u("004X3"))
        return AnalyticSource::Municipalities;
    if (kind == u("003X3"))
        return AnalyticSource::Staff;
    if (kind == u("005X3"))
        return AnalyticSource::WorkUnits;
    if (kind == u("006X3"))
        return AnalyticSource::Partners;
    return AnalyticSource::Projects;
}

// ------------------------------------------------------------------ page

AnalyticReportPage* AnalyticReportPage::Of(TIzvestaji1F& w)
{
    // The constructor gives the object the name looked up here, so each window gets one page
    // object and later calls return it.
    if (auto* p = w.findChild<AnalyticReportPage*>(QStringLiteral("Page42")))
        return p;
    return new AnalyticReportPage(w);
}

// The object is a child of the window and goes with it, while the widgets sit on the window's page
// 42. Everything is created first, the signals are connected next and the first value list is
// bound last.
AnalyticReportPage::AnalyticReportPage(TIzvestaji1F& w) : QObject(&w), window(w)
{
    setObjectName(QStringLiteral("Page42"));
    QWidget* page = w.Page(QStringLiteral("42"));
    auto* lay = new QVBoxLayout(page);

    Label164 = new QLabel(u("Izveštaj: Analiticki izveštaj"), page);
    Label164->setObjectName(QStringLiteral("Label164"));
    lay->addWidget(Label164);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(u("Naslov:"), page));
    Edit50 = new QLineEdit(u("Analiticki izveštaj"), page);
    Edit50->setObjectName(QStringLiteral("Edit50"));
    titleRow->addWidget(Edit50, 1);
    lay->addLayout(titleRow);

    // The kinds with their search.
    searchRow(page, lay, "Vrsta analitike:  Traži:", ComboBox21, "ComboBox21", Edit61, "Edit61");
    ComboBox21->addItems({u("Sifra"), u("Naziv")});
    db::Dataset* vrAnal = TIzvestaji1F::Shared(QStringLiteral("VrAnal"));
    DataSource2 = new db::DataSource(vrAnal, this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DBGrid33 = readOnlyGrid(page, "DBGrid33", DataSource2);
    DBGrid33->setColumns({{u("Sifra"), u("Sifra"), 70}, {u("Naziv"), u("Vrsta analitike"), 260}});
    lay->addWidget(DBGrid33, 1);

    auto* variant = new QHBoxLayout;
    ComboBox13 = new QComboBox(page);
    ComboBox13->setObjectName(QStringLiteral("ComboBox13"));
    ComboBox13->addItems({u("sve analitike"), u("pojedinacne analitike"), u("sve analitike sumirane po kontima")});
    CheckBox7 = new QCheckBox(u("Zbirno"), page);
    CheckBox7->setObjectName(QStringLiteral("CheckBox7"));
    variant->addWidget(ComboBox13, 1);
    variant->addWidget(CheckBox7);
    lay->addLayout(variant);

    // The analytics of the kind with their search.
    searchRow(page, lay, "Analitika:  Traži:", ComboBox22, "ComboBox22", Edit62, "Edit62");
    // Starts without a dataset; bindValues gives it one and sets the columns of its grid.
    ValueSource = new db::DataSource(nullptr, this);
    DBGrid46 = readOnlyGrid(page, "DBGrid46", ValueSource);
    lay->addWidget(DBGrid46, 1);

    Panel12 = new ui::Panel(page);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    auto* dates = new QGridLayout(Panel12);
    DateTimePicker44 = new ui::DatePicker(Panel12);
    DateTimePicker44->setObjectName(QStringLiteral("DateTimePicker44"));
    DateTimePicker43 = new ui::DatePicker(Panel12);
    DateTimePicker43->setObjectName(QStringLiteral("DateTimePicker43"));
    dates->addWidget(new QLabel(u("...od:"), Panel12), 0, 0);
    dates->addWidget(DateTimePicker44, 0, 1);
    dates->addWidget(new QLabel(u("...do (neukljucujuci i ovaj dan):"), Panel12), 1, 0);
    dates->addWidget(DateTimePicker43, 1, 1);
    ui::linkDateRange(DateTimePicker44, DateTimePicker43);
    // Hidden by default, since the list of open items does not use the period. OpenAnalyticReport
    // shows it.
    Panel12->hide();
    lay->addWidget(Panel12);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(u("Excel"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn45 = new QPushButton(u("Ispis"), page);
    BitBtn45->setObjectName(QStringLiteral("BitBtn45"));
    BitBtn45->setToolTip(u("Ispis izvestaja"));
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn45);
    lay->addLayout(buttons);

    // Connected only now, because filling the combo boxes above changes their index and the
    // handlers use controls that did not exist then.
    connect(ComboBox13, &QComboBox::currentIndexChanged, this, [this] { ComboBox13Change(); });
    connect(CheckBox7, &QCheckBox::clicked, this, [this] { CheckBox7Click(); });
    connect(ComboBox21, &QComboBox::currentIndexChanged, this, [this] { ComboBox21Change(); });
    connect(Edit61, &QLineEdit::textChanged, this, [this] { Edit61Change(); });
    connect(ComboBox22, &QComboBox::currentIndexChanged, this, [this] { ComboBox22Change(); });
    connect(Edit62, &QLineEdit::textChanged, this, [this] { Edit62Change(); });
    connect(BitBtn45, &QPushButton::clicked, this, [this] { BitBtn45Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // A notice that names a field is passed over; only one without a field binds the value list
    // again.
    DataSource2->onDataChange = [this](db::DataSource&, db::Field* f) {
        if (!f)
            DataSource2DataChange();
    };
    // The kinds may already stand on a row, so the first value list is bound by hand.
    DataSource2DataChange();
}

void AnalyticReportPage::ComboBox13Change()
{
    // The variant summed per account forces the check box on. Going back to another variant leaves
    // it checked until the user clears it.
    if (ComboBox13->currentIndex() == 2)
        CheckBox7->setChecked(true);
}

// Connected to clicked, which setChecked does not send, so putting the check mark back does not
// call this again.
void AnalyticReportPage::CheckBox7Click()
{
    // "Zbirno" stays checked under the variant summed per account.
    if (ComboBox13->currentIndex() == 2)
        CheckBox7->setChecked(true);
}

// Emptying the box runs Edit61Change, which lifts the filter made for the old column. An empty box
// sends nothing, but then no typed filter is in force either. The next method does the same for
// Edit62.
void AnalyticReportPage::ComboBox21Change() { Edit61->clear(); }
void AnalyticReportPage::ComboBox22Change() { Edit62->clear(); }

void AnalyticReportPage::Edit61Change()
{
    // Goes first, while the current kind is still the one searched. The filter set below can move
    // the kinds to another row and so change the value list.
    Edit62->clear();
    db::Dataset* kinds = DataSource2->dataset();
    if (!kinds)
        return;
    // The list is the kinds' rows by itself; the search adds the prefix of the chosen field.
    const QString text = Edit61->text();
    if (text.isEmpty()) {
        kinds->setFilter(QString());
        return;
    }
    kinds->setFilter(QStringLiteral("[%1] = :tekst*").arg(ComboBox21->currentIndex() == 1 ? u("Naziv") : u("Sifra")),
                     {{QStringLiteral("tekst"), text}});
    kinds->setFiltered(true);
}

void AnalyticReportPage::Edit62Change()
{
    const AnalyticKind k = CurrentKind();
    // The list searched is chosen by the kind's code; a kind of another code whose values
    // have a table of their own searches the list the value grid shows.
    AnalyticSource s = SourceByCode(k.sifra);
    // Projects is also the answer for an unlisted code, so a kind with a table falls back on the
    // list in the grid. A kind of unlisted code whose table is imenikfirme, without a constant, is
    // thus searched among the partners.
    if (s == AnalyticSource::Projects && !k.tabela.trimmed().isEmpty() && m_source != AnalyticSource::None)
        s = m_source;
    search(s, k.sifra, Edit62->text());
}

// Sets the whole filter of a value list: its standing condition, if it has one, and the typed
// prefix. For kind 7 and the text 12 in the projects' first field it is ([Sif zapos.] = :vrsta)
// and ([Sifra] = :tekst*), with vrsta = 7 and tekst = 12. An empty text leaves the standing
// condition alone.
void AnalyticReportPage::search(AnalyticSource s, const QString& kind, const QString& text)
{
    db::Dataset* ds = dataset(s);
    if (!ds)
        return;
    // Remembers which list carries a typed filter, so DataSource2DataChange can undo it. None
    // means there is nothing to undo.
    m_searched = text.isEmpty() ? AnalyticSource::None : s;
    QString base;
    db::Params values;
    switch (s) {
    case AnalyticSource::Authors:
        // A new filter replaces the old text as a whole, so the standing condition is stated again
        // with each search. Left out, a search for an author would no longer be held to that
        // status.
        base = QStringLiteral("([Status] = :status)");
        values.insert(QStringLiteral("status"), u("autor"));
        break;
    case AnalyticSource::Staff:
        base = QStringLiteral("([Status] = :status)");
        values.insert(QStringLiteral("status"), u("stalno zaposlen"));
        break;
    case AnalyticSource::Projects:
        base = QStringLiteral("([Sif zapos.] = :vrsta)");
        values.insert(QStringLiteral("vrsta"), kind);
        break;
    default:
        break;   // the municipalities are their list's rows already; work units and partners have none
    }
    QString f = base;
    if (!text.isEmpty()) {
        const QString field = searchColumn(s, ComboBox22->currentIndex(), ComboBox22->currentText());
        const QString condition = QStringLiteral("([%1] = :tekst*)").arg(field);
        values.insert(QStringLiteral("tekst"), text);
        f = f.isEmpty() ? condition : f + QStringLiteral(" and ") + condition;
    }
    if (f.isEmpty()) {
        ds->setFilter(QString());
        return;
    }
    ds->setFilter(f, values);
    ds->setFiltered(true);
}

db::Dataset* AnalyticReportPage::dataset(AnalyticSource s) const
{
    // m_list is null until codeList has made a list; search() returns on null.
    return s == AnalyticSource::CodeList ? m_list : sourceDataset(s);
}

// Keeps one code list at a time and makes a new one only when database or constant changes. The
// prefix in the key separates lists of the same constant in the two databases. If PodaciF is
// missing the result is null and the earlier list is kept.
db::Dataset* AnalyticReportPage::codeList(const AnalyticKind& k)
{
    const bool firm = k.tabela.trimmed() == u("sifrarnicifir");
    const QString key = (firm ? u("firma:") : u("stalni:")) + k.konstante;
    if (m_list && m_listKey == key)
        return m_list;
    TPodaciF* p = PodaciF();
    if (!p)
        return nullptr;
    auto* list = new shell::CodeListTable(firm ? p->Firma : p->Stalni, QStringLiteral("AnalitikeSifrarnik"), k.konstante, this);
    // The calculated column is declared before the list is opened. It joins code and name, and
    // AnalyticName prefers it to joining them itself.
    list->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
    list->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] = ds[QStringLiteral("Sifra")].asString() + QLatin1Char(' ') + ds[QStringLiteral("Naziv")].asString();
    };
    list->open();
    if (m_list) {
        // The grid's source moves to the new list before the old one is deleted; otherwise it
        // would point to a deleted dataset.
        if (ValueSource->dataset() == m_list)
            ValueSource->setDataset(list);
        delete m_list;
    }
    m_list = list;
    m_listKey = key;
    return m_list;
}

void AnalyticReportPage::bindValues(AnalyticSource s)
{
    // m_source is not touched either, so it goes on naming the list the grid shows.
    if (s == AnalyticSource::None)
        return;                   // the grid stays on the list it showed
    m_source = s;
    db::Dataset* ds = s == AnalyticSource::CodeList ? codeList(CurrentKind()) : sourceDataset(s);
    // The projects of all kinds share one dataset, so it is narrowed to the current kind's code.
    // This is the same condition search() restores when its text is empty.
    if (s == AnalyticSource::Projects && ds) {
        ds->setFilter(QStringLiteral("[Sif zapos.] = :vrsta"), {{QStringLiteral("vrsta"), CurrentKind().sifra}});
        ds->setFiltered(true);
    }
    // When one code list replaces another, codeList has already moved the source, and this block
    // is skipped. That does no harm to the columns, which are the same for every code list.
    if (ValueSource->dataset() != ds) {
        ValueSource->setDataset(ds);
        DBGrid46->setColumns(gridColumns(s));
    }
    // Refilling the box changes its index, and ComboBox22Change would answer by clearing the
    // search text. The blocker keeps the refill silent.
    const QSignalBlocker block(ComboBox22);
    ComboBox22->clear();
    ComboBox22->addItems(searchItems(s));
    ComboBox22->setCurrentIndex(0);
}

// The order matters: the old search is undone with the old kind's code, then m_kind takes the new
// one, then the new list is bound. Bound earlier, a code list could be replaced before its filter
// was lifted.
void AnalyticReportPage::DataSource2DataChange()
{
    ui::BusyCursor busy;
    const AnalyticKind k = CurrentKind();
    // A search typed in the previous kind's list ends with it, so that list is not left
    // filtered by a text no window shows any more.
    if (m_searched != AnalyticSource::None) {
        search(m_searched, m_kind, QString());
        // Blocked because Edit62Change would start a search for the new kind while the old list is
        // still bound.
        const QSignalBlocker block(Edit62);
        Edit62->clear();
    }
    m_kind = k.sifra;
    bindValues(SourceByTable(k.tabela, k.konstante));
}

// Without a current row all four texts are empty, and SourceByTable then answers with the
// projects.
AnalyticKind AnalyticReportPage::CurrentKind() const
{
    const db::Dataset* ds = DataSource2->dataset();
    return {fieldText(ds, "Sifra"), fieldText(ds, "Naziv"), fieldText(ds, "Tabela"), fieldText(ds, "Konstante")};
}

QString AnalyticReportPage::AnalyticCode() const { return fieldText(ValueSource->dataset(), "Sifra"); }

QString AnalyticReportPage::AnalyticName() const
{
    const db::Dataset* ds = ValueSource->dataset();
    // A list without KomNaz gets the name put together here: code 15 and name Centar give "15
    // Centar". With no current row the result is empty rather than a single space.
    if (ds && ds->findField(QStringLiteral("KomNaz")))
        return fieldText(ds, "KomNaz");
    const QString code = AnalyticCode();
    return code.isEmpty() ? QString() : code + QLatin1Char(' ') + fieldText(ds, "Naziv");
}

AnalyticReportParams AnalyticReportPage::Params() const
{
    AnalyticReportParams p;
    p.kind = CurrentKind();
    // The index becomes the mode directly, so the items of ComboBox13 must keep the order of the
    // enumerators. An index of -1, with nothing chosen, counts as 0.
    p.mode = static_cast<AnalyticMode>(std::clamp(ComboBox13->currentIndex(), 0, 2));
    // The variant per account is summed whatever the check box says, so the report does not depend
    // on the handlers that keep the box checked.
    p.zbirno = CheckBox7->isChecked() || p.mode == AnalyticMode::PerAccount;
    if (p.mode == AnalyticMode::One)
        p.analytic = AnalyticCode();
    p.from = DateTimePicker44->date();
    p.to = DateTimePicker43->date();
    return p;
}

void AnalyticReportPage::BitBtn45Click()
{
    if (window.windowTitle() == u(kAnalytic))
        printAnalyticReport();
    else
        printOpenItems();
}

void AnalyticReportPage::printAnalyticReport()
{
    TPodaciF* podaci = PodaciF();
    if (!podaci)
        return;
    const AnalyticReportParams p = Params();
    const AnalIzvHeader h = header(*this, p);
    LedgerReport lr;
    {
        // The inner block ends the busy cursor before the preview opens, so the user does not read
        // the report under it.
        ui::BusyCursor busy;
        const QList<AnalIzvRow> rows = AnalIzvAutori(*podaci->Godina, podaci->Firma, podaci->Stalni, p);
        lr = AnalIzvReport(rows, LayoutOf(p), h, ProgramFirmBlock());
    }
    window.ShowPreview([&] { report::preview(*lr.report, h.title); });
}

void AnalyticReportPage::printOpenItems()
{
    TPodaciF* podaci = PodaciF();
    TFinDM* dm = FinDM();
    if (!podaci || !dm)
        return;
    const AnalyticKind k = CurrentKind();
    const int mode = ComboBox13->currentIndex();
    const bool summed = CheckBox7->isChecked();
    AnalIzvHeader h;
    h.title = Edit50->text();
    h.kind = k.naziv;
    // The summed items cover the whole kind: no analytic is named over them.
    if (mode != 0 && !summed)
        h.analytic = AnalyticName();
    LedgerReport lr;
    {
        ui::BusyCursor busy;
        // The statements of the shared open-items queries, read here with the kind (and
        // the analytic) bound, so the open-items window keeps its own filter and cursor.
        db::Query* q = summed ? dm->OtvStavkeSum : dm->OtvoreneStavke;
        // The shared statement is wrapped as a subquery, so it must remain a single select that
        // can stand inside brackets. The loop below reads the columns by position; a change in
        // either column list has to be made there as well.
        QString sql = (summed ? QStringLiteral("select sifVrstaAnalitike, sifProj, tabela, filteri, sumDug, sumPotr from (")
                              : QStringLiteral("select veznidokument, sifVrstaAnalitike, sifProj, \"Sifra konta\", sumDug, "
                                               "sumPotr from (")) +
                      q->sql().join(QLatin1Char('\n')) + QStringLiteral(") where sifVrstaAnalitike = :vrsta collate nocase");
        db::Params params{{QStringLiteral("vrsta"), k.sifra}};
        // The same condition decided above whether the heading names an analytic, so heading and
        // rows agree. Change the two together.
        if (!summed && mode != 0) {
            sql += QStringLiteral(" and sifProj = :analitika collate nocase");
            params.insert(QStringLiteral("analitika"), AnalyticCode());
        }
        if (summed)
            sql += QStringLiteral(" order by sifProj");
        // Each distinct analytic is looked up once, however many rows it has. The parts of a key
        // are separated by a zero character, since 1 with 23 and 12 with 3 would otherwise both
        // give 123.
        QHash<QString, QString> names;
        QList<AnalyticOpenItemRow> rows;
        for (const db::Row& v : podaci->Godina->select(sql, params)) {
            AnalyticOpenItemRow r;
            QString name;
            if (summed) {
                // sifVrstaAnalitike, sifProj, tabela, filteri, sumDug, sumPotr
                const QString key = v.value(2).toString() + QChar(0) + v.value(3).toString() + QChar(0) + v.value(1).toString();
                if (!names.contains(key))
                    names.insert(key, LookupAnalyticName(v.value(2).toString(), v.value(3).toString(), true,
                                                         v.value(1).toString()));
                name = names.value(key);
                r.dug = Currency::fromDouble(v.value(4).toDouble());
                r.potrazivanje = Currency::fromDouble(v.value(5).toDouble());
            } else {
                // veznidokument, sifVrstaAnalitike, sifProj, Sifra konta, sumDug, sumPotr
                const QString key = v.value(1).toString() + QChar(0) + v.value(2).toString();
                // The namespace has to be written out: inside the class the plain name
                // AnalyticName means the page's own method, which takes no arguments.
                if (!names.contains(key))
                    names.insert(key, ledger::AnalyticName(v.value(1).toString(), v.value(2).toString(), true));
                name = names.value(key);
                r.vezniDokument = v.value(0).toString();
                r.sifraKonta = v.value(3).toString();
                r.dug = Currency::fromDouble(v.value(4).toDouble());
                r.potrazivanje = Currency::fromDouble(v.value(5).toDouble());
            }
            r.nazivAnalitike = name;
            rows.push_back(r);
        }
        lr = AnalIzvOpenItemsReport(rows, summed, h, ProgramFirmBlock());
    }
    window.ShowPreview([&] { report::preview(*lr.report, h.title); });
}

// Under the caption of the open items the button does nothing; the export exists for the analytic
// report alone.
void AnalyticReportPage::Button1Click()
{
    if (window.windowTitle() == u(kAnalytic))
        ExportAnalyticReportExcel();
}

// Takes the same parameters, rows, layout and heading as the print, so workbook and printed report
// agree for the same settings.
void AnalyticReportPage::ExportAnalyticReportExcel()
{
    TPodaciF* podaci = PodaciF();
    if (!podaci)
        return;
    ui::BusyCursor busy;
    const AnalyticReportParams p = Params();
    const AnalIzvHeader h = header(*this, p);
    const QList<AnalIzvRow> rows = AnalIzvAutori(*podaci->Godina, podaci->Firma, podaci->Stalni, p);
    const codelists::PrintHeading firm = codelists::PrintHeading::fromProgram();
    workbook::Workbook wb;
    FillAnalyticWorkbook(wb, rows, LayoutOf(p), h, {firm.firm, firm.address, firm.place, firm.phones});
    const QString folder =
        OutputFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : OutputFolder;
    try {
        const workbook::Handed handed = workbook::saveForUser(wb, folder, u("Analiticki izvestaj.xlsx"));
        // Reached only after the workbook was saved; after an error LastWorkbook keeps its earlier
        // value. A file that was saved but not opened is no error, and the user is told where it
        // is.
        LastWorkbook = handed.path;
        if (handed.opened == workbook::Opened::Failed)
            ui::interaction().information(
                u("Analitički izveštaj je sačuvan, ali ga nijedan program nije otvorio: ") + handed.path);
    } catch (const workbook::Error& e) {
        ui::interaction().warning(e.message());
    }
}

// ------------------------------------------------------------------ openers

TIzvestaji1F* OpenAnalyticReport(TGlavnaF& main)
{
    TIzvestaji1F* w = openPage(main, u(kAnalytic), 35);
    if (!w)
        return nullptr;
    AnalyticReportPage* p = AnalyticReportPage::Of(*w);
    // The calendar year holds unless the option gives a number above 0; a missing data module, an
    // empty option or a text that is no number leaves it.
    int year = QDate::currentDate().year();
    if (TPodaciF* podaci = PodaciF())
        if (const int y = podaci->Option(QStringLiteral("Tren akt god")).toInt(); y > 0)
            year = y;
    p->DateTimePicker44->setValue(QDate(year, 1, 1));
    p->DateTimePicker43->setValue(QDate::currentDate());
    p->Panel12->show();
    fit(*w);
    return w;
}

// The caption differs from kAnalytic, which is what sends the print button to printOpenItems. The
// period is not set here, because that print does not read it.
TIzvestaji1F* OpenOpenItemsByAnalytics(TGlavnaF& main)
{
    TIzvestaji1F* w = openPage(main, u("Popis otvorenih stavki"), 0);
    if (!w)
        return nullptr;
    AnalyticReportPage* p = AnalyticReportPage::Of(*w);
    p->Edit50->setText(u("Popis otvorenih stavki"));
    p->Label164->setText(u("Izveštaj: Popis otvorenih stavki"));
    fit(*w);
    return w;
}

TIzvestaji1F* OpenAnalyticReportFor(TGlavnaF& main, const QString& kind, const QString& analytic)
{
    // The kind is located before the window opens, so a page made now starts on it. With the list
    // closed or the kind empty the current row stays.
    if (db::Dataset* kinds = TIzvestaji1F::Shared(QStringLiteral("VrAnal")))
        if (kinds->active() && !kind.isEmpty())
            kinds->locate(QStringLiteral("Sifra"), kind);
    TIzvestaji1F* w = OpenAnalyticReport(main);
    if (!w)
        return nullptr;
    AnalyticReportPage* p = AnalyticReportPage::Of(*w);
    // Binds the value list to the located kind first, because the analytic is then looked for in
    // that list. The variant of one analytic is chosen only if its code is found; otherwise the
    // variant stays as it was.
    p->DataSource2DataChange();
    // The analytic printed from its list is the one reported.
    if (db::Dataset* values = p->ValueSource->dataset(); values && !analytic.isEmpty()
        && values->locate(QStringLiteral("Sifra"), analytic))
        p->ComboBox13->setCurrentIndex(1);
    return w;
}

// The lambdas keep a reference to the main window, the same object that holds the commands.
void InstallAnalyticReportCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Analitickiizvestaj1"), [&main] { OpenAnalyticReport(main); });
    main.SetCommand(QStringLiteral("Popisotvorenihstavki1"), [&main] { OpenOpenItemsByAnalytics(main); });
}

} // namespace ledger
