// The main window's hidden commands of the opening balance: the copy from the
// previous year, its deletion and the repair from the register.
#include "assets/windows/YearOpeningCommands.h"

#include "assets/YearOpening.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace assets {

namespace {

void tell(const YearOpeningResult& r)
{
    if (!r.ok())
        ui::interaction().information(r.error);
}

} // namespace

void InstallYearOpeningCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("MenuItem69"), [] {
        YearOpeningResult r;
        {
            ui::BusyCursor busy;
            r = CopyOpeningBalance(*PodaciF());
        }
        tell(r);
    });
    main.SetCommand(QStringLiteral("Brisanjepocetnogstanja1"), [] {
        TPodaciF& p = *PodaciF();
        if (p.YearClosed()) {   // refused before the question
            tell(DeleteOpeningBalance(p));
            return;
        }
        if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
            return;
        YearOpeningResult r;
        {
            ui::BusyCursor busy;
            r = DeleteOpeningBalance(p);
        }
        tell(r);
    });
    main.SetCommand(QStringLiteral("update1"), [] {
        YearOpeningResult r;
        {
            ui::BusyCursor busy;
            r = RepairFromRegister(*PodaciF());
        }
        tell(r);
    });
}

} // namespace assets
