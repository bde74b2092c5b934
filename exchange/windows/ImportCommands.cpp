/*
 * Runs the two analytics imports of the finance menu, one for firms and one for persons. Each
 * command sets the main window's help context and then goes through RunAnalyticsImport, which
 * leads from the file choice through reading to one closing message.
 */
#include "exchange/windows/ImportCommands.h"

#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace exchange {

void RunAnalyticsImport(AnalyticsFile kind)
{
    const QString path = ui::interaction().openFile(
        {QStringLiteral("Otvaranje"), QString(), QString(), QStringLiteral("Excel files (*.csv *.CSV)"), QString(), false});
    if (path.isEmpty())
        return;
    ui::BusyCursor busy;
    const ImportText text = ReadImportText(path);
    // A file that could not be read is not imported; its read error becomes the message instead.
    const QString message = text.error.isEmpty() ? ImportAnalytics(kind, text.text, path).message : text.error;
    if (!message.isEmpty())   // empty: an import of the kind is running already
        ui::interaction().information(message);
}

void InstallImportCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    main.SetCommand(QStringLiteral("Importfirmi1"), [m] {
        shell::SetHelpContext(m, kImportHelpContext);
        RunAnalyticsImport(AnalyticsFile::Firms);
    });
    main.SetCommand(QStringLiteral("Uvozlica1"), [m] {
        shell::SetHelpContext(m, kImportHelpContext);
        RunAnalyticsImport(AnalyticsFile::Persons);
    });
}

} // namespace exchange
