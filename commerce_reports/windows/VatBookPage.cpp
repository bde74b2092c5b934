/*
 * Serves the VAT-book modes of report page "56". A static table gives each menu command its
 * caption, title, mode label and disabled buttons; opening a command builds the controls once per
 * window and then sets them from the table entry. After that the controls themselves hold the
 * state: printing and exporting read the labels and choosers back, and the title text decides
 * which book, report or workbook comes out. A title must therefore read the same where it is set
 * and where it is compared.
 */
#include "commerce_reports/windows/VatBookPage.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "commerce_reports/TotalTurnover.h"
#include "commerce_reports/VatBookWorkbooks.h"
#include "commerce_reports/VatBooks.h"
#include "platform/core/Paths.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kIssuedTitle = "Izveštaj: Knjiga izdatih racuna";
const char* const kReceivedTitle = "Izveštaj: Knjiga primljenih racuna";
const char* const kTurnoverTitle = "Izveštaj: Izvestaj o ukupno ostvarenom prometu";
constexpr int kBooksHelp = 561, kTurnoverHelp = 562;

// A command of the menus: its window caption, the title label (empty: the
// design text), the mode label (nullptr: hidden) and what it disables.
struct Mode {
    const char* item;
    const char* caption;
    // A null title is a third case: open() then builds it as "Izveštaj: " plus the caption, which
    // is how the purchase overviews get theirs.
    const char* title;
    const char* mode;
    // noExcel also marks the turnover report: open() takes it as the sign to show the
    // classification chooser and to pass the other help number.
    bool noPrint = false, noExcel = false;
};

// These captions become titles with "Izveštaj: " in front, and ExportVatBook compares that full
// text with its own table. A change of wording here needs the same change there, or the export
// falls back to the book of issued invoices.
const char* const kCl29 = "Pregled nabavki sa PDV-om koji se ne može odbiti (cl. 29)";
const char* const kCl30Sa =
    "Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga SA pravom...(cl. 30 stav 1)";
const char* const kCl30Bez =
    "Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga BEZ pravom...(cl. 30 stav 1)";
const char* const kCl30SaIBez =
    "Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga SA I BEZ pravom...(cl. 30 stav 2)";

// The installed commands keep references to these entries, so the table must stay static. Entries
// with noPrint set have no print layout of their own; PrintVatBook would print them as the plain
// book of received invoices, because it tells apart just the turnover title, the issued title and
// the rest.
const Mode kModes[] = {
    {"Knjigaizdatihracuna1", "Knjiga izdatih racuna", "", nullptr},
    {"Knjigaizdatihracunazaprimljeneavansekupaca1", "Knjiga izdatih racuna (za avansne racune)", "", kIssuedAdvances},
    {"KnjigaizdatihracunazaprometsaAPKosovoiMetohija1", "Knjiga izdatih racuna (za promet sa AP Kosovo i Metohija)", "",
     kIssuedKosovo},
    {"KnjigaizdatihracunazaprometsaRepublikomCrnomGorom1", "Knjiga izdatih racuna (za promet sa Crnom Gorom)", "",
     kIssuedMontenegro},
    {"Knjigaizdatihracunazaizvozdobara1", "Knjiga izdatih racuna (za izvoz dobara)", "", kIssuedExport},
    {"Knjigaizdatihracuna2", "Knjiga primljenih racuna", kReceivedTitle, nullptr},
    {"Knjigaizdatihracunazaprimljeneavansekupaca2", "Knjiga primljenih racuna (za date avanse)", kReceivedTitle,
     kReceivedAdvances},
    {"Knjigaizdatihracunazaizvozdobara2", "Knjiga primljenih racuna (za uvoz dobara)", kReceivedTitle, kReceivedImport},
    {"Knjigaprimljenihracuna3501", "Knjiga primljenih racuna", "Izveštaj: Knjiga primljenih racuna (3.50)", nullptr, true},
    {"Knjigaprimljenihracunazadateavanse3501", "Knjiga primljenih racuna (za date avanse)",
     "Izveštaj: Knjiga primljenih racuna (3.50)", kReceivedAdvances, true},
    {"Zaprimljeneracune1", kCl29, nullptr, nullptr, true},
    {"Zadateavanse1", kCl29, nullptr, kReceivedAdvances, true},
    {"Zaprimljeneracune2", kCl30Sa, nullptr, nullptr, true},
    {"Zadateavanse2", kCl30Sa, nullptr, kReceivedAdvances, true},
    {"Zaprimljeneracune3", kCl30Bez, nullptr, nullptr, true},
    {"Zadateavanse3", kCl30Bez, nullptr, kReceivedAdvances, true},
    {"Zaprimljeneracune4", kCl30SaIBez, nullptr, nullptr, true},
    {"Zadateavanse4", kCl30SaIBez, nullptr, kReceivedAdvances, true},
    {"Izvetajoukupnoostvarenomprometu1", "Izvestaj o ukupno ostvarenom prometu", kTurnoverTitle, nullptr, false, true},
};

