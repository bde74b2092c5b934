// The stock list, the warehouse values, the stock value of a warehouse and the
// price list (StockReports.h).
#include "commerce_reports/StockReports.h"

#include <cmath>
#include "commerce/GoodsData.h"
#include "commerce/GoodsQueries.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

using namespace report;

namespace commerce_reports {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// The firm's folder attached to the year for the print (its articles), let go at its end.
void attachFirm(TPodaciF& p, PrintSession& s)
{
    // Makes the firm's tables reachable under the alias in statements run on the year's database,
    // so it has to come before any such statement is opened.
    p.Godina->attach(kFirmAlias, p.Firma->folder());
    db::Database* godina = p.Godina;
    // Captures the database pointer alone; the release is left to the end of the session because
    // the rows are read after this function returns.
    s.atEnd([godina] { godina->release(kFirmAlias); });
}

// Quantities are sums of doubles, so an article that came in and went out completely may keep a
// tiny remainder: 0.1 + 0.2 - 0.3 gives about 5.6e-17, which counts as zero here.
bool zero(double v) { return std::abs(v) < 1e-9; }

// A text of a row read for a print as its field gives it: null when null.
QVariant text(const QString& t) { return t.isNull() ? QVariant() : QVariant(t); }

// A band of one row: its cells at their places, the first the wrapped name that grows the row.
struct Cell {
    // The defaults let callers write a left-aligned cell without a mask as just field, left and
    // width.
    Cell(QString f, double left, double width, bool r = false, QString m = {})
        : field(std::move(f)), x(left), w(width), right(r), mask(std::move(m))
    {
    }
    QString field;
    double x, w;
    bool right = false;
    QString mask;
};

// Element i of the band is cell i. Callers rely on this when they turn a cell into an expression
// by its index, so reordering cells means changing those indexes.
Band rowBand(const std::vector<Cell>& cells)
{
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        Element e = field(c.field, c.mask).at(c.x, 1, c.w, 14);
        if (c.right)
            e.right();
        // The name is the one the layouts here pass to grow; the first cell must therefore be the
        // text that may need more lines.
        if (i == 0)
            e.wrap(false).named(u("QRDBTextNaziv"));
        d.add(std::move(e));
    }
    return d;
}

} // namespace

// Finds the queries as a child object of the goods module. If the module or its queries are
// missing it throws, so callers can use the reference without a check.
commerce::TGoodsQueries& GoodsQueriesOf(TPodaciF& p)
{
    commerce::TGoodsDM* g = commerce::TGoodsDM::Of(p);
    commerce::TGoodsQueries* q = g ? g->findChild<commerce::TGoodsQueries*>() : nullptr;
    if (!q)
        throw std::runtime_error("Izveštaji robnog knjigovodstva nemaju svoje upite.");
    return *q;
}

// ------------------------------------------------------------------ stock list

