#pragma once
// Payment orders and the cash desk as a subsystem of the shell: the cheque table
// of the firm, the cash-desk posting lines of the year, and the cash-desk menus.
#include "shell/Subsystem.h"

namespace db {
class Table;
}

namespace payments {

// Link column of the daily cash-desk sheets made into voucher drafts.
void RegisterCashDeskLinkTables();

class PaymentsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Blagajna"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::ActivatedDataset> datasets() const override;
};

// The cheques ("Cekuplata": collected into the current item, "Svicekovi": all)
// and the cash-desk posting lines ("BlagStavke").
class TBlagajnaDM : public QObject {
    Q_OBJECT
public:
    explicit TBlagajnaDM(TPodaciF& podaci);
    ~TBlagajnaDM() override;
    db::Table* Cekuplata;
    db::Table* Svicekovi;
    db::Table* BlagStavke;
};

} // namespace payments