// Searches the whole window by object name and gives null when nothing matches. Callers use the
// result at once, so buildPage() must have run on the window before.
template <class T>
T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Replaces the list and goes back to its first entry. The position in this list is what stateOf()
// later hands to PeriodOf(), so the order of the entries matters.
void fillPeriods(QComboBox* periods, bool quarters)
{
    periods->clear();
    periods->addItems(quarters ? QuarterEntries() : MonthEntries());
    periods->setCurrentIndex(0);
}

// The window is the context object of the connection, so Qt drops the connection when the window
// is destroyed and the captured reference is not used afterwards. The handler is a plain function
// pointer, copied into the lambda, and runs inside ui::guarded.
QPushButton* button(QWidget* parent, const char* name, const char* text, TIzvestaji1F& w, void (*f)(TIzvestaji1F&))
{
    auto* b = new QPushButton(u(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    QObject::connect(b, &QPushButton::clicked, &w, [&w, f] { ui::guarded([&w, f] { f(w); }); });
    return b;
}

void buildPage(TIzvestaji1F& w)
{
    QWidget* page = w.Page(QStringLiteral("56"));
    // The panel's name doubles as the mark that the page is built. Opening a second command in the
    // same window finds it and leaves the controls alone, so names stay unique and buttons are not
    // connected twice.
    if (!page || page->findChild<QWidget*>(QStringLiteral("PanelKnjigePDV")))
        return;
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("PanelKnjigePDV"));
    auto* grid = new QGridLayout(panel);
    auto* title = new QLabel(u(kIssuedTitle), panel);
    title->setObjectName(QStringLiteral("Label243"));
    auto* mode = new QLabel(u(kIssuedAdvances), panel);
    mode->setObjectName(QStringLiteral("Label244"));
    for (QLabel* l : {title, mode}) {
        QFont f = l->font();
        f.setBold(true);
        f.setUnderline(true);
        l->setFont(f);
    }
    auto* countLabel = new QLabel(u("Broj godisnjih obracunskih perioda:"), panel);
    countLabel->setObjectName(QStringLiteral("Label242"));
    auto* count = new QComboBox(panel);
    count->setObjectName(QStringLiteral("ComboBox27"));
    count->addItems({u("cetiri"), u("dvanaest")});
    // Twelve periods is the start value. It is set before the change signal is connected further
    // down, so the period list has to be filled with months by a call of its own.
    count->setCurrentIndex(1);
    auto* periodLabel = new QLabel(u("Broj obracunskog perioda:"), panel);
    periodLabel->setObjectName(QStringLiteral("Label245"));
    auto* periods = new QComboBox(panel);
    periods->setObjectName(QStringLiteral("ComboBox28"));
    fillPeriods(periods, false);
    auto* klas = new QComboBox(panel);
    klas->setObjectName(QStringLiteral("ComboBox23"));
    klas->addItems(ClassificationEntries());
    // The classification applies to the turnover report alone; open() shows or hides it for the
    // chosen command.
    klas->setVisible(false);
    // A change of the period count lists quarters or months.
    QObject::connect(count, &QComboBox::currentIndexChanged, periods,
                     [periods](int index) { fillPeriods(periods, index == 0); });

    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(mode, 1, 0, 1, 3);
    grid->addWidget(countLabel, 2, 0);
    grid->addWidget(count, 2, 1);
    grid->addWidget(periodLabel, 3, 0);
    grid->addWidget(periods, 3, 1);
    grid->addWidget(klas, 4, 0, 1, 3);
    grid->addWidget(button(panel, "BitBtn61", "Ispis", w, &PrintVatBook), 5, 0);
    grid->addWidget(button(panel, "BitBtn25", "Excel", w, &ExportVatBook), 5, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    // A widget can have one layout, so a vertical layout already on the page is reused and a new
    // one is made when the cast gives null.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    layout->addWidget(panel);
}

// Opens the window for a table entry and brings the page into the state the entry describes. The
// window may have shown another command before, so each control that differs between commands is
// set again here, not just those the entry changes.
void open(TGlavnaF& main, const Mode& m)
{
    const QString caption = u(m.caption);
    const bool turnover = m.noExcel;
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("56"), turnover ? kTurnoverHelp : kBooksHelp);
    if (!w)
        return;
    // Has to come before the lookups below, which take the controls' existence for granted.
    buildPage(*w);
    auto* title = child<QLabel>(*w, "Label243");
    if (!m.title)
        title->setText(u("Izveštaj: ") + caption);
    else if (*m.title)
        title->setText(u(m.title));
    else
        title->setText(u(kIssuedTitle));
    // When the mode is null the label is hidden but keeps its old text, so readers must ask
    // whether it is hidden before they use the text.
    auto* mode = child<QLabel>(*w, "Label244");
    mode->setVisible(m.mode != nullptr);
    if (m.mode)
        mode->setText(u(m.mode));
    child<QPushButton>(*w, "BitBtn61")->setEnabled(!m.noPrint);
    child<QPushButton>(*w, "BitBtn25")->setEnabled(!m.noExcel);
    auto* klas = child<QComboBox>(*w, "ComboBox23");
    klas->setVisible(turnover);
    if (turnover)
        klas->setCurrentIndex(0);
    auto* count = child<QComboBox>(*w, "ComboBox27");
    // Setting an index that is already current sends no change signal, so the month list is
    // refilled explicitly below. If the user had left twelve periods with the seventh month
    // chosen, this line alone would keep that month.
    count->setCurrentIndex(1);
    fillPeriods(child<QComboBox>(*w, "ComboBox28"), false);
    w->SelectPage(QStringLiteral("56"));
}

} // namespace

