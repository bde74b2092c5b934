#pragma once
// The code lists of the second data module: the budget classification lists of
// the permanent data and the purposes of incoming invoices of the firm. The
// module's other datasets (benefits, other receipts, M4 data) are registered
// under its name by their own subsystems.
#include <QObject>

class TPodaciF;
namespace shell {
class CodeListTable;
}

class TdmDorvDataModule : public QObject {
    Q_OBJECT
public:
    explicit TdmDorvDataModule(TPodaciF& podaci, QObject* parent = nullptr);
    ~TdmDorvDataModule() override;
    shell::CodeListTable* OrgKlas;
    shell::CodeListTable* FunkcKlas;
    shell::CodeListTable* IzvFinan;
    shell::CodeListTable* PodizvFinan;
    shell::CodeListTable* PodEkoKlas;
    shell::CodeListTable* VrUlFakt;
};

// The module of the current program, nullptr before it exists.
TdmDorvDataModule* dmDorvDataModule();