void PrepareStockList(TPodaciF& p, db::Query& lager, PrintSession& s, const StockListChoice& c, const QDate& today)
{
    // Both forms of the statement below name the firm's article table through the alias.
    attachFirm(p, s);
    // An empty code means no filter on that side.
    const bool byClass = !c.classCode.isEmpty(), byWarehouse = !c.warehouseCode.isEmpty();
    // The choice itself is returned as three columns in each row, so these parameters exist in
    // both forms of the statement.
    const QString constants = u(":datum AS datum, :sifmag AS sifmag, :sifklas AS sifklas");
    // A past day is worked out from the movements up to and including it, with receipts and issues
    // totalled apart. Today or a later day takes the other branch.
    if (c.day < today) {
        // A filter that was not chosen gets an empty line, which also keeps :klasa or :mag out of
        // the statement; the binds below follow the same conditions. SQLite's total() gives 0.0,
        // not null, when no movement matches, and skips the nulls of the CASE.
        s.setLines(lager,
                   {{1, u("  total(CASE WHEN g.\"Vrsta promene\" = 'Ulaz' THEN s.\"Kolicina\" END) AS ulkol, "
                          "total(CASE WHEN g.\"Vrsta promene\" = 'Izlaz' THEN s.\"Kolicina\" END) AS izkol, ") +
                            constants},
                    {5, u("  ") + kFirmAlias + u(".MatRob m")},
                    {6, u("  WHERE m.\"Status\" = :status")},
                    {7, byClass ? u("  AND") : QString()},
                    {8, byClass ? u("  m.\"Sifra klase\" = :klasa") : QString()},
                    {13, u("  AND g.\"Datum\" <= :datum")},
                    {14, byWarehouse ? u("  AND") : QString()},
                    {15, byWarehouse ? u("  g.\"Sifra magacina\" = :mag") : QString()}});
    } else {
        // The current stock: the cards, whatever the day.
        s.setStatement(lager, {u("SELECT g.\"Sifra artikla\" AS \"Sifra artikla\", total(g.\"Kolicina\") AS ulkol, "
                                 "0 AS izkol, ") + constants,
                               u("FROM MatRobStanje g"),
                               u("WHERE g.\"Sifra artikla\" IN (SELECT m.\"Sifra\" FROM ") + kFirmAlias +
                                   u(".MatRob m WHERE m.\"Status\" = :status") +
                                   (byClass ? u(" AND m.\"Sifra klase\" = :klasa") : QString()) + u(")"),
                               byWarehouse ? u("AND g.\"Sifra magacina\" = :mag") : QString(),
                               u("GROUP BY g.\"Sifra artikla\"")});
    }
    // The two forms do not have the same parameters, so values left from an earlier statement are
    // dropped before binding.
    lager.clearParams();
    // Bound in both forms, because the constant columns use it even where the day does not limit
    // the rows.
    s.bind(lager, u("datum"), c.day);
    s.bind(lager, u("status"), c.status);
    // "nista" merely fills the constant column when no warehouse is chosen; it does not take part
    // in a filter.
    s.bind(lager, u("sifmag"), byWarehouse ? c.warehouseCode : u("nista"));
    s.bind(lager, u("sifklas"), byClass ? c.classCode : u("nista"));
    // Bound under the same condition that puts :klasa into the statement.
    if (byClass)
        s.bind(lager, u("klasa"), c.classCode);
    if (byWarehouse)
        s.bind(lager, u("mag"), c.warehouseCode);
}

// Has the rows read through ReadStockList and offers them under column names. StockListLayout
// looks them up by exactly these names, odd spelling included, so a change must be made in both
// places.
std::unique_ptr<report::DataSource> StockListRows(TPodaciF& p, const db::Query& lager)
{
    using Row = commerce::StockListRow;
    std::vector<RowsSource<Row>::Column> columns{{u("Naziv arktikla"), [](const Row& r) { return text(r.name); }},
                                                 {u("kolicina"), [](const Row& r) { return QVariant(r.quantity); }},
                                                 {u("Skr naz jed mere"), [](const Row& r) { return text(r.unit); }}};
    return std::make_unique<RowsSource<Row>>(commerce::ReadStockList(p, lager), std::move(columns));
}

// Takes over the rows and needs no database, only a source with the three named columns. All title
// lines are added first, and those of filters not chosen are hidden afterwards.
std::unique_ptr<GoodsLayout> StockListLayout(std::unique_ptr<report::DataSource> rows, const StockListChoice& c,
                                             PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(u("LagLis"), QPageLayout::Portrait, std::move(h));
    l->addTitle({{u("QRLabelDan"), u("na dan:"), core::formatDate(c.day)},
                 {u("QRLabelMagacin"), u("za magacin:"), c.warehouseName},
                 {u("QRLabelKlasa"), u("za klasu:"), c.className}},
                true, false, 18);
    if (c.warehouseCode.isEmpty())
        l->hideLine(u("QRLabelMagacin"));
    if (c.classCode.isEmpty())
        l->hideLine(u("QRLabelKlasa"));
    l->addCaptions({{u("Artikl (proizvod, materijal):"), 0, 480},
                    {u("Količina:"), 490, 110, true},
                    {u("Jedinica mere:"), 615, 100}});
    Band d = rowBand({{u("Naziv arktikla"), 0, 480}, {u("kolicina"), 490, 110, true}, {u("Skr naz jed mere"), 615, 100}});
    const FieldRef kolicina(u("kolicina"));
    // The quantity cell, element 1, becomes an expression so that Quantity formats it in place of
    // a field mask.
    d.elements[1].kind = ElementKind::Expression;
    d.elements[1].expression = [kolicina](const Context& c) { return Quantity(c.value(kolicina).toDouble()); };
    GoodsLayout* lp = l.get();
    // The zero test comes before paintRow: a skipped row then does not advance the colours, and
    // the printed rows keep alternating.
    d.beforePrint = [lp, kolicina](Context& c) {
        if (zero(c.value(kolicina).toDouble()))
            return false;   // not printed, and not counted for the colours
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        return true;
    };
    l->report.add(std::move(d));
    l->finish(std::move(rows), c.title);
    return l;
}

