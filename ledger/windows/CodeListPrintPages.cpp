/*
 * Prints the code lists on two pages of the report window, one for the chart of accounts and one
 * shared by currencies, document kinds, units of measure and work units. An opener brings up the
 * window, builds the page on first use and fills in its texts; the page's button later reads those
 * texts back to learn what to print. On the shared page the label is thus more than a caption: it
 * selects the dataset. The main menu and the code-list window reach the same openers through the
 * two install functions.
 */
#include "ledger/windows/CodeListPrintPages.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "codelists/IzvSifF.h"
#include "codelists/windows/Univer1F.h"
#include "ledger/windows/AnalyticReportPage.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/windows/GlavnaF.h"

namespace ledger {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The page's label, title edit and "Ispis" button, made once per window.
void buildPage(TIzvestaji1F& w, const QString& page, const char* label, const char* labelText,
               const char* edit, const char* editText, const char* button, void (*print)(TIzvestaji1F&))
{
    QWidget* p = w.Page(page);
    // The label's presence marks a page that is already built. A second layout and a second set of
    // controls are avoided when the same window is opened again.
    if (!p || p->findChild<QLabel*>(QString::fromLatin1(label)))
        return;
    auto* grid = new QGridLayout(p);
    auto* l = new QLabel(u(labelText), p);
    // The object names are the only link between the page and the rest of the code: text() and
    // OpenListPrint find the controls by them.
    l->setObjectName(QString::fromLatin1(label));
    auto* e = new QLineEdit(u(editText), p);
    e->setObjectName(QString::fromLatin1(edit));
    auto* b = new QPushButton(u("Ispis"), p);
    b->setObjectName(QString::fromLatin1(button));
    grid->addWidget(l, 0, 0, 1, 2);
    grid->addWidget(new QLabel(u("Naslov:"), p), 1, 0);
    grid->addWidget(e, 1, 1);
    grid->addWidget(b, 2, 1, Qt::AlignRight);
    grid->setRowStretch(3, 1);
    // The window is the connection's context, so the lambda, which holds a reference to it, is
    // disconnected when the window goes.
    QObject::connect(b, &QPushButton::clicked, &w, [&w, print] { print(w); });
}

// Looks among labels first and then among edits, and gives an empty string when neither carries
// the name.
QString text(TIzvestaji1F& w, const char* name)
{
    if (auto* l = w.findChild<QLabel*>(QString::fromLatin1(name)))
        return l->text();
    if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name)))
        return e->text();
    return {};
}

TIzvestaji1F* open(TGlavnaF& main, const QString& caption, const QString& page, int help)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, page, help);
    if (!w)
        return nullptr;
    // Any page other than "27" is built as the shared list page. Its neutral label and title are
    // placeholders that OpenListPrint replaces right after.
    if (page == QStringLiteral("27"))
        buildPage(*w, page, "Label110", "Izveštaj: Kontni plan", "Edit30", "Kontni plan", "BitBtn28",
                  &PrintChartPage);
    else
        buildPage(*w, page, "Label131", "Izveštaj: Sifrarnik", "Edit36", "Sifrarnik", "BitBtn33",
                  &PrintListPage);
    return w;
}

} // namespace

TIzvestaji1F* OpenChartPrint(TGlavnaF& main, const QString& caption, int helpContext)
{
    return open(main, caption, QStringLiteral("27"), helpContext);
}

TIzvestaji1F* OpenListPrint(TGlavnaF& main, const QString& caption, const QString& reportLabel,
                            const QString& title, int helpContext)
{
    TIzvestaji1F* w = open(main, caption, QStringLiteral("32"), helpContext);
    if (!w)
        return nullptr;
    // Set at each opening, so a page built earlier for another list shows and prints the new one.
    // The label must match a text known to PrintListPage letter by letter.
    if (auto* l = w->findChild<QLabel*>(QStringLiteral("Label131")))
        l->setText(reportLabel);
    if (auto* e = w->findChild<QLineEdit*>(QStringLiteral("Edit36")))
        e->setText(title);
    return w;
}

void PrintChartPage(TIzvestaji1F& w)
{
    db::Dataset* konta = TIzvestaji1F::Shared(QStringLiteral("Konta"));
    if (!konta)
        return;
    ui::BusyCursor busy;
    const QString title = text(w, "Edit30");
    // Every account is listed, whatever filter another window has set on the chart.
    konta->setFiltered(false);
    w.ShowPreview([&] { codelists::PrintAccounts(*konta, title); });
    // The filter is switched back on only after ShowPreview has returned, because the printing
    // reads the same shared dataset.
    konta->setFiltered(true);
}

