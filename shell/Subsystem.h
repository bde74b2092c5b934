#pragma once
// The plug-in point of a subsystem. Each subsystem gives one object of a class
// derived from shell::Subsystem. A new subsystem is one new folder and one line:
// the folder <folder>/ with a CMakeLists.txt of one line
// (rulendo_subsystem(<folder> DEPS rulendo_shell ...): its rules in <folder>/,
// its windows and the members of this object in <folder>/windows/) and a header
// <folder>/<Class>.h declaring <folder>::<Class>, and the line "<folder> <Class>"
// in subsystems.txt at the top of the sources. The build adds the folder, links
// its library, and app::Subsystems() (app/Subsystems.cpp) holds one object of
// the class, in the order of the list; the start-up, the data-root tool and the
// tests walk that list. Nothing else names a subsystem. QtCore only.
#include <memory>
#include <vector>
#include <QList>
#include <QObject>
#include <QString>
#include "shell/DataRoot.h"
#include "shell/Declarations.h"

class TGlavnaF;
class TPodaciF;

namespace shell {

// A window that honours function rights: a "TForm" row of Kompon.db, offered
// by the rights window under "Funkcije" and the module.
struct FormInfo {
    QString name;      // the window's component name, its object name ("FinanF")
    QString caption;   // shown in the rights window
    QString modul;     // module key of the rights window (shell::ModuleKeys(), RightsModule)
};

class Subsystem {
public:
    virtual ~Subsystem() = default;

    // For log lines about the subsystem ("Sifrarnici").
    virtual QString name() const = 0;

    // Declares the subsystem's tables (db::registerTable). Runs before any
    // database connects, also in the data-root tool, which builds the data-root
    // templates from the declarations. May run more than once.
    virtual void declareTables() {}

    // Creates the subsystem's data modules over the central one. Each registers
    // its datasets with podaci.RegisterDataset under their qualified names. The
    // caller owns the modules and destroys them, last first, before podaci.
    virtual std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci)
    {
        (void)podaci;
        return {};
    }

    // What the shell needs to know of the subsystem's data; the shell names no
    // table or dataset of a subsystem, it walks these (shell::CreateDataModules
    // hands them to the central data module before the modules are created).
    //
    // The datasets of its modules that open with every firm and year at a
    // place of the activation (registered as Opening::Listed), with what must
    // follow their opening (a filter by the active year, the year lock).
    virtual QList<ActivatedDataset> datasets() const { return {}; }
    // Its tables that keep a code of the shell's lists in use (a currency, a
    // partner): such a code cannot be deleted.
    virtual QList<CodeUse> codeUses() const { return {}; }
    // Its tables of the year that a new year made from a copy of another year
    // starts empty (the journal).
    virtual QStringList newYearEmptiedTables() const { return {}; }
    // Its tables of the year that hold the chart of accounts: a new year takes
    // them from the chart chosen in the firm-and-year window.
    virtual QStringList chartTables() const { return {}; }
    // Its code lists kept in the shared code-list table (the shell makes and
    // opens their datasets; the subsystem's modules find them by name).
    virtual QList<CodeList> codeLists() const { return {}; }
    // Its rules on fields of the options record.
    virtual QList<OptionRule> optionRules() const { return {}; }
    // The firm's codes picked from its lists in the firm-and-year window.
    virtual QList<FirmCodePick> firmCodePicks() const { return {}; }
    // Its data modules whose open datasets the refresh of all datasets re-reads
    // after the central module's: every dataset registered under the module's
    // name ("TdmDorvDataModule" for "TdmDorvDataModule.OrgKlas"), whichever
    // subsystem registered it.
    virtual QStringList refreshedModules() const { return {}; }

    // What the subsystem brings to the main window, each at its place among
    // those of the other subsystems (shell/Declarations.h): its main menus,
    // the side-panel buttons that install them (with the chooser a button
    // asks first), its keyboard shortcuts and its modules of the rights
    // window. The shell adds them before installMenus runs; it names none.
    virtual QList<MainMenu> mainMenus() const { return {}; }
    virtual QList<ModuleButton> moduleButtons() const { return {}; }
    virtual QList<Shortcut> shortcuts() const { return {}; }
    virtual QList<RightsModule> rightsModules() const { return {}; }

    // Fills the subsystem's menus of the main window (its own main menus, or
    // another subsystem's that it adds to) and installs their commands
    // (TGlavnaF::AddMenuItem, TGlavnaF::SetCommand, shell::BuildMenuTree).
    // Runs while the main window is built, after every subsystem's main menus
    // exist and before any data module does: commands reach the data modules
    // when they run (PodaciF()).
    virtual void installMenus(TGlavnaF& main) { (void)main; }

    // The subsystem's windows that honour function rights.
    virtual QList<FormInfo> forms() const { return {}; }

    // Its help pages: the name of its folder of topics in the program's
    // "Pomoc" (empty: it has none). Its pages live in <folder>/Pomoc/ of the
    // sources and ship as Pomoc/<folder>/ (scripts/run), so the name is the
    // subsystem's folder. F1 finds a topic in whichever subsystem supplies it
    // (shell/windows/Help.h).
    virtual QString helpFolder() const { return {}; }

    // After every successful activation of a firm and year (start-up and the
    // firm-and-year window), once the registered datasets are open.
    virtual void firmYearActivated(TPodaciF& podaci) { (void)podaci; }

    // Once, at the end of start-up, before the sign-in.
    virtual void started(TGlavnaF& main, TPodaciF& podaci)
    {
        (void)main;
        (void)podaci;
    }
};

using SubsystemList = QList<Subsystem*>;

// The steps every walker of the list shares.
// The shell's tables, then each subsystem's.
void DeclareTables(const SubsystemList& subsystems);
// Each subsystem's declarations (codeLists(), datasets(), codeUses(), newYearEmptiedTables(),
// chartTables(), optionRules(), firmCodePicks(), refreshedModules())
// handed to podaci, then its data modules, in list order; firm-and-year
// activation then tells each subsystem through podaci.afterFirmYearActivated.
std::vector<std::unique_ptr<QObject>> CreateDataModules(TPodaciF& podaci, const SubsystemList& subsystems);
// InstallMenus and ComponentRows, the steps over the main window, are in
// shell/windows/SubsystemMenus.h.

} // namespace shell
