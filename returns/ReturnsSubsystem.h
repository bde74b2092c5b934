#pragma once
// Statutory payroll returns as a subsystem of the shell: the return menus.
#include "shell/Subsystem.h"

namespace returns {

class ReturnsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Obrasci"); }
    void installMenus(TGlavnaF& main) override;
};

} // namespace returns
