#pragma once
// The requests of incoming invoices (final invoices, source 10, and advance
// invoices, source 11) in the invoice dialect: the commitment request, the
// payment request and the combined request of commitments with their
// payments, one element per selected invoice.
#include <QStringList>
#include "budget_export/IsibExport.h"

namespace budget_export {

void WriteInvoiceRequests(const ExportContext& c, int docType, int moduleType, const QStringList& selectedLines,
                          bool combined);

} // namespace budget_export
