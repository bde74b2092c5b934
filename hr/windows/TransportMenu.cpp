// The transport-allowance menu "Prevoz".
// Items whose window or job is not built yet have no command and stay disabled;
// the subsystem that builds it installs the command here, by component name.
#include <QMdiSubWindow>
#include "hr/HrSubsystem.h"
#include "hr/PrevozDM.h"
#include "hr/windows/PrevozF.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace hr {

namespace {

using shell::MenuItemDef;
using shell::MenuTree;

// The first string of each item is the component name by which installTransportCommands attaches
// its command, so a rename has to be made in both places. The second is the caption.
const MenuTree kPrevoz = {
    {"Sifarnici2", "Sifarnici", {
        {"Popiszaposlenih1", "Popis zaposlenih"},
        {"Konstante5", "Konstante"},
        {"Konfiguracija1", "Konfiguracija"},
    }},
    {"Obracun6", "Obracun", {
        {"Obracunprevoza1", "Obracun prevoza"},
    }},
};

// The transport windows are 660 wide; the commands open or refresh their datasets.
void sized(QWidget* w)
{
    // Only a window that sits in an MDI subwindow is resized; for a null or otherwise parented
    // widget the cast gives null and nothing happens. The height is kept.
    if (auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr)
        sub->resize(660, sub->height());
}

// A table being edited is left alone, neither refreshed nor rewound, so choosing the menu item
// again does not disturb unfinished input. A table that was closed is opened without the rewind.
void refreshed(db::Dataset* ds, bool rewind)
{
    if (!ds)
        return;
    if (!ds->active()) {
        ds->open();
        return;
    }
    if (ds->isEditing())
        return;
    ds->refresh();
    if (rewind)
        ds->first();
}

// Each command opens its window first and refreshes the tables after it, skipping the refresh if
// there is no data module. The lambdas keep a pointer to the main window, which must outlive them.
void installTransportCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Konstante5"), [m = &main] {
        ui::BusyCursor busy;
        auto* w = m->OpenChildForm<TfrmPrevozKonst>(QStringLiteral("Konstante za obracun prevoza"));
        if (TPrevozDM* dm = PrevozDM())
            refreshed(dm->tabPrevozKonst, false);
        sized(w);
    });
    main.SetCommand(QStringLiteral("Konfiguracija1"), [m = &main] {
        ui::BusyCursor busy;
        auto* w = m->OpenChildForm<TfrmPrevozKonf>(QStringLiteral("Konfiguracija obracuna prevoza"));
        if (TPrevozDM* dm = PrevozDM())
            refreshed(dm->tabPrevozKonf, true);
        sized(w);
    });
    main.SetCommand(QStringLiteral("Obracunprevoza1"), [m = &main] {
        ui::BusyCursor busy;
        auto* w = m->OpenChildForm<TfrmPrevozObracun>(QStringLiteral("Obracun prevoza"));
        if (TPrevozDM* dm = PrevozDM()) {
            // Headers and lines go back to their first row; constants and net amounts are reread
            // where they stand.
            refreshed(dm->tabPrevozGla, true);
            refreshed(dm->tabPrevozStavke, true);
            refreshed(dm->tabPrevozKonst, false);
            refreshed(dm->tabPrevozKonf, false);
        }
        sized(w);
    });
}

} // namespace

void HrSubsystem::installMenus(TGlavnaF& main)
{
    // The tree comes first because the commands below are attached to its items by component name.
    shell::BuildMenuTree(main, QStringLiteral("Prevoz"), kPrevoz);
    InstallHrCommands(main);
    InstallBenefitCommands(main);
    installTransportCommands(main);
}

// The menu name is the one installMenus passes to BuildMenuTree, so the two must change together.
QList<shell::MainMenu> HrSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("Prevoz"), QString(), 190},
    };
}

QList<shell::ModuleButton> HrSubsystem::moduleButtons() const
{
    return {
        {QStringLiteral("BitBtn15"), QStringLiteral("Prevoz"), 90, QStringLiteral("Prevoz"), 0},
    };
}

QList<shell::RightsModule> HrSubsystem::rightsModules() const
{
    return {
        {QStringLiteral("Kadrovska"), QStringLiteral("Kadrvoska evidencija"), 80},
        {QStringLiteral("Prevoz"), QStringLiteral("Prevoz"), 130},
    };
}

// ZapoSin alone sets its numbering, WholeTable; the other lists keep the default.
QList<shell::CodeList> HrSubsystem::codeLists() const
{
    return {
        {QStringLiteral("RadMesta"), QStringLiteral("Radna mesta"), 120, false},
        {QStringLiteral("ZapoSin"), QStringLiteral("sindikat"), 130, false, QString(), shell::CodeNumbering::WholeTable},
        {QStringLiteral("Status"), QStringLiteral("Status PIO"), 1440, true},
        {QStringLiteral("HR_StatusiZap"), QStringLiteral("HR_StatusiZap"), 1880, true},
        {QStringLiteral("HR_Zanimanja"), QStringLiteral("HR_Zanimanja"), 1890, true},
    };
}

} // namespace hr
