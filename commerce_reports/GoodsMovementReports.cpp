// Sold, purchased and requisitioned goods (GoodsMovementReports.h).
#include "commerce_reports/GoodsMovementReports.h"

#include "commerce/GoodsQueries.h"
#include "commerce_reports/StockReports.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

using namespace report;

namespace commerce_reports {

namespace {

// Prints goods movements and used materials from ready-made queries whose text is adapted to the
// user's choice. A Prepare function replaces numbered lines of the SQL, binds the parameters and
// opens the query; a Layout function then builds the page over the open rows; the Print function
// picks the query and runs the two in that order inside one PrintSession. An empty class,
// warehouse or partner code means no restriction, and it has to be treated alike in the SQL text,
// the bound parameters and the heading.
QString u(const char* t) { return QString::fromUtf8(t); }

} // namespace

void PrepareMovement(TPodaciF& p, db::Query& q, PrintSession& s, const MovementChoice& c)
{
    // These flags steer both the SQL text and the binding below. A condition and its parameter
    // have to come and go together, or the statement names a value nobody has bound.
    const bool byClass = !c.classCode.isEmpty(), byWarehouse = !c.warehouseCode.isEmpty(),
               byPartner = !c.partnerCode.isEmpty();
    // The article classes are in the firm's database while the query runs on the year's, so the
    // firm's is attached under an alias. The rows are still being read after this function
    // returns, which is why the release is left to the session's end. The lambda copies the
    // pointer and doesn't hold on to p.
    if (byClass) {
        p.Godina->attach(kFirmAlias, p.Firma->folder());
        db::Database* godina = p.Godina;
        s.atEnd([godina] { godina->release(kFirmAlias); });
    }
    s.setLines(q, {{0, c.summed ? u("SELECT s.\"Sifra artikla\" AS \"Sifra artikla\", 0 AS rcd,")
                                : u("SELECT s.\"Sifra artikla\" AS \"Sifra artikla\", s.\"RecGla\" AS rcd,")},
                   {5, byClass ? u("WHERE s.\"Sifra artikla\" IN (SELECT m.\"Sifra\" FROM ") + kFirmAlias + u(".MatRob m")
                               : u("WHERE")},
                   {6, byClass ? u("  WHERE m.\"Status\" IN ('repro-materijal', 'gotov proizvod') "
                                   "AND m.\"Sifra klase\" = :klasa) AND")
                               : QString()},
                   {8, (byPartner ? u("  g.\"Sifra partnera\" = :partner AND ") : u("  "))
                           + u("g.\"Datum\" >= :od AND g.\"Datum\" < :do")},
                   {9, u("  AND g.\"Vrsta dokumenta\" = :vrsta") +
                           (byWarehouse ? u(" AND g.\"Sifra magacina\" = :mag)") : u(")"))},
                   {10, c.summed ? u("GROUP BY s.\"Sifra artikla\"") : u("GROUP BY s.\"Sifra artikla\", s.\"RecGla\"")}});
    // The query object is used again from print to print; a :klasa left from an earlier choice
    // would no longer match the new text.
    q.clearParams();
    s.bind(q, u("od"), c.from);
    s.bind(q, u("do"), c.to);
    s.bind(q, u("vrsta"), c.kind);
    if (byClass)
        s.bind(q, u("klasa"), c.classCode);
    if (byWarehouse)
        s.bind(q, u("mag"), c.warehouseCode);
    if (byPartner)
        s.bind(q, u("partner"), c.partnerCode);
    s.open(q);
}

std::unique_ptr<GoodsLayout> MovementLayout(db::Dataset& rows, const MovementChoice& c, const QString& name,
                                            PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(name, QPageLayout::Portrait, std::move(h));
    GoodsLayout* lp = l.get();
    l->addTitle({{u("QRLabelMagacin"), u("u magacinu:"), c.warehouseName},
                 {u("QRLabelOd"), u("od:"), core::formatDate(c.from)},
                 {u("QRLabelDo"), u("do:"), core::formatDate(c.to)},
                 {u("QRLabelKlasa"), u("za klasu:"), c.className},
                 {u("QRLabelKupac"), u("za kupca:"), c.partnerName}},
                false);
    // The heading lists all the lines first, and those without a code are then hidden. The test is
    // on the code, as in the query, and not on the name.
    if (c.warehouseCode.isEmpty())
        l->hideLine(u("QRLabelMagacin"));
    if (c.classCode.isEmpty())
        l->hideLine(u("QRLabelKlasa"));
    if (c.partnerCode.isEmpty())
        l->hideLine(u("QRLabelKupac"));
    // Summed: no date, the article from the left edge and wider.
    const double ax = c.summed ? 0 : 75, aw = c.summed ? 320 : 245;
    std::vector<Caption> caps;
    if (!c.summed)
        caps.push_back({u("Datum:"), 0, 70});
    // The article column ends at 320 in both forms, 75 + 245 or 0 + 320, so the columns from 325
    // on keep their places.
    caps.insert(caps.end(), {{u("Artikl (usluga):"), ax, aw},
                             {u("Jedinica\nmere:"), 325, 55},
                             {u("Količina:"), 385, 80, true},
                             {u("Vrednost\n(nabavna cena):"), 470, 120, true},
                             {u("Vrednost\n(prodajna cena):"), 595, 120, true}});
    l->addCaptions(caps, 34);
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    if (!c.summed)
        d.add(field(u("Datum")).at(0, 1, 70, 14));
    d.add(field(u("KomNaz")).at(ax, 1, aw, 14).wrap(false).named(u("QRDBTextNaziv")));
    d.add(field(u("Skr naz jed mere")).at(325, 1, 55, 14));
    d.add(expr([](const Context& x) { return Quantity(x.value(u("Kol")).toDouble()); }).at(385, 1, 80, 14).right());
    d.add(expr([](const Context& x) { return Money(x.value(u("NabVred")).toDouble()); }).at(470, 1, 120, 14).right());
    d.add(expr([](const Context& x) { return Money(x.value(u("ProdVred")).toDouble()); }).at(595, 1, 120, 14).right());
    // Adds the row's two values to the layout's running totals as it prints. Without this call the
    // summary band would have nothing to show for the row.
    d.beforePrint = [lp](Context& x) {
        lp->paintRow(*x.band());
        GoodsLayout::grow(x, {u("QRDBTextNaziv")});
        lp->addValues(x.value(u("NabVred")).toDouble(), x.value(u("ProdVred")).toDouble());
        return true;
    };
    l->report.add(std::move(d));
    // The positions and width repeat those of the two value columns and have to move with them.
    l->addTotalsSummary(470, 595, 120);
    l->finish(rows, c.title);
    return l;
}

void PrintMovement(TPodaciF& p, const MovementChoice& c)
{
    // Only requisitions have their own query and layout name; any other kind goes through ProdRob.
    const bool requisitions = c.kind == u("Trebovanje");
    commerce::TGoodsQueries& queries = GoodsQueriesOf(p);
    db::Query& q = requisitions ? *queries.TrebRob : *queries.ProdRob;
    PrintSession s;
    PrepareMovement(p, q, s, c);
    auto l = MovementLayout(q, c, requisitions ? u("TrebRob") : u("ProdKupRob"));
    s.preview(*l);
}

// ------------------------------------------------------------------ used materials

void PrepareUsedMaterials(db::Query& q, PrintSession& s, const UsedMaterialsChoice& c)
{
    // The period leaves out the end day, as in PrepareMovement. The warehouse is not optional
    // here: its condition is part of the text in every case, so :mag has to be bound each time.
    s.setLines(q, {{6, u("  r.\"Datum\" >= :od AND r.\"Datum\" < :do AND")},
                   {7, u("  r.\"Magacin materijala\" = :mag)")}});
    q.clearParams();
    s.bind(q, u("od"), c.from);
    s.bind(q, u("do"), c.to);
    s.bind(q, u("mag"), c.warehouseCode);
    s.open(q);
}

std::unique_ptr<GoodsLayout> UsedMaterialsLayout(db::Dataset& rows, const UsedMaterialsChoice& c, PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(u("UtrRob"), QPageLayout::Portrait, std::move(h));
    GoodsLayout* lp = l.get();
    l->addTitle({{u("QRLabelMagacin"), u("u magacinu:"), c.warehouseName},
                 {u("QRLabelOd"), u("od:"), core::formatDate(c.from)},
                 {u("QRLabelDo"), u("do:"), core::formatDate(c.to)}},
                false);
    // Has a single value column, at purchase prices, and no summary band, so its rows add nothing
    // to the layout's totals.
    l->addCaptions({{u("Artikl (repro-materijal):"), 0, 360},
                    {u("Jedinica\nmere:"), 365, 70},
                    {u("Količina:"), 440, 120, true},
                    {u("Vrednost\n(nabavna cena):"), 565, 150, true}},
                   34);
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    d.add(field(u("KomNaz")).at(0, 1, 360, 14).wrap(false).named(u("QRDBTextNaziv")));
    d.add(field(u("Skr naz jed mere")).at(365, 1, 70, 14));
    d.add(expr([](const Context& x) { return Quantity(x.value(u("Kolicina")).toDouble()); }).at(440, 1, 120, 14).right());
    d.add(expr([](const Context& x) { return Money(x.value(u("Vrednost")).toDouble()); }).at(565, 1, 150, 14).right());
    d.beforePrint = [lp](Context& x) {
        lp->paintRow(*x.band());
        GoodsLayout::grow(x, {u("QRDBTextNaziv")});
        return true;
    };
    l->report.add(std::move(d));
    l->finish(rows, c.title);
    return l;
}

void PrintUsedMaterials(TPodaciF& p, const UsedMaterialsChoice& c)
{
    db::Query& q = *GoodsQueriesOf(p).UtrMat;
    // Declared before the layout, so the layout is destroyed first and the session, which opened
    // the query, ends after it.
    PrintSession s;
    PrepareUsedMaterials(q, s, c);
    auto l = UsedMaterialsLayout(q, c);
    s.preview(*l);
}

} // namespace commerce_reports
