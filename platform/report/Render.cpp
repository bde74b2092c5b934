// Painting pages of the page model.
#include "platform/report/Render.h"
#include <optional>
#include <stdexcept>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPagedPaintDevice>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include "platform/report/Fonts.h"

namespace report {

namespace {

// Paints page items with QPainter, for a single page, a PDF file or a paged device. The three
// public functions differ in how they prepare the device, then hand each page to paint, which
// scales the painter so that items can be drawn in their own units of 1/96 inch. Point sizes
// already follow the device's resolution, so FontSet shrinks them by the same factor to keep them
// from being enlarged twice. Its slots are indexed by style number, so one FontSet must serve only
// one document; PDF and print runs keep theirs across pages.
struct FontSet {
    std::vector<std::optional<QFont>> fonts;
    double scale = 1;
    const QFont& at(const Document& doc, int style)
    {
        if (fonts.size() < doc.styles.size())
            fonts.resize(doc.styles.size());
        std::optional<QFont>& f = fonts[std::size_t(style)];
        if (!f) {
            // Copies the shared font before resizing it, so the one cached by qtFont keeps its
            // size for measuring and for rich text.
            f = qtFont(doc.styles[std::size_t(style)].font);
            f->setPointSizeF(f->pointSizeF() * scale);
        }
        return *f;
    }
};

// Draws the items in list order, later ones over earlier ones. A highlight of -1 matches no item,
// and a page number outside the document throws std::out_of_range from at().
void paint(QPainter& p, const Document& doc, int page, double zoom, int highlight, FontSet& fonts)
{
    const Page& pg = doc.pages.at(std::size_t(page));
    QPaintDevice* dev = p.device();
    const double dpiX = dev ? dev->logicalDpiX() : 96;
    const double dpiY = dev ? dev->logicalDpiY() : 96;
    // Fonts made for another resolution would come out at the wrong size, so they are dropped.
    // Zoom is left out of the check because it acts through the painter alone.
    if (fonts.scale != 96.0 / dpiY) {
        fonts.scale = 96.0 / dpiY;
        fonts.fonts.clear();
    }
    p.save();
    // At 600 dpi the painter enlarges by 6.25 while a 10 pt font is set to 1.6 pt, which gives 10
    // pt on paper again.
    p.scale(zoom * dpiX / 96.0, zoom * dpiY / 96.0);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < int(pg.items.size()); ++i) {
        const Item& it = pg.items[std::size_t(i)];
        const QRectF r = it.rect();
        if (i == highlight) {
            // Painted before the item, so the item stays visible on top. The mark reaches at least
            // 14 units below the item's top: a height of 2 is extended by 12, so that thin items
            // can be seen too.
            p.fillRect(r.adjusted(-1, -1, 1, std::max(1.0, 14.0 - r.height())), QColor(255, 230, 0));
        }
        switch (it.kind) {
        case ItemKind::Text: {
            const TextStyle& st = doc.style(it);
            p.setFont(fonts.at(doc, it.style));
            p.setPen(QColor::fromRgba(st.color));
            // A text without word wrap may run past its rectangle instead of being cut off there.
            const int flags = st.align | (st.wordWrap ? Qt::TextWordWrap : Qt::TextDontClip);
            p.drawText(r, flags, doc.itemText(it));
            break;
        }
        case ItemKind::RichText: {
            QTextDocument d;
            d.setDocumentMargin(0);
            d.documentLayout()->setPaintDevice(metricsDevice());   // laid out in units, as measured
            // Takes the unscaled font, unlike plain texts: the layout is made for the 96 dpi
            // measuring device, and the painter's scale does the rest.
            d.setDefaultFont(qtFont(doc.style(it).font));
            d.setHtml(it.text);
            d.setTextWidth(r.width());
            p.save();
            p.translate(r.topLeft());
            d.drawContents(&p, QRectF(0, 0, r.width(), r.height()));
            p.restore();
            break;
        }
        case ItemKind::Line:
            p.setPen(QPen(QColor::fromRgba(it.color), it.pen));
            p.drawLine(QPointF(it.x, it.y), QPointF(it.x + it.w, it.y + it.h));
            break;
        case ItemKind::Rect: case ItemKind::Ellipse: case ItemKind::RoundedRect:
            p.setPen(QPen(QColor::fromRgba(it.color), it.pen));
            p.setBrush(it.flags & ItemFilled ? QBrush(QColor::fromRgba(it.fill)) : QBrush(Qt::NoBrush));
            if (it.kind == ItemKind::Rect)
                p.drawRect(r);
            else if (it.kind == ItemKind::Ellipse)
                p.drawEllipse(r);
            else
                p.drawRoundedRect(r, 6, 6);
            p.setBrush(Qt::NoBrush);
            break;
        case ItemKind::Image:
            // An item whose image index is out of range is left out without an error.
            if (it.image >= 0 && it.image < int(doc.images.size()))
                p.drawImage(r, doc.images[std::size_t(it.image)]);
            break;
        }
    }
    p.restore();
}

QPageLayout layoutOf(const Page& pg)
{
    // Without margins the painter's origin lies at the corner of the paper, from which item
    // positions count.
    return QPageLayout(pg.size, pg.orientation, QMarginsF(0, 0, 0, 0));
}

} // namespace

void renderPage(QPainter& p, const Document& doc, int page, double zoom, int highlight)
{
    FontSet fonts;
    paint(p, doc, page, zoom, highlight, fonts);
}

void writePdf(const Document& doc, const QString& path)
{
    QPdfWriter w(path);
    w.setCreator(QStringLiteral("Velmora Rulendo 3"));
    w.setTitle(doc.title);
    w.setResolution(600);
    // The first page starts with begin(), so its layout has to be set before that.
    if (!doc.pages.empty())
        w.setPageLayout(layoutOf(doc.pages.front()));
    QPainter p;
    if (!p.begin(&w))
        throw std::runtime_error(QStringLiteral("Datoteka %1 ne može da se zapiše.").arg(path).toStdString());
    FontSet fonts;
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            // The layout applies to the page that newPage starts, so the order of these two calls
            // matters.
            w.setPageLayout(layoutOf(doc.pages[std::size_t(i)]));
            w.newPage();
        }
        paint(p, doc, i, 1.0, -1, fonts);
    }
    // Checked again once the painter has finished; a file missing at the path counts as a failure
    // too.
    if (!p.end() || !QFile::exists(path))
        throw std::runtime_error(QStringLiteral("Datoteka %1 ne može da se zapiše.").arg(path).toStdString());
}

void printPages(const Document& doc, QPagedPaintDevice& device, int first, int last)
{
    if (doc.pages.empty())
        return;
    if (first <= 0) first = 1;
    // In a document of 12 pages, first 3 and last 0 print pages 3 to 12, which are indices 2 to 11
    // in the loop below.
    if (last <= 0 || last > doc.pageCount()) last = doc.pageCount();
    device.setPageLayout(layoutOf(doc.pages[std::size_t(first - 1)]));
    QPainter p;
    if (!p.begin(&device))
        throw std::runtime_error("Štampač nije dostupan.");
    FontSet fonts;
    for (int i = first - 1; i < last; ++i) {
        if (i > first - 1) {
            device.setPageLayout(layoutOf(doc.pages[std::size_t(i)]));
            device.newPage();
        }
        paint(p, doc, i, 1.0, -1, fonts);
    }
    p.end();
}

} // namespace report
