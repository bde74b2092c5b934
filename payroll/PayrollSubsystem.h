#pragma once
// Payroll as a subsystem of the shell: the payroll table of the firm, here with
// the rows of month -1 that hold each employee's other data of the M4 form;
// the personnel and payroll menu and the benefits menu.
#include "shell/Subsystem.h"

namespace db {
class Table;
}

namespace payroll {

// The payroll's rules on the options record (OptionRules.cpp).
QList<shell::OptionRule> PayrollOptionRules();

class PayrollSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Zarade"); }
    QString helpFolder() const override { return QStringLiteral("payroll"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::CodeList> codeLists() const override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::Shortcut> shortcuts() const override;
    QList<shell::ActivatedDataset> datasets() const override;
    QList<shell::OptionRule> optionRules() const override { return PayrollOptionRules(); }
    void started(TGlavnaF& main, TPodaciF& podaci) override;
};

// "TdmDorvDataModule.tabM4Dod": the other M4 data, rows of ObraunStal with month -1.
class TM4DodDM : public QObject {
    Q_OBJECT
public:
    explicit TM4DodDM(TPodaciF& podaci);
    ~TM4DodDM() override;
    db::Table* tabM4Dod;
};

// The benefits menu (BenefitsMenu.cpp).
void InstallBenefitsMenu(TGlavnaF& main);

} // namespace payroll
