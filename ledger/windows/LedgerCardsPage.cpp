/*
 * Runs page 9 of the report window in two modes told apart by the window caption: the card of one
 * account, or the cards of all accounts with entries plus two workbook exports. Opening a mode
 * gets the window, builds the page once, rereads the shared account list and resets the dates. The
 * print and export functions then find the controls by object name, turn their contents into
 * filters and options, and hand these to the report and workbook builders. Captions and object
 * names thus tie the parts together and have to change everywhere at once.
 */
#include "ledger/windows/LedgerCardsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>
#include "ledger/windows/Izvestaji1F.h"
#include "ledger/KartKum.h"
#include "ledger/LedgerExport.h"
#include "ledger/ReportContext.h"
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
#include "platform/ui/core/Progress.h"
#include "platform/workbook/Output.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// Decodes UTF-8, which texts with letters such as š need; read as Latin-1, such a letter would
// become two characters.
QString u(const char* s) { return QString::fromUtf8(s); }

// The openers pass the first two texts as captions, and later calls compare the window title with
// them to tell the modes apart.
const char* const kCard = "Kartice glavne knjige";
const char* const kAll = "Sve kartice glavne knjige (koje su imale promene)";
const char* const kExcelFailed = "Unable to link with MS Excel, it seems as it is not installed on this system.";

// Gives null when the window has no such control. Several callers use the result untested, which
// relies on buildPage having made the page.
template <class T> T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Callers allow for a null result: the page is then built with a grid that has no data, and
// currentAccount reports an empty list.
db::Dataset* accounts() { return TIzvestaji1F::Shared(QStringLiteral("IzvKarGlKnji")); }

// A null name is for labels that no code looks up later.
QLabel* addLabel(QWidget* page, const char* name, const char* text)
{
    auto* l = new QLabel(u(text), page);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* addEdit(QWidget* page, const char* name, const QString& text = {})
{
    auto* e = new QLineEdit(text, page);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The page's controls, made once per window. Under "Sve kartice" the search panel filters
// nothing: it is made without a dataset.
void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("9"));
    // Label31 doubles as the mark that the page is already built, so a second call changes
    // nothing. A window without page 9 also ends here.
    if (!p || p->findChild<QLabel*>(QStringLiteral("Label31")))
        return;
    auto* lay = new QVBoxLayout(p);
    lay->setContentsMargins(6, 6, 6, 6);
    auto* top = new QGridLayout;
    QLabel* label31 = addLabel(p, "Label31", "Izveštaj: Kartica glavna knjige");
    QFont bold = label31->font();
    bold.setBold(true);
    label31->setFont(bold);
    top->addWidget(label31, 0, 0, 1, 2);
    top->addWidget(addLabel(p, nullptr, "Naslov:"), 1, 0);
    top->addWidget(addEdit(p, "Edit9", u("Kartica glavna knjige")), 1, 1);
    auto* od = new ui::DatePicker(p);
    od->setObjectName(QStringLiteral("DateTimePicker8"));
    auto* doo = new ui::DatePicker(p);
    doo->setObjectName(QStringLiteral("DateTimePicker9"));
    top->addWidget(addLabel(p, "Label32", "...od:"), 2, 0);
    top->addWidget(od, 2, 1, Qt::AlignLeft);
    top->addWidget(addLabel(p, "Label33", "...do (neukljucujuci i ovaj dan):"), 3, 0);
    top->addWidget(doo, 3, 1, Qt::AlignLeft);
    top->setColumnStretch(1, 1);
    lay->addLayout(top);
    ui::linkDateRange(od, doo);

    db::Dataset* list = accounts();
    const bool searches = w.windowTitle() == u(kCard);
    SearchPanel* search = w.AddSearchPanel(QStringLiteral("9"), searches ? list : nullptr, QStringLiteral("Edit28"),
                                           QStringLiteral("Label106"), {QStringLiteral("Konto"), QStringLiteral("Naziv")});
    // Gives the panel's combo box the name under which the opening code looks it up.
    search->Fields->setObjectName(QStringLiteral("ComboBox9"));
    // Choosing another field starts the search afresh.
    QObject::connect(search->Fields, &QComboBox::currentIndexChanged, search->Edit, &QLineEdit::clear);

    auto* grid = new ui::DBGrid(p);
    grid->setObjectName(QStringLiteral("DBGrid6"));
    if (list) {
        auto* source = new ui::DataSource(list, &w);
        source->setObjectName(QStringLiteral("IzvKarGlKnjiS"));
        grid->setDataSource(source);
        grid->setColumns({{QStringLiteral("KomNaz1"), QStringLiteral("Konto"), 305}});
    }
    lay->addWidget(grid, 1);

    auto* options = new QGridLayout;
    auto* check = new QCheckBox(u("bez analitika"), p);
    check->setObjectName(QStringLiteral("CheckBox15"));
    options->addWidget(check, 0, 0, 1, 3);
    options->addWidget(addLabel(p, "Label250", "Sifra izvora i podizvora finansiranja:"), 1, 0);
    options->addWidget(addEdit(p, "Edit77"), 1, 1);
    options->addWidget(addEdit(p, "Edit78"), 1, 2);
    options->addWidget(addLabel(p, "Label249", "Sifra podekonomske klasifikacije:"), 2, 0);
    options->addWidget(addEdit(p, "Edit76"), 2, 1);
    QLabel* hint = addLabel(p, "Label251",
                            "ukoliko zelite karticu g.k. po sifri izvora ili podizvora finansiranje ili po "
                            "podekonomskoj klasifikaciji popunite odgovarajuca polja");
    hint->setWordWrap(true);
    options->addWidget(hint, 3, 0, 1, 3);
    lay->addLayout(options);
    // The option controls start hidden. Opening either caption shows all of them but Label251,
    // which only OpenLedgerCard shows; if BezAnalitika built the page, they stay hidden until
    // then.
    for (const char* n : {"CheckBox15", "Label250", "Edit77", "Edit78", "Label249", "Edit76", "Label251"})
        if (auto* c = p->findChild<QWidget*>(QString::fromLatin1(n)))
            c->hide();

    auto* buttons = new QHBoxLayout;
    auto* excel = new QPushButton(QStringLiteral("Excel"), p);
    excel->setObjectName(QStringLiteral("Button2"));
    auto* dnevnik = new QPushButton(QStringLiteral("Dnevnik"), p);
    dnevnik->setObjectName(QStringLiteral("Button3"));
    auto* print = new QPushButton(QStringLiteral("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn10"));
    print->setToolTip(QStringLiteral("Ispis izvestaja"));
    // Both exports belong to the caption for all cards, so only OpenAllLedgerCards shows these
    // buttons.
    excel->hide();
    dnevnik->hide();
    buttons->addWidget(excel);
    buttons->addWidget(dnevnik);
    buttons->addStretch();
    buttons->addWidget(print);
    lay->addLayout(buttons);
    // The window is the context object of the three connections, so they end with it and the
    // captured reference is not used after its life.
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { PrintLedgerCardPage(w); });
    QObject::connect(excel, &QPushButton::clicked, &w, [&w] { ExportLedgerPage(w); });
    QObject::connect(dnevnik, &QPushButton::clicked, &w, [&w] { ExportJournalPage(w); });
}

