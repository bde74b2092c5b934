#pragma once
// The code lists and program service as a subsystem of the shell: the service
// menu's commands for the options, the log, backups and direct table access,
// and the archive run of the backup reminder.
#include "shell/Subsystem.h"

namespace codelists {

class CodeListsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Sifrarnici"); }
    void installMenus(TGlavnaF& main) override;
};

// Opens the backup window as "Arhiviranje podataka", packs and closes it (the
// backup reminder's "Yes").
void RunBackupNow(TGlavnaF& main);

} // namespace codelists
