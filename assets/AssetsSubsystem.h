#pragma once
// Fixed assets and small inventory as a subsystem of the shell: their data
// module TOSF (assets/Osf.h), their tables and their menu.
#include "shell/Subsystem.h"

namespace assets {

class AssetsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("OsnovnaSredstva"); }
    QString helpFolder() const override { return QStringLiteral("assets"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::RightsModule> rightsModules() const override;
    QList<shell::ActivatedDataset> datasets() const override;
};

} // namespace assets