// Prepares the statement, reads the rows, builds the layout and previews it, in that order. The
// session comes first so that the attached folder is still there while the rows are read.
void PrintStockList(TPodaciF& p, const StockListChoice& c)
{
    PrintSession s;
    db::Query& lager = *GoodsQueriesOf(p).LagerListaSQL;
    // Today's date is passed in, which leaves the choice between movements and cards to the
    // caller's clock.
    PrepareStockList(p, lager, s, c, QDate::currentDate());
    auto l = StockListLayout(StockListRows(p, lager), c);
    s.preview(*l);
}

// ------------------------------------------------------------------ stock value of a warehouse

void PrepareStockValue(db::Query& q, PrintSession& s, const QString& warehouseCode)
{
    // The warehouse condition is put into the statement before its parameter is bound.
    s.setLines(q, {{6, u("  AND g.\"Sifra magacina\" = :mag")}});
    s.bind(q, u("mag"), warehouseCode);
}

// Missing prices and quantities are passed on as null and not as 0, so a row can tell an unknown
// price from a price of zero; the two values are passed as they are.
std::unique_ptr<report::DataSource> StockValueRows(TPodaciF& p, const db::Query& q)
{
    using Row = commerce::StockValueRow;
    std::vector<RowsSource<Row>::Column> columns{
        {u("KomNaz"), [](const Row& r) { return text(r.komNaz); }},
        {u("jm"), [](const Row& r) { return text(r.unit); }},
        {u("nabCena"), [](const Row& r) { return r.hasPurchasePrice ? QVariant(r.purchasePrice) : QVariant(); }},
        {u("prodCena"), [](const Row& r) { return r.hasSellingPrice ? QVariant(r.sellingPrice) : QVariant(); }},
        {u("kol"), [](const Row& r) { return r.hasQuantity ? QVariant(r.quantity) : QVariant(); }},
        {u("ukNab"), [](const Row& r) { return QVariant(r.purchaseValue); }},
        {u("ukProd"), [](const Row& r) { return QVariant(r.sellingValue); }}};
    return std::make_unique<RowsSource<Row>>(commerce::ReadStockValue(p, q), std::move(columns));
}

// Landscape, as seven columns reach to 870 + 150 = 1020. The rows become the layout's own at the
// end.
std::unique_ptr<GoodsLayout> StockValueLayout(std::unique_ptr<report::DataSource> rows, const QString& warehouseName,
                                              const QDate& day, PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(u("VredRobUMag"), QPageLayout::Landscape, std::move(h));
    GoodsLayout* lp = l.get();
    l->addTitle({{u("QRLabelMagacin"), u("u magacinu:"), warehouseName},
                 {u("QRLabelDan"), u("na dan:"), core::formatDate(day)}},
                false);
    l->addCaptions({{u("Artikl (proizvod, materijal):"), 0, 330},
                    {u("Jedinica\nmere:"), 335, 60},
                    {u("Prosečna\nnabavna cena:"), 400, 105, true},
                    {u("Prosečna\nprodajna cena:"), 510, 105, true},
                    {u("Količina:"), 620, 90, true},
                    {u("Vrednost\n(nabavna cena):"), 715, 150, true},
                    {u("Vrednost\n(prodajna cena):"), 870, 150, true}},
                   34);
    Band d = rowBand({{u("KomNaz"), 0, 330},
                      {u("jm"), 335, 60},
                      {u("nabCena"), 400, 105, true, u("#,##0.00")},
                      {u("prodCena"), 510, 105, true, u("#,##0.00")},
                      {u("kol"), 620, 90, true}});
    const FieldRef kol(u("kol")), ukNab(u("ukNab")), ukProd(u("ukProd"));
    // Element 4 is the "kol" cell of the list above.
    d.elements[4].kind = ElementKind::Expression;
    d.elements[4].expression = [kol](const Context& c) { return Quantity(c.value(kol).toDouble()); };
    d.add(expr([ukNab](const Context& c) { return Money(c.value(ukNab).toDouble()); }).at(715, 1, 150, 14).right());
    d.add(expr([ukProd](const Context& c) { return Money(c.value(ukProd).toDouble()); }).at(870, 1, 150, 14).right());
    // Each printed row adds its two values to the layout's totals, purchase first and selling
    // second, the same order as the columns given to addTotalsSummary.
    d.beforePrint = [lp, ukNab, ukProd](Context& c) {
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        lp->addValues(c.value(ukNab).toDouble(), c.value(ukProd).toDouble());
        return true;
    };
    l->report.add(std::move(d));
    // 715, 870 and 150 repeat the places of the two value columns, so the totals stand under them;
    // move them together.
    l->addTotalsSummary(715, 870, 150);
    l->addFooter();
    l->report.data = &l->own(std::move(rows));
    return l;
}

