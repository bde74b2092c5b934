#pragma once
// Employee records as a subsystem of the shell: the staff table Zaposleni and
// its detail tables (attendance, earlier employments, loans, other payments),
// their rules (hr/HrData.h), the windows of the personnel module and the
// transport-allowance menu.
#include "shell/Subsystem.h"

namespace hr {

// Its columns of the shared tables (hr/SharedColumns.cpp): the work places'
// and union memberships' in the firm's code lists, and its options of the
// benefits and the payroll's advance.
void DeclareSharedColumns();

class HrSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Kadrovska"); }
    QString helpFolder() const override { return QStringLiteral("hr"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::CodeList> codeLists() const override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::RightsModule> rightsModules() const override;
    void firmYearActivated(TPodaciF& podaci) override;
    void started(TGlavnaF& main, TPodaciF& podaci) override;
    QList<shell::ActivatedDataset> datasets() const override;
};

// The commands of the personnel windows (HrMenus.cpp).
void InstallHrCommands(TGlavnaF& main);
// The commands of the benefit windows (BenefitMenus.cpp).
void InstallBenefitCommands(TGlavnaF& main);

} // namespace hr
