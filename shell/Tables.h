#pragma once
// Table declarations of the shell: the protected program-folder tables, the
// permanent firm, year, partner and code-list tables, the year options and the
// voucher-draft headers. Registered once, before any database is opened.
#include <QString>

namespace db { class TableDef; }

namespace shell {

void RegisterShellTables();

// The voucher-draft headers `temglava`: the central data module opens them, the ledger
// keeps their rules; one declaration serves both.
db::TableDef TemGlavaTable();

// The voucher-draft kind that the closing of account classes 5, 6, 8 and 9 writes;
// a year holding such a draft is locked.
inline const QString kYearClosingKind = QStringLiteral("Zatvarnja klase 5, 6, 8 i 9");

} // namespace shell
