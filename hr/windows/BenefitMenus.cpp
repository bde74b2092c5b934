// The commands of the benefit windows, installed on the items of the benefits
// menu ("Naknade", "Obracun naknada") by their component names.
#include "hr/BenefitDM.h"
#include "hr/HrSubsystem.h"
#include "hr/windows/ObracunNaknadaF.h"
#include "shell/windows/GlavnaF.h"

namespace hr {

void InstallBenefitCommands(TGlavnaF& main)
{
    const char* const items[] = {"Obracunzaradazastalnozaposlene1", "Obracunbolovanjapreko30danazastalnozaposlene35odgrada1",
                                 "Obracunbolovanjapreko30danazastalnozaposlene1", "Obracunporodiljskogodsustvazastalnozaposlene1"};
    for (int i = 0; i < 4; ++i) {
        const BenefitWindowKind k = BenefitWindowKinds().at(i);
        main.SetCommand(QString::fromLatin1(items[i]), [m = &main, k] {
            auto* w = m->OpenChildForm<TfrmObracunNaknada>(QString::fromLatin1(k.caption));
            if (w)
                w->SetKind(k.kind);
        });
    }
}

} // namespace hr
