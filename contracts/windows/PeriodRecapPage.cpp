// Page "3" of the report window, built by the contracts: the recapitulation by
// person of every calculation of one kind paid in a period (start included,
// end excluded), opened by the "(za odredjeni period)" items of the three
// contract menus. The same print serves, by the window's caption, the invoice
// list of the invoicing menu and the two lists of inter-warehouse orders
// posted twice of the goods menu.
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "commerce/DoublePostedOrders.h"
#include "commerce_reports/CustomerOverview.h"
#include "commerce_reports/DoublePostings.h"
#include "contracts/ContractForms.h"
#include "contracts/LineCalc.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace contracts {

using ledger::TIzvestaji1F;

namespace {

// UTF-8 matters here because labels such as "Do (isključeno):" hold letters beyond ASCII; object
// names and menu item names are plain ASCII and go through fromLatin1 instead.
QString u(const char* t) { return QString::fromUtf8(t); }

// Finds a control of the page by the object name that buildPage gave it, and yields null when no
// control has both that name and that type. printPeriod and openPage use the result unchecked, so
// a control renamed in buildPage has to be renamed in both of them too.
template <class T>
T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// These captions are what openPage gives the window as its title and what printPeriod compares
// with windowTitle() to choose the print, so opening and printing must go on sharing the same
// constants.
const char* const kInvoiceList = "Pregled racuna od-do";
const char* const kInLedger = "Brojevi naloga u glavnoj knjizi";
const char* const kInDrafts = "Brojevi naloga u temelnicama";
constexpr int kInvoiceListHelp = 1801, kDoublePostingHelp = 1802;

// Chooses the print by the window's title: the invoice list and the two double-posting lists yield
// a layout for the preview, and any other title falls through to the recapitulation, which also
// needs the command and the contract kind kept by the main window.
void printPeriod(TIzvestaji1F& w)
{
    TGlavnaF* main = TGlavnaF::instance();
    TPodaciF* p = PodaciF();
    if (!main || !p)
        return;
    auto* from = child<ui::DatePicker>(w, "DateTimePicker3");
    auto* to = child<ui::DatePicker>(w, "DateTimePicker2");
    const QString caption = w.windowTitle();
    std::unique_ptr<commerce_reports::GoodsLayout> other;
    {
        // The inner block ends the busy cursor once the layout is built, so that it does not stay
        // on while the preview is open.
        ui::BusyCursor busy;
        if (caption == u(kInvoiceList))
            other = commerce_reports::InvoiceListLayout(
                commerce_reports::PregRacOdDo(*p->Godina, *p->Stalni, from->date(), to->date()), from->date(),
                to->date(), commerce_reports::PrintHeading::fromProgram(), child<QLineEdit>(w, "Edit3")->text());
        else if (caption == u(kInLedger) || caption == u(kInDrafts)) {
            const bool inLedger = caption == u(kInLedger);
            other = commerce_reports::DoublePostingLayout(
                inLedger ? commerce::MedjNalogFin(*p->Godina) : commerce::MedjNalogTem(*p->Godina), inLedger,
                commerce_reports::PrintHeading::fromProgram());
        }
    }
    if (other) {
        // The layout stays owned by this function and the lambda only borrows it, so the preview
        // has to be built before the return below.
        w.ShowPreview([&other] { report::preview(other->report); });
        return;
    }
    ui::BusyCursor busy;
    PeriodRecapRequest q;
    // The menu item stored this command before it opened the page. The title cannot serve instead,
    // because the two are worded differently: "za period" in the command, "(za odredjeni period)"
    // in the title.
    q.command = main->ReportCommand;
    q.kind = main->State<ChosenContractKind>().kind;
    q.from = from->date();
    q.to = to->date();
    PrintPeriodRecapitulation(*p, q);
}

// Fills page "3" once per window: the print button BitBtn3 marks a page that is already built, so
// opening the same window again leaves its controls in place instead of laying out a second set.
void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("3"));
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn3")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(p);
    heading->setObjectName(QStringLiteral("Label10"));
    auto* fromLabel = new QLabel(u("Od:"), p);
    fromLabel->setObjectName(QStringLiteral("Label7"));
    auto* from = new ui::DatePicker(p);
    from->setObjectName(QStringLiteral("DateTimePicker3"));
    auto* toLabel = new QLabel(u("Do (isključeno):"), p);
    toLabel->setObjectName(QStringLiteral("Label11"));
    auto* to = new ui::DatePicker(p);
    to->setObjectName(QStringLiteral("DateTimePicker2"));
    ui::linkDateRange(from, to);
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    titleLabel->setObjectName(QStringLiteral("Label12"));
    auto* title = new QLineEdit(p);
    title->setObjectName(QStringLiteral("Edit3"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn3"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 4);
    grid->addWidget(fromLabel, 1, 0);
    grid->addWidget(from, 1, 1);
    grid->addWidget(toLabel, 1, 2);
    grid->addWidget(to, 1, 3);
    grid->addWidget(titleLabel, 2, 0);
    grid->addWidget(title, 2, 1, 1, 3);
    grid->addWidget(print, 3, 3);
    grid->setRowStretch(4, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { printPeriod(w); }); });
}

