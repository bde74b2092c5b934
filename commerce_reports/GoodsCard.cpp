// The goods card (GoodsCard.h).
#include "commerce_reports/GoodsCard.h"

#include "commerce/GoodsQueries.h"
#include "commerce_reports/StockReports.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

using namespace report;

namespace commerce_reports {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

} // namespace

// Stock before the card begins, as receipts minus issues: 120 received and 45 issued give 75.
// Movements dated on the day itself are left out, because the card's own range starts with that
// day. With no movements, total() yields 0 instead of null, so the result is 0.
double OpeningQuantity(db::Database& godina, const QString& article, const QString& warehouse, const QDate& before)
{
    const db::Params p{{u("a"), article}, {u("m"), warehouse}, {u("d"), before}};
    const QString lines = u("SELECT total(s.\"Kolicina\") FROM MatRobStavke s JOIN MatRobGlava g "
                            "ON g.\"Record\" = s.\"RecGla\" WHERE s.\"Sifra artikla\" = :a AND g.\"Sifra magacina\" = :m "
                            "AND g.\"Datum\" < :d AND ");
    // IS NOT also keeps receipts whose document kind is null; an ordinary unequal comparison would
    // drop them.
    const double in = godina
                          .scalar(lines + u("g.\"Vrsta promene\" = 'Ulaz' "
                                            "AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju'"),
                                  p)
                          .toDouble();
    const double out = godina.scalar(lines + u("g.\"Vrsta promene\" = 'Izlaz'"), p).toDouble();
    return in - out;
}

void PrepareGoodsCard(db::Query& robKar, PrintSession& s, const GoodsCardChoice& c)
{
    // The keys 2 and 4 are tied to how the query's text is laid out, so a change to that text has
    // to be matched here. The conditions go in before the values are bound, because they bring the
    // placeholders with them.
    s.setLines(robKar, {{2, u("AND s.\"Sifra artikla\" = :art")},
                        {4, u("AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju' AND g.\"Sifra magacina\" = :mag "
                              "AND g.\"Datum\" >= :od AND g.\"Datum\" < :do")}});
    s.bind(robKar, u("art"), c.articleCode);
    s.bind(robKar, u("mag"), c.warehouseCode);
    s.bind(robKar, u("od"), c.from);
    s.bind(robKar, u("do"), c.to);
}

// Reads from the query as it stands, so PrepareGoodsCard must have run on it first.
std::unique_ptr<report::DataSource> GoodsCardRows(TPodaciF& p, const db::Query& robKar)
{
    using Row = commerce::GoodsCardRow;
    // A movement fills either Ulaz or Izlaz and leaves the other null, which the layout prints as
    // blank and counts as zero in the balance. Prices are likewise null, not zero, when the row
    // has none.
    std::vector<RowsSource<Row>::Column> columns{
        {u("Datum"), [](const Row& r) { return r.date; }},
        {u("KomNaz2"), [](const Row& r) { return QVariant(r.document); }},
        {u("Nabavnavrednost"), [](const Row& r) { return QVariant(r.purchaseValue); }},
        {u("Prodajnavrednost"), [](const Row& r) { return QVariant(r.sellingValue); }},
        {u("Ulaz"), [](const Row& r) { return r.in ? QVariant(r.quantity) : QVariant(); }},
        {u("Izlaz"), [](const Row& r) { return r.in ? QVariant() : QVariant(r.quantity); }},
        {u("Nabavna cena"), [](const Row& r) { return r.hasPurchasePrice ? QVariant(r.purchasePrice) : QVariant(); }},
        {u("Prodajna cena"), [](const Row& r) { return r.hasSellingPrice ? QVariant(r.sellingPrice) : QVariant(); }}};
    return std::make_unique<RowsSource<Row>>(commerce::ReadGoodsCard(p, robKar), std::move(columns));
}

