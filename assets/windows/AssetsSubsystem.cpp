// The plug-in object's data side: the tables, the module TOSF and its
// datasets' places in the activation of a firm and year.
#include "assets/AssetTables.h"
#include "assets/AssetsSubsystem.h"
#include "assets/Osf.h"

namespace assets {

void AssetsSubsystem::declareTables() { RegisterAssetTables(); }

std::vector<std::unique_ptr<QObject>> AssetsSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TOSF>(podaci));
    return modules;
}

QList<shell::ActivatedDataset> AssetsSubsystem::datasets() const
{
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
