#pragma once
// The export to the budget information system as a subsystem of the shell: its menu.
#include "shell/Subsystem.h"

namespace budget_export {

class BudgetExportSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Isib"); }
    void installMenus(TGlavnaF& main) override;
};

} // namespace budget_export
