/*
 * Connects the general ledger to the shell: registers its tables, installs the year dialog and
 * code-list printing, builds the data modules and names the forms.
 */
#include "ledger/LedgerSubsystem.h"

#include "ledger/CardDatasets.h"
#include "ledger/CodeListPrintPages.h"
#include "ledger/FinDM.h"
#include "ledger/LedgerTables.h"
#include "ledger/OtvaranjeGodineF.h"
#include "ledger/VoucherDrafts.h"

namespace ledger {

void LedgerSubsystem::declareTables()
{
    RegisterLedgerTables();
    RegisterVoucherDraftTables();
}

std::vector<std::unique_ptr<QObject>> LedgerSubsystem::createDataModules(TPodaciF& podaci)
{
    // The year dialog of the firm-and-year window.
    shell::AskNewYear = &ledger::AskNewYear;
    // F10 of the code-list window prints through the report window's pages.
    InstallCodeListPrint();
    // The cards module takes a reference to the TFinDM object, so that one is created first.
    // Moving its unique_ptr into the list does not move the object itself, and the reference stays
    // valid.
    std::vector<std::unique_ptr<QObject>> modules;
    auto fin = std::make_unique<TFinDM>(podaci);
    auto cards = std::make_unique<TKarticeDM>(podaci, *fin);
    modules.push_back(std::move(fin));
    modules.push_back(std::move(cards));
    modules.push_back(std::make_unique<TTemDM>(podaci));
    return modules;
}

QList<shell::FormInfo> LedgerSubsystem::forms() const
{
    return {{QStringLiteral("FinanF"), QStringLiteral("Glavna knjiga"), QStringLiteral("Finans")},
            {QStringLiteral("TemeljniceF"), QStringLiteral("Popis temeljnica"), QStringLiteral("Finans")}};
}

} // namespace ledger
