// Laying out: bands over rows into pages of the page model.
#include <algorithm>
#include <atomic>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include "platform/core/Locale.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"

namespace report {

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Null gives an empty text. The mask applies to dates and numbers; booleans and other values
// ignore it.
QString valueText(const QVariant& v, const QString& mask)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return mask.isEmpty() ? core::formatDate(v.toDate()) : v.toDate().toString(mask);
    if (v.typeId() == QMetaType::QDateTime)
        return mask.isEmpty() ? core::formatDateTime(v.toDateTime()) : v.toDateTime().toString(mask);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isNumber(v)) {
        if (!mask.isEmpty())
            return core::formatNumber(mask, v.toDouble());
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            // Fifteen significant digits leave out the noise of binary fractions: 0.1 + 0.2 prints
            // as 0.3, with the locale's decimal separator.
            QString t = QString::number(v.toDouble(), 'g', 15);
            t.replace(QLatin1Char('.'), core::locale().decimalSeparator);
            return t;
        }
        return v.toString();
    }
    return v.toString();
}

} // namespace

// Lays out one report at the end of a document. m_y moves down the page as bands are printed; a
// band that does not fit above m_bodyBottom first goes to the next column or page. That break
// prints the footer, page header and column header through the same printBand that asked for it,
// so printBand keeps its texts and heights in locals. An engine serves one run() and, unless that
// was stopped, one finish() after it.
class Engine {
public:
    Engine(Document& doc, const PageDone& cb) : m_doc(doc), m_cb(cb) {}

    bool run(Report& r);     // false: stopped by the page callback
    void finish();

    // --- for Context
    QVariant value(DataSource* d, int row, const QString& f) const { return d ? d->value(row, f) : QVariant(); }
    // The value of `name` through the cache of its column, found again for
    // another laying out, source or name (a handler may retext a field).
    QVariant value(DataSource* d, int row, const QString& name, ColumnCache& c) const
    {
        if (!d)
            return {};
        // The caches live in the report's elements and field references and so outlast an engine.
        // The run number makes each laying out look its columns up again, even if a source has the
        // same address as before.
        if (c.run != m_run || c.source != d || !sameText(c.name, name)) {
            c.run = m_run;
            c.source = d;
            c.name = name;
            c.column = d->column(name);
        }
        // A name without a column is remembered as negative and asked for by name on each row.
        return c.column >= 0 ? d->valueAt(row, c.column) : d->value(row, name);
    }
    // Counts the pages of the whole document, so the numbers run on when several reports are laid
    // out into one.
    int pageNumber() const { return m_doc.pageCount(); }
    QDateTime printedAt() const { return m_printedAt; }
    // m_totals runs parallel to the report's totals, index by index. An unknown name gives zero.
    core::Currency total(const QString& n) const
    {
        for (std::size_t i = 0; i < m_totals.size(); ++i)
            if (m_rep->totals()[i].name == n)
                return m_totals[i];
        return {};
    }
    double textHeight(const Element& e, const QString& text) const;
    QString elementText(const Element& e, const Context& c) const;

private:
    Context context(Band* b, DataSource* d, int row)
    {
        Context c;
        c.m_report = m_rep;
        c.m_band = b;
        c.m_data = d;
        c.m_row = row;
        c.m_engine = this;
        return c;
    }
    void newPage();
    void finishPage(bool last);
    void nextColumnOrPage();
    void pageBreak();
    void pageTop();
    bool printBand(Band& b, DataSource* d, int row, bool pageBand = false);
    void printChildren(const Band& parent, DataSource* d, int row);
    double staticHeight(const Band& b) const;
    void put(const Element& e, const QString& text, double x, double y, double h, bool pageBand);
    void resetTotals(const QString& at);
    void accumulate(const QString& on, const Context& c);
    QVariant groupKey(Band& g, DataSource* d, int row);
    void subDetails(DataSource* master, int row);
    bool stopped() const { return m_stopped; }

