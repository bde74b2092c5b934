#include "commerce_reports/CommerceReportsSubsystem.h"

#include "commerce_reports/windows/VatBookPage.h"

namespace commerce_reports {

// The commands of the invoicing and VAT menus that commerce builds.
void CommerceReportsSubsystem::installMenus(TGlavnaF& main)
{
    InstallVatBookCommands(main);
}

} // namespace commerce_reports
