#include "app/Subsystems.h"
#include "assets/AssetsSubsystem.h"
#include "budget_export/BudgetExportSubsystem.h"
#include "codelists/CodeListsSubsystem.h"
#include "commerce/CommerceSubsystem.h"
#include "contracts/ContractsSubsystem.h"
#include "hr/HrSubsystem.h"
#include "ledger/LedgerSubsystem.h"
#include "payments/PaymentsSubsystem.h"
#include "payroll/PayrollSubsystem.h"
#include "returns/ReturnsSubsystem.h"

// A subsystem plugs in here: include its header and add its object to the list.
// (Its library, rulendo_<folder>, is linked by app/CMakeLists.txt.)

namespace app {

const shell::SubsystemList& Subsystems()
{
    static codelists::CodeListsSubsystem codeLists;
    static ledger::LedgerSubsystem ledger;
    static hr::HrSubsystem hr;
    static payroll::PayrollSubsystem payroll;
    static payments::PaymentsSubsystem payments;
    static commerce::CommerceSubsystem commerce;
    static contracts::ContractsSubsystem contracts;
    static returns::ReturnsSubsystem returns;
    static assets::AssetsSubsystem assets;
    static budget_export::BudgetExportSubsystem budgetExport;
    static const shell::SubsystemList list{&codeLists, &ledger,    &hr,     &payroll, &payments,
                                           &commerce,  &contracts, &returns, &assets,  &budgetExport};
    return list;
}

} // namespace app
