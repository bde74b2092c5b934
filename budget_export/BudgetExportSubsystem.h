#pragma once
// The export to the budget information system as a subsystem of the shell: its menu.
#include "shell/Subsystem.h"

class QWidget;

namespace budget_export {

class BudgetExportSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Isib"); }
    QString helpFolder() const override { return QStringLiteral("budget_export"); }
    void declareTables() override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::Shortcut> shortcuts() const override;
    QList<shell::RightsModule> rightsModules() const override;
};

// The kind of request the export window works on (1 commitment request, 2
// payment request) and its source (1 salaries, 5 benefits paid for other
// payers, 6 transport, 10 final incoming invoices, 11 incoming advance
// invoices, 20 payments to natural persons). A command hands both to the
// window it opens (TGlavnaF::HandSelector, names "IsibDocType" and
// "IsibModuleType"); the window keeps both as its own and reads them here, so
// each export window, of any workstation, works on its own kind and source
// (0 when none was handed).
int IsibDocType(const QWidget* exportWindow);
int IsibModuleType(const QWidget* exportWindow);

} // namespace budget_export