    // The same text: the same characters, found first by sharing them.
    static bool sameText(const QString& a, const QString& b)
    {
        // Comparing the data pointers first spares the character comparison in the usual case,
        // where both strings share their data.
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
    static quint64 nextRun()
    {
        // Atomic, so that reports laid out in different threads still get different numbers.
        static std::atomic<quint64> runs{0};
        return ++runs;
    }

    Document& m_doc;
    // Held by reference: the callback must live as long as the engine.
    const PageDone& m_cb;
    const quint64 m_run = nextRun();   // this laying out, told apart from every other
    Report* m_rep = nullptr;
    QDateTime m_printedAt;
    std::vector<core::Currency> m_totals;
    // Points into m_doc.pages, which may move its pages when it grows, so newPage() sets it again
    // after adding one.
    Page* m_page = nullptr;
    double m_y = 0, m_bodyBottom = 0, m_columnTop = 0;
    double m_left = 0, m_colWidth = 0, m_colX = 0;
    int m_column = 0;
    bool m_fresh = true;          // nothing printed in the body of this column yet
    bool m_stopped = false;
    bool m_inPageBand = false;
    bool m_firstPage = true;
    Band* m_pageHeader = nullptr;
    Band* m_pageFooter = nullptr;
    Band* m_columnHeader = nullptr;
};

// --- Context

QVariant Context::value(const QString& f) const
{
    return m_engine ? static_cast<const Engine*>(m_engine)->value(m_data, m_row, f) : QVariant();
}
QVariant Context::value(const FieldRef& f) const
{
    // The name is the cache's own, so here just a new run or another source leads to a new column
    // lookup.
    return m_engine ? static_cast<const Engine*>(m_engine)->value(m_data, m_row, f.m_cache.name, f.m_cache) : QVariant();
}
core::Currency Context::money(const QString& f) const
{
    const QVariant v = value(f);
    if (v.isNull())
        return {};
    if (isNumber(v))
        return core::Currency::fromDouble(v.toDouble());
    core::Currency c;
    core::Currency::parse(v.toString(), c);
    return c;
}
int Context::pageNumber() const { return m_engine ? static_cast<const Engine*>(m_engine)->pageNumber() : 0; }
QDateTime Context::printedAt() const { return m_engine ? static_cast<const Engine*>(m_engine)->printedAt() : QDateTime(); }
core::Currency Context::total(const QString& n) const
{
    return m_engine ? static_cast<const Engine*>(m_engine)->total(n) : core::Currency();
}
qint64 Context::count(const QString& n) const
{
    return total(n).raw() / core::Currency::Scale;
}
double Context::textHeight(const Element& e) const
{
    if (!m_engine)
        return 0.0;
    const auto* en = static_cast<const Engine*>(m_engine);
    // The element's text is worked out anew for this row. An element's own expression must not ask
    // for its height this way, as that would call the expression again without end.
    return en->textHeight(e, en->elementText(e, *this));
}
double Context::textHeight(const Element& e, const QString& t) const
{
    return m_engine ? static_cast<const Engine*>(m_engine)->textHeight(e, t) : 0.0;
}

// --- Engine

double Engine::textHeight(const Element& e, const QString& text) const
{
    if (e.kind == ElementKind::RichText) {
        QTextDocument d;
        // The default margin of a text document would be added to the height.
        d.setDocumentMargin(0);
        d.documentLayout()->setPaintDevice(metricsDevice());
        d.setDefaultFont(qtFont(e.style.font));
        d.setHtml(text);
        d.setTextWidth(e.rect.width());
        return d.size().height();
    }
    const QFontMetricsF fm(qtFont(e.style.font), metricsDevice());
    if (!e.style.wordWrap) {
        // A text that does not wrap is as high as its line breaks make it: one break gives two
        // lines, and an empty text still takes one.
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        return fm.height() * lines;
    }
    if (text.isEmpty())
        return fm.height();
    // The width limits the text; the height of 1e6 is just room enough for it to wrap freely.
    return fm.boundingRect(QRectF(0, 0, e.rect.width(), 1e6), e.style.align | Qt::TextWordWrap, text).height();
}

QString Engine::elementText(const Element& e, const Context& c) const
{
    switch (e.kind) {
    case ElementKind::Label:
    case ElementKind::RichText:
        return e.text;
    case ElementKind::Field:
        // For a field, e.text holds the field's name, and e.found keeps its column between rows.
        return valueText(value(c.m_data, c.m_row, e.text, e.found), e.mask);
    case ElementKind::Expression:
        return e.expression ? e.expression(c) : QString();
    case ElementKind::System: {
        QString t = e.text.isEmpty() ? QStringLiteral("%1") : e.text;
        switch (e.system) {
        case SystemData::Date: return t.replace(QLatin1String("%1"), core::formatDate(m_printedAt.date()));
        case SystemData::Time: return t.replace(QLatin1String("%1"), core::formatTime(m_printedAt.time()));
        case SystemData::DateTime: return t.replace(QLatin1String("%1"), core::formatDateTime(m_printedAt));
        case SystemData::PageNumber:
            return t.replace(QLatin1String("%1"), QString::number(pageNumber()));
        case SystemData::PageCount:
            // The page count is not known until the last page is laid out, so the mark stands in
            // its place until Document::itemText() fills it in.
            return t.replace(QLatin1String("%1"), QString(kPageCountMark));
        case SystemData::PageOfCount:
            // On page 3, "%1 / %2" becomes "3 / " followed by the mark.
            t.replace(QLatin1String("%1"), QString::number(pageNumber()));
            return t.replace(QLatin1String("%2"), QString(kPageCountMark));
        }
        return t;
    }
    default:
        return QString();
    }
}

void Engine::put(const Element& e, const QString& text, double x, double y, double h, bool pageBand)
{
    Item it;
    it.x = float(x + e.rect.x());
    it.y = float(y + e.rect.y());
    it.w = float(e.rect.width());
    it.h = float(h);
    it.pen = float(e.pen);
    it.color = e.style.color;
    if (pageBand)
        it.flags |= ItemPageBand;
    // A fill of 0 means that the element is not filled.
    if (e.fill) {
        it.flags |= ItemFilled;
        it.fill = e.fill;
    }
    switch (e.kind) {
    case ElementKind::Label: case ElementKind::Field: case ElementKind::Expression: case ElementKind::System:
        it.kind = ItemKind::Text;
        it.style = m_doc.styleIndex(e.style);
        it.text = text;
        // Set for system data alone, so the same character in a field's or label's text is left as
        // it is.
        if (e.kind == ElementKind::System && text.contains(kPageCountMark))
            it.flags |= ItemPageCount;
        break;
    case ElementKind::RichText:
        it.kind = ItemKind::RichText;
        it.style = m_doc.styleIndex(e.style);
        it.text = text;
        break;
    case ElementKind::Line:
        it.kind = ItemKind::Line;
        // A line runs through the middle of its element's rectangle: a horizontal one in a
        // rectangle at y 10 with height 4 is drawn at y 12.
        if (e.shape == Shape::VerticalLine) {
            it.x = float(x + e.rect.x() + e.rect.width() / 2);
            it.w = 0;
        } else {
            it.y = float(y + e.rect.y() + e.rect.height() / 2);
            it.h = 0;
        }
        break;
    case ElementKind::Frame:
        // A frame with all four sides is one rectangle. Otherwise each side present becomes a line
        // item of its own, without the fill, and the rectangle itself is not added.
        if (e.frameTop && e.frameBottom && e.frameLeft && e.frameRight) {
            it.kind = ItemKind::Rect;
        } else {
            const float x0 = it.x, y0 = it.y, x1 = it.x + it.w, y1 = it.y + it.h;
            auto side = [&](float ax, float ay, float bx, float by) {
                Item l = it;
                l.kind = ItemKind::Line;
                l.flags &= ~ItemFilled;
                l.x = ax; l.y = ay; l.w = bx - ax; l.h = by - ay;
                m_page->items.push_back(l);
            };
            if (e.frameTop) side(x0, y0, x1, y0);
            if (e.frameBottom) side(x0, y1, x1, y1);
            if (e.frameLeft) side(x0, y0, x0, y1);
            if (e.frameRight) side(x1, y0, x1, y1);
            return;
        }
        break;
    case ElementKind::Shape:
        it.kind = e.shape == Shape::Ellipse ? ItemKind::Ellipse
                : e.shape == Shape::RoundedRect ? ItemKind::RoundedRect : ItemKind::Rect;
        if (e.shape == Shape::HorizontalLine) { it.kind = ItemKind::Line; it.y += it.h / 2; it.h = 0; }
        if (e.shape == Shape::VerticalLine) { it.kind = ItemKind::Line; it.x += it.w / 2; it.w = 0; }
        break;
    case ElementKind::Image: {
        it.kind = ItemKind::Image;
        // Copies of one QImage share their cache key, so a logo printed on fifty pages is stored
        // in the document once.
        const qint64 key = e.image.cacheKey();
        for (std::size_t i = 0; i < m_doc.images.size(); ++i)
            if (m_doc.images[i].cacheKey() == key) { it.image = int(i); break; }
        if (it.image < 0) {
            m_doc.images.push_back(e.image);
            it.image = int(m_doc.images.size() - 1);
        }
        break;
    }
    }
    m_page->items.push_back(std::move(it));
}

// Adds up the designed heights of a band and its children, and of their children in turn: 20 with
// children of 10 and 5 gives 35. Growth by stretching is not known yet and not counted. Child
// bands must not form a circle.
double Engine::staticHeight(const Band& b) const
{
    double h = b.enabled ? b.height : 0;
    for (const Band& c : m_rep->bands)
        if (c.kind == BandKind::Child && c.parent == b.name)
            h += staticHeight(c);
    return h;
}

// `at` is the name of a band about to be printed, or "@page" when a page begins.
void Engine::resetTotals(const QString& at)
{
    for (std::size_t i = 0; i < m_totals.size(); ++i)
        if (m_rep->totals()[i].resetAt == at)
            m_totals[i] = {};
}

void Engine::accumulate(const QString& on, const Context& c)
{
    for (std::size_t i = 0; i < m_totals.size(); ++i) {
        const Report::Total& t = m_rep->totals()[i];
        if (t.on != on)
            continue;
        // A total without a value function counts printed bands, one unit for each.
        m_totals[i] += t.value ? t.value(c) : core::Currency::fromUnits(1);
    }
}

// Prints one band at m_y, then its children. Returns false if the band was disabled, refused by
// beforePrint or cut off by a stop. Page headers and footers come with pageBand set: they neither
// break pages nor touch m_fresh, reset totals or add to them, since they are printed in the middle
// of a page change.
bool Engine::printBand(Band& b, DataSource* d, int row, bool pageBand)
{
    if (!b.enabled || m_stopped)
        return false;
    if (!pageBand) {
        // A band that opens a column or page needs no break; without the m_fresh check a forced
        // one would leave an empty page before the first band.
        if (b.forceNewPage && !m_fresh)
            pageBreak();
        else if (b.forceNewColumn && !m_fresh)
            nextColumnOrPage();
        if (m_stopped)
            return false;
    }
    // Handlers that read the source directly must find it on the band's row. With row -1 the
    // source stays where it is.
    if (d && row >= 0)
        d->setCurrent(row);
    Context c = context(&b, d, row);
    // Done before beforePrint and the texts, so a total that restarts at this band already reads
    // zero in them, and restarts even when beforePrint refuses the band.
    if (!pageBand && !b.name.isEmpty())
        resetTotals(b.name);
    if (b.beforePrint && !b.beforePrint(c))
        return false;

    // Texts first: a stretching text's height decides the band's.
    // (local: printing this band may print page bands before it is placed)
    std::vector<QString> texts(b.elements.size());
    double h = b.height;
    std::vector<double> heights(b.elements.size(), 0.0);
    for (std::size_t i = 0; i < b.elements.size(); ++i) {
        const Element& e = b.elements[i];
        if (!e.visible)
            continue;
        texts[i] = elementText(e, c);
        heights[i] = e.rect.height();
        if (e.style.wordWrap || e.kind == ElementKind::RichText) {
            const double th = textHeight(e, texts[i]);
            heights[i] = std::max(e.rect.height(), th);   // all its lines are drawn
            // The band grows when both it and the element may stretch: a text 30 high at y 5 makes
            // a band of 20 into one of 35.
            if (e.stretch && b.stretch)
                h = std::max(h, e.rect.y() + th);
        }
    }
    if (!pageBand) {
        // A band kept together also needs room for its children, and a group header for one detail
        // band, so that a header is not left alone at the foot of a page.
        double need = h;
        if (b.keepTogether) {
            for (const Band& ch : m_rep->bands)
                if (ch.kind == BandKind::Child && ch.parent == b.name)
                    need += staticHeight(ch);
            if (b.kind == BandKind::GroupHeader)
                for (const Band& det : m_rep->bands)
                    if (det.kind == BandKind::Detail) { need += det.height; break; }
        }
        // The 0.01 absorbs rounding. With the body ending at 1000 and m_y at 950, a band of 50
        // stays and one of 60 moves on. On a fresh column the band is printed however high it is,
        // because another page would give it no more room.
        if (m_y + need > m_bodyBottom + 0.01 && !m_fresh) {
            nextColumnOrPage();
            if (m_stopped)
                return false;
            // Page bands, their handlers and the page callback may have run during the break and
            // moved the source.
            if (d && row >= 0)
                d->setCurrent(row);
        }
    }
    // Title, summary and page bands start at the left margin, whichever column is current.
    const bool spans = pageBand || b.kind == BandKind::Title || b.kind == BandKind::Summary;
    const double x = spans ? m_left : m_colX;
    for (std::size_t i = 0; i < b.elements.size(); ++i)
        if (b.elements[i].visible)
            put(b.elements[i], texts[i], x, m_y, heights[i], pageBand);
    m_y += h;
    if (!pageBand) {
        m_fresh = false;
        // Added after any page break, so a total reset at "@page" counts the band on the page
        // where it stands. The band's own texts were made earlier and show the total without it;
        // afterPrint and the children see it included.
        if (!b.name.isEmpty())
            accumulate(b.name, c);
    }
    if (b.afterPrint)
        b.afterPrint(c);
    if (!pageBand)
        printChildren(b, d, row);
    return true;
}

void Engine::printChildren(const Band& parent, DataSource* d, int row)
{
    // The check for an empty name keeps child bands without a parent from attaching themselves to
    // every unnamed band.
    for (Band& ch : m_rep->bands)
        if (ch.kind == BandKind::Child && ch.parent == parent.name && !parent.name.isEmpty())
            printBand(ch, d, row);
}

void Engine::pageTop()
{
    const PageSetup& ps = m_rep->page;
    m_y = ps.marginTop * kUnitsPerMm;
    const bool first = m_firstPage;
    // Either setting drops the header from the report's first page, and the body then starts right
    // at the top margin.
    if (m_pageHeader && !(first && (m_pageHeader->notOnFirstPage || !ps.firstPageHeader)))
        printBand(*m_pageHeader, m_rep->data, -1, true);
}

void Engine::newPage()
{
    // The old page gets its footer before anything is reset, while m_page, m_bodyBottom and the
    // page totals are still its own. The page callback may stop the laying out here, and then no
    // new page is added.
    if (m_page)
        finishPage(false);
    if (m_stopped)
        return;
    const PageSetup& ps = m_rep->page;
    Page p;
    p.size = QPageSize(ps.size);
    p.orientation = ps.orientation;
    const QSizeF paper = p.sizeUnits();
    m_doc.pages.push_back(std::move(p));
    m_page = &m_doc.pages.back();
    m_left = ps.marginLeft * kUnitsPerMm;
    const double body = paper.width() - m_left - ps.marginRight * kUnitsPerMm;
    const int cols = std::max(1, ps.columns);
    const double space = ps.columnSpace * kUnitsPerMm;
    // For example, a body of 190 mm with two columns 10 mm apart gives columns of 90 mm.
    m_colWidth = (body - (cols - 1) * space) / cols;
    m_column = 0;
    m_colX = m_left;
    // The footer's height is kept free on each page, as it is not known in advance which page will
    // be the last.
    m_bodyBottom = paper.height() - ps.marginBottom * kUnitsPerMm
                   - (m_pageFooter && m_pageFooter->enabled ? m_pageFooter->height : 0);
    // Between the old page's footer, which shows that page's sums, and the new page's header,
    // which starts from zero.
    resetTotals(QStringLiteral("@page"));
    pageTop();
    // Cleared after pageTop(), which reads it to decide on the header.
    m_firstPage = false;
    m_columnTop = m_y;
    m_fresh = true;
}

// The next column starts at m_columnTop, below the page header and, on the page of the title,
// below the title. After the last column a new page begins.
void Engine::nextColumnOrPage()
{
    const int cols = std::max(1, m_rep->page.columns);
    if (m_column + 1 < cols) {
        ++m_column;
        m_colX = m_left + m_column * (m_colWidth + m_rep->page.columnSpace * kUnitsPerMm);
        m_y = m_columnTop;
        // Set before the column header is printed, so that the header cannot ask for a break
        // itself, and again after it, because a header alone does not count as content: a band too
        // high for the column would otherwise keep moving on.
        m_fresh = true;
        if (m_columnHeader) {
            printBand(*m_columnHeader, m_rep->data, -1);
            m_fresh = true;
        }
    } else {
        pageBreak();
    }
}

// Differs from newPage() in printing the column header too. run() calls newPage() for the first
// page, where the title comes before that header.
void Engine::pageBreak()
{
    newPage();
    if (m_columnHeader && !m_stopped) {
        printBand(*m_columnHeader, m_rep->data, -1);
        m_fresh = true;
    }
}

void Engine::finishPage(bool last)
{
    if (!m_page)
        return;
    if (m_pageFooter && !(last && !m_rep->page.lastPageFooter)) {
        // The footer stands at the foot of the page, however far down the rows reach.
        m_y = m_bodyBottom;
        printBand(*m_pageFooter, m_rep->data, -1, true);
    }
    m_page = nullptr;
    // Called once the page has its footer and will not change any more. A false answer stops the
    // laying out; an empty callback lets it go on.
    if (m_cb && !m_cb(m_doc, m_doc.pageCount()))
        m_stopped = true;
}

QVariant Engine::groupKey(Band& g, DataSource* d, int row)
{
    // The expression wins over the field. With neither an expression nor a source the key is null
    // throughout, which makes all rows one group.
    if (g.groupExpression)
        return g.groupExpression(context(&g, d, row));
    return d ? d->value(row, g.groupField) : QVariant();
}

// Prints the sub-detail bands of one master row, each with the headers and footers that name it as
// parent. The source is opened and closed anew for each master row.
void Engine::subDetails(DataSource* master, int row)
{
    for (Band& sd : m_rep->bands) {
        if (sd.kind != BandKind::SubDetail || !sd.enabled || m_stopped)
            continue;
        // Runs with the master's row and before the source is opened, so it can set the source up
        // for that row.
        if (sd.prepare) {
            Context c = context(&sd, master, row);
            sd.prepare(c);
        }
        DataSource* d = sd.data;
        if (d)
            d->open();
        // Without a source the band is printed once, with row -1.
        const int n = d ? d->count() : 1;
        // With printIfEmpty an empty source still prints its headers and footers, with row -1, but
        // no rows.
        if (n > 0 || sd.printIfEmpty) {
            for (Band& h : m_rep->bands)
                if (h.kind == BandKind::GroupHeader && h.parent == sd.name)
                    printBand(h, d, n > 0 ? 0 : -1);
            for (int i = 0; i < n && !m_stopped; ++i)
                printBand(sd, d, d ? i : -1);
            for (Band& f : m_rep->bands)
                if (f.kind == BandKind::GroupFooter && f.parent == sd.name)
                    printBand(f, d, n > 0 ? n - 1 : -1);
        }
        if (d)
            d->close();
    }
}

// Picks the bands, prints title and column header, then goes through the rows: headers of the
// groups that begin, the detail, its sub-details, footers of the groups that end. The summary
// follows the last row. The last page stays open for finish(), and the result is false when the
// page callback stopped the work.
bool Engine::run(Report& r)
{
    m_rep = &r;
    m_printedAt = QDateTime::currentDateTime();
    // Drops the milliseconds; the whole report shows this one moment.
    m_printedAt.setTime(QTime(m_printedAt.time().hour(), m_printedAt.time().minute(), m_printedAt.time().second()));
    m_totals.assign(r.totals().size(), core::Currency());
    m_pageHeader = m_pageFooter = m_columnHeader = nullptr;
    Band* title = nullptr;
    Band* detail = nullptr;
    Band* summary = nullptr;
    std::vector<Band*> groups;
    // The first band of a kind is used. Group headers without a parent group the main rows,
    // outermost first in band order; those with a parent belong to sub-details.
    for (Band& b : r.bands) {
        switch (b.kind) {
        case BandKind::Title: if (!title) title = &b; break;
        case BandKind::PageHeader: if (!m_pageHeader) m_pageHeader = &b; break;
        case BandKind::PageFooter: if (!m_pageFooter) m_pageFooter = &b; break;
        case BandKind::ColumnHeader: if (!m_columnHeader) m_columnHeader = &b; break;
        case BandKind::Detail: if (!detail) detail = &b; break;
        case BandKind::Summary: if (!summary) summary = &b; break;
        case BandKind::GroupHeader: if (b.parent.isEmpty()) groups.push_back(&b); break;
        default: break;
        }
    }
    // The bands are picked and the totals sized by now, so a total that onStart appends is not
    // counted.
    if (r.onStart)
        r.onStart(r);
    DataSource* data = r.data;
    if (data)
        data->open();
    m_firstPage = true;
    m_page = nullptr;
    newPage();
    if (title && !m_stopped) {
        printBand(*title, data, data && data->count() > 0 ? 0 : -1);
        // Later columns of this page start below the title instead of beside it.
        m_columnTop = m_y;
    }
    if (m_columnHeader && !m_stopped) {
        printBand(*m_columnHeader, data, -1);
        m_fresh = true;
    }
    // A report without a source makes one pass with row -1, so its detail is printed once.
    const int n = data ? data->count() : 1;
    std::vector<QVariant> keys(groups.size());
    for (int row = 0; row < n && !m_stopped; ++row) {
        const int rr = data ? row : -1;
        std::size_t level = 0;
        // Finds the outermost group whose key changed; it and all groups inside it begin again.
        // From keys (A, 1), a row with (B, 1) gives level 0 and two headers, (A, 2) gives level 1
        // and one, and an unchanged pair gives none. The first row begins all groups.
        if (row > 0) {
            level = groups.size();
            for (std::size_t g = 0; g < groups.size(); ++g)
                if (groupKey(*groups[g], data, rr) != keys[g]) { level = g; break; }
        }
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (g >= level || row == 0)
                keys[g] = groupKey(*groups[g], data, rr);
        for (std::size_t g = level; g < groups.size() && !m_stopped; ++g)
            printBand(*groups[g], data, rr);
        if (detail)
            printBand(*detail, data, rr);
        subDetails(data, rr);
        // Footers of the groups that end with this row, innermost first.
        std::size_t ends = groups.size();
        // Looks one row ahead for the outermost group that ends here; the last row ends them all.
        // A group expression is thus asked about a row the source is not set to, and must read its
        // values through the context.
        if (row + 1 >= n) {
            ends = 0;
        } else {
            for (std::size_t g = 0; g < groups.size(); ++g)
                if (groupKey(*groups[g], data, row + 1) != keys[g]) { ends = g; break; }
        }
        // Counts down, so a change of the outer of two groups prints the inner footer first. The
        // footers get the group's last row, and a group without a footer name is passed over.
        for (std::size_t g = groups.size(); g-- > ends && !m_stopped;)
            if (Band* f = groups[g]->footer.isEmpty() ? nullptr : r.band(groups[g]->footer))
                printBand(*f, data, rr);
    }
    // The summary reads the last row, or row -1 when there are none.
    if (summary && !m_stopped)
        printBand(*summary, data, data && n > 0 ? n - 1 : -1);
    if (data)
        data->close();
    return !m_stopped;
}

void Engine::finish()
{
    // No page is open after a stop, so nothing is printed then.
    if (m_page)
        finishPage(true);
}

Document layOut(Report& r, const PageDone& pageDone)
{
    return layOut(std::vector<Report*>{&r}, pageDone);
}

Document layOut(const std::vector<Report*>& reports, const PageDone& pageDone)
{
    Document doc;
    layOutInto(doc, reports, pageDone);
    return doc;
}

// Works on the caller's document, so its pages can be read while the work goes on. A new engine
// for each report restarts totals and first-page rules, while pages, styles and images go on in
// the one document.
void layOutInto(Document& doc, const std::vector<Report*>& reports, const PageDone& pageDone)
{
    doc.complete = false;
    // A title the caller has set is kept; otherwise the first report gives its own.
    if (doc.title.isEmpty() && !reports.empty())
        doc.title = reports.front()->title;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        Engine e(doc, pageDone);
        if (!e.run(*reports[i]))
            return;                   // stopped: the document stays incomplete
        e.finish();                   // each report ends its own last page
    }
    doc.complete = true;
}

} // namespace report
