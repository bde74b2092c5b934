// The commercial reports' plug-in object: the menu commands of their pages.
#include "commerce_reports/CommerceReportsSubsystem.h"

#include "commerce_reports/windows/GoodsCardPage.h"
#include "commerce_reports/windows/GoodsDocumentPages.h"
#include "commerce_reports/windows/MovementPages.h"
#include "commerce_reports/windows/StockPages.h"
#include "commerce_reports/windows/CustomerPages.h"
#include "commerce_reports/windows/InvoicePages.h"
#include "commerce_reports/windows/PartnerPages.h"
#include "commerce_reports/windows/ProductionPages.h"
#include "commerce_reports/windows/VatBookPage.h"
#include "commerce_reports/windows/WarehouseValuePage.h"

namespace commerce_reports {

std::vector<std::unique_ptr<QObject>> CommerceReportsSubsystem::createDataModules(TPodaciF&)
{
    // After the ledger's code-list prints: the article lists' print is ours.
    InstallArticleListPrint();
    return {};
}

// The commands of the goods, invoicing and VAT menus that commerce builds.
void CommerceReportsSubsystem::installMenus(TGlavnaF& main)
{
    InstallVatBookCommands(main);
    InstallStockCommands(main);
    InstallWarehouseValueCommand(main);
    InstallGoodsDocumentCommands(main);
    InstallGoodsCardCommand(main);
    InstallMovementCommands(main);
    InstallInvoiceCommands(main);
    InstallPartnerCommands(main);
    InstallCustomerOverviewCommands(main);
    InstallProductionCommands(main);
}

QList<shell::MainMenu> CommerceReportsSubsystem::mainMenus() const
{
    // The open items' menu (the rights module "Kupci i dobavljaci").
    return {{QStringLiteral("Stavke"), QString(), 105}};
}

} // namespace commerce_reports
