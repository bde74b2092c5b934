#pragma once
// The request register of the budget information system export (year
// database): one row per commitment (DocType 1) or payment request (DocType 2)
// of a source run or document, and the external identifiers a generated file
// gave a request. The source modules insert and delete their rows; the export
// completes them.
#include "platform/db/Schema.h"

namespace budget_export {

db::TableDef XmlExportIsibTable();
db::TableDef XmlExportIsibExternalIdsTable();

// Registers both under the year database.
void RegisterIsibTables();

} // namespace budget_export
