#pragma once
// Data exchange as a subsystem of the shell: the export of data by area into
// workbooks and the import of persons and firms from text files.
#include "shell/Subsystem.h"

namespace exchange {

class ExchangeSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("RazmenaPodataka"); }
    QString helpFolder() const override { return QStringLiteral("exchange"); }
    void installMenus(TGlavnaF& main) override;
};

} // namespace exchange
