/*
 * Runs two report pages with one set of code, the difference being a Names table and a byAgent
 * flag. A menu command opens the window, builds the page's controls if they are not there yet and
 * sets the default period. The print button then finds the same controls by object name, reads
 * them, calculates the overview and shows it in a preview. The agent page also takes the current
 * record of the shared staff dataset.
 */
#include "commerce_reports/windows/CustomerPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "commerce_reports/CustomerOverview.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr int kHelp = 1142;

db::Dataset* staff() { return TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal")); }

// The names of one page's controls.
struct Names {
    const char* page;
    const char* from;
    const char* to;
    const char* title;
    const char* button;
};
// The object names tie build, OpenCustomerOverview and print together: a name changed here stays
// consistent, but one typed directly elsewhere would not be found.
const Names kAll{"16", "DateTimePicker16", "DateTimePicker17", "Edit16", "BitBtn16"};
const Names kAgent{"17", "DateTimePicker26", "DateTimePicker27", "Edit17", "BitBtn17"};

// Gives null when the window has no such control. The callers below use the result directly, so
// build must have run for that page first.
template <class T> T* child(const TIzvestaji1F& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

void build(TIzvestaji1F& w, const Names& n, bool byAgent)
{
    QWidget* p = w.Page(QString::fromLatin1(n.page));
    // The print button serves as the mark of a finished page, so opening the window again does not
    // add a second set of controls.
    if (!p || child<QPushButton>(w, n.button))
        return;
    auto* grid = new QGridLayout(p);
    int row = 0;
    auto* heading = new QLabel(byAgent ? u("Izveštaj: Pregled kupaca po komercijalistima") : u("Izveštaj: Pregled kupaca"), p);
    heading->setObjectName(QStringLiteral("Label") + QString::fromLatin1(n.page));
    grid->addWidget(heading, row++, 0, 1, 2);
    if (byAgent) {
        auto* g = new ui::DBGrid(p);
        g->setObjectName(QStringLiteral("DBGrid17"));
        g->setReadOnly(true);
        // Without the staff dataset the grid stays empty and without columns, while the rest of
        // the page is still built.
        if (db::Dataset* s = staff()) {
            // The grid is the parent of its data source, so the two are destroyed together.
            g->setDataSource(new db::DataSource(s, g));
            g->setColumns({{QStringLiteral("Sifra"), u("Šifra"), 50},
                           {QStringLiteral("KomNaz1"), u("Ime (ime oca) prezime"), 240}});
        }
        grid->addWidget(g, row, 0, 1, 2);
        grid->setRowStretch(row++, 1);
    }
    // Captures row by reference and moves it on, so the pickers and the controls after them follow
    // one another, with or without the grid above.
    const auto picker = [&](const char* name, const QString& caption) {
        auto* d = new ui::DatePicker(p);
        d->setObjectName(QString::fromLatin1(name));
        grid->addWidget(new QLabel(caption, p), row, 0);
        grid->addWidget(d, row++, 1);
        return d;
    };
    picker(n.from, u("od:"));
    picker(n.to, u("do (neuključujući i ovaj dan):"));
    grid->addWidget(new QLabel(u("Naslov:"), p), row, 0);
    auto* title = new QLineEdit(u("Pregled kupaca"), p);
    title->setObjectName(QString::fromLatin1(n.title));
    grid->addWidget(title, row++, 1);
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QString::fromLatin1(n.button));
    print->setDefault(true);
    grid->addWidget(print, row++, 1, Qt::AlignRight);
    // Without a grid to take the spare height, an empty row below the button takes it and keeps
    // the controls together at the top.
    if (!byAgent)
        grid->setRowStretch(row, 1);
    // With the window as context object, the connection ends when the window is destroyed, so the
    // captured reference is not used afterwards.
    QObject::connect(print, &QPushButton::clicked, &w, [&w, byAgent] {
        ui::guarded([&w, byAgent] { byAgent ? PrintAgentCustomerOverview(w) : PrintCustomerOverview(w); });
    });
}

void print(TIzvestaji1F& w, const Names& n, const QString& agent, const QString& agentName)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QDate from = child<ui::DatePicker>(w, n.from)->date();
    const QDate to = child<ui::DatePicker>(w, n.to)->date();
    // Declared outside the block so that the layout outlives the busy cursor, which covers the
    // calculation and is gone before the preview opens. The preview lambda holds `l` by reference
    // and therefore has to run before this function returns.
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        l = CustomerOverview(PregKup(*p->Godina, *p->Stalni, from, to, agent), from, to, agentName,
                             PrintHeading::fromProgram(), child<QLineEdit>(w, n.title)->text());
    }
    w.ShowPreview([&l] { report::preview(l->report); });
}

} // namespace

TIzvestaji1F* OpenCustomerOverview(TGlavnaF& main, bool byAgent)
{
    const Names& n = byAgent ? kAgent : kAll;
    TIzvestaji1F* w = TIzvestaji1F::Open(
        main, byAgent ? u("Pregled kupaca po komercijalistima") : u("Pregled kupaca"), QString::fromLatin1(n.page), kHelp);
    if (!w)
        return nullptr;
    build(*w, n, byAgent);
    auto* od = child<ui::DatePicker>(*w, n.from);
    auto* doo = child<ui::DatePicker>(*w, n.to);
    // The period starts on 1 January of the business year; if the option is missing or not a
    // number, toInt gives 0 and the current year is used.
    const int year = PodaciF() ? PodaciF()->Option(QStringLiteral("Tren akt god")).toInt() : 0;
    // Opens the limits before the values are set, so that bounds left from an earlier opening
    // cannot clip the new dates. The two pickers are linked afterwards, once both hold their
    // values.
    od->setMaximumDate(QDate(9999, 12, 31));
    doo->setMinimumDate(QDate(100, 1, 1));
    od->setValue(QDate(year > 0 ? year : QDate::currentDate().year(), 1, 1));
    doo->setValue(QDate::currentDate());
    ui::linkDateRange(od, doo);
    return w;
}

// An empty agent code stands for the sales of all agents.
void PrintCustomerOverview(TIzvestaji1F& w) { print(w, kAll, {}, {}); }

void PrintAgentCustomerOverview(TIzvestaji1F& w)
{
    // Without an open staff list holding at least one record there is no agent to read, and the
    // command ends without a message.
    db::Dataset* s = staff();
    if (!s || !s->active() || s->isEmpty())
        return;
    print(w, kAgent, s->fieldByName(QStringLiteral("Sifra")).asString(),
          s->fieldByName(QStringLiteral("KomNaz1")).asString());
}

void InstallCustomerOverviewCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Pregledkupaa1"), [&main] { OpenCustomerOverview(main, false); });
    main.SetCommand(QStringLiteral("Pregledkupacapokomercijalistima1"), [&main] { OpenCustomerOverview(main, true); });
}

} // namespace commerce_reports
