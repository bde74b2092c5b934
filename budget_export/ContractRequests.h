#pragma once
// The requests for payments to natural persons (source 20), in the invoice
// dialect of the budget information system's requests: the commitment request
// ("1.0com"), the payment request ("1.0compay") and the combined request of
// commitments with their payments, one element per net payment to a person
// and per levy withheld on the contract lines.
#include <QStringList>
#include "budget_export/IsibExport.h"

namespace budget_export {

// "Generisi XML fajl" of the commitment or the payment window of source 20
// (combined false), and "XML fajl - COM i PAY zajedno" of its commitment
// window (combined true), over the selected lines.
void WriteContractRequests(const ExportContext& c, int docType, const QStringList& selectedLines, bool combined);

inline const char* kContractCommitmentMissing =
    "Ne mozete kreirati xml fajl za plaćanja pre nego što ste kreirali xml fajl za preuzimanje obaveze.";

} // namespace budget_export
