/*
 * Shared building blocks for asset reports: database reads on one side, page layout on the other.
 * A read borrows the year's database, attaches the firm and permanent folders for the length of
 * one query, and releases them when the Attached goes out of scope. Cell values then pass through
 * the date and money converters, and the layout helpers turn columns, totals and rules into
 * elements and bands that the caller adds to its report.
 */
#include "assets/ReportParts.h"

#include <cmath>
#include "platform/core/Locale.h"

namespace assets::parts {

using core::Currency;
using report::Band;
using report::BandKind;
using report::Context;
using report::Element;

const QString kMoney = QStringLiteral("#,##0.00");
const QString kQuantity = QStringLiteral("#,##0.##");

Attached::Attached(const ReportSources& s) : m_year(*s.year)
{
    if (!s.firmFolder.isEmpty())
        m_year.attach(QStringLiteral("osfirma"), s.firmFolder);
    if (!s.permanentFolder.isEmpty())
        m_year.attach(QStringLiteral("osstalni"), s.permanentFolder);
}

Attached::~Attached()
{
    // Releasing goes by alias name, so an alias that was not attached, its folder being empty, is
    // passed over.
    for (const QString& alias : {QStringLiteral("osfirma"), QStringLiteral("osstalni")})
        if (m_year.attachedAliases().contains(alias, Qt::CaseInsensitive))
            m_year.release(alias);
}

QList<db::Row> rowsOf(const ReportSources& s, const QString& sql, const db::Params& p)
{
    // Must come before Attached, whose constructor dereferences the year pointer.
    if (!s.year)
        return {};
    Attached a(s);
    return a.year().select(sql, p);
}

// The callback runs while the folders are attached. It must not call rowsOf or eachRow on the same
// sources: the inner Attached would release both aliases while the outer query is still reading.
void eachRow(const ReportSources& s, const QString& sql, const db::Params& p, const std::function<void(const db::Row&)>& row)
{
    if (!s.year)
        return;
    Attached a(s);
    a.year().forEachRow(sql, p, row);
}

QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString t = v.toString();
    // the stored form yyyy-MM-dd read without a parser: a list has a date per row
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        const auto digits = [&t](int from, int n) {
            int x = 0;
            for (int i = from; i < from + n; ++i) {
                const int d = t[i].unicode() - '0';
                // One non-digit makes the whole group -1, which sends the text on to the Qt parser
                // below.
                if (d < 0 || d > 9)
                    return -1;
                x = x * 10 + d;
            }
            return x;
        };
        // "2024-03-07T10:00" gives 2024, 3 and 7; whatever follows the tenth character is ignored.
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return t.isEmpty() ? QDate() : QDate::fromString(t.left(10), Qt::ISODate);
}

Currency moneyOf(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }
double printedValue(const QVariant& v) { return Printed(moneyOf(v)).toDouble(); }

Currency amountOf(double v)
{
    // llround has no defined result for NaN, infinity or a product beyond long long, so such
    // values become a default Currency.
    if (!std::isfinite(v) || std::fabs(v) > 9e14)
        return Currency();
    return Currency::fromRaw(std::llround(v * double(Currency::Scale)));
}

double widthOf(const report::Report& r) { return ledger::pageWidth(r); }

AssetReport makeReport(const QString& name, bool landscapePaper, const QString& title)
{
    AssetReport a;
    a.report = std::make_unique<report::Report>(name);
    if (landscapePaper)
        ledger::landscape(*a.report);
    a.report->title = title;
    return a;
}

report::TableSource& addData(AssetReport& a, const QStringList& columns)
{
    a.data.push_back(std::make_unique<report::TableSource>(columns));
    // The vector holds pointers, so this reference stays valid when later calls add more sources.
    return *a.data.back();
}

Element money(const QString& name, double x, double w)
{
    return report::field(name, kMoney).at(x, 1, w, 14).font(8).right();
}

Element head(const QString& text, double x, double w, bool right)
{
    Element e = report::label(text).at(x, 2, w, 28).font(8, true).wrap(false);
    if (right)
        e.right();
    return e;
}

Element totalOf(const QString& total, double x, double w)
{
    // The name is captured by value because the expression is evaluated after this function has
    // returned.
    return report::expr([total](const Context& c) { return core::formatMoney(c.total(total)); })
        .at(x, 3, w, 14)
        .font(8, true)
        .right();
}

void addPrintedSum(report::Report& r, const QString& name, const QString& on, const QString& column, const QString& resetAt)
{
    // Printed is applied to each row before adding, so the total follows the printed figures, not
    // the raw amounts.
    r.addTotal(name, on, [column](const Context& c) { return Printed(c.money(column)); }, resetAt);
}

Band title(const Heading& h, double width, double height) { return ledger::titleBand(h.firm, h.title, height, width); }

void headings(report::Report& r, double width, std::vector<Element> heads, double height)
{
    Band b = report::band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), height);
    for (Element& e : heads)
        b.add(std::move(e));
    // Heads occupy 2 to 30, so a height of 32 puts the rule at 30, directly beneath them; a
    // smaller height would draw it through their boxes.
    b.add(report::hline().at(0, height - 2, width, 1));
    r.add(std::move(b));
}

Band summaryLine(double width, double height)
{
    Band s = report::band(BandKind::Summary, QStringLiteral("Summary"), height);
    // The rule sits at 1, above the elements of totalOf, which start at 3.
    s.add(report::hline().at(0, 1, width, 1));
    return s;
}

} // namespace assets::parts
