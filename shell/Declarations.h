#pragma once
// What a subsystem declares to the shell about its data (shell::Subsystem):
// where its datasets open in the activation of a firm and year, and which of
// its tables keep a shell code in use. QtCore only.
#include <functional>
#include <QString>
#include <QStringList>

class TPodaciF;
namespace db {
class Dataset;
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

} // namespace shell
