// Commands of the finance menu that the voucher drafts, the year-end closings
// and the year-transition tools start.
#include "ledger/LedgerCommands.h"

#include "ledger/TemeljniceF.h"
#include "shell/GlavnaF.h"

namespace ledger {

void InstallLedgerCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Automatskokontiranjeveleprodajnihraunapravljenjetemeljnica1"),
                    [] { OpenVoucherDrafts(); });
}

} // namespace ledger
