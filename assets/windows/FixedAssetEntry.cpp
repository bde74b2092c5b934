/*
 * Builds the menu OsnovnaSredstvaVrenk and gives its one entry a command that opens the universal
 * entry form with callbacks to calculate, write off and print a document. The first two ask OSF()
 * for the data module when they run, not when they are installed, and return an empty string when
 * there is none. Otherwise they hand the run's error text back to the form.
 */
#include "assets/windows/FixedAssetEntry.h"

#include "assets/DocumentRuns.h"
#include "assets/Osf.h"
#include "assets/windows/RevaluationPages.h"
#include "contracts/windows/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace assets {

namespace {

using shell::MenuTree;

const MenuTree kOsnovnaSredstvaVrenk = {
    {"MenuItemVrenk68", "Knjizenje promena", {
        {"Knjizenjepromenanaosnovnimsredstvima1", "Knjizenje promena na osnovnim sredstvima"},
    }},
};

// The datasets that show what a command wrote: the register and the run documents.
void showWritten(TOSF& osf)
{
    // The casts give the braced list one element type. Closed datasets are skipped, so showing a
    // result opens nothing.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(osf.OsnovnaSredstva), static_cast<db::Dataset*>(osf.AmorRevGl),
                            static_cast<db::Dataset*>(osf.RevGl)})
        if (ds->active())
            ds->refresh();
}

} // namespace

void InstallFixedAssetEntry(TGlavnaF& main)
{
    shell::BuildMenuTree(main, QStringLiteral("OsnovnaSredstvaVrenk"), kOsnovnaSredstvaVrenk);
    TGlavnaF* m = &main;
    main.SetCommand(QStringLiteral("Knjizenjepromenanaosnovnimsredstvima1"), [m] {
        contracts::FixedAssetCommands commands;
        commands.calculate = [](qint64 document) {
            TOSF* osf = OSF();
            if (!osf)
                return QString();
            // The datasets are refreshed before the error text is returned, so this happens after
            // a failed run too.
            const DocumentRun r = CalculateDocument(osf->podaci, document);
            showWritten(*osf);
            return r.error;
        };
        commands.writeOff = [](qint64 document) {
            TOSF* osf = OSF();
            return osf ? WriteOffDocument(*osf, document).error : QString();
        };
        commands.print = [m] { OpenRevaluationPage(*m, QStringLiteral("Dokument osnovnog sredstva")); };
        contracts::OpenFixedAssetEntry(*m, commands);
    });
}

} // namespace assets
