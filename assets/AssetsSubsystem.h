#pragma once
// Fixed assets and small inventory as a subsystem of the shell: their menu.
#include "shell/Subsystem.h"

namespace assets {

class AssetsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("OsnovnaSredstva"); }
    void installMenus(TGlavnaF& main) override;
};

} // namespace assets
