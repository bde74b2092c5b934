#pragma once
// Fonts of the report layer: free fonts shipped by Debian (DejaVu) stand in for the fonts the
// layouts were drawn with, measured at the layout's 96 units per inch without hinting, so that
// the screen, the printer and PDF break lines alike.
#include <QFont>
#include <QPaintDevice>
#include "platform/report/Document.h"

namespace report {

// The Qt font of a layout font (cached; GUI thread only).
const QFont& qtFont(const Font& f);
// A paint device of 96 dots per inch on which texts are measured.
QPaintDevice* metricsDevice();

} // namespace report
