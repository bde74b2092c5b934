// The price correction of the warehouses (StockCorrection.h).
#include "commerce_reports/StockCorrection.h"

#include "commerce/GoodsQueries.h"
#include "commerce_reports/StockReports.h"
#include "platform/db/Dataset.h"

using namespace report;

namespace commerce_reports {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const char* const kHeading = "Korekcija nabavne cene u magacinima";

} // namespace

// Builds the layout over a dataset that is read while printing, so the rows must outlive the
// layout. The running sum lives in a shared pointer used by title, detail and summary.
std::unique_ptr<GoodsLayout> CorrectionLayout(db::Dataset& rows, PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(u("Kor"), QPageLayout::Portrait, std::move(h));
    const double w = l->width();
    // Its own title block: the firm's name, address and place, and the heading.
    Band t = band(BandKind::Title, u("TitleBand1"), 0);
    // The heading is taken from the layout, because h has already been moved into it.
    const std::pair<QString, QString> firm[] = {
        {u("Naziv firme:"), l->heading.firm}, {u("Adresa:"), l->heading.address}, {u("Mesto:"), l->heading.place.trimmed()}};
    double y = 0;
    for (const auto& [caption, value] : firm) {
        t.add(label(caption).at(0, y, 100, 14).font(8, true));
        t.add(label(value).at(102, y, w - 102, 14));
        y += 16;
    }
    t.add(label(u(kHeading)).at(0, y + 8, w, 20).font(12, true).center().named(u("QRLabelKorekcija")));
    // Three lines of 16 bring y to 48, so the height is 82 and the heading fills 56 to 76.
    t.height = y + 34;
    auto sum = std::make_shared<core::Currency>();
    GoodsLayout* lp = l.get();
    // Clears the colour count and the sum, so another run does not add to the last one.
    t.beforePrint = [lp, sum](Context&) {
        lp->row = 0;
        *sum = core::Currency();
        return true;
    };
    l->report.add(std::move(t));
    l->addCaptions({{u("Sifra magacina"), 0, 110}, {u("Naziv"), 115, 400}, {u("Razlika u nabavnoj ceni"), 520, 195, true}});
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    d.add(field(u("Sifra magacina")).at(0, 1, 110, 14));
    d.add(field(u("naziv")).at(115, 1, 400, 14).wrap(false).named(u("QRDBTextNaziv")));
    d.add(expr([](const Context& c) { return Money(c.value(u("razlika")).toDouble()); }).at(520, 1, 195, 14).right());
    // Sums each row after Cents, so the total matches the rows as printed.
    d.beforePrint = [lp, sum](Context& c) {
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        *sum += Cents(c.value(u("razlika")).toDouble());
        return true;
    };
    l->report.add(std::move(d));
    Band s = band(BandKind::Summary, u("SummaryBand1"), 24);
    s.add(hline().at(0, 1, w, 2));
    s.add(label(u("Ukupno:")).at(0, 6, 200, 14).font(8, true));
    // Evaluated when the summary prints, after the rows have been added; a label would fix the sum
    // at zero.
    s.add(expr([sum](const Context&) { return Money(*sum); }).at(520, 6, 195, 14).right().font(8, true));
    l->report.add(std::move(s));
    l->report.data = &l->own(std::make_unique<DatasetSource>(rows));
    l->report.title = u(kHeading);
    return l;
}

// The session is declared before the layout, so the layout is destroyed first.
void PrintCorrection(TPodaciF& p)
{
    PrintSession s;
    db::Query& q = *GoodsQueriesOf(p).Korekcija;
    s.open(q);
    auto l = CorrectionLayout(q);
    s.preview(*l);
}

} // namespace commerce_reports
