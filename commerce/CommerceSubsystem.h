#pragma once
// Goods and invoicing as a subsystem of the shell: the firm's articles and
// services table MatRob and its two lists, and the goods, production,
// invoicing and VAT menus.
#include "shell/Subsystem.h"

namespace db {
class Table;
}

namespace commerce {

// Link columns of the documents made into voucher drafts.
void RegisterDocumentLinkTables();
// Outgoing invoices with their lines, advances and payments, and the older
// tables that partner cards and balances read (InvoiceTables.cpp).
void RegisterInvoiceTables();
// The firm's articles and services, MatRob (Articles.cpp).
void RegisterArticleTables();

class CommerceSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Robno"); }
    QString helpFolder() const override { return QStringLiteral("commerce"); }
    void declareTables() override;
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
    QList<shell::CodeList> codeLists() const override;
    QList<shell::MainMenu> mainMenus() const override;
    QList<shell::ModuleButton> moduleButtons() const override;
    QList<shell::Shortcut> shortcuts() const override;
    QList<shell::RightsModule> rightsModules() const override;
    QList<shell::ActivatedDataset> datasets() const override;
    QList<shell::CodeUse> codeUses() const override;
};

// Materials and products ("MatRob") and services ("Usluge").
class TMatRobDM : public QObject {
    Q_OBJECT
public:
    explicit TMatRobDM(TPodaciF& podaci);
    ~TMatRobDM() override;
    db::Table* MatRob;
    db::Table* Usluge;
};

// The invoicing and VAT menus (InvoicingMenus.cpp).
void InstallInvoicingMenus(TGlavnaF& main);

} // namespace commerce
