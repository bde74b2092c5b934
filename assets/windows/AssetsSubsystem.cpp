// The plug-in object's data side: the tables, the module TOSF and its
// datasets' places in the activation of a firm and year.
#include "assets/AssetTables.h"
#include "assets/AssetsSubsystem.h"
#include "assets/Osf.h"
#include "assets/windows/IzvestajiOsnovnaSredstva.h"
#include "codelists/windows/Univer1F.h"
#include "shell/windows/GlavnaF.h"

namespace assets {

namespace {

// F10 of the code-list window of the inventory places prints their inventory
// list; the other lists print as before.
std::function<void(TUniver1F&)>& otherListsPrint()
{
    // A function-local static exists from the first call on and starts empty, so a caller has to
    // test it before calling it.
    static std::function<void(TUniver1F&)> previous;
    return previous;
}

void printList(TUniver1F& list)
{
    // The list is recognised by its window title alone; under another title F10 would go to the
    // handler saved before.
    if (list.windowTitle() == QLatin1String("Popisna mesta")) {
        if (TGlavnaF* main = TGlavnaF::instance())
            PrintPlaceList(*main);
        return;
    }
    // Empty when no handler stood there before; calling an empty std::function would throw.
    if (otherListsPrint())
        otherListsPrint()(list);
}

} // namespace

void AssetsSubsystem::declareTables() { RegisterAssetTables(); }

std::vector<std::unique_ptr<QObject>> AssetsSubsystem::createDataModules(TPodaciF& podaci)
{
    using Handler = void (*)(TUniver1F&);
    // target returns a pointer only when the stored callable is exactly this function type, and
    // null otherwise. Together with the comparison it keeps printList from being saved as its own
    // predecessor when the modules are created again, which would make it call itself without end.
    const Handler* installed = TUniver1F::printHandler.target<Handler>();
    if (!installed || *installed != &printList) {
        // The handler found is saved before it is replaced, since printList passes the other lists
        // on to it.
        otherListsPrint() = TUniver1F::printHandler;
        TUniver1F::printHandler = &printList;
    }
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TOSF>(podaci));
    return modules;
}

QList<shell::ActivatedDataset> AssetsSubsystem::datasets() const
{
    // The numbers rise down the list with gaps between them, so SIGla at 1640 comes before
    // SIStavke at 1650.
    return {{QStringLiteral("TOSF.Plista"), 1260},
            {QStringLiteral("TOSF.OsnovnaSredstva"), 1560},  {QStringLiteral("TOSF.SI"), 1570},
            {QStringLiteral("TOSF.OSStanjeSifrarnik"), 1580}, {QStringLiteral("TOSF.SIStanjeSifrarnik"), 1590},
            {QStringLiteral("TOSF.TipOS"), 1600},           {QStringLiteral("TOSF.IzvorOS"), 1610},
            {QStringLiteral("TOSF.VrstePrOS"), 1620},       {QStringLiteral("TOSF.VrstePrSI"), 1630},
            {QStringLiteral("TOSF.SIGla"), 1640},           {QStringLiteral("TOSF.SIStavke"), 1650},
            {QStringLiteral("TOSF.OSGla"), 1660},           {QStringLiteral("TOSF.OSStavke"), 1670},
            {QStringLiteral("TOSF.AmorGrupe"), 1730},       {QStringLiteral("TOSF.PopisnaMesta"), 1740},
            {QStringLiteral("TOSF.RevStope"), 1750},        {QStringLiteral("TOSF.RevGl"), 1760},
            {QStringLiteral("TOSF.RevStavke"), 1770},       {QStringLiteral("TOSF.Inventar"), 1830},
            {QStringLiteral("TOSF.AmorRevGl"), 1840},       {QStringLiteral("TOSF.AmorRevStavke"), 1850}};
}

} // namespace assets
