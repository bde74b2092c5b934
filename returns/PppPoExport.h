#pragma once
// The PPP-PO data as a new workbook: the sets of the yearly return in PPP_PD
// (2, 3, 6 and 7) summed per person, receipt kind and set, one row each from
// row 3 down, under the titles of row 1. Saved under a free name in the
// program's folder PPP_PO and opened for the user.
#include <QString>

class TPodaciF;

namespace returns {

// The program's folder for the PPP-PO workbooks.
QString DefaultPppPoFolder();

// The grouped statement the workbook reads, apart for the benchmark.
QString PppPoExportSql();

// Writes the workbook into `folder`; returns its path. Throws the error that
// stopped it (workbook::Error, db::Error).
QString ExportPppPoWorkbook(TPodaciF& podaci, const QString& folder);

} // namespace returns
