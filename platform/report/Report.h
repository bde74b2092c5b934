#pragma once
// Banded report layouts, written as tables of bands and elements (docs/report-layer.md).
// A Report is laid out over its data into a Document (the page model, Document.h):
//
//   title, page header (optionally not on the first page), column header, then per master
//   record: group headers whose key changed, the detail band, its child bands, the
//   sub-detail bands over their own data, then the group footers whose group ends; at the
//   end the summary. Every page ends with the page footer at the bottom of the paper.
//
// Bands never split: a band that does not fit on the rest of a page starts the next one.
// Handlers (beforePrint/afterPrint) may hide a band, change its height and move, resize,
// hide or retext its elements; changes persist, as they did in the original designer.
#include <functional>
#include <memory>
#include <vector>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QVariant>
#include "platform/core/Currency.h"
#include "platform/report/Document.h"

namespace db { class Dataset; }

namespace report {

// Rows a report prints: random access, so that a group break can look at the next row.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual void open() {}                                   // before the first row is read
    virtual int count() const = 0;
    // The value of `field` in `row` (0-based); null for an unknown field.
    virtual QVariant value(int row, const QString& field) const = 0;
    // The place of `field` among the source's columns, for valueAt; -1 when the
    // source has none of its own for it (value() by name then). Laying out asks
    // once per field and source, not on every row, so a source that answers
    // keeps its columns as they are while it lives.
    virtual int column(const QString& /*field*/) const { return -1; }
    // The value in `row` of the column that column() gave; null outside the rows.
    virtual QVariant valueAt(int /*row*/, int /*column*/) const { return {}; }
    // Makes `row` the current one where that matters (a dataset's cursor, which handlers read).
    virtual void setCurrent(int /*row*/) {}
    virtual void close() {}                                  // after the last row
};

// A dataset's visible rows (filter, range, master applied). Its cursor is moved to each
// printed row and put back on the row it was on when the report ends.
class DatasetSource : public DataSource {
public:
    explicit DatasetSource(db::Dataset& ds) : m_ds(ds) {}
    void open() override;
    int count() const override;
    QVariant value(int row, const QString& field) const override;
    void setCurrent(int row) override;
    void close() override;
    db::Dataset& dataset() const { return m_ds; }
private:
    db::Dataset& m_ds;
    int m_savedRow = -1;
    mutable std::vector<std::pair<QString, int>> m_fieldIndex;
};

// Rows held in memory: column names and rows of values (tests, benchmarks, computed lists).
class TableSource : public DataSource {
public:
    TableSource() = default;
    explicit TableSource(QStringList columns) : m_columns(std::move(columns)) {}
    void addRow(QVariantList values) { m_rows.push_back(std::move(values)); }
    int count() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString& field) const override;
    QStringList columns() const { return m_columns; }
private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

class Report;
struct Band;
struct Element;

// A field's column in the data a band prints from (DataSource::column), found
// once per laying out and source: what a field element and a FieldRef keep.
struct ColumnCache {
    quint64 run = 0;                    // the laying out that found it
    const DataSource* source = nullptr;
    QString name;                       // the name it was found for
    int column = -1;
};

// A field that a rule (an expression, a handler) reads row after row, its
// column found once per laying out as a field element's is:
// `[kol = FieldRef("kol")](const Context& c) { ... c.value(kol) ... }`.
class FieldRef {
public:
    explicit FieldRef(QString name) { m_cache.name = std::move(name); }
    const QString& name() const { return m_cache.name; }

private:
    friend class Context;
    mutable ColumnCache m_cache;
};

