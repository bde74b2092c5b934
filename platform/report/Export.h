#pragma once
// Exports of the page model: a workbook (one row per printed line, one column per position
// where texts start, amounts and dates as numbers and dates) and RTF (one paragraph per
// printed line with tab stops where its texts stand, a page break per page). Page headers
// and footers are exported from the first page only.
#include <QString>
#include "platform/report/Document.h"

namespace workbook { class Workbook; }

namespace report {

workbook::Workbook toWorkbook(const Document& doc);
// Both throw std::runtime_error (workbook::Error for the workbook) naming the file when it
// cannot be written.
void writeXlsx(const Document& doc, const QString& path);
void writeRtf(const Document& doc, const QString& path);
QByteArray toRtf(const Document& doc);

} // namespace report
