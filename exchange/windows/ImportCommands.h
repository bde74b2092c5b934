#pragma once
// The commands "Uvoz firmi" and "Uvoz lica" of the finance submenu
// "Import podataka (Vestrala)": the file is chosen, read and imported, and the
// outcome told.
#include "exchange/AnalyticsImport.h"

class TGlavnaF;

namespace exchange {

// Help context of both commands and of their progress window.
constexpr int kImportHelpContext = 1507;

// Asks for the file and imports it; a cancelled dialog does nothing.
void RunAnalyticsImport(AnalyticsFile kind);
void InstallImportCommands(TGlavnaF& main);

} // namespace exchange