struct PeriodCommand {
    const char* item;
    const char* caption;
    const char* command;
};

const PeriodCommand kPeriodCommands[] = {
    {"Zbirnarekapitulacijapoautorimazaodredjeniperiod1", "Zbirna rekapitulacija po autorima (za odredjeni period)",
     "Zbirna rekapitulacija po autorima za period"},
    {"Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o delu (za odredjeni period)",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o delu za period"},
    {"Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju (za odredjeni period)",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju za period"},
};

// Opens page "3" with its caption and heading, the title and the period from
// 1 January of the active year to `end`.
TIzvestaji1F* openPage(TGlavnaF& main, const QString& caption, const QDate& end, int help = 0)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("3"), help);
    if (!w)
        return nullptr;
    buildPage(*w);
    child<QLabel>(*w, "Label10")->setText(u("Izveštaj: ") + caption);
    child<QLineEdit>(*w, "Edit3")->setText(caption);
    TPodaciF* p = PodaciF();
    const int year = p ? p->Option(QStringLiteral("Tren akt god")).toInt() : QDate::currentDate().year();
    // The end is excluded, so a caller that passes tomorrow gets today into the period: opened on
    // 14 March, the end is 15 March and the last day counted is 14 March. The invoice list passes
    // today itself and so stops at yesterday.
    child<ui::DatePicker>(*w, "DateTimePicker2")->setValue(end);
    child<ui::DatePicker>(*w, "DateTimePicker3")->setValue(QDate(year, 1, 1));
    return w;
}

} // namespace

void InstallPeriodRecapCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    // The invoicing menu's invoice list: the period ends today, excluded.
    m->SetCommand(QStringLiteral("Pregledracunaoddo1"),
                  [m] { openPage(*m, u(kInvoiceList), QDate::currentDate(), kInvoiceListHelp); });
    // The goods menu's lists take no period: the page shows its print button alone.
    const std::pair<const char*, const char*> lists[] = {
        {"Brojevinalogaglavneknjigekojisudvaputaknjizenimedjumagacinskinalozi1", kInLedger},
        {"Brojevinalogatemeljnicekojisudvaputaknjizenimedjumagacinskinalozi1", kInDrafts},
    };
    for (const auto& [item, caption] : lists)
        m->SetCommand(QString::fromLatin1(item), [m, caption] {
            TIzvestaji1F* w = openPage(*m, u(caption), QDate::currentDate().addDays(1), kDoublePostingHelp);
            if (!w)
                return;
            // The controls are hidden rather than left out of the page, because openPage fills the
            // heading, the title and both dates without a test each time the list is opened.
            for (const char* name : {"Label10", "Label7", "Label11", "Label12", "DateTimePicker2", "DateTimePicker3",
                                     "Edit3"})
                if (auto* c = child<QWidget>(*w, name))
                    c->hide();
        });
    // The command captures c by reference, which holds because kPeriodCommands is a constant of
    // the file and outlives this call. The array lists above is local, so its captions are
    // captured by value.
    for (const PeriodCommand& c : kPeriodCommands)
        m->SetCommand(QString::fromLatin1(c.item), [m, &c] {
            m->ReportCommand = u(c.command);
            openPage(*m, u(c.caption), QDate::currentDate().addDays(1));
        });
}

} // namespace contracts