// Settings both openers apply, to a new window and again to one brought to the front.
TIzvestaji1F* open(TGlavnaF& main, const QString& caption)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("9"), 42);
    if (!w)
        return nullptr;
    ui::BusyCursor busy;
    // Has to come before the lookups by name below, which use their results untested.
    buildPage(*w);
    // The list is read again, so that it holds the accounts posted to meanwhile.
    if (db::Dataset* list = accounts()) {
        // The list is closed first so that opening it reads the rows anew. Without a connected
        // Godina it stays closed, and currentAccount then reports it as empty.
        list->close();
        if (TPodaciF* p = PodaciF(); p && p->Godina->isConnected())
            p->OpenWhileShown(*list, w);
    }
    // Goes back to the first search field. If another one was chosen, the change signal connected
    // in buildPage also clears the search text.
    child<QComboBox>(*w, "ComboBox9")->setCurrentIndex(0);
    for (const char* n : {"CheckBox15", "Label250", "Edit77", "Edit78", "Label249", "Edit76"})
        child<QWidget>(*w, n)->show();
    // A missing, non-numeric or non-positive option falls back to the calendar year, since toInt
    // gives 0 for text that is no number.
    int year = PodaciF() ? PodaciF()->Option(QStringLiteral("Tren akt god")).toInt() : 0;
    if (year <= 0)
        year = QDate::currentDate().year();
    auto* od = child<ui::DatePicker>(*w, "DateTimePicker8");
    auto* doo = child<ui::DatePicker>(*w, "DateTimePicker9");
    // Clear the limits of an earlier opening before setting the dates.
    od->clearMaximumDate();
    doo->clearMinimumDate();
    od->setValue(QDate(year, 1, 1));
    doo->setValue(QDate::currentDate().addDays(1));   // the end is excluded: today is in
    od->setMaximumDate(doo->date());
    doo->setMinimumDate(od->date());
    ui::growChildWindow(w);   // also a window the user made small before
    return w;
}

// A missing field reads the same as one left blank.
QString text(TIzvestaji1F& w, const char* edit)
{
    auto* e = child<QLineEdit>(w, edit);
    return e ? e->text() : QString();
}

