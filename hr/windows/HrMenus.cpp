// The commands of the personnel module's windows, installed on the items of the
// personnel and payroll menu and of the PPP form menu by their component names.
#include "hr/windows/CoefficientTransfer.h"
#include "hr/windows/EvidPrisF.h"
#include "hr/windows/GridF.h"
#include "hr/HrSubsystem.h"
#include "hr/windows/KadrZapoKredF.h"
#include "hr/windows/UnosPodZaPPPStalZaposF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace hr {

// Each command keeps only the address of main, so main has to outlive the commands installed on
// it.
void InstallHrCommands(TGlavnaF& main)
{
    struct Evid {
        const char* item;
        const char* caption;
        TEvidPrisF::Mode mode;
        int help;
    };
    // One window class serves three menu items, told apart by caption and mode. A help number of 0
    // means that no help context is set.
    for (const Evid& e : {Evid{"Evidencijaprisustvastalnozaposlenih1", "Evidencija prisustva stalno zaposlenih",
                               TEvidPrisF::Attendance, 53},
                          Evid{"Evidencijaradnogstazastalnozaposlenih1", "Evidencija radnog staza stalno zaposlenih",
                               TEvidPrisF::Service, 51},
                          Evid{"Prisustvosindikatima1", "Prisustvo sindikatu", TEvidPrisF::Unions, 0}}) {
        // The entry is captured by copy because the list ends with the loop; its texts are
        // literals, so the copied pointers stay valid.
        main.SetCommand(QString::fromLatin1(e.item), [m = &main, e] {
            auto* w = m->OpenChildForm<TEvidPrisF>(QString::fromLatin1(e.caption));
            if (!w)
                return;   // it closed itself
            // A new window already reports Attendance, its default, so comparing modes alone would
            // leave the attendance window without its set-up. The property "set" marks that
            // SetMode has run once; a window already in the right mode keeps its page and search.
            if (w->mode() != e.mode || !w->property("set").toBool()) {
                w->setProperty("set", true);
                w->SetMode(e.mode);
            }
            if (e.help)
                shell::SetHelpContext(w, e.help);
        });
    }
    main.SetCommand(QStringLiteral("Popisobustava1"), [m = &main] {
        m->OpenChildForm<TfrmKadrZapoKred>(QStringLiteral("Popis odobrenih kredita"));
    });
    main.SetCommand(QStringLiteral("Rucniprenoskoeficijenata1"), [m = &main] { OpenManualCoefficients(*m); });
    main.SetCommand(QStringLiteral("Automatskiprenoskoeficijenata1"), [m = &main] { AutomaticCoefficientTransfer(*m); });
    main.SetCommand(QStringLiteral("Unosostalihisptalastalnozaposlenim1"), [m = &main] {
        m->OpenChildForm<TfrmUnosPodZaPPPStalZapos>(QStringLiteral("Unos ostalih isptala stalno zaposlenima"));
    });
}

} // namespace hr
