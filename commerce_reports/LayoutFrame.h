#pragma once
// The frame every commercial report layout shares, and the protocol of a print.
//
// A layout (GoodsLayout) is an A4 report with
// - a title band: the active firm's name, address, place and phones (and, in
//   some layouts, web page and e-mail), the print stamp "Datum (vreme)
//   štampanja: ", the report title and the page's parameter lines ("od:",
//   "na dan:", "za magacin:" ...), each a caption and a value;
// - the column captions after the title on page one and atop every later page;
// - row bands whose rows alternate black and dark grey (the first black,
//   restarted by the title band) and grow with their wrapped name;
// - a page footer with the options' footer text and "Strana" with the page
//   number, on the last page too.
// A parameter line a page leaves out is compacted away: its caption and value
// go, every label below it moves up a line and the title band shrinks by one.
//
// A print (PrintSession) keeps what it changes of the shared datasets - the
// numbered lines of a stored statement, a table's filter, a query it opens - and
// puts it back when it ends, however it ends (a failure in the preview too).
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QDate>
#include <QString>
#include "codelists/IzvSifF.h"
#include "platform/core/Currency.h"
#include "platform/db/Values.h"
#include "platform/report/Report.h"

namespace db { class Dataset; class Query; }
namespace ui { class BusyCursor; }

namespace commerce_reports {

using codelists::PrintHeading;

constexpr double kLineStep = 17;           // one parameter line of a title band
constexpr QRgb kGrey = 0x5A5A5A;           // odd rows

// A parameter line of the title band: its caption ("od:") and value.
struct ParamLine {
    QString name;        // the value label's component name; the caption is name + "Cap"
    QString caption;
    QString value;
};

// A column caption: text (lines joined by "\n"), left edge, width, right-aligned.
struct Caption {
    Caption(QString t, double left, double w, bool r = false, QString n = {})
        : text(std::move(t)), x(left), width(w), right(r), name(std::move(n))
    {
    }
    QString text;
    double x = 0;
    double width = 100;
    bool right = false;
    QString name;        // component name, to move or hide it
};

// Amounts written into labels by band rules: fixed two decimals with thousands
// separators (the currency format, whose symbol is blank in this program, and
// the number format print alike).
QString Money(core::Currency v);
QString Money(double v);
// An amount as a line prints it (to the cent, halves away from zero): the
// totals under lines add these, so they equal the sum of the printed lines.
core::Currency Cents(double v);
// A quantity in the general number format: as many decimals as it needs.
QString Quantity(double v);
// The field of the dataset's current row as it displays; empty when there is no such field.
QString FieldText(db::Dataset& ds, const char* name);

// Rows read for a print (commerce/GoodsQueries.h), each field a name and the
// value a row gives it; names match as a dataset's fields do. Laying out finds
// a field's column once (column) and reads it by place (valueAt).
template <class Row>
class RowsSource final : public report::DataSource {
public:
    struct Column {
        QString name;
        QVariant (*value)(const Row&);
    };
    RowsSource(std::vector<Row> rows, std::vector<Column> columns) : m_rows(std::move(rows)), m_columns(std::move(columns)) {}
    int count() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString& field) const override
    {
        if (row < 0 || row >= count())
            return {};
        // a band asks for its fields in the same order row after row: the
        // column after the one found last is tried first
        const size_t n = m_columns.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (m_next + k) % n;
            if (m_columns[i].name == field) {
                m_next = i + 1;
                return m_columns[i].value(m_rows[size_t(row)]);
            }
        }
        for (const Column& c : m_columns)
            if (c.name.compare(field, Qt::CaseInsensitive) == 0)
                return c.value(m_rows[size_t(row)]);
        return {};
    }
    int column(const QString& field) const override
    {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].name == field)
                return int(i);
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].name.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    QVariant valueAt(int row, int column) const override
    {
        if (row < 0 || row >= count() || column < 0 || size_t(column) >= m_columns.size())
            return {};
        return m_columns[size_t(column)].value(m_rows[size_t(row)]);
    }

private:
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    mutable size_t m_next = 0;
};

