#pragma once
// Contracts with natural persons as a subsystem of the shell: the three contract menus.
#include "shell/Subsystem.h"

namespace contracts {

class ContractsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Ugovori"); }
    void declareTables() override;
    void installMenus(TGlavnaF& main) override;
};

} // namespace contracts
