/*
 * Shows and prints work orders and recipes from the production module's datasets. The openers put
 * read-only grids over those shared datasets, so the row the user picks is the module's current
 * row. Printing passes the module itself to the layout builders rather than a code taken from the
 * page, and only the title is read from the window. Each page is built once, and its print button
 * marks it as built.
 */
#include "commerce_reports/windows/ProductionPages.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include "commerce/WorkOrders.h"
#include "commerce_reports/ProductionPrints.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr int kHelp = 1144;

QString title(const TIzvestaji1F& w, const char* name)
{
    auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    // A page without its title field prints with an empty title instead of failing.
    return e ? e->text() : QString();
}

// The layout is owned here until ShowPreview returns. The callback only refers to it, so it must
// run during that call.
void show(TIzvestaji1F& w, std::unique_ptr<GoodsLayout> l)
{
    w.ShowPreview([&l] { report::preview(l->report); });
}

} // namespace

TIzvestaji1F* OpenWorkOrderPrint(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Radni nalog"), QStringLiteral("36"), kHelp);
    commerce::TRadNalDM* dm = commerce::RadNalDM();
    // The page is left alone when the module is missing or the button already stands. Without the
    // button test BuildPage would return the old parts and a second pair of grids would be laid
    // over the first.
    if (!w || !dm || w->findChild<QPushButton*>(QStringLiteral("BitBtn36")))
        return w;
    PageParts parts = BuildPage(*w, QStringLiteral("36"), u("Izveštaj: Radni nalog"), QStringLiteral("Edit36"),
                                QStringLiteral("BitBtn36"), PrintWorkOrder);
    if (!parts.page)
        return w;
    parts.title->setText(u("Radni nalog"));
    parts.grid->addWidget(DatasetGrid(parts.page, QStringLiteral("DBGrid36"), dm->RadNalM,
                                      {{QStringLiteral("Sifra"), u("Šifra"), 60}, {QStringLiteral("Naziv"), u("Proizvodna jedinica"), 260}}),
                          2, 0, 1, 4);
    parts.grid->addWidget(DatasetGrid(parts.page, QStringLiteral("DBGrid37"), dm->RadNalD,
                                      {{QStringLiteral("Broj"), QStringLiteral("Broj"), 60},
                                       {QStringLiteral("Datum"), QStringLiteral("Datum"), 80},
                                       {QStringLiteral("KomNaz"), u("(Polu)proizvod"), 260},
                                       {QStringLiteral("Kolicina"), u("Količina"), 80}}),
                          3, 0, 1, 4);
    // The spare height goes to the work orders in row 3, so the grid of production units above
    // does not take it.
    parts.grid->setRowStretch(3, 1);
    return w;
}

TIzvestaji1F* OpenRecipePrint(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Recepture"), QStringLiteral("37"), kHelp);
    commerce::TRadNalDM* dm = commerce::RadNalDM();
    if (!w || !dm || w->findChild<QPushButton*>(QStringLiteral("BitBtn37")))
        return w;
    PageParts parts = BuildPage(*w, QStringLiteral("37"), u("Izveštaj: Receptura"), QStringLiteral("Edit37"),
                                QStringLiteral("BitBtn37"), PrintRecipe);
    if (!parts.page)
        return w;
    parts.title->setText(u("Receptura"));
    parts.grid->addWidget(DatasetGrid(parts.page, QStringLiteral("DBGrid38"), dm->RecG,
                                      {{QStringLiteral("KomNaz"), u("(Polu)proizvod"), 300},
                                       {QStringLiteral("Naziv jed mere"), u("Jed. mere"), 80}}),
                          2, 0, 1, 4);
    parts.grid->setRowStretch(2, 1);
    auto* all = new QPushButton(u("Ispis svih receptura"), parts.page);
    all->setObjectName(QStringLiteral("BitBtn38"));
    // Same row as the "Ispis" button but column 2, directly to its left, since BuildPage puts that
    // one at row 20, column 3.
    parts.grid->addWidget(all, 20, 2);
    // BuildPage connects one button only, so this one is connected here, with the same guard
    // around its errors.
    QObject::connect(all, &QPushButton::clicked, w, [w] { ui::guarded([w] { PrintAllRecipes(*w); }); });
    return w;
}

void PrintWorkOrder(TIzvestaji1F& w)
{
    commerce::TRadNalDM* dm = commerce::RadNalDM();
    // Only the work orders are tested: a production unit without any has nothing to print, and the
    // click does nothing.
    if (!dm || !dm->RadNalD->active() || dm->RadNalD->isEmpty())
        return;
    // The layout is declared before the block so that it survives it; the busy cursor covers the
    // building but not the preview.
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        l = RNal(*dm, PrintHeading::fromProgram(), title(w, "Edit36"));
    }
    show(w, std::move(l));
}

void PrintRecipe(TIzvestaji1F& w)
{
    commerce::TRadNalDM* dm = commerce::RadNalDM();
    if (!dm || !dm->RecG->active() || dm->RecG->isEmpty())
        return;
    // The flag is the one difference from PrintAllRecipes: false prints the chosen recipe, true
    // all of them.
    show(w, Recept(*dm, false, PrintHeading::fromProgram(), title(w, "Edit37")));
}

void PrintAllRecipes(TIzvestaji1F& w)
{
    commerce::TRadNalDM* dm = commerce::RadNalDM();
    if (!dm || !dm->RecG->active() || dm->RecG->isEmpty())
        return;
    show(w, Recept(*dm, true, PrintHeading::fromProgram(), title(w, "Edit37")));
}

void InstallProductionCommands(TGlavnaF& main)
{
    // The menu item and the F10 key of the work-order window share one opener, so both lead to the
    // same page.
    for (const char* item : {"Radninalog1", "RadNalF.F10"})
        main.SetCommand(QString::fromLatin1(item), [&main] { OpenWorkOrderPrint(main); });
    for (const char* item : {"Recepture1", "ReceptF.F10"})
        main.SetCommand(QString::fromLatin1(item), [&main] { OpenRecipePrint(main); });
}

} // namespace commerce_reports