// The page's state as the commands read it.
struct PageState {
    QString title, mode;     // mode: the mode label's text, empty while hidden
    QString entry;           // the chosen month or quarter
    VatPeriod period;
    int year = 0;
    int klas = 0;            // ComboBox23
};

// Gathers what the controls show into plain values, so the print and export handlers work from one
// reading of the page.
static PageState stateOf(TIzvestaji1F& w)
{
    PageState s;
    s.title = child<QLabel>(w, "Label243")->text();
    auto* mode = child<QLabel>(w, "Label244");
    // isHidden() tells whether the label itself was hidden, not whether it is on screen at the
    // moment, so the mode is read correctly even while the page or window is not showing.
    if (!mode->isHidden())
        s.mode = mode->text();
    auto* periods = child<QComboBox>(w, "ComboBox28");
    // Position 0 of the count chooser is "cetiri", four periods a year, hence quarters; position 1
    // is months.
    const bool quarters = child<QComboBox>(w, "ComboBox27")->currentIndex() == 0;
    s.entry = periods->currentText();
    // The business year comes from the data module; the calendar year stands in when there is no
    // module.
    s.year = PodaciF() ? PodaciF()->ActivatedYear() : QDate::currentDate().year();
    // A combo box without a choice reports -1, which is raised to 0 here, so the first period of
    // the list is taken.
    s.period = PeriodOf(s.year, quarters, std::max(0, periods->currentIndex()));
    s.klas = std::max(0, child<QComboBox>(w, "ComboBox23")->currentIndex());
    return s;
}

