// The plug-in object's data side: the module TOSF and its datasets' places in
// the activation of a firm and year.
#include "assets/AssetsSubsystem.h"
#include "assets/Osf.h"

namespace assets {

std::vector<std::unique_ptr<QObject>> AssetsSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TOSF>(podaci));
    return modules;
}

QList<shell::ActivatedDataset> AssetsSubsystem::datasets() const
{
    return {{QStringLiteral("TOSF.TipOS"), 1600},       {QStringLiteral("TOSF.IzvorOS"), 1610},
            {QStringLiteral("TOSF.VrstePrOS"), 1620},   {QStringLiteral("TOSF.VrstePrSI"), 1630},
            {QStringLiteral("TOSF.AmorGrupe"), 1730},   {QStringLiteral("TOSF.PopisnaMesta"), 1740},
            {QStringLiteral("TOSF.RevStope"), 1750},    {QStringLiteral("TOSF.Inventar"), 1830}};
}

} // namespace assets
