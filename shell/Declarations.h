#pragma once
// What a subsystem declares to the shell about its data (shell::Subsystem):
// where its datasets open in the activation of a firm and year, which of its
// tables keep a shell code in use, its rules on fields of the options record
// and the codes of the firm record picked from its lists. QtCore only.
#include <functional>
#include <QString>
#include <QStringList>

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

// A code of the active firm's record that the firm-and-year window picks from a
// subsystem's code list (shell::Program::pickCode): its button of the firm's column.
struct FirmCodePick {
    QString field;     // the firm's column ("Sifra_org_klas")
    QString caption;   // the list's window ("Organizacione klasifikacije")
    QString page;      // its page of the code-list window
    QString dataset;   // the list's qualified name ("TdmDorvDataModule.OrgKlas")
    QString mode;      // the picker's mode ("sifra")
};

} // namespace shell
