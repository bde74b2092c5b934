#pragma once
// Table declarations of the shell: the protected program-folder tables, the
// permanent firm, year, partner and code-list tables and the year options. Registered once, before any database is opened.
#include <QString>

namespace db { class TableDef; }

namespace shell {

void RegisterShellTables();

} // namespace shell
