// The modal preview window.
#include "platform/report/windows/Preview.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include "platform/report/Export.h"
#include "platform/report/Render.h"
#include "platform/report/windows/Print.h"
#include "platform/report/Report.h"
#include "platform/ui/ApplicationInteraction.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"

namespace report {

// Draws one page of the document at a given zoom. It holds a reference, so the document must
// outlive it, and it reads the page anew on each paint, which lets it follow a document that is
// still growing.
class PageView : public QWidget {
public:
    PageView(const Document& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
    {
        setObjectName(QStringLiteral("Strana"));
        // Qt no longer erases the background, so paintEvent() has to fill the whole rectangle
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void show(int page, double zoom, int item)
    {
        m_page = page;
        m_zoom = zoom;
        m_item = item;
        // A4 at 96 units per inch, used while the document has no such page yet.
        QSizeF s(794, 1123);
        if (page >= 0 && page < m_doc.pageCount())
            s = m_doc.pages[std::size_t(page)].sizeUnits();
        // Pixels per page unit: at zoom 1.5 and 96 dpi, an A4 page of 794 by 1123 units gives a
        // widget of 1192 by 1685 pixels.
        const double k = zoom * logicalDpiX() / 96.0;
        setFixedSize(int(s.width() * k) + 1, int(s.height() * k * logicalDpiY() / logicalDpiX()) + 1);
        update();
    }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Without a page the view still shows an empty white sheet with its border.
        if (m_page >= 0 && m_page < m_doc.pageCount())
            renderPage(p, m_doc, m_page, m_zoom, m_item);
        p.setPen(Qt::gray);
        // With a one-pixel pen drawRect() reaches one pixel past the given width and height, so
        // the rectangle is shrunk to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
private:
    const Document& m_doc;
    int m_page = 0;
    double m_zoom = 1;
    // Index of the found item within the page, handed to renderPage(); -1 when there is none.
    int m_item = -1;
};

namespace {

// The object name matters beyond styling: refresh() finds the print and export buttons by it.
QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Proposes a file name from the title, replacing characters that Windows does not allow: "Konto
// 1/2" with suffix pdf gives "Konto 1_2.pdf".
QString fileNameFor(const Document& doc, const QString& suffix)
{
    QString n = doc.title.isEmpty() ? QStringLiteral("Izvestaj") : doc.title;
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : n)
        if (bad.contains(c))
            c = QLatin1Char('_');
    return n + QLatin1Char('.') + suffix;
}

// Runs an export, telling the user when it fails.
template <class F>
bool guardedSave(F f)
{
    // Only std::exception and its descendants are caught. The false result keeps the callers from
    // announcing a file that was not saved.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ui::interaction().error(QString::fromStdString(e.what()));
    }
    return false;
}

} // namespace

// Builds the toolbar and the page view, connects them, and calls refresh() last because that needs
// all the widgets. The document is kept by reference and may still be growing while the dialog is
// open.
PreviewDialog::PreviewDialog(const Document& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("PreviewF"));
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Pregled izveštaja") : doc.title);
    setProperty("helpTopic", QStringLiteral("Pregled izvestaja"));   // F1: the preview's own topic
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    lay->addLayout(bar);
    QToolButton* first = button(this, "Prva", QStringLiteral("|<"), QStringLiteral("Prva strana"));
    QToolButton* prev = button(this, "Prethodna", QStringLiteral("<"), QStringLiteral("Prethodna strana"));
    QToolButton* next = button(this, "Sledeca", QStringLiteral(">"), QStringLiteral("Sledeća strana"));
    QToolButton* last = button(this, "Poslednja", QStringLiteral(">|"), QStringLiteral("Poslednja strana"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("BrojStrane"));
    m_pageBox->setToolTip(QStringLiteral("Idi na stranu"));
    m_pageBox->setMinimum(1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("BrojStrana"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("Uvecanje"));
    m_zoomBox->addItems({QStringLiteral("Cela strana"), QStringLiteral("Širina strane"), QStringLiteral("50%"),
                         QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    // Index 4 is "100%". The activated signal fires only on a user's choice, so this does not call
    // setZoom().
    m_zoomBox->setCurrentIndex(4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("TrazeniTekst"));
    m_search->setPlaceholderText(QStringLiteral("Traži tekst"));
    QToolButton* find = button(this, "Trazi", QStringLiteral("Traži"), QStringLiteral("Traži sledeće mesto gde se tekst pojavljuje"));
    QToolButton* printB = button(this, "Stampa", QStringLiteral("Štampa"), QStringLiteral("Štampanje izveštaja"));
    QToolButton* pdf = button(this, "Pdf", QStringLiteral("PDF"), QStringLiteral("Snimi izveštaj kao PDF"));
    QToolButton* xlsx = button(this, "Excel", QStringLiteral("Excel"), QStringLiteral("Izvoz izveštaja u radnu svesku"));
    QToolButton* rtf = button(this, "Rtf", QStringLiteral("RTF"), QStringLiteral("Izvoz izveštaja u RTF"));
    QToolButton* close = button(this, "Zatvori", QStringLiteral("Zatvori"), QStringLiteral("Zatvori pregled"));
    for (QWidget* w : std::initializer_list<QWidget*>{first, prev, m_pageBox, m_count, next, last, m_zoomBox, m_search,
                                                      find, printB, pdf, xlsx, rtf})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new PageView(doc, m_scroll);
    m_scroll->setWidget(m_view);
    lay->addWidget(m_scroll, 1);

    connect(first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(prev, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    // With no pages this asks for page -1, which setPage() clamps to 0.
    connect(last, &QToolButton::clicked, this, [this] { setPage(m_doc.pageCount() - 1); });
    // Waits for Enter or loss of focus, so typing 12 does not jump to page 1 on the way. The box
    // counts from 1, setPage() from 0.
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { setPage(m_pageBox->value() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const QSizeF s = m_doc.pageCount() ? m_doc.pages[std::size_t(m_page)].sizeUnits() : QSizeF(794, 1123);
        const QSize vp = m_scroll->viewport()->size();
        const double k = logicalDpiX() / 96.0;
        // Zooms for the list entries from index 2 on: "75%" is entry 3 and reads fixed[1].
        static const double fixed[] = {0.5, 0.75, 1.0, 1.5, 2.0};
        // The smaller ratio makes both sides fit. At 96 dpi a viewport of 804 by 604 gives 800/794
        // and 600/1123 for A4, so the zoom is about 0.53.
        if (i == 0)
            setZoom(std::min((vp.width() - 4) / (s.width() * k), (vp.height() - 4) / (s.height() * k)));
        else if (i == 1)
            setZoom((vp.width() - 4) / (s.width() * k));
        else
            setZoom(fixed[i - 2]);
    });
    auto doFind = [this] {
        if (!findNext(m_search->text()))
            ui::interaction().information(QStringLiteral("Tekst \"%1\" nije pronađen.").arg(m_search->text()),
                                          windowTitle());
    };
    connect(find, &QToolButton::clicked, this, doFind);
    connect(m_search, &QLineEdit::returnPressed, this, doFind);
    connect(printB, &QToolButton::clicked, this, &PreviewDialog::printDocument);
    connect(pdf, &QToolButton::clicked, this, &PreviewDialog::savePdf);
    connect(xlsx, &QToolButton::clicked, this, &PreviewDialog::saveXlsx);
    connect(rtf, &QToolButton::clicked, this, &PreviewDialog::saveRtf);
    // Rejecting emits finished, which also stops a laying out in progress (see
    // showWhileLayingOut).
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    ui::setCancelButton(this, close);
    resize(1000, 760);
    refresh();
}

PreviewDialog::~PreviewDialog() = default;

// Takes a 0-based page and accepts values outside the range: on 12 pages, asking for 12 stays on
// 11. While the report is being laid out, the limit is the pages finished so far.
void PreviewDialog::setPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_doc.pageCount() - 1));
    // m_item is an index into the old page's items and means nothing on another page. Clearing it
    // also makes the next search begin at the new page's first item.
    if (page != m_page)
        m_item = -1;
    m_page = page;
    refresh();
}

void PreviewDialog::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

// Looks for the next match after the current item and wraps to the start of the document once.
// When the text occurs only in the current item, the wrap finds that item again.
bool PreviewDialog::findNext(const QString& text)
{
    int p = 0, i = 0;
    // With no current item m_item is -1, so the search starts at item 0 of the shown page.
    const bool here = m_doc.find(text, p, i, m_page, m_item + 1);
    if (!here && !m_doc.find(text, p, i, 0, 0))   // from the top again
        return false;
    m_page = p;
    m_item = i;
    // Must come before ensureVisible(), since the view first has to take on the size of the page
    // it now shows.
    refresh();
    const Item& it = m_doc.pages[std::size_t(p)].items[std::size_t(i)];
    // Item positions are in page units: at zoom 1.5 and 96 dpi, x = 100 is pixel 150.
    const double k = m_zoom * logicalDpiX() / 96.0;
    m_scroll->ensureVisible(int(it.x * k), int(it.y * k), 50, 80);
    return true;
}

void PreviewDialog::documentChanged() { refresh(); }

// Brings the toolbar and the view in line with m_page, m_zoom, m_item and the document. Anything
// that changes one of these ends with a call to it.
void PreviewDialog::refresh()
{
    const int n = m_doc.pageCount();
    // The maximum is set before the value, because a spin box cuts a value down to its current
    // maximum. It stays at least 1 for a document without pages.
    m_pageBox->setMaximum(std::max(1, n));
    // Does not emit editingFinished, so this does not lead back into setPage().
    m_pageBox->setValue(m_page + 1);
    // Reads "od 10…" while pages are still being added and "od 12" when the document is complete.
    m_count->setText(QStringLiteral("od %1%2").arg(n).arg(m_doc.complete ? QString() : QStringLiteral("…")));
    m_view->show(m_page, m_zoom, m_item);
    // These names must match the object names given in the constructor; a name that is not found
    // is skipped silently.
    for (const char* name : {"Stampa", "Pdf", "Excel", "Rtf"})   // the whole report, once it is laid out
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            b->setEnabled(m_doc.complete);
}

void PreviewDialog::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    if (m_doc.pageCount()) {
        const Page& pg = m_doc.pages.front();
        // Paper size and orientation come from the first page and are set before the dialog opens,
        // so the dialog starts with them.
        printer.setPageLayout(QPageLayout(pg.size, pg.orientation, QMarginsF(0, 0, 0, 0)));
    }
    printer.setDocName(m_doc.title);
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, std::max(1, m_doc.pageCount()));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Both stay 0 unless the user picks a page range or the current page.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // Print ranges count from 1, so m_page 4 is printed as page 5.
        from = to = m_page + 1;
    }
    guardedSave([&] { print(m_doc, printer, from, to); });
}

