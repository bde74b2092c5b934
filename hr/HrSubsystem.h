#pragma once
// Employee records as a subsystem of the shell: the staff table Zaposleni and
// its three populations (permanent staff, temporary and occasional staff,
// persons engaged by contract), each a dataset of the central module's names;
// and the transport-allowance menu.
#include "shell/Subsystem.h"

namespace db {
class Table;
}

namespace hr {

class HrSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Kadrovska"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
};

// The staff datasets (registered as "ZaposleniStal", "ZaposleniPP", "ZaposleniAutori").
class TZaposleniDM : public QObject {
    Q_OBJECT
public:
    explicit TZaposleniDM(TPodaciF& podaci);
    ~TZaposleniDM() override;
    db::Table* ZaposleniStal;
    db::Table* ZaposleniPP;
    db::Table* ZaposleniAutori;
};

} // namespace hr