// The values go in by position: source, sub-source, then the sub-economic classification, which is
// why Edit76 comes last.
FinancingFilter financing(TIzvestaji1F& w)
{
    return {text(w, "Edit77"), text(w, "Edit78"), text(w, "Edit76")};
}

// The card's description of the filters it was printed with.
QString filterText(const FinancingFilter& f)
{
    // Only filled parts are added: source 01 with classification 421 gives the source phrase and
    // the classification phrase, joined by a comma, and nothing about a sub-source.
    QString t;
    if (!f.izvor.isEmpty())
        t = QStringLiteral("za izvor finansiranja ") + f.izvor;
    if (!f.podizvor.isEmpty())
        t += QStringLiteral(", podizvor finansiranja ") + f.podizvor;
    if (!f.podekonomska.isEmpty())
        t += QStringLiteral(", podekonomsu klasifikaciju ") + f.podekonomska;
    return t;
}

// The current account of the list; empty (after a message) when the list shows none.
QString currentAccount(QString* komNaz = nullptr)
{
    db::Dataset* list = accounts();
    // A list that is missing, closed or without rows gives the message and an empty string, and
    // komNaz stays as it was. Both callers stop on the empty string.
    if (!list || !list->active() || list->recordCount() == 0) {
        ui::interaction().information(u("Lista konta je prazna: nema konta čija bi se kartica štampala."));
        return {};
    }
    if (komNaz)
        *komNaz = list->fieldByName(QStringLiteral("KomNaz1")).asString();
    return list->fieldByName(QStringLiteral("Konto")).asString();
}

// Prints the card of the list's current account. The account is read before the busy cursor is
// set, so the message about an empty list does not appear under it.
void printCard(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p || !p->Godina)
        return;
    QString komNaz;
    const QString konto = currentAccount(&komNaz);
    if (konto.isEmpty())
        return;
    ui::BusyCursor busy;
    const QDate from = child<ui::DatePicker>(w, "DateTimePicker8")->date();
    const QDate end = child<ui::DatePicker>(w, "DateTimePicker9")->date();
    CardFilter filter;
    filter.financing = financing(w);
    filter.bezAnalitika = child<QCheckBox>(w, "CheckBox15")->isChecked();
    CardOptions o;
    o.title = text(w, "Edit9");
    o.from = from;
    o.to = end;                   // the header shows the dates as picked; the end is excluded
    o.filterText = filterText(filter.financing);
    // The picker holds the first day left out, while this call gets the last day taken in: an end
    // of 1 April is passed as 31 March. The header in o keeps 1 April.
    const QList<CardLine> lines = KarGlKnji(*p->Godina, konto, from, end.addDays(-1), ActiveCardNames(), filter);
    LedgerReport lr = KarGlKnjigeReport({Card{konto, komNaz, lines}}, ProgramFirmBlock(), o);
    // The search text and the list's filter stay while the preview is shown.
    TIzvestaji1F::PreviewPending = true;
    // The lambda holds lr and o by reference, and both die with this function, so ShowPreview has
    // to run it before returning.
    w.ShowPreview([&] { report::preview(*lr.report, o.title); });
}

// Prints what KartKumAccounts returns for the period, so no row of the list has to be current. The
// end date is passed on as picked, without the day taken off in printCard, and the financing
// fields play no part.
void printAll(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p || !p->Godina)
        return;
    ui::BusyCursor busy;
    KartKumOptions o;
    o.title = text(w, "Edit9");
    o.from = child<ui::DatePicker>(w, "DateTimePicker8")->date();
    o.to = child<ui::DatePicker>(w, "DateTimePicker9")->date();
    const bool six = p->Option(QStringLiteral("Sestocifreno")).toBool();
    KartKumLayout kl = KartKumReport(KartKumAccounts(*p->Godina, o.from, o.to, six), ProgramFirmBlock(), o);
    // This caption keeps no search text, so the preview leaves the shared flag alone.
    w.ShowPreview([&] { report::preview(*kl.report, o.title); });
}

// Saves the workbook into the user's documents and opens it; says where it is when no
// program opened it.
void handOver(workbook::Workbook& wb, const QString& fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const workbook::Handed h = workbook::saveForUser(wb, folder, fileName);
    if (h.opened == workbook::Opened::Failed)
        ui::interaction().information(u(kExcelFailed) + u'\n' + h.path);
}