class GoodsLayout {
public:
    GoodsLayout(const QString& name, QPageLayout::Orientation o, PrintHeading heading = PrintHeading::fromProgram());
    GoodsLayout(const GoodsLayout&) = delete;
    GoodsLayout& operator=(const GoodsLayout&) = delete;
    virtual ~GoodsLayout();

    report::Report report;
    const PrintHeading heading;
    double width() const { return m_width; }

    // The title band "TitleBand1" with the firm block, stamp, title
    // ("QRLabelNaslov") and the parameter lines. `web` adds "Web strana:" and
    // "e-mail:", `hideEmptyWeb` leaves out either caption when the firm has no
    // value for it. Its rule restarts the row colours and runs `onTitle`.
    report::Band& addTitle(const std::vector<ParamLine>& lines, bool web, bool hideEmptyWeb = false,
                           double lineStep = kLineStep);
    // The captions after the title and atop every page, over a rule.
    report::Band& addCaptions(const std::vector<Caption>& captions, double height = 20);
    // The footer: the options' "Footer" and "Strana" with the page number.
    report::Band& addFooter();

    void setTitle(const QString& title) { report.setText(QStringLiteral("QRLabelNaslov"), title); report.title = title; }
    // Ends a layout over a dataset: the footer, the rows it prints (the layout
    // keeps their source) and its title.
    void finish(db::Dataset& rows, const QString& title) { finish(std::make_unique<report::DatasetSource>(rows), title); }
    void finish(std::unique_ptr<report::DataSource> rows, const QString& title)
    {
        addFooter();
        report.data = &own(std::move(rows));
        setTitle(title);
    }
    void setLine(const QString& name, const QString& value) { report.setText(name, value); }
    // Leaves the parameter line out: caption and value disabled, every
    // label below it moved up by the step and the title band shortened by it.
    void hideLine(const QString& name);

    // A row's colour from the counter (even black, odd grey), then the counter on.
    void paintRow(report::Band& b);
    // The band's height: the top of the tallest of the named wrapped fields plus its height plus pad.
    static void grow(report::Context& c, const std::vector<QString>& tall, double pad = 1);
    // Purchase and selling totals of the lines as they print, reset with the
    // counter: `addValues` adds a line's two values, `addTotalsSummary` the
    // summary "Ukupno:" with both at the value columns' places (x, width).
    void addValues(double purchase, double selling)
    {
        m_purchase += Cents(purchase);
        m_selling += Cents(selling);
    }
    report::Band& addTotalsSummary(double purchaseX, double sellingX, double width);
    int row = 0;                         // the row counter of the colours
    std::function<void()> onTitle;       // the layout's own sums, reset with the counter

    // Keeps a data source for as long as the layout lives.
    template <class S>
    S& own(std::unique_ptr<S> s)
    {
        S& r = *s;
        m_sources.push_back(std::move(s));
        return r;
    }

private:
    double m_width;
    double m_lineStep = kLineStep;
    core::Currency m_purchase, m_selling;
    std::vector<std::unique_ptr<report::DataSource>> m_sources;
};

// One print of a report page: the hourglass from its start to the preview,
// and everything it changed of the shared datasets put back at its end.
class PrintSession {
public:
    PrintSession();
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    // Replaces numbered lines (0-based) of a stored statement; the lines as
    // they were are put back, and the query closed, when the print ends.
    void setLines(db::Query& q, const std::vector<std::pair<int, QString>>& lines);
    // The whole statement replaced, the stored one put back at the end.
    void setStatement(db::Query& q, const QStringList& sql);
    // Binds a value of the statement.
    void bind(db::Query& q, const QString& name, const QVariant& value);
    // A table's filter (bound values) for the print; the one it had is put back.
    void setFilter(db::Dataset& ds, const QString& filter, const db::Params& values = {});
    // The dataset opened now (closed at the end, or refreshed when it was open).
    void open(db::Dataset& ds);
    // Anything else to undo at the end.
    void atEnd(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }

    // Resets the cursor and shows the layouts in the modal preview.
    void preview(GoodsLayout& layout);
    void preview(const std::vector<GoodsLayout*>& layouts);

private:
    std::unique_ptr<ui::BusyCursor> m_busy;
    std::vector<std::function<void()>> m_undo;
};

// Parameters of the pages: the active business year's first day, tomorrow.
QDate StartOfActiveYear();

} // namespace commerce_reports
