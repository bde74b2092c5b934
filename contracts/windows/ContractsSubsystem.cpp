// The plug-in object's members: the contracts' tables, data module and places
// in the activation handed to the shell.
#include "contracts/ContractsSubsystem.h"
#include "contracts/ContractsDM.h"
#include "shell/Declarations.h"

namespace contracts {

void ContractsSubsystem::declareTables() { DeclareContractTables(); }

// The returned vector owns the module, so the caller decides how long it lives.
std::vector<std::unique_ptr<QObject>> ContractsSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> m;
    m.push_back(std::make_unique<TUgovoriDM>(podaci));
    return m;
}

QList<shell::ActivatedDataset> ContractsSubsystem::datasets() const
{
    // Pairs a dataset name with its place in the activation; ugovoriGlTable comes before
    // UgovoriStavkeTable. The spelling varies ("NakanadeGl", "NakanadaGl", "NaknadeS",
    // "Naknades"), so copy the names exactly.
    return {{QStringLiteral("NakanadeGlSmestaj"), 1290}, {QStringLiteral("NaknadeSsmestaj"), 1300},
            {QStringLiteral("NakanadeGlIshrana"), 1310}, {QStringLiteral("Naknadesishrana"), 1320},
            {QStringLiteral("NakanadaGlPosao"), 1330},   {QStringLiteral("Naknadesposao"), 1340},
            {QStringLiteral("NakanadeGlAutomobil"), 1350}, {QStringLiteral("Naknadesautomobil"), 1360},
            {QStringLiteral("ugovoriGlTable"), 1460},    {QStringLiteral("UgovoriStavkeTable"), 1470}};
}

} // namespace contracts
