#pragma once
// The invoice dialect of the budget information system's requests, shared by
// the invoice requests and the requests for payments to natural persons: the
// declaration, the root element with the schema's namespaces, the header with
// its count and total filled in at the end, and the steps of a run before its
// file is written (the series' proposals, the folder, the dialog, the save
// dialog).
#include <optional>
#include "budget_export/IsibExport.h"
#include "budget_export/IsibText.h"
#include "platform/core/Currency.h"

namespace budget_export {

enum class Dialect { Commitment, Payment, Combined };

// A document of the dialect: open() writes the declaration, the root and the
// header; close() the closing lines, the count (one per element added) and
// the total.
struct DialectBatch {
    DialectBatch(const ExportContext& context, Dialect kind, QString name)
        : c(context), doc(kind), combinedName(std::move(name))
    {
    }
    const ExportContext& c;
    Dialect doc;
    QString combinedName;   // NAME of a combined request
    XmlLines x;
    int count = 0;
    core::Currency total;
    void open();
    void close();
};

// One COM element of a commitment request (the layout every commitment of the
// dialect shares; FUND_RECEIVER holds the receiver's JMBG or, for a legal
// person or a levy, its tax identification number).
struct CommitmentElement {
    QString id, docNumber, docType, date, amount, docDescription;
    bool taxNumber = true;
    QString receiver, contact;
    int line = 0;
    QString expectedDate, economic, source, subSource, payable;
};
void WriteCommitmentElement(const ExportContext& c, const BatchValues& v, XmlLines& x, const CommitmentElement& e);

// What a run of the dialect asked before its file is written.
struct DialectRun {
    BatchValues values;
    QString path;
    qint64 proposal = 0;   // the external id proposed before the dialog
};
// The proposals, the folder of today (made before the dialog), the dialog with
// the writer's fields (the combined request also "BOP poreske uprave:" when
// withBop) and the save dialog under the default name; nothing when a dialog
// was left.
std::optional<DialectRun> StartDialectRun(const ExportContext& c, int docType, Dialect doc, bool withBop);
// The first external id of the run, drawn inside the write: the number typed
// in a combined request's dialog when it is not the proposal, else the series'.
qint64 FirstExternalId(const ExportContext& c, int docType, Dialect doc, const DialectRun& run);

} // namespace budget_export
