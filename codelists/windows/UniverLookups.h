#pragma once
// The code-list catalogue and the pickers built on it: the lists the main menu
// opens in the code-list window, the lookup buttons of the list pages and the
// analytics picker of the cash-desk lines.
#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/ui/Grid.h"
#include "codelists/Univer.h"

class TGlavnaF;
class TUniver1F;

namespace codelists {

struct CatalogueEntry {
    QString caption;
    QString page;
    QString dataset;          // qualified name
    QStringList choices;      // search choices
    int selected = 0;
    int help = 0;             // 0: none
    QStringList menuItems;    // component names of the menu items that open it
    QList<ui::GridColumn> columns;
    std::function<void(TUniver1F&)> layout;
};
const QList<CatalogueEntry>& Catalogue();
const CatalogueEntry* FindCatalogueEntry(const QString& caption);

// Configures a window for a list of the catalogue: page, dataset, layout, search
// choices, help; runs the search once where the list asks for it.
void ConfigureList(TUniver1F& w, const CatalogueEntry& e);
// The catalogue command: opens (or brings to the front) the window of the
// caption and configures it.
TUniver1F* OpenCatalogueList(TGlavnaF& main, const QString& caption);
// Installs the commands of every catalogue menu item.
void InstallCatalogueCommands(TGlavnaF& main);

// A picker over a list of the catalogue, configured as the list window is,
// with "Prenos" shown; the caller may change the search choices.
std::unique_ptr<TUniver1F> NewPicker(const QString& caption);
// Sets the program's picker mode, shows the picker modally; the answer of
// "Prenos" by that mode, none when the picker closed otherwise.
std::optional<PickerAnswer> RunPicker(TUniver1F& picker, const QString& mode);

// The analytics picker of a kind of analytics: the list the kind selects (the
// other analytics of that kind only, the filter removed afterwards). The
// answer of "Prenos" (the chosen code), none otherwise.
// forOpenItems: the modes of the open-items window ("... u stavke"), which also
// hand back the chosen row's name as the second value.
// ContractLines: the modes of the contract entry window ("... u unosAutori").
enum class AnalyticModes { Ledger, OpenItems, ContractLines };
std::optional<PickerAnswer> PickAnalytic(const QString& kind, AnalyticModes modes);
inline std::optional<PickerAnswer> PickAnalytic(const QString& kind, bool forOpenItems = false)
{
    return PickAnalytic(kind, forOpenItems ? AnalyticModes::OpenItems : AnalyticModes::Ledger);
}

// A lookup button of a list page (by its component name) pressed in w.
void RunLookup(TUniver1F& w, const QString& button);

// True when the active year's journal lines post to the account.
bool AccountHasPostings(const QString& account);

} // namespace codelists