// What expressions and handlers see while a band prints.
class Context {
public:
    // The current row's value of `field` in the band's data (a sub-detail's own data, else the
    // master's); null outside a row.
    QVariant value(const QString& field) const;
    QVariant value(const FieldRef& field) const;          // the same, its column found once
    QString text(const QString& field) const { return value(field).toString(); }
    core::Currency money(const QString& field) const;
    int row() const { return m_row; }                         // 0-based row of the band's data
    int pageNumber() const;                                   // 1-based
    QDateTime printedAt() const;                              // the moment laying out began
    core::Currency total(const QString& name) const;          // a running total (Report::addTotal)
    qint64 count(const QString& name) const;                  // a counter (Report::addCounter)
    // Height a text element needs with its width and font, word-wrapped when it wraps.
    double textHeight(const Element& e, const QString& text) const;
    double textHeight(const Element& e) const;                // with the text it would print
    Report& report() const { return *m_report; }
    Band* band() const { return m_band; }

private:
    friend class Engine;
    Report* m_report = nullptr;
    Band* m_band = nullptr;
    DataSource* m_data = nullptr;
    int m_row = -1;
    const void* m_engine = nullptr;
};

using Expression = std::function<QString(const Context&)>;
using Amount = std::function<core::Currency(const Context&)>;

enum class ElementKind : std::uint8_t {
    Label,        // fixed text
    Field,        // a field's value through a mask
    Expression,   // computed text
    System,       // date, time, page number, page count
    Line, Frame, Shape, Image, RichText
};
enum class SystemData : std::uint8_t { Date, Time, DateTime, PageNumber, PageCount, PageOfCount };
enum class Shape : std::uint8_t { Rectangle, Ellipse, RoundedRect, HorizontalLine, VerticalLine };

struct Element {
    QString name;                  // the component name (QRLabel3), to find it in handlers
    ElementKind kind = ElementKind::Label;
    QRectF rect;                   // within its band, in units
    QString text;                  // Label: the text; Field: the field name; System: a pattern
                                   // with %1 (page number) and %2 (page count), "Strana %1";
                                   // RichText: HTML
    QString mask;                  // Field: "#,##0.00" for numbers, a date format for dates
    Expression expression;         // Expression
    SystemData system = SystemData::PageNumber;
    Shape shape = Shape::Rectangle;
    TextStyle style;
    double pen = 1;                // lines and shapes
    QRgb fill = 0;                 // shapes: 0 leaves them empty
    bool stretch = false;          // a word-wrapped text that grows its band with its height
    bool visible = true;
    // Frame: the sides drawn
    bool frameTop = true, frameBottom = true, frameLeft = true, frameRight = true;
    QImage image;
    mutable ColumnCache found;     // laying out's own: a Field's column in its band's data

    // --- setters that chain, for the tables of layouts
    Element& at(double x, double y, double w, double h) { rect = QRectF(x, y, w, h); return *this; }
    Element& named(const QString& n) { name = n; return *this; }
    Element& font(double size, bool bold = false) { style.font.size = size; style.font.bold = bold; return *this; }
    Element& family(const QString& f) { style.font.family = f; return *this; }
    Element& italic(bool on = true) { style.font.italic = on; return *this; }
    Element& underline(bool on = true) { style.font.underline = on; return *this; }
    Element& color(QRgb c) { style.color = c | 0xFF000000; return *this; }
    Element& right() { style.align = 0x0002 | 0x0020; return *this; }
    Element& center() { style.align = 0x0004 | 0x0020; return *this; }
    Element& align(int qtAlign) { style.align = qtAlign; return *this; }
    Element& wrap(bool stretches = true) { style.wordWrap = true; stretch = stretches; return *this; }
    Element& withMask(const QString& m) { mask = m; return *this; }
    Element& hidden() { visible = false; return *this; }
    Element& penWidth(double p) { pen = p; return *this; }
    Element& filled(QRgb c) { fill = c | 0xFF000000; return *this; }
    Element& sides(bool top, bool bottom, bool left, bool right)
    { frameTop = top; frameBottom = bottom; frameLeft = left; frameRight = right; return *this; }
};

// Element makers: label("Konto:").at(10, 2, 60, 14)
Element label(const QString& text);
Element field(const QString& fieldName, const QString& mask = QString());
Element expr(Expression e);
Element sys(SystemData what, const QString& pattern = QStringLiteral("%1"));
Element hline();                   // a horizontal rule across its rect's width
Element vline();
Element frame();
Element shape(Shape s);
Element picture(const QImage& img);
Element richText(const QString& html);

