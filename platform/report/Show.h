#pragma once
// Showing reports: what rules and print handlers call, without widgets. The
// preview window itself is windows/Preview.h; it plugs in here as a
// PreviewWindow, which the program's start-up installs (installPreviewWindow).
#include <vector>
#include <QString>
#include "platform/report/Document.h"

namespace ui { struct PreviewRequest; }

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

// The window that shows documents (the report's windows library). Without one a
// preview hands the interaction service the document's title and text alone.
class PreviewWindow {
public:
    virtual ~PreviewWindow() = default;
    // Gives a request for a laid out document its printing and its window.
    virtual void complete(ui::PreviewRequest& request, const Document& doc) = 0;
    // True when the service in use shows windows: reports are then laid out
    // into a preview that is already open (showWhileLayingOut).
    virtual bool showsWhileLayingOut() const = 0;
    virtual void showWhileLayingOut(Document& doc, const std::vector<Report*>& reports) = 0;
};
// Installs the window (not owned; nullptr: none). Returns the one before.
PreviewWindow* setPreviewWindow(PreviewWindow* window);

} // namespace report