void PreviewDialog::savePdf()
{
    const QString path = ui::interaction().saveFile(
        {QStringLiteral("Snimi kao PDF"), QString(), fileNameFor(m_doc, QStringLiteral("pdf")),
         QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), true});
    // An empty path means no file was chosen. The write runs only with a path, and the
    // announcement only after the write succeeded.
    if (!path.isEmpty() && guardedSave([&] { writePdf(m_doc, path); }))
        ui::announceSaved(path);
}

void PreviewDialog::saveXlsx()
{
    const QString path = ui::interaction().saveFile(
        {QStringLiteral("Izvoz u radnu svesku"), QString(), fileNameFor(m_doc, QStringLiteral("xlsx")),
         QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"), true});
    if (!path.isEmpty() && guardedSave([&] { writeXlsx(m_doc, path); }))
        ui::announceSaved(path);
}

void PreviewDialog::saveRtf()
{
    const QString path = ui::interaction().saveFile(
        {QStringLiteral("Izvoz u RTF"), QString(), fileNameFor(m_doc, QStringLiteral("rtf")),
         QStringLiteral("RTF (*.rtf)"), QStringLiteral("rtf"), true});
    if (!path.isEmpty() && guardedSave([&] { writeRtf(m_doc, path); }))
        ui::announceSaved(path);
}

// --- the window of report::preview()

namespace {

// Connects report::preview() to PreviewDialog. It has no state of its own: a finished document
// goes through complete(), one still to be laid out through showWhileLayingOut().
class Window : public PreviewWindow {
public:
    void complete(ui::PreviewRequest& req, const Document& doc) override
    {
        // Both callbacks hold the document by reference, so it must live until the request has
        // been dealt with.
        req.render = [&doc](QPrinter* p) { print(doc, *p); };
        req.show = [&doc] {
            PreviewDialog dlg(doc, QApplication::activeWindow());
            dlg.exec();
        };
    }
    bool showsWhileLayingOut() const override
    {
        // Any other interaction service gives false, and preview() then lays out the whole
        // document before handing it over.
        return dynamic_cast<ui::ApplicationInteraction*>(&ui::interaction()) != nullptr;
    }
    void showWhileLayingOut(Document& doc, const std::vector<Report*>& reports) override
    {
        PreviewDialog dlg(doc, QApplication::activeWindow());
        // Set before the dialog is shown, because show() alone would not block the other windows
        // and a change of modality has no effect on a visible one.
        dlg.setWindowModality(Qt::ApplicationModal);
        bool closed = false;
        QObject::connect(&dlg, &QDialog::finished, &dlg, [&closed] { closed = true; });
        layOutInto(doc, reports, [&](const Document&, int pages) {
            // The dialog opens only when there is a first page to look at.
            if (pages == 1)
                dlg.show();
            // Refreshes on pages 1, 10, 20 and so on, to keep the toolbar updates from slowing
            // down the laying out.
            if (pages == 1 || pages % 10 == 0)
                dlg.documentChanged();
            // Lets the user turn pages or close the dialog between two pages. The flag is read
            // afterwards, so closing stops the laying out at this very page.
            QApplication::processEvents();
            return !closed;
        });
        // Without this return exec() would open the dialog again after the user closed it.
        if (closed)
            return;
        // Shows the pages since the last refresh, such as 21 to 23 of 23, and enables printing and
        // export if the document is now complete.
        dlg.documentChanged();
        // Keeps the function from returning until the user closes the preview, since dlg is a
        // local object.
        dlg.exec();
    }
};

} // namespace

void installPreviewWindow()
{
    // Static because setPreviewWindow() keeps only the pointer and does not own the window.
    // Calling this again installs the same object.
    static Window window;
    setPreviewWindow(&window);
}

} // namespace report
