#pragma once
// The data modules beside the central one that no subsystem owns yet. Each
// creates its datasets over the databases of TPodaciF and registers them there
// by qualified name, so the activation opens them in their places. The code
// lists of TdmDorvDataModule are the code lists' (codelists/DorvDataModule.h),
// TOSF the fixed assets' (assets/Osf.h).
#include <QObject>

class TPodaciF;

// Day-order data module of incoming invoices. Its rules and its table DnNal
// belong to the automatic journal vouchers, which have no folder yet: it moves
// there with them (made at the same place of the start-up), its datasets with it.
class TdmVrenk : public QObject {
    Q_OBJECT
public:
    explicit TdmVrenk(TPodaciF& podaci, QObject* parent = nullptr);
    ~TdmVrenk() override;
};

TdmVrenk* dmVrenk();
