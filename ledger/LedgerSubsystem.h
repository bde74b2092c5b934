#pragma once
// The general ledger as a subsystem of the shell: the year's chart of accounts
// and journal, the firm's list of other analytics, and the finance menu.
#include "shell/Subsystem.h"

namespace ledger {

class LedgerSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Finansijsko"); }
    QString helpFolder() const override { return QStringLiteral("ledger"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::CodeList> codeLists() const override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::Shortcut> shortcuts() const override;
    QList<shell::RightsModule> rightsModules() const override;
    QList<shell::FormInfo> forms() const override;
    QList<shell::ActivatedDataset> datasets() const override;
    QList<shell::CodeUse> codeUses() const override;
    QStringList newYearEmptiedTables() const override;
    QStringList chartTables() const override;
    QList<shell::OptionRule> optionRules() const override;
    void firmYearActivated(TPodaciF& podaci) override;
};

} // namespace ledger
