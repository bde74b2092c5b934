#pragma once
// The general ledger as a subsystem of the shell: the year's chart of accounts
// and journal tables, the firm's list of other analytics, and the finance menu.
#include "shell/Subsystem.h"

namespace db {
class Table;
}

namespace ledger {

class LedgerSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Finansijsko"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
};

// The chart of accounts ("Konta") and the other analytics ("Proj").
class TKontaDM : public QObject {
    Q_OBJECT
public:
    explicit TKontaDM(TPodaciF& podaci);
    ~TKontaDM() override;
    db::Table* Konta;
    db::Table* Proj;
};

} // namespace ledger
