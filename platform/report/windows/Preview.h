#pragma once
// The modal preview of reports: pages shown at a zoom, paged through, a page chosen by
// number, a text searched for, and the report printed, saved as PDF or exported to a
// workbook or RTF. report::preview() (Show.h, no widgets) is what print handlers call:
// through the interaction service, so that tests read the report's text instead of a window;
// this window plugs into it (installPreviewWindow).
#include <memory>
#include <vector>
#include <QDialog>
#include "platform/report/Document.h"
#include "platform/report/Show.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class Report;

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const Document& doc, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    int page() const { return m_page; }            // 0-based
    double zoom() const { return m_zoom; }
    void setPage(int page);
    void setZoom(double zoom);                     // 1 = natural size
    // Looks for the next occurrence of text from the current mark on; false when none.
    bool findNext(const QString& text);
    int highlighted() const { return m_item; }
    // The document grew (more pages laid out) or was completed.
    void documentChanged();

    // The toolbar's commands, each asking what it needs through the interaction service.
    void printDocument();
    void savePdf();
    void saveXlsx();
    void saveRtf();

private:
    void refresh();
    const Document& m_doc;
    int m_page = 0;
    int m_item = -1;
    double m_zoom = 1.0;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_count = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_search = nullptr;
};

// Installs the preview window as report::preview()'s (Show.h): the program's
// start-up and the window tests do.
void installPreviewWindow();

} // namespace report