void PrintListPage(TIzvestaji1F& w)
{
    ui::BusyCursor busy;
    const QString label = text(w, "Label131");
    const QString title = text(w, "Edit36");
    // Work units have a print routine of their own and leave here, before the table of plain lists
    // is searched.
    if (label == u("Izveštaj: Popis radnih (organizacionih) jedinica")) {
        if (db::Dataset* rj = TIzvestaji1F::Shared(QStringLiteral("RadJed")))
            w.ShowPreview([&] { codelists::PrintWorkUnits(*rj, title); });
        return;
    }
    struct List { const char* label; const char* dataset; const char* heading; };
    static const List kLists[] = {
        {"Izveštaj: Popis valuta", "Valute", "Valuta"},
        {"Izveštaj: Vrste promena u glavnoj knjizi", "GlKnjDok", "Dokumenti glavne knjige"},
        {"Izveštaj: Popis jedinica mera", "JedMere", "Jedinice mera"},
    };
    // A label that names none of the lists prints the chart under the design heading.
    QString dataset = QStringLiteral("Konta");
    // Replaced together with the dataset when a label matches: "Izveštaj: Popis valuta" gives the
    // dataset "Valute" and the heading "Valuta".
    QString heading = QStringLiteral("Polje 1");
    for (const List& l : kLists)
        if (label == u(l.label)) {
            dataset = QString::fromLatin1(l.dataset);
            heading = u(l.heading);
        }
    if (db::Dataset* ds = TIzvestaji1F::Shared(dataset))
        w.ShowPreview([&] { codelists::PrintList(*ds, title, heading); });
}

void InstallCodeListPrintCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Kontniplan2"),
                    [&main] { OpenChartPrint(main, u("Ispis kontnog plana"), 69); });
    struct Item { const char* name; const char* caption; const char* list; int help; };
    // The array is static because the commands below keep references to its items and run long
    // after this function has returned.
    static const Item kItems[] = {
        {"Popisradnihorganizacionihjedinica2", "Ispis popisa radnih (organizacionih) jedinica",
         "Popis radnih (organizacionih) jedinica", 106},
        {"Popisvaluta2", "Ispis popisa valuta", "Popis valuta", 74},
        {"Popisjedincamera2", "Ispis popisa jedinica mera", "Popis jedinica mera", 75},
        {"Popisdokumenataglavneknjige2", "Ispis vrsta promena u glavnoj knjizi", "Vrste promena u glavnoj knjizi", 76},
    };
    for (const Item& i : kItems)
        main.SetCommand(QString::fromLatin1(i.name), [&main, &i] {
            // The list's name is joined to "Izveštaj: " to make the label that PrintListPage
            // compares, so a changed name has to be changed there too.
            OpenListPrint(main, u(i.caption), u("Izveštaj: ") + u(i.list), u(i.list), i.help);
        });
}

void InstallCodeListPrint()
{
    // The handler decides by the caption of the list window it is given. A caption that is not
    // handled below does nothing.
    TUniver1F::printHandler = [](TUniver1F& list) {
        TGlavnaF* main = TGlavnaF::instance();
        if (!main)
            return;
        const QString c = list.windowTitle();
        if (c == u("Kontni plan")) {
            OpenChartPrint(*main, u("Ispis kontnog plana"), 0);
            return;
        }
        if (c == u("Popis ostalih analitika")) {
            // The analytic report of the current project's kind, that project chosen.
            db::Dataset* proj = list.Dataset();
            // Without a current row both codes are passed empty, and the report opens with no
            // project chosen.
            const bool row = proj && proj->active() && !proj->isEmpty();
            OpenAnalyticReportFor(*main, row ? proj->fieldByName(QStringLiteral("Sif zapos.")).asString() : QString(),
                                  row ? proj->fieldByName(QStringLiteral("Sifra")).asString() : QString());
            return;
        }
        struct Entry { const char* caption; const char* window; const char* list; };
        // The caption must equal the list window's title exactly. The window text becomes the
        // report window's caption, and the list text becomes both its label and its title.
        static const Entry kEntries[] = {
            {"Popis jedinica mera", "Ispis popisa jedinica mera", "Popis jedinica mera"},
            {"Popis valuta", "Ispis popisa valuta", "Popis valuta"},
            {"Vrste promena u glavnoj knjizi", "Ispis popisa dokumenata glavne knjige",
             "Vrste promena u glavnoj knjizi"},
            {"Popis radnih (organizacionih) jedinica", "Ispis popisa radnih (organizacionih) jedinica",
             "Popis radnih (organizacionih) jedinica"},
        };
        for (const Entry& e : kEntries)
            if (c == u(e.caption)) {
                OpenListPrint(*main, u(e.window), u("Izveštaj: ") + u(e.list), u(e.list), 0);
                return;
            }
    };
}

} // namespace ledger