// Drives a progress window over the vouchers of an export.
struct ExportWindow {
    explicit ExportWindow(const QString& title) : title(title) {}
    // The returned function keeps a pointer to this object and must not be called once the object
    // is gone; runExport holds both in one scope.
    ExportProgress callback()
    {
        return [this](int done, int total) {
            // The progress window is made at the first report, when the total becomes known.
            // Totals in later reports are ignored.
            if (!progress)
                progress = std::make_unique<ui::Progress>(total, nullptr, title);
            // The bar moves only at multiples of 64 and at the end: with 150 vouchers it moves at
            // 64, 128 and 150. The inner loop catches up on the steps in between.
            if (done % 64 == 0 || done == total)
                while (progress->position() < done)
                    progress->step();
        };
    }
    QString title;
    std::unique_ptr<ui::Progress> progress;
};

// Builds the workbook with make, then saves and opens it. A workbook::Error from either part ends
// as a message; other exceptions go on to the caller.
void runExport(const QString& fileName, const std::function<workbook::Workbook(const ExportProgress&)>& make)
{
    ui::BusyCursor busy;
    try {
        // The lambda is called on the spot to limit the life of the progress window, which is gone
        // before handOver saves and opens the workbook.
        workbook::Workbook wb = [&] {
            // The title is the file name up to its first dot, so "Izvoz glavne knjige.xlsx" gives
            // "Izvoz glavne knjige".
            ExportWindow window(fileName.section(u'.', 0, 0));
            return make(window.callback());
        }();
        handOver(wb, fileName);
    } catch (const workbook::Error& e) {
        ui::interaction().information(e.message());
    }
}

} // namespace

// Answers false when the window has no page 9.
bool BezAnalitika(TIzvestaji1F& w)
{
    buildPage(w);
    auto* check = w.findChild<QCheckBox*>(QStringLiteral("CheckBox15"));
    return check && check->isChecked();
}

TIzvestaji1F* OpenLedgerCard(TGlavnaF& main)
{
    TIzvestaji1F* w = open(main, u(kCard));
    if (!w)
        return nullptr;
    child<QCheckBox>(*w, "CheckBox15")->setText(u("bez analitika"));
    child<QLabel>(*w, "Label251")->show();
    // An earlier opening may have left a filter in these fields; clearing them keeps it from
    // narrowing the next card unnoticed.
    for (const char* n : {"Edit77", "Edit78", "Edit76"})
        child<QLineEdit>(*w, n)->clear();
    return w;
}

TIzvestaji1F* OpenAllLedgerCards(TGlavnaF& main)
{
    TIzvestaji1F* w = open(main, u(kAll));
    if (!w)
        return nullptr;
    // Under this caption the same check box stands for all accounts: ExportJournalPage reads it as
    // allAccounts.
    child<QCheckBox>(*w, "CheckBox15")->setText(u("Sva konta"));
    // The title is set at each opening, so one the user typed earlier is replaced.
    child<QLineEdit>(*w, "Edit9")->setText(u("Sve kartice glavne knjige koje su imale promene"));
    child<QPushButton>(*w, "Button2")->show();
    child<QPushButton>(*w, "Button3")->show();
    return w;
}

// A window with neither caption is left alone, without a message.
void PrintLedgerCardPage(TIzvestaji1F& w)
{
    if (w.windowTitle() == u(kCard))
        printCard(w);
    else if (w.windowTitle() == u(kAll))
        printAll(w);
}

void ExportLedgerPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    // Returns without a message under another caption, or when Godina or Firma is missing, as both
    // are dereferenced below.
    if (w.windowTitle() != u(kAll) || !p || !p->Godina || !p->Firma)
        return;
    runExport(QStringLiteral("Izvoz glavne knjige.xlsx"), [p](const ExportProgress& progress) {
        return LedgerExportWorkbook(*p->Godina, *p->Firma, progress);
    });
}

void ExportJournalPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (w.windowTitle() != u(kAll) || !p || !p->Godina || !p->Firma)
        return;
    JournalFilter filter;
    filter.allAccounts = child<QCheckBox>(w, "CheckBox15")->isChecked();
    filter.financing = financing(w);
    // Without the check mark the journal is limited to the list's current account. For an empty
    // list currentAccount has already shown its message, so returning is enough here.
    if (!filter.allAccounts) {
        filter.konto = currentAccount();
        if (filter.konto.isEmpty())
            return;
    }
    // The filter is captured by reference, which works because runExport calls the function before
    // it returns.
    runExport(QStringLiteral("Dnevnik glavne knjige.xlsx"), [p, &filter](const ExportProgress& progress) {
        return JournalWorkbook(*p->Godina, *p->Firma, filter, progress);
    });
}

// Both commands hold main by reference, so they may run only while it exists.
void InstallLedgerCardCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Karticaglavneknjige1"), [&main] { OpenLedgerCard(main); });
    main.SetCommand(QStringLiteral("Svekarticeglavneknjigekojesuimalepromene1"), [&main] { OpenAllLedgerCards(main); });
}

} // namespace ledger
