#pragma once
// Rendering the page model: onto any paint device (the preview's page images, a printer),
// into PDF files. QtGui only.
#include <QString>
#include "platform/report/Document.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Paints one page with its top-left corner at the painter's origin; `zoom` 1 draws it at
// its natural size for the painter's device. `highlight` (an item index) is marked.
void renderPage(QPainter& p, const Document& doc, int page, double zoom = 1.0, int highlight = -1);

// Writes the document as PDF (texts stay texts: searchable, copyable). Throws
// std::runtime_error with a message naming the file when it cannot be written.
void writePdf(const Document& doc, const QString& path);

// Paints pages first..last (1-based; 0 and 0: all) onto a paged device, each
// page in its own layout; a printer is printed on by report::print
// (windows/Print.h), which sets it up for this first.
void printPages(const Document& doc, QPagedPaintDevice& device, int first = 0, int last = 0);

} // namespace report
