// The commands of "Servis programa" / "Eksport podataka": each opens the parameter
// window of its area under its own caption. An area not built in this program
// leaves its item without a command. The import commands of the finance submenu
// "Import podataka (Vestrala)" are installed here too (ImportCommands.h).
#include "exchange/AreaExport.h"
#include "exchange/ExchangeSubsystem.h"
#include "exchange/windows/EksportPodatakaF.h"
#include "exchange/windows/ImportCommands.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace exchange {

namespace {

constexpr int kHelpContext = 1501;

void openExport(TGlavnaF& main, const AreaCommand& command)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TfrmEksportPodataka>(QString::fromUtf8(command.caption));
    if (!w)
        return;
    shell::SetHelpContext(w, kHelpContext);
    const int year = PodaciF()->AktGodina->fieldByName(QStringLiteral("Godina")).asInteger();
    w->Configure(command, year);
}

} // namespace

void ExchangeSubsystem::installMenus(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    for (const AreaCommand& c : AreaCommands())
        if (AreaAvailable(c.area))
            main.SetCommand(QString::fromLatin1(c.item), [m, &c] { openExport(*m, c); });
    InstallImportCommands(main);
}

} // namespace exchange
