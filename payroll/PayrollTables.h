#pragma once
// The payroll tables of the firm: the payroll rows (ObraunStal), their old-rules
// twins (ObraunStalPoStarom) and their deductions (ObraunStalOdb).
#include "platform/db/Schema.h"

namespace payroll {

db::TableDef ObraunStalTable();
db::TableDef ObraunStalPoStaromTable();
db::TableDef ObraunStalOdbTable();

// Registers the three under the firm database, and adds the constants'
// columns to the shared code-list table of the firm.
void RegisterPayrollTables();

} // namespace payroll
