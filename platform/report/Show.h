#pragma once
// Showing reports: what rules and print handlers call, without widgets. The
// preview window itself is Preview.h.
#include <vector>
#include <QString>
#include "platform/report/Document.h"

namespace report {

class Report;

// Lays the reports out and shows them in the modal preview. With the application's own
// interaction service the preview opens at the first page while the rest is laid out;
// with another (tests) the whole document is laid out first and handed over as text.
// Returns the document (complete unless the preview was closed while laying out).
Document preview(Report& r, const QString& title = QString());
Document preview(const std::vector<Report*>& reports, const QString& title = QString());
// Shows an already laid out document.
void preview(const Document& doc);

} // namespace report
