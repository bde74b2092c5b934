// The commercial layouts' frame and the print protocol (LayoutFrame.h).
#include "commerce_reports/LayoutFrame.h"

#include <algorithm>
#include <cmath>
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/PodaciF.h"

using namespace report;

namespace commerce_reports {

namespace {

// The captions hold Serbian letters as UTF-8 bytes, so they are decoded as such; fromLatin1 would
// turn the "š" of "štampanja" into two wrong characters.
QString u(const char* t) { return QString::fromUtf8(t); }

} // namespace

QString Money(core::Currency v) { return core::formatMoney(v); }
// Rounded by Cents before it is formatted, so the printed text shows the very amount that
// addValues adds to the totals.
QString Money(double v) { return core::formatMoney(Cents(v)); }
core::Currency Cents(double v) { return core::RoundHalfUp(core::Currency::fromDouble(v), -2); }

QString FieldText(db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->displayText() : QString();
}

// Fifteen significant digits drop the binary noise of a double: 0.1 + 0.2 prints as "0,3", not as
// "0,30000000000000004".
QString Quantity(double v)
{
    // Shortest decimal form, with the locale's decimal comma.
    QString s = QString::number(v, 'g', 15);
    // The 'g' format turns to an exponent for very small and very large values. These are written
    // again with six fixed decimals: 0.00001 gives "1e-05", then "0.000010", and the trimming
    // below leaves "0.00001".
    if (s.contains(QLatin1Char('e')))
        s = QString::number(v, 'f', 6);
    // Zeros are cut only behind a decimal point; without this test 100 would shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value gets here as "-0": -0.0000001 becomes "-0.000000" and is trimmed to
    // "-0", which must not print with a sign.
    if (s == u("-0"))
        s = u("0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

GoodsLayout::GoodsLayout(const QString& name, QPageLayout::Orientation o, PrintHeading h)
    : report(name), heading(std::move(h))
{
    report.page.orientation = o;
    report.page.marginLeft = report.page.marginRight = 10;
    report.page.marginTop = report.page.marginBottom = 10;
    // The printable width is the A4 side less the two 10 mm side margins: 190 mm upright, 277 mm
    // in landscape. The bands place their right-hand elements from it, so it must change together
    // with the margins.
    m_width = (o == QPageLayout::Landscape ? 297 - 20 : 210 - 20) * kUnitsPerMm;
}

GoodsLayout::~GoodsLayout() = default;

// Elements are placed downwards by a running y, and the band's height comes from where it ends.
// Without the web line the stamp starts at 61, the title at 79 and the first parameter line at
// 105; one line of 17 then gives a height of 126. The web line pushes all of this down by 14.
Band& GoodsLayout::addTitle(const std::vector<ParamLine>& lines, bool web, bool hideEmptyWeb, double lineStep)
{
    // Kept for hideLine, which must close the gap by the same step the lines were laid out with.
    m_lineStep = lineStep;
    const double w = m_width;
    Band t = band(BandKind::Title, u("TitleBand1"), 0);
    t.add(label(heading.firm).at(0, 0, w, 16).font(10, true).named(u("QRLabelFirma")));
    t.add(label(u("Adresa:")).at(0, 17, 60, 14).named(u("QRLabelAdresaCap")));
    t.add(label(heading.address).at(62, 17, w - 62, 14).named(u("QRLabelAdresa")));
    t.add(label(heading.place).at(62, 31, w - 62, 14).named(u("QRLabelMesto")));
    t.add(label(u("Telefoni:")).at(0, 45, 60, 14).named(u("QRLabelTelefoniCap")));
    t.add(label(heading.phones).at(62, 45, w - 62, 14).named(u("QRLabelTelefoni")));
    double y = 59;
    if (web) {
        const bool showWeb = !hideEmptyWeb || !heading.web.isEmpty();
        const bool showMail = !hideEmptyWeb || !heading.email.isEmpty();
        Element wc = label(u("Web strana:")).at(0, y, 80, 14).named(u("QRLabelWebCap"));
        Element mc = label(u("e-mail:")).at(w / 2, y, 50, 14).named(u("QRLabelEmailCap"));
        wc.visible = showWeb;
        mc.visible = showMail;
        t.add(wc);
        t.add(label(heading.web).at(82, y, w / 2 - 84, 14).named(u("QRLabelWeb")));
        t.add(mc);
        t.add(label(heading.email).at(w / 2 + 52, y, w / 2 - 52, 14).named(u("QRLabelEmail")));
        y += 14;
    }
    // An expression and not a label, because the time is known only when the report is printed,
    // not when the layout is built.
    t.add(expr([](const Context& c) {
              return u("Datum (vreme) štampanja: ") + core::formatDate(c.printedAt().date()) + u(" (") +
                     core::formatTime(c.printedAt().time()) + u(")");
          })
              .at(0, y + 2, w, 14)
              .font(7)
              .named(u("QRLabelStampa")));
    y += 20;
    t.add(label(QString()).at(0, y, w, 20).font(12, true).center().named(u("QRLabelNaslov")));
    y += 26;
    for (const ParamLine& l : lines) {
        // hideLine finds the caption by this name, so the "Cap" ending has to stay the same in
        // both places.
        t.add(label(l.caption).at(0, y, 110, 14).font(8, true).named(l.name + u("Cap")));
        t.add(label(l.value).at(112, y, w - 112, 14).wrap(false).named(l.name));
        y += lineStep;
    }
    t.height = y + 4;
    // The reset hangs on the title band so that each run over the same layout starts its colours
    // and totals from zero. The rule captures the layout itself, which therefore has to outlive
    // the printing.
    t.beforePrint = [this](Context&) {
        row = 0;
        m_purchase = m_selling = core::Currency();
        if (onTitle)
            onTitle();
        return true;
    };
    return report.add(std::move(t));
}

// An unknown name or a line already hidden changes nothing, so calling this twice does not shift
// the band twice. With lines at 105, 122 and 139, hiding the middle one moves the last to 122.
void GoodsLayout::hideLine(const QString& name)
{
    Band* t = report.band(u("TitleBand1"));
    if (!t)
        return;
    Element* value = t->element(name);
    if (!value || !value->visible)
        return;
    const double y = value->rect.y();
    value->visible = false;
    if (Element* cap = t->element(name + u("Cap")))
        cap->visible = false;
    // Half a unit of tolerance keeps the elements of the hidden line's own row in place despite
    // inexact coordinates; only what lies truly below moves.
    for (Element& e : t->elements)
        if (e.rect.y() > y + 0.5)
            e.rect.translate(0, -m_lineStep);
    t->height -= m_lineStep;
}

Band& GoodsLayout::addCaptions(const std::vector<Caption>& captions, double height)
{
    Band h = band(BandKind::ColumnHeader, u("PageHeaderBand1"), height);
    for (const Caption& c : captions) {
        Element e = label(c.text).at(c.x, 1, c.width, height - 4).font(8, true).wrap(false);
        if (c.right)
            e.right();
        if (!c.name.isEmpty())
            e.named(c.name);
        h.add(std::move(e));
    }
    h.add(hline().at(0, height - 2, m_width, 2));
    // A caption that wraps onto more lines than the band has makes it taller, the rule below it.
    h.beforePrint = [height](Context& c) {
        Band& b = *c.band();
        double tallest = 0;
        for (Element& e : b.elements)
            if (e.kind == ElementKind::Label && e.visible)
                tallest = std::max(tallest, c.textHeight(e));
        // Measured from the height asked for, not from the band's current one, so repeated
        // printing does not add up. Labels start at 1 and leave 4 below: with a height of 20 and a
        // caption 30 tall the band becomes 35, its labels 31 and the rule sits at 33.
        b.height = std::max(height, 1 + tallest + 4);
        for (Element& e : b.elements) {
            if (e.kind == ElementKind::Label)
                e.rect.setHeight(b.height - 4);
            else
                e.rect.moveTop(b.height - 2);
        }
        return true;
    };
    return report.add(std::move(h));
}

Band& GoodsLayout::addFooter()
{
    Band f = band(BandKind::PageFooter, u("PageFooterBand1"), 20);
    f.add(hline().at(0, 0, m_width, 2));
    f.add(label(heading.footer).at(0, 4, m_width - 120, 14).font(7).named(u("QRLabelFooter")));
    f.add(sys(SystemData::PageNumber, u("Strana %1")).at(m_width - 110, 4, 110, 14).font(7).right());
    return report.add(std::move(f));
}

Band& GoodsLayout::addTotalsSummary(double purchaseX, double sellingX, double width)
{
    Band s = band(BandKind::Summary, u("SummaryBand1"), 24);
    s.add(hline().at(0, 1, m_width, 2));
    s.add(label(u("Ukupno:")).at(0, 6, 200, 14).font(8, true));
    s.add(expr([this](const Context&) { return Money(m_purchase); }).at(purchaseX, 6, width, 14).right().font(8, true));
    s.add(expr([this](const Context&) { return Money(m_selling); }).at(sellingX, 6, width, 14).right().font(8, true));
    return report.add(std::move(s));
}

void GoodsLayout::paintRow(Band& b)
{
    const QRgb colour = row % 2 == 0 ? 0x000000 : kGrey;
    // This recolours the whole band, so a layout that wants its own colour on one element has to
    // set it after this call.
    for (Element& e : b.elements)
        e.color(colour);
    ++row;
}

void GoodsLayout::grow(Context& c, const std::vector<QString>& tall, double pad)
{
    Band& b = *c.band();
    double top = 1e9, tallest = 0;
    for (const QString& n : tall)
        if (Element* e = b.element(n); e && e->visible) {
            top = std::min(top, e->rect.y());
            tallest = std::max(tallest, c.textHeight(*e));
        }
    // With no visible element of these names, or no text in them, the height stays as it was.
    // Otherwise a name at 1 with text 28 tall and a pad of 1 gives a band of 30.
    if (tallest > 0)
        b.height = top + tallest + pad;
}

// ------------------------------------------------------------------ print session

PrintSession::PrintSession() : m_busy(std::make_unique<ui::BusyCursor>()) {}

// Changes are undone last first. When the same query was changed twice, the second record holds
// the first change and the first holds the stored statement, so only this order ends with the
// stored one. An exception leaving a destructor would end the program, hence the catch around each
// step.
PrintSession::~PrintSession()
{
    m_busy.reset();
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // Putting back must go on for the rest whatever one of them meets.
        }
    }
}

void PrintSession::setLines(db::Query& q, const std::vector<std::pair<int, QString>>& lines)
{
    const QStringList kept = q.sql();
    db::Query* qq = &q;
    // Recorded before the statement is touched, so a failure halfway through the lines is undone
    // too. The pointer is raw: the query has to outlive the session.
    m_undo.push_back([qq, kept] {
        qq->close();
        qq->setSql(kept);
    });
    for (const auto& [i, text] : lines)
        q.setSqlLine(i, text);
}

void PrintSession::setStatement(db::Query& q, const QStringList& sql)
{
    const QStringList kept = q.sql();
    db::Query* qq = &q;
    m_undo.push_back([qq, kept] {
        qq->close();
        qq->setSql(kept);
    });
    q.setSql(sql);
}

void PrintSession::bind(db::Query& q, const QString& name, const QVariant& value)
{
    // The query is closed before the new value is set, so bind comes before open, which then runs
    // the statement with that value.
    q.close();
    q.setParam(name, value);
}

void PrintSession::setFilter(db::Dataset& ds, const QString& filter, const db::Params& values)
{
    const QString kept = ds.filter();
    const db::Params keptValues = ds.filterValues();
    const bool wasFiltered = ds.filtered();
    db::Dataset* d = &ds;
    m_undo.push_back([d, kept, keptValues, wasFiltered] {
        // A dataset opened by this session before the filter was set is still open here, since its
        // closing is undone later; one that is already closed is left alone.
        if (!d->active())
            return;
        if (keptValues.isEmpty())
            d->setFilter(kept);
        else
            d->setFilter(kept, keptValues);
        d->setFiltered(wasFiltered);
    });
    if (filter.isEmpty()) {
        ds.setFilter(QString());
        ds.setFiltered(false);
        return;
    }
    ds.setFilter(filter, values);
    ds.setFiltered(true);
}

// A dataset that was already open is only refreshed, and no undo is recorded, so it stays open for
// its owner. For the others the closing is recorded before the opening and so covers an open that
// fails.
void PrintSession::open(db::Dataset& ds)
{
    if (ds.active()) {
        ds.refresh();
        return;
    }
    db::Dataset* d = &ds;
    m_undo.push_back([d] { d->close(); });
    ds.open();
}

void PrintSession::preview(GoodsLayout& layout) { preview(std::vector<GoodsLayout*>{&layout}); }

void PrintSession::preview(const std::vector<GoodsLayout*>& layouts)
{
    // The hourglass has to go before the modal preview, or it would stay while the user works in
    // it. The preview gets pointers into the layouts, which must live until it returns.
    m_busy.reset();
    std::vector<Report*> reports;
    for (GoodsLayout* l : layouts)
        reports.push_back(&l->report);
    report::preview(reports, layouts.empty() ? QString() : layouts.front()->report.title);
}

QDate StartOfActiveYear()
{
    TPodaciF* p = PodaciF();
    // A missing form or an option that is not a number gives 0, and the current calendar year is
    // used instead.
    const int year = p ? p->Option(u("Tren akt god")).toInt() : 0;
    return QDate(year > 0 ? year : QDate::currentDate().year(), 1, 1);
}

} // namespace commerce_reports
