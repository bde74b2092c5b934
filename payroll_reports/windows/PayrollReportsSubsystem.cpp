/*
 * Joins the payroll reports to the program by creating the data modules they use and attaching
 * their menu commands to the main window.
 */
#include "payroll_reports/PayrollReportsSubsystem.h"

#include "payroll_reports/PayrollReportsDM.h"
#include "payroll_reports/ReturnQueries.h"
#include "payroll_reports/windows/CertificatePage.h"
#include "payroll_reports/windows/JobListPage.h"
#include "payroll_reports/windows/LoansPage.h"
#include "payroll_reports/windows/OzPage.h"
#include "payroll_reports/windows/PayCardPage.h"
#include "payroll_reports/windows/PayListPage.h"
#include "payroll_reports/windows/PaymentRecapPages.h"
#include "payroll_reports/windows/RecapPage.h"
#include "payroll_reports/windows/TravelCostPage.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

// Ownership of the modules passes to the caller with the vector. Both are constructed on `podaci`,
// which must therefore exist first.
std::vector<std::unique_ptr<QObject>> PayrollReportsSubsystem::createDataModules(TPodaciF& podaci)
{
    // after the ledger's code-list prints: the job list's print is ours
    InstallJobListPrint();
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TPayrollReportsDM>(podaci));
    modules.push_back(std::make_unique<TReturnQueriesDM>(podaci));
    return modules;
}

// Each page file installs its own commands, so a new page has to be added here to be reachable
// from the menu. The handlers open their windows only when a command is chosen.
void PayrollReportsSubsystem::installMenus(TGlavnaF& main)
{
    InstallOzCommands(main);
    InstallPayListCommands(main);
    InstallRecapCommands(main);
    InstallPaymentRecapCommands(main);
    InstallPayCardCommands(main);
    InstallJobListCommand(main);
    InstallCertificateCommands(main);
    InstallLoansCommands(main);
    InstallTravelCostCommands(main);
}

} // namespace payroll_reports
