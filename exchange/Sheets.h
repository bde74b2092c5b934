#pragma once
// Sheets that several workbooks of the export by area hold alike: the staff and
// payroll code lists (kadrovsko.xls 4 to 14, sifarnici.xls 2 to 12) and the finance
// code lists (finansijsko.xls 3 to 11, sifarnici.xls 19 to 27). Each writes its
// sheets, in order, after the sheets the workbook already has.
#include <span>
#include "exchange/ExcelExport.h"

namespace exchange {

class AreaRun;

// "Opštine" .. "PPP-PD Vrste primaoca".
void WriteStaffCodeListSheets(AreaRun& run, ExcelExport& x);
// "Vrste promena" .. "Organizacione klasifikacije".
void WriteFinanceCodeListSheets(AreaRun& run, ExcelExport& x);

// Single sheets of the finance code lists that sifarnici.xls also holds.
void WriteChangeKindsSheet(AreaRun& run, ExcelExport& x);   // "Vrste promena"
void WriteAnalyticsSheet(AreaRun& run, ExcelExport& x);     // "Analitike"
void WriteAccountsSheet(AreaRun& run, ExcelExport& x);      // "Konta"
// "Osnovna sredstva" .. "Popisna mesta" (osnovna_sredstva.xls 2 to 6, sifarnici.xls 13 to 17).
void WriteFixedAssetCodeListSheets(AreaRun& run, ExcelExport& x);
// "Materijali i proizvodi" .. "Jedinice mere" (robno_materijalno.xls 2 to 7, sifarnici.xls 28 to 33).
void WriteGoodsCodeListSheets(AreaRun& run, ExcelExport& x);

// A two-column sheet "Šifra", "Naziv" of a code-list dataset.
void WriteCodeNameSheet(AreaRun& run, ExcelExport& x, const char* sheet, const char* dataset);

} // namespace exchange