enum class BandKind : std::uint8_t {
    Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, Child, GroupFooter, Summary, PageFooter
};

struct Band {
    QString name;
    BandKind kind = BandKind::Detail;
    double height = 20;
    std::vector<Element> elements;
    bool enabled = true;
    bool notOnFirstPage = false;   // page header: left off page one
    bool forceNewPage = false;     // start a new page before the band (not at the top of a fresh one)
    bool forceNewColumn = false;   // start the next column (multi-column pages), else a new page
    bool keepTogether = false;     // group header: kept on one page with the first row after it;
                                   // detail: kept with its child bands
    bool printIfEmpty = false;     // sub-detail or group of a sub-detail: print once without rows
    bool stretch = true;           // word-wrapped stretching elements grow the band

    // Group header: the key; the group breaks when it changes from one row to the next.
    QString groupField;
    Expression groupExpression;
    QString footer;                // group header: the name of its group footer band
    // Child: the band it follows. Group header/footer of a sub-detail: the sub-detail's name.
    QString parent;
    // Sub-detail: its rows; prepare (if set) runs before them for each master row (to reopen a
    // detail query with the master's values).
    DataSource* data = nullptr;
    std::function<void(Context&)> prepare;

    // Runs before the band prints; false hides it (it takes no space, its children neither).
    std::function<bool(Context&)> beforePrint;
    std::function<void(Context&)> afterPrint;

    Element* element(const QString& name);   // nullptr when the band has none of that name
    Band& add(Element e) { elements.push_back(std::move(e)); return *this; }
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // mm
    int columns = 1;
    double columnSpace = 0;        // mm between columns
    bool firstPageHeader = true;   // page header on page one (also see Band::notOnFirstPage)
    bool lastPageFooter = true;    // page footer on the last page
};

enum class TotalKind : std::uint8_t { Sum, Count };

class Report {
public:
    explicit Report(QString name = QString()) : m_name(std::move(name)) {}
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name() const { return m_name; }
    QString title;                 // the preview's caption
    PageSetup page;
    DataSource* data = nullptr;    // the master rows; none: the detail band prints once
    std::vector<Band> bands;
    std::function<void(Report&)> onStart;   // before laying out: reset the layout's own counters

    Band& add(Band b) { bands.push_back(std::move(b)); return bands.back(); }
    Band* band(const QString& name);
    // An element of any band; throws std::logic_error when none has that name (a layout fault).
    Element& element(const QString& name);
    void setText(const QString& elementName, const QString& text) { element(elementName).text = text; }

    // A running sum of `value` (or a count when value is empty) over every print of the band
    // `on`, reset at the start of the report, of every page (resetAt "@page") or each time the
    // band named resetAt prints (a group header), read with Context::total / count.
    void addTotal(const QString& name, const QString& on, Amount value, const QString& resetAt = QString());
    void addSum(const QString& name, const QString& on, const QString& field, const QString& resetAt = QString());
    void addCounter(const QString& name, const QString& on, const QString& resetAt = QString());

    struct Total {
        QString name, on, resetAt;
        Amount value;              // empty: a counter
    };
    const std::vector<Total>& totals() const { return m_totals; }

private:
    QString m_name;
    std::vector<Total> m_totals;
};

// Band makers: band(BandKind::Detail, "Detail", 16).add(field("Konto").at(...))
Band band(BandKind kind, const QString& name, double height);

// Called after each finished page; false stops laying out (the preview was closed).
using PageDone = std::function<bool(const Document& doc, int pagesDone)>;

// Lays out the report into a new document.
Document layOut(Report& r, const PageDone& pageDone = {});
// Lays out several reports into one document, each starting on a new page; page numbers run on.
Document layOut(const std::vector<Report*>& reports, const PageDone& pageDone = {});
// The same into an existing document (the preview fills one while it shows it).
void layOutInto(Document& doc, const std::vector<Report*>& reports, const PageDone& pageDone = {});

} // namespace report
