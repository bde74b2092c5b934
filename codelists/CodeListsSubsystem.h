#pragma once
// The code lists and program service as a subsystem of the shell: the
// code-list window and its catalogue, classes and exchange rates, the service
// menu's commands for the options, the log, backups and direct table access,
// and the archive run of the backup reminder.
#include "shell/Subsystem.h"

class TKlaseF;

namespace codelists {

class CodeListsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Sifrarnici"); }
    QString helpFolder() const override { return QStringLiteral("codelists"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::Shortcut> shortcuts() const override;
    QList<shell::RightsModule> rightsModules() const override;
    QList<shell::ActivatedDataset> datasets() const override;
    QList<shell::FirmCodePick> firmCodePicks() const override;
    QStringList refreshedModules() const override;
};

// Opens the class window of the caption ("Klasifikacija materijala i
// proizvoda" or "Klasifikacija usluga") bound to its classes.
TKlaseF* OpenClasses(TGlavnaF& main, const QString& caption);

// The code-list menu and its commands (CodeListMenu.cpp).
void InstallCodeListMenu(TGlavnaF& main);

// Opens the backup window as "Arhiviranje podataka", packs and closes it (the
// backup reminder's "Yes").
void RunBackupNow(TGlavnaF& main);

} // namespace codelists
