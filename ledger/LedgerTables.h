#pragma once
// The general ledger's tables: the year's chart of accounts, the journal
// headers and lines.
namespace ledger {

// Registers the tables once (later calls do nothing).
void RegisterLedgerTables();

} // namespace ledger
