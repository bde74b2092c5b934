#include "app/Subsystems.h"
#include "codelists/CodeListsSubsystem.h"
#include "commerce/CommerceSubsystem.h"
#include "hr/HrSubsystem.h"
#include "ledger/LedgerSubsystem.h"
#include "payments/PaymentsSubsystem.h"
#include "payroll/PayrollSubsystem.h"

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
    static const shell::SubsystemList list{&codeLists, &ledger, &hr, &payroll, &payments, &commerce};
    return list;
}

} // namespace app
