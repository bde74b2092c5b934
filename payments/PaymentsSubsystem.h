#pragma once
// Payment orders and the cash desk as a subsystem of the shell: the cash-desk
// sheets, items and cheques, their data module and the cash-desk menus.
#include "payments/CashDesk.h"
#include "shell/Subsystem.h"

namespace payments {

// The cash-desk tables: the sheets and items of the year (the sheets' FinRec
// links them to their voucher drafts) and the cheques of the firm.
void RegisterCashDeskLinkTables();

class PaymentsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Blagajna"); }
    QString helpFolder() const override { return QStringLiteral("payments"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::CodeList> codeLists() const override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::Shortcut> shortcuts() const override;
    QList<shell::RightsModule> rightsModules() const override;
    QList<shell::ActivatedDataset> datasets() const override;
    QList<shell::FormInfo> forms() const override;
    void firmYearActivated(TPodaciF& podaci) override;
};

} // namespace payments
