#pragma once
// What a subsystem declares to the shell about its data (shell::Subsystem):
// where its datasets open in the activation of a firm and year, which of its
// tables keep a shell code in use, its rules on fields of the options record
// and the codes of the firm record picked from its lists. QtCore only.
#include <functional>
#include <QString>
#include <QStringList>

class QAbstractButton;
class TGlavnaF;
class TPodaciF;
namespace db {
class Dataset;
class Field;
}

namespace shell {

// A registered dataset opened with every firm and year at its place: all
// datasets, the shell's and every subsystem's, open by ascending place (equal
// places in the order declared). `opened` runs right after it opened (or
// failed to), also when it is not active: the year filters, the year lock and
// the like, which later datasets may rely on.
struct ActivatedDataset {
    QString name;   // its qualified name, as registered ("Konta", "TOSF.OSGla")
    int place = 0;
    std::function<void(TPodaciF&, db::Dataset&)> opened = {};
};

// A table whose rows name a code of one of the shell's lists: the code cannot
// be deleted while a row names it (message `message`), and a firm or year that
// cannot be read keeps it too. Checks of one list run by ascending place.
struct CodeUse {
    QString codeList;      // the shell dataset whose rows are checked: "Valute", "ImeFirme"
    QString table;         // the table in each firm ("Konta") or in each year ("finstavke")
    QStringList columns;   // any of them naming the code
    bool everyYear = true; // in every year of every firm, else in every firm
    int message = 0;
    int place = 0;
};

// A rule of a subsystem on a field of the shell's options record (the dataset
// Opcije, one of the fields the shell declares for such rules): runs after
// every change of the field's value, in the order declared.
struct OptionRule {
    QString field;   // "Tren akt god", "Konto12"
    std::function<void(TPodaciF&, db::Field&)> changed;
};

// How a new row of a code list is numbered.
enum class CodeNumbering {
    PerList,     // next "Sifra Gla" among the rows of the same list
    WholeTable,  // next "Sifra Gla" over the whole table
    None,        // no number
};

// A code list of a subsystem kept in the shared code-list table Sifrarnici of
// the permanent data or of the firm: the shell makes its dataset (a
// shell::CodeListTable under the name, with the usual rules of a list) before
// any data module and opens it with every firm and year at its place.
struct CodeList {
    QString name;              // the dataset's name ("VrAnal")
    QString list;              // its rows' "Sifrarnik" ("Vrste analitika")
    int place = 0;             // in the activation of a firm and year (ActivatedDataset)
    bool permanent = false;    // Sifrarnici of the permanent data, else of the firm
    QString konstante = {};    // the constants list's rows of this "Konstante" only
    CodeNumbering numbering = CodeNumbering::PerList;
};

// A code of the active firm's record that the firm-and-year window picks from a
// subsystem's code list (shell::Program::pickCode): its button of the firm's column.
struct FirmCodePick {
    QString field;     // the firm's column ("Sifra_org_klas")
    QString caption;   // the list's window ("Organizacione klasifikacije")
    QString page;      // its page of the code-list window
    QString dataset;   // the list's qualified name ("TdmDorvDataModule.OrgKlas")
    QString mode;      // the picker's mode ("sifra")
};

// ---- what a subsystem brings to the main window ----
// Places order what several subsystems add to one list of the main window: by
// ascending place, equal places in the order declared.

// A main menu: the top-level menus that one side-panel button (or what its
// chooser picks) puts in the menu bar, filled by the subsystem's installMenus.
// Its items are rows of the rights catalogue under the module key.
struct MainMenu {
    QString name;        // "Finans": TGlavnaF::mainMenu(name)
    QString moduleKey = {};   // rights module of its items ("Kadrovska" for "Naknade"); the name when empty
    int place = 0;       // among the main menus (the catalogue lists their items in this order)
};

// A side-panel button. A plain one installs its main menu and sets the main
// window's help context (when positive); one with `click` runs that instead
// (a chooser asked first, then TGlavnaF::SwitchModule).
struct ModuleButton {
    QString name;        // component name, "BitBtn10"
    QString caption;     // "Finansijsko"; "\n" breaks the line
    int place = 0;       // top first; the shell's "Servis programa" 130, "Izlaz iz programa" 140
    QString menu = {};   // the main menu a plain button installs
    int helpContext = 0;
    std::function<void(TGlavnaF& main, QAbstractButton& button)> click = {};
};

// A keyboard shortcut of the main window, whatever control has the focus. It
// runs the side-panel button named `target`, or else the command installed
// under `target` (TGlavnaF::SetCommand); a denied right of `sameRightAs` (the
// menu item or button that does the same; the target when empty) makes it do
// nothing. A data-changing one refuses in a locked year and asks first.
struct Shortcut {
    QString action;        // its name ("kadrovi")
    QString key;           // portable text ("Ctrl+K", "F2", "Ctrl+Alt+T")
    QString target;        // "BitBtn3", "PosPartn"
    QString sameRightAs = {};
    bool changesData = false;
};

// A module of the rights window: its menu items and windows (Kompon.db rows
// whose Modul is the key) listed under the caption.
struct RightsModule {
    QString key;       // "Finans"
    QString caption;   // "Finansijsko"
    int place = 0;     // in the rights window's list; the shell's "Servis programa" 100
};

} // namespace shell