// The query is not opened here but handed to StockValueRows after the warehouse is set. The day
// goes to the title line.
void PrintStockValue(TPodaciF& p, const QString& warehouseCode, const QString& warehouseName, const QDate& day,
                     const QString& title)
{
    PrintSession s;
    db::Query& q = *GoodsQueriesOf(p).qVredMag1;
    PrepareStockValue(q, s, warehouseCode);
    auto l = StockValueLayout(StockValueRows(p, q), warehouseName, day);
    l->setTitle(title);
    s.preview(*l);
}

// ------------------------------------------------------------------ value of every warehouse

std::unique_ptr<GoodsLayout> WarehouseValueLayout(db::Dataset& rows, const QDate& day, PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(u("VredMag"), QPageLayout::Portrait, std::move(h));
    GoodsLayout* lp = l.get();
    l->addTitle({{u("QRLabelDan"), u("na dan:"), core::formatDate(day)}}, true);
    l->addCaptions({{u("Magacin:"), 0, 380},
                    {u("Vrednost\n(nabavna cena):"), 390, 160, true},
                    {u("Vrednost\n(prodajna cena):"), 555, 160, true}},
                   34);
    // Only the name goes through rowBand; the two amounts are added as expressions because Money
    // formats them.
    Band d = rowBand({{u("KomNaz"), 0, 380}});
    d.add(expr([](const Context& c) { return Money(c.value(u("ukunab")).toDouble()); }).at(390, 1, 160, 14).right());
    d.add(expr([](const Context& c) { return Money(c.value(u("ukuprod")).toDouble()); }).at(555, 1, 160, 14).right());
    // Adds the values in the order of the columns, as the summary below expects.
    d.beforePrint = [lp](Context& c) {
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        lp->addValues(c.value(u("ukunab")).toDouble(), c.value(u("ukuprod")).toDouble());
        return true;
    };
    l->report.add(std::move(d));
    l->addTotalsSummary(390, 555, 160);
    l->addFooter();
    l->report.data = &l->own(std::make_unique<DatasetSource>(rows));
    return l;
}

void PrintWarehouseValue(TPodaciF& p, const QDate& day, const QString& title)
{
    PrintSession s;
    db::Query& q = *GoodsQueriesOf(p).VredMag;
    // Limits the movements to those up to and including the day, so the values are those of the
    // end of that day.
    s.setLines(q, {{6, u("  AND g.\"Datum\" <= :do")}});
    s.bind(q, u("do"), day);
    // Opened after the line and its parameter are set, since the layout reads straight from this
    // query.
    s.open(q);
    auto l = WarehouseValueLayout(q, day);
    l->setTitle(title);
    s.preview(*l);
}

// ------------------------------------------------------------------ price list

std::unique_ptr<GoodsLayout> PriceListLayout(db::Dataset& rows, const QString& unitName, PrintHeading h)
{
    auto l = std::make_unique<GoodsLayout>(u("Cenov"), QPageLayout::Portrait, std::move(h));
    l->addTitle({{u("QRLabelJedinica"), u("za radnu jedinicu:"), unitName}}, true, true);
    l->addCaptions({{u("Artikl (usluga):"), 0, 450},
                    {u("Cena:"), 460, 130, true},
                    {u("Jedinica mere:"), 605, 110}});
    // The price uses a field mask, so no cell has to be turned into an expression here.
    Band d = rowBand({{u("KomNaz"), 0, 450},
                      {u("Planirana prodajna cena"), 460, 130, true, u("#,##0.00")},
                      {u("Skr naz jed mere"), 605, 110}});
    // No paintRow call and no totals, so the closure does not need the layout.
    d.beforePrint = [](Context& c) {   // rows keep one colour
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        return true;
    };
    l->report.add(std::move(d));
    l->addFooter();
    l->report.data = &l->own(std::make_unique<DatasetSource>(rows));
    return l;
}

void PrintPriceList(TPodaciF& p, const QString& unitCode, const QString& unitName, const QString& title)
{
    PrintSession s;
    db::Query& q = *GoodsQueriesOf(p).Cenovnik;
    s.setLines(q, {{1, u("WHERE g.\"Sifra magacina\" = :mag")}});
    s.bind(q, u("mag"), unitCode);
    s.open(q);
    auto l = PriceListLayout(q, unitName);
    l->setTitle(title);
    s.preview(*l);
}

} // namespace commerce_reports
