#pragma once
// The data modules beside the central one. Each creates its datasets over the
// databases of TPodaciF and registers them there by qualified name, so the
// activation opens them in their places. Their subsystems add the rest.
#include <QObject>

class TPodaciF;
namespace shell {
class CodeListTable;
}

// Second data module: the budget classification lists and the purposes of
// incoming invoices (and later the incoming invoices and benefit tables).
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

// Fixed-asset data module; here its code lists of the permanent data and the firm.
class TOSF : public QObject {
    Q_OBJECT
public:
    explicit TOSF(TPodaciF& podaci, QObject* parent = nullptr);
    ~TOSF() override;
};

// Day-order data module of incoming invoices; its datasets come with its subsystem.
class TdmVrenk : public QObject {
    Q_OBJECT
public:
    explicit TdmVrenk(TPodaciF& podaci, QObject* parent = nullptr);
    ~TdmVrenk() override;
};

TdmDorvDataModule* dmDorvDataModule();
TOSF* OSF();
TdmVrenk* dmVrenk();
