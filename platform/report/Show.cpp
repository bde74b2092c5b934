/*
 * Runs previews through the interaction service, with an optional window kept in one global
 * pointer. A finished document becomes a request that the window may complete. Reports are laid
 * out first, or inside the request's show callback when the window supports that.
 */
#include "platform/report/Show.h"
#include "platform/report/Report.h"
#include "platform/ui/core/Interaction.h"

namespace report {

namespace {
PreviewWindow* g_window = nullptr;
} // namespace

PreviewWindow* setPreviewWindow(PreviewWindow* window)
{
    PreviewWindow* old = g_window;
    g_window = window;
    return old;
}

void preview(const Document& doc)
{
    ui::PreviewRequest req;
    req.title = doc.title;
    req.text = doc.text();
    if (g_window)
        g_window->complete(req, doc);
    ui::interaction().preview(req);
}

Document preview(Report& r, const QString& title)
{
    return preview(std::vector<Report*>{&r}, title);
}

Document preview(const std::vector<Report*>& reports, const QString& title)
{
    Document doc;
    doc.title = title.isEmpty() && !reports.empty() ? reports.front()->title : title;
    if (!g_window || !g_window->showsWhileLayingOut()) {
        layOutInto(doc, reports);
        preview(doc);
        return doc;
    }
    // The application: the preview opens with the first page while the rest is laid out.
    ui::PreviewRequest req;
    req.title = doc.title;
    // Captures by reference, so the service must call it before preview() returns; doc is filled
    // in there.
    req.show = [&] { g_window->showWhileLayingOut(doc, reports); };
    ui::interaction().preview(req);
    return doc;
}

} // namespace report
