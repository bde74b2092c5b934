#pragma once
// The frame every request writer of the budget information system export
// follows: what it reads of the running program, the batch-parameters dialog
// it shows, the folder and save dialog of its file, and the one transaction in
// which the series are drawn again, the document is built and written (under a
// temporary name, renamed when complete) and its register rows are marked.
#include <functional>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include "budget_export/IsibSeries.h"

class TPodaciF;
namespace db {
class Database;
}

namespace budget_export {

// The fields of the batch-parameters dialog a writer shows; the others are hidden.
struct BatchFields {
    bool batch = false, date = false, bop = false, program = false, project = false, evid = false, financing = false;
    QString batchLabel = QStringLiteral("Sledeci BATCHID:");
};
// What the dialog holds. Program, project, BOP and the register account keep
// what was last typed; a writer presets the others.
struct BatchValues {
    QString batch;
    QDate date;
    QString bop, program, project, evid;
    QString source, subSource;
};
struct BatchRequest {
    BatchFields shown;
    std::optional<QString> batch;   // the proposal of "Sledeci BATCHID:"
    std::optional<QString> evid;    // a proposal of "Evidencioni racun:"
    bool presetFinancing = false;   // "01" and empty
};
// Shows the dialog modally; the accepted values, or nothing for "Odustani".
using BatchDialog = std::function<std::optional<BatchValues>(const BatchRequest&)>;

// What a writer reads of the running program.
struct ExportContext {
    db::Database* godina = nullptr;
    db::Database* firma = nullptr;
    db::Database* stalni = nullptr;
    QString orgCode, functionCode, firmName;   // Sifra_org_klas, Sifra_funkc_klas, Naziv firme
    int year = 0;                              // the active business year
    std::function<QString(const QString&)> option;   // a column of the options record as text
    QString programFolder;
    QDate today;
    BatchDialog dialog;
    // The installation's settings of the invoice dialect (rulendo.ini): the
    // namespace of the system's schema, and the tax identification number of
    // the receiver of withheld levies.
    QString schemaNamespace, taxReceiverPib;
    QString contractConstantsAccount;          // Racun1 of the contract constants
};
// The context of the active firm and year.
ExportContext ContextOf(TPodaciF& podaci, BatchDialog dialog);

// <program folder>/Isib/Obaveze/<yyyymmdd> (commitment and combined
// documents) or .../Placanja/<yyyymmdd>, made with its parents.
QString RequestFolder(const ExportContext& c, int docType, const QDate& date);

// The save dialog of a request file ("*.xml", extension added, overwriting
// asked); the chosen path, or empty when cancelled.
QString AskSavePath(const QString& folder, const QString& fileName);

// What one generation writes: its bytes and the rows it completes.
struct Generated {
    QByteArray bytes;
    QList<Marking> rows;
    qint64 dateNumber = 0;
};
// In one write transaction of the year: build() draws the series again and
// re-checks what guards the write (throwing db::Refused with the user's
// message), the document is checked as XML, written to a temporary file beside
// `path` and renamed onto it, and the rows are marked; a failure anywhere
// leaves the register as it was and no file of this run.
void SaveAndMark(const ExportContext& c, int docType, const QString& path, const std::function<Generated()>& build);

// The selected lines' register Ids, in list order (lines without one skipped).
QList<qint64> IdsOfLines(const QStringList& lines);

// The number the user left in the dialog, or the series' number drawn inside
// the write when the proposal was left as it was (so that two workstations
// accepting the same proposal never send the same identifier).
qint64 NumberToUse(const QString& typed, qint64 proposal, qint64 drawnNow);

} // namespace budget_export