std::unique_ptr<GoodsLayout> GoodsCardLayout(std::unique_ptr<report::DataSource> rows, const GoodsCardChoice& c,
                                             double opening, PrintHeading h)
{
    // A local subclass carries the running balance, so it lives exactly as long as the layout
    // whose callbacks change it.
    struct Layout : GoodsLayout {
        using GoodsLayout::GoodsLayout;
        double balance = 0;
    };
    auto l = std::make_unique<Layout>(u("RobKar"), QPageLayout::Landscape, std::move(h));
    Layout* lp = l.get();
    l->addTitle({{u("QRLabelArtikl"), u("za artikl:"), c.articleName},
                 {u("QRLabelMagacin"), u("u magacinu:"), c.warehouseName},
                 {u("QRLabelOd"), u("od:"), core::formatDate(c.from)},
                 {u("QRLabelDo"), u("do:"), core::formatDate(c.to)}},
                true);
    // Resets the balance to the opening quantity when the title callback runs, so a repeated run
    // does not continue from the closing balance of the previous one.
    l->onTitle = [lp, opening] { lp->balance = opening; };
    l->addCaptions({{u("Datum:"), 0, 70},
                    {u("Dokument:"), 72, 250},
                    {u("Nabavna\nvrednost:"), 325, 95, true},
                    {u("Prodajna vrednost\n(bez PDV):"), 422, 110, true},
                    {u("Ulaz:"), 535, 75, true},
                    {u("Izlaz:"), 612, 75, true},
                    {u("Stanje:"), 690, 85, true},
                    {u("Nabavna\ncena:"), 778, 95, true},
                    {u("Prodajna cena\n(bez PDV):"), 876, 100, true}},
                   34);
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    d.add(field(u("Datum")).at(0, 1, 70, 14));
    d.add(field(u("KomNaz2")).at(72, 1, 250, 14).wrap(false).named(u("QRDBTextDokument")));
    d.add(field(u("Nabavnavrednost"), u("#,##0.00")).at(325, 1, 95, 14).right().wrap(false).named(u("QRDBTextNab")));
    d.add(field(u("Prodajnavrednost"), u("#,##0.00")).at(422, 1, 110, 14).right());
    const FieldRef in(u("Ulaz")), out(u("Izlaz"));
    // Testing for null keeps a recorded quantity of zero distinct from no movement in this
    // direction, which prints nothing.
    d.add(expr([in](const Context& c) {
              const QVariant v = c.value(in);
              return v.isNull() ? QString() : Quantity(v.toDouble());
          }).at(535, 1, 75, 14).right());
    d.add(expr([out](const Context& c) {
              const QVariant v = c.value(out);
              return v.isNull() ? QString() : Quantity(v.toDouble());
          }).at(612, 1, 75, 14).right());
    // Left empty here because the balance depends on the rows before it; the row callback finds
    // this label by name and fills it in.
    d.add(label(QString()).at(690, 1, 85, 14).right().named(u("QRLabelStanje")));
    d.add(field(u("Nabavna cena"), u("#,##0.00")).at(778, 1, 95, 14).right());
    d.add(field(u("Prodajna cena"), u("#,##0.00")).at(876, 1, 100, 14).right());
    // Carries the balance from row to row: an opening 75 with 30 in gives 105, and 20 out on the
    // next row gives 85. A null quantity converts to 0. The figures depend on the order of the
    // rows and on one call per row.
    d.beforePrint = [lp, in, out](Context& c) {
        lp->balance += c.value(in).toDouble() - c.value(out).toDouble();
        // The text is set before the band is painted and grown, so both steps work on the finished
        // row.
        c.band()->element(u("QRLabelStanje"))->text = Quantity(lp->balance);
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextDokument"), u("QRDBTextNab")});
        return true;
    };
    l->report.add(std::move(d));
    l->finish(std::move(rows), c.title);
    return l;
}

// The order matters: the query gets its conditions and values before GoodsCardRows reads it, and
// the opening quantity uses the same article, warehouse and start date so that the balance joins
// on to the first row. The query is used by reference and changed in place. The session is
// declared before the layout and therefore outlives it.
void PrintGoodsCard(TPodaciF& p, const GoodsCardChoice& c)
{
    PrintSession s;
    db::Query& q = *GoodsQueriesOf(p).RobKar;
    PrepareGoodsCard(q, s, c);
    const double opening = OpeningQuantity(*p.Godina, c.articleCode, c.warehouseCode, c.from);
    auto l = GoodsCardLayout(GoodsCardRows(p, q), c, opening);
    s.preview(*l);
}

} // namespace commerce_reports
