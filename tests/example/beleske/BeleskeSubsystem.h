#pragma once
// The worked example of a subsystem (docs/architecture.md): notes of the
// business year. One table, one rule, one window opened from a menu item, its
// rights, and the plug-in object that ties them into the shell. The rules
// (beleske/) are a library without widgets; the window and the plug-in
// object's members are in beleske/windows/.
#include "shell/Subsystem.h"

namespace db {
class Table;
}

namespace beleske {

// The subsystem's data module: its datasets over the databases of TPodaciF,
// registered there by qualified name.
class TBeleskeDM : public QObject {
    Q_OBJECT
public:
    explicit TBeleskeDM(TPodaciF& podaci);
    db::Table* Beleske;   // "TBeleskeDM.Beleske", opened with every firm and year
};

// The plug-in object; its line in tests/example/subsystems.txt (beleske
// BeleskeSubsystem) puts one of it into app::Subsystems() of the example.
class BeleskeSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Beleske"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::FormInfo> forms() const override;
    void firmYearActivated(TPodaciF& podaci) override;
    int activations = 0;   // for the test: how often the firm and year came up
};

TBeleskeDM* BeleskeDM();   // the module of the run, nullptr before it exists
// Its table (BeleskeDM.cpp).
void DeclareBeleskeTables();

} // namespace beleske
