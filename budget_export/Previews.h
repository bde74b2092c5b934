#pragma once
// The workbook previews of a salary or transport request: the commitment
// lines or the payments the request file holds for the highlighted register
// row and the dialog's values, one per row of a new workbook handed to the
// user. A preview changes nothing in the register.
#include <optional>
#include <QString>
#include "budget_export/IsibExport.h"

namespace workbook {
class Workbook;
}

namespace budget_export {

// "Eksport u Eksel  COM" and "Eksport u Eksel  PAY" of the export window;
// highlighted is the text of the list's highlighted line, if any.
void PreviewCommitment(const ExportContext& c, int moduleType, const std::optional<QString>& highlighted);
void PreviewPayment(const ExportContext& c, int moduleType, const std::optional<QString>& highlighted);

// A worksheet name cut to the 31 characters a workbook allows.
QString SheetName(const QString& name);

inline const char* kNoneHighlighted = "Niste selektovali nijednu stavku, stavka mora biti obojena plavnom bojom ukoliko je "
                                      "selektovana. Kliknite levim dugmetom misa na stavku.";

} // namespace budget_export
