#pragma once
// Statutory payroll returns as a subsystem of the shell: the work tables of the
// returns, their fills and workbooks, and the return menus.
#include "shell/Subsystem.h"

namespace returns {

class ReturnsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Obrasci"); }
    QString helpFolder() const override { return QStringLiteral("returns"); }
    void declareTables() override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::MainMenu> mainMenus() const override;
};

} // namespace returns