// Chooses the layout by the title text, gathers the data under the busy cursor, and shows the
// preview after the cursor's block has ended.
void PrintVatBook(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const PageState s = stateOf(w);
    // The turnover report shares this button. It must be sorted out first, because the test below
    // takes each title other than the issued one for a book of received invoices.
    if (s.title == u(kTurnoverTitle)) {
        PrintTotalTurnover(w);
        return;
    }
    // Declared outside the block so that the layout lives on while the preview below uses its
    // parts.
    std::unique_ptr<VatBookPrint> print;
    {
        ui::BusyCursor busy;
        if (s.title != u(kIssuedTitle))
            print = ReceivedBookLayout(
                commerce::ReceivedInvoicesBook(*p->Godina, *p->Stalni, s.period.from, s.period.to, ReceivedKind(s.mode)),
                s.mode);
        else
            print = IssuedBookLayout(commerce::IssuedInvoicesBook(*p->Godina, *p->Stalni, IssuedQuery(s.mode, s.period)),
                                     s.mode);
    }
    w.ShowPreview([&] { report::preview(print->parts()); });
}

// Builds the report from two sources, the ledger rows and the separate turnover figures. Both get
// the same period and classification code, otherwise the rows and the figures would not belong
// together.
void PrintTotalTurnover(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const PageState s = stateOf(w);
    std::unique_ptr<TurnoverReport> rep;
    {
        ui::BusyCursor busy;
        // The chooser's position is turned into a code for the queries, while the same position
        // gives the line of text printed on the report.
        const QString code = ClassificationCode(s.klas);
        rep = TurnoverLayout(ledger::PDVIzv(*p->Godina, s.period.from, s.period.to, code),
                             TurnoverFiguresOf(*p->Godina, s.period, code), codelists::PrintHeading::fromProgram(),
                             s.period, ClassificationLine(s.klas));
    }
    w.ShowPreview([&] { report::preview(*rep->report); });
}

QString VatOutputFolder() { return core::joinPath(core::programFolder(), QStringLiteral("Knjige PDV")); }

// Turns the page state into a workbook request, checks the template, then fills the workbook into
// the output folder. Nothing is written when the template is missing.
void ExportVatBook(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const PageState s = stateOf(w);
    // Pairs full title texts with workbook kinds. The issued title is left out because the request
    // below starts with its kind.
    static const std::pair<const char*, VatWorkbook> kinds[] = {
        {kReceivedTitle, VatWorkbook::Kuf},
        {"Izveštaj: Knjiga primljenih racuna (3.50)", VatWorkbook::Kuf350},
        {"Izveštaj: Pregled nabavki sa PDV-om koji se ne može odbiti (cl. 29)", VatWorkbook::Cl29},
        {"Izveštaj: Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga SA pravom...(cl. 30 stav 1)",
         VatWorkbook::Cl30Sa},
        {"Izveštaj: Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga BEZ pravom...(cl. 30 stav 1)",
         VatWorkbook::Cl30Bez},
        {"Izveštaj: Pregled nabavki sa PDV-om koje su namenjene prometu roba i usluga SA I BEZ pravom...(cl. 30 stav 2)",
         VatWorkbook::Cl30SaIBez},
    };
    // Kif is the kind that stays when no title in the table matches. With the title of received
    // invoices, for example, the loop changes it to Kuf.
    VatWorkbookRequest req{VatWorkbook::Kif, s.mode, s.period, s.entry, s.year};
    for (const auto& [title, kind] : kinds)
        if (s.title == u(title))
            req.kind = kind;
    const QString templates = workbook::templatesFolder();
    // A non-empty result is the message for the user, so it serves both as the test and as the
    // text shown.
    if (const QString missing = VatTemplateMissing(templates, req.kind); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    VatWorkbookResult res;
    {
        ui::BusyCursor busy;
        res = FillVatWorkbook(*p->Godina, *p->Stalni, req, templates, VatOutputFolder());
    }
    // Here the workbook is already saved and just could not be opened, so the message gives the
    // path where the user can find it.
    if (res.openFailed)
        ui::interaction().error(u("Radna sveska je sačuvana, ali je nijedan program nije otvorio: ") +
                                QDir::toNativeSeparators(res.path));
}

void InstallVatBookCommands(TGlavnaF& main)
{
    // The loop variable must remain a reference: the lambda keeps the address of the static table
    // entry, and a copy made in the loop would be gone when the command runs.
    for (const Mode& m : kModes)
        main.SetCommand(QString::fromLatin1(m.item), [&main, &m] { open(main, m); });
}

} // namespace commerce_reports
