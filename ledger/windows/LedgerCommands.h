#pragma once
// Installs the ledger's commands under the finance menu's component names.
class TGlavnaF;

namespace ledger {
void InstallLedgerCommands(TGlavnaF& main);
}
