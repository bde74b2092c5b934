#pragma once
// Contracts with natural persons as a subsystem of the shell: the three contract menus, the
// contract datasets and their rules (contracts/ContractsDM.h).
#include "shell/Subsystem.h"

namespace contracts {

// The contract calculations and their lines, and the travel-cost tables
// (ContractTables.cpp).
void DeclareContractTables();

class ContractsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Ugovori"); }
    QString helpFolder() const override { return QStringLiteral("contracts"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::ActivatedDataset> datasets() const override;
    QList<shell::FormInfo> forms() const override;
};

} // namespace contracts
