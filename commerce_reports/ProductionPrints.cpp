/*
 * Builds two print layouts for production, a work order and a recipe, as bands of a report inside
 * the GoodsLayout handed to the caller. Heading values are read while the layout is built, but the
 * line bands go through DatasetSource to the module's own datasets, so these must stay in place
 * until printing is over. Closures on the bands share a small state through a shared pointer: a
 * caption band sets it after printing, and the page header reads it to decide what a further page
 * repeats. The order in which bands are added therefore matters.
 */
#include "commerce_reports/ProductionPrints.h"

#include "commerce/WorkOrders.h"
#include "platform/core/Locale.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace commerce_reports {

using namespace report;
using core::Currency;

namespace {

// Columns of the lines: article, unit, price, quantity, amount; of the costs:
// description, amount, financing.
constexpr double kArtW = 280, kJmX = 284, kJmW = 70, kCenaX = 358, kCenaW = 110, kKolX = 472, kKolW = 90;
// The amount column has no width of its own: it takes what is left of the page, width - kIznX, so
// it ends at the right edge.
constexpr double kIznX = 566;
// The cost description runs from 0 to kCostAmountX - 4 = 326, which leaves a gap of 4 before the
// amount.
constexpr double kCostAmountX = 330, kCostFinX = 450;

// What the work order's band rules keep: the section whose captions a further
// page repeats (0 none yet, 1 materials, 2 services, 3 costs).
struct WorkOrderState {
    // Written after a section's heading has printed and reset by the title; the page header reads
    // it.
    int mode = 0;
};

// Captions of the material and service lines, which differ only in the first text. The order is
// fixed: RNal's page header addresses the resulting labels by index, so a caption added or moved
// here changes that loop too.
std::vector<Caption> lineCaptions(const QString& first, double width)
{
    return {{first, 0, kArtW},
            {QStringLiteral("Jed. mere:"), kJmX, kJmW},
            {QStringLiteral("Cena po jed. mere:"), kCenaX, kCenaW, true, QStringLiteral("CapCena")},
            {QStringLiteral("Količina:"), kKolX, kKolW, true, QStringLiteral("CapKol")},
            {QStringLiteral("Iznos:"), kIznX, width - kIznX, true}};
}

// Adds one label per caption in the order given and then the rule, so caption i is element i of a
// band that was empty before, and the rule is its last element.
void addCaptionLabels(Band& b, const std::vector<Caption>& caps, double y, double width, const QString& prefix)
{
    for (const Caption& c : caps) {
        // The prefix keeps the names apart when several bands of one report carry the same
        // captions.
        Element e = label(c.text).at(c.x, y, c.width, 14).font(8, true).named(prefix + c.text);
        if (c.right)
            e.right();
        b.add(std::move(e));
    }
    b.add(hline().at(0, y + 16, width, 1));
}

// Line band for materials and services alike: both datasets must offer the same five field names.
// The layout is captured as a plain pointer, which holds because the band ends up in that layout's
// own report.
Band lineRows(const QString& name, DataSource* rows, GoodsLayout* g, double width)
{
    Band d = band(BandKind::SubDetail, name, 16);
    d.data = rows;
    // The name is what beforePrint hands to grow, so a long article name can make the row higher;
    // the two must stay equal.
    d.add(field(QStringLiteral("KomNaz")).at(0, 1, kArtW, 14).font(8).wrap(false).named(QStringLiteral("Artikl")));
    d.add(field(QStringLiteral("Naziv jed mere")).at(kJmX, 1, kJmW, 14).font(8));
    d.add(field(QStringLiteral("Nabavna cena"), QStringLiteral("#,##0.00")).at(kCenaX, 1, kCenaW, 14).font(8).right());
    d.add(field(QStringLiteral("Kolicina")).at(kKolX, 1, kKolW, 14).font(8).right());
    d.add(field(QStringLiteral("Iznos"), QStringLiteral("#,##0.00")).at(kIznX, 1, width - kIznX, 14).font(8).right());
    d.beforePrint = [g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Artikl")});
        return true;
    };
    return d;
}

// A section's heading and captions: a band over one row, when the section has rows.
Band sectionHead(const QString& name, const QString& heading, const std::vector<Caption>& caps, bool any,
                 DataSource* one, double width, std::function<void()> after)
{
    // The one-row source makes this band print once ahead of the section's rows, whose own source
    // may have many.
    Band h = band(BandKind::SubDetail, name, 44);
    h.data = one;
    h.enabled = any;
    h.add(label(heading).at(0, 6, width, 14).font(9, true));
    addCaptionLabels(h, caps, 24, width, name);
    // The state changes after the heading is out, not before, so until then a page header still
    // speaks for the section before it.
    h.afterPrint = [after](Context&) { after(); };
    return h;
}

// Adds the field over all rows, each passed through Cents first, so that the total agrees with the
// column a reader can add up. With amounts of 1.004 and 1.004 the rows count as 1.00 each and give
// 2.00, where the raw sum 2.008 would round to 2.01.
Currency printedSum(db::Dataset& ds, const char* fieldName)
{
    Currency sum;
    DatasetSource rows(ds);
    rows.open();
    for (int i = 0; i < rows.count(); ++i)
        sum += Cents(rows.value(i, QString::fromLatin1(fieldName)).toDouble());
    rows.close();
    return sum;
}

} // namespace

// Puts the order together as title, page header, an empty detail, three sections of heading and
// rows, and the summary. The three flags for materials, services and costs switch both bands of a
// section and decide whether there is a summary.
std::unique_ptr<GoodsLayout> RNal(commerce::TRadNalDM& dm, const PrintHeading& firm, const QString& title)
{
    auto l = std::make_unique<GoodsLayout>(QStringLiteral("RNal"), QPageLayout::Portrait, firm);
    GoodsLayout* g = l.get();
    Report& r = l->report;
    const double width = l->width();
    // Shared ownership, because the closures that use the state run after this function has
    // returned.
    auto s = std::make_shared<WorkOrderState>();
    db::Dataset& h = *dm.RadNalD;

    // These two are kept in variables because their title lines are hidden further down when the
    // text is empty.
    const QString finished = FieldText(h, "KomNaz mag gotov");
    const QString opis = FieldText(h, "Opis");
    l->addTitle({{QStringLiteral("QRLabelJed"), QStringLiteral("Radni jedinica:"), FieldText(*dm.RadNalM, "Naziv")},
                 {QStringLiteral("QRLabelBroj"), QStringLiteral("Broj:"), FieldText(h, "Broj")},
                 {QStringLiteral("QRLabelMagMat"), QStringLiteral("Magacin repro-materijala:"), FieldText(h, "KomNaz mag mater")},
                 {QStringLiteral("QRLabelMagGot"), QStringLiteral("Magacin gotovih proizvoda:"), finished},
                 {QStringLiteral("QRLabelZa"), QStringLiteral("Za proizvodnju:"),
                  FieldText(h, "Kolicina") + QLatin1Char(' ') + FieldText(h, "Skr naz jed mere") + QStringLiteral("  ") +
                      FieldText(h, "KomNaz")},
                 {QStringLiteral("QRLabelOpis"), QStringLiteral("Opis:"), opis},
                 {QStringLiteral("QRLabelDatum"), QStringLiteral("Datum:"), FieldText(h, "Datum")}},
                false);
    // A layout may be run more than once; without this reset a new run would start with the
    // section the last one ended in.
    l->onTitle = [s] { s->mode = 0; };
    if (finished.isEmpty())
        l->hideLine(QStringLiteral("QRLabelMagGot"));
    if (opis.isEmpty())
        l->hideLine(QStringLiteral("QRLabelOpis"));

    // A further page repeats the captions of the section it continues.
    Band ph = band(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), 20);
    ph.notOnFirstPage = true;
    // Built with the material captions as a template; beforePrint adapts it to the current section
    // each time.
    addCaptionLabels(ph, lineCaptions(QStringLiteral("Artikl:"), width), 2, width, QStringLiteral("Ph"));
    // Returning false leaves the header out, here as long as no section heading has been printed.
    ph.beforePrint = [s](Context& c) {
        if (s->mode == 0)
            return false;
        Band& b = *c.band();
        b.elements[0].text = s->mode == 1 ? QStringLiteral("Artikl:") : s->mode == 2 ? QStringLiteral("Usluga:")
                                                                                       : QStringLiteral("Trošak:");
        // The band holds six elements, five captions and the rule, so i runs over 1, 2 and 3.
        // Visibility is set both ways, since the same elements serve all sections.
        for (size_t i = 1; i + 2 < b.elements.size(); ++i)   // unit, price, quantity
            b.elements[i].visible = s->mode != 3;
        return true;
    };
    r.add(std::move(ph));
    // The order is a single record with no row of its own to print, so the detail has height 0 and
    // merely carries the sections that follow.
    r.add(band(BandKind::Detail, QStringLiteral("DetailBand1"), 0));

    // One dummy row, shared by the three section headings; its value is not printed.
    auto one = std::make_unique<TableSource>(QStringList{QStringLiteral("x")});
    one->addRow({1});
    DataSource* single = &l->own(std::move(one));
    // A dataset that is not active counts as having no rows, and the check comes first so that
    // isEmpty is not asked of a closed one.
    const bool materials = dm.RadNalMat->active() && !dm.RadNalMat->isEmpty();
    const bool services = dm.RadNalUsl->active() && !dm.RadNalUsl->isEmpty();
    const bool costs = dm.RadNalTros->active() && !dm.RadNalTros->isEmpty();

    r.add(sectionHead(QStringLiteral("MatHead"), QStringLiteral("Potreban materijal:"),
                      lineCaptions(QStringLiteral("Artikl:"), width), materials, single, width, [s] { s->mode = 1; }));
    Band mat = lineRows(QStringLiteral("MatRows"), &l->own(std::make_unique<DatasetSource>(*dm.RadNalMat)), g, width);
    mat.enabled = materials;
    r.add(std::move(mat));
    r.add(sectionHead(QStringLiteral("UslHead"), QStringLiteral("Potrebne usluge:"),
                      lineCaptions(QStringLiteral("Usluge:"), width), services, single, width, [s] { s->mode = 2; }));
    Band usl = lineRows(QStringLiteral("UslRows"), &l->own(std::make_unique<DatasetSource>(*dm.RadNalUsl)), g, width);
    usl.enabled = services;
    r.add(std::move(usl));
    // Costs have neither unit nor quantity, hence their own three captions and the separate row
    // band below.
    r.add(sectionHead(QStringLiteral("TrosHead"), QStringLiteral("Ostali troškovi:"),
                      {{QStringLiteral("Trošak:"), 0, kCostAmountX - 4},
                       {QStringLiteral("Iznos:"), kCostAmountX, 110, true},
                       {QStringLiteral("Finansijsko:"), kCostFinX, width - kCostFinX}},
                      costs, single, width, [s] { s->mode = 3; }));
    Band tros = band(BandKind::SubDetail, QStringLiteral("TrosRows"), 16);
    tros.data = &l->own(std::make_unique<DatasetSource>(*dm.RadNalTros));
    tros.enabled = costs;
    tros.add(field(QStringLiteral("Opis")).at(0, 1, kCostAmountX - 4, 14).font(8).wrap(false).named(QStringLiteral("Opis")));
    // For costs the amount comes from this field, not from "Iznos"; the total below sums the same
    // one.
    tros.add(field(QStringLiteral("Nabavna cena"), QStringLiteral("#,##0.00")).at(kCostAmountX, 1, 110, 14).font(8).right());
    tros.add(field(QStringLiteral("KomNaz2")).at(kCostFinX, 1, width - kCostFinX, 14).font(8));
    tros.beforePrint = [g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Opis")});
        return true;
    };
    r.add(std::move(tros));

    // The totals close an order with lines; its total is the sum of the lines as printed.
    const Currency total = printedSum(*dm.RadNalMat, "Iznos") + printedSum(*dm.RadNalUsl, "Iznos") +
                           printedSum(*dm.RadNalTros, "Nabavna cena");
    // Height 60 is provisional; the real one is set once it is known whether the total line is
    // there.
    Band sum = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 60);
    sum.enabled = materials || services || costs;
    double y = 8;
    // A zero total drops its line and the two price lines move up: they start at y = 8 instead of
    // 24.
    if (!total.isZero()) {
        sum.add(label(QStringLiteral("Ukupan iznos:")).at(300, y, 260, 14).font(9, true));
        sum.add(label(Money(total)).at(kIznX, y, width - kIznX, 14).font(9, true).right());
        y += 16;
    }
    sum.add(label(QStringLiteral("Nabavna cena po jedinici mere:")).at(300, y, 260, 14).font(8));
    // Both unit prices come from the order's own record and are not worked out from the lines.
    sum.add(label(Money(h.fieldByName(QStringLiteral("Nabavna cena")).asCurrency())).at(kIznX, y, width - kIznX, 14).font(8).right());
    sum.add(label(QStringLiteral("Planirana prodajna cena po jedinici mere:")).at(300, y + 16, 260, 14).font(8));
    sum.add(label(Money(h.fieldByName(QStringLiteral("Prodajna cena")).asCurrency()))
                .at(kIznX, y + 16, width - kIznX, 14).font(8).right());
    sum.add(hline().at(0, 2, width, 1));
    // The last label starts at y + 16 and is 14 high, so 36 leaves 6 below it: 60 in all with the
    // total line, 44 without.
    sum.height = y + 36;
    r.add(std::move(sum));
    l->addFooter();
    l->setTitle(title);
    return l;
}

// Prints either the whole recipe dataset or a one-row copy of the current recipe through the same
// bands. The copy uses the dataset's field names, so the detail band need not know which source it
// has.
std::unique_ptr<GoodsLayout> Recept(commerce::TRadNalDM& dm, bool all, const PrintHeading& firm, const QString& title)
{
    auto l = std::make_unique<GoodsLayout>(QStringLiteral("Recept"), QPageLayout::Portrait, firm);
    GoodsLayout* g = l.get();
    Report& r = l->report;
    const double width = l->width();
    // True from the captions under a recipe's body until the end of its lines; the page header
    // prints only while it is set.
    auto captionsOn = std::make_shared<bool>(false);
    db::Dataset& recipes = *dm.RecG;
    if (all) {
        recipes.first();
        r.data = &l->own(std::make_unique<DatasetSource>(recipes));
    } else {
        // The current recipe alone; its lines are the detail of the current row.
        auto one = std::make_unique<TableSource>(
            QStringList{QStringLiteral("KomNaz"), QStringLiteral("Naziv jed mere"), QStringLiteral("Recept")});
        // With no current recipe the table stays empty, so the detail has no row to print.
        if (recipes.active() && !recipes.isEmpty())
            one->addRow({FieldText(recipes, "KomNaz"), FieldText(recipes, "Naziv jed mere"), FieldText(recipes, "Recept")});
        r.data = &l->own(std::move(one));
    }
    // One list for the page header and the child band, so that repeated captions stand exactly
    // over the same columns.
    const std::vector<Caption> caps{{QStringLiteral("Artikl:"), 0, 400},
                                    {QStringLiteral("Jedinica mere:"), 404, 120},
                                    {QStringLiteral("Količina:"), 528, width - 528, true}};
    // Page header: the captions of a recipe that runs on to a further page.
    Band ph = band(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), 20);
    addCaptionLabels(ph, caps, 2, width, QStringLiteral("Ph"));
    ph.beforePrint = [captionsOn](Context&) { return *captionsOn; };
    r.add(std::move(ph));

    // The body, once per recipe, each on a page of its own.
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 200);
    d.forceNewPage = true;
    // The firm's block and the title belong to the body here, not to a title band, because each
    // recipe starts a page and repeats them.
    d.add(label(firm.firm).at(0, 0, width, 16).font(10, true));
    d.add(label(QStringLiteral("Adresa: ") + firm.address + QStringLiteral(", ") + firm.place).at(0, 17, width, 14));
    d.add(label(QStringLiteral("Telefoni: ") + firm.phones).at(0, 31, width, 14));
    // An expression, since the time of printing is not known while the layout is being built.
    d.add(expr([](const Context& c) {
              return QStringLiteral("Datum (vreme) štampanja: ") + core::formatDate(c.printedAt().date()) +
                     QStringLiteral(" (") + core::formatTime(c.printedAt().time()) + QStringLiteral(")");
          }).at(0, 47, width, 12).font(7));
    d.add(label(title).at(0, 64, width, 22).font(12, true).center());
    d.add(label(QStringLiteral("Za proizvodnju:")).at(0, 94, 110, 14).font(8, true));
    d.add(field(QStringLiteral("KomNaz")).at(112, 94, width - 112, 14).font(8));
    d.add(label(QStringLiteral("Jedinica mere:")).at(0, 110, 110, 14).font(8, true));
    d.add(field(QStringLiteral("Naziv jed mere")).at(112, 110, width - 112, 14).font(8));
    d.add(label(QStringLiteral("Recept:")).at(0, 126, 110, 14).font(8, true));
    d.add(field(QStringLiteral("Recept")).at(112, 126, width - 112, 14).font(8).wrap(false).named(QStringLiteral("Tekst")));
    // Starts the row count again, so the line colours begin alike for each recipe, and lets a long
    // recipe text stretch the body.
    d.beforePrint = [g, captionsOn](Context& c) {
        g->row = 0;
        *captionsOn = false;
        GoodsLayout::grow(c, {QStringLiteral("Tekst")});
        return true;
    };
    // The last field ends at 126 + 14 = 140; grow adds to this height when the text needs more.
    d.height = 142;
    r.add(std::move(d));
    // After the body: "Potreban materijal:" and the captions; from here a further page repeats them.
    Band head = band(BandKind::Child, QStringLiteral("ChildBand1"), 40);
    head.parent = QStringLiteral("DetailBand1");
    head.add(label(QStringLiteral("Potreban materijal:")).at(0, 4, width, 14).font(9, true));
    addCaptionLabels(head, caps, 22, width, QStringLiteral("Cap"));
    head.afterPrint = [captionsOn](Context&) { *captionsOn = true; };
    r.add(std::move(head));

    Band rows = band(BandKind::SubDetail, QStringLiteral("SubDetailBand1"), 16);
    rows.data = &l->own(std::make_unique<DatasetSource>(*dm.RecS));
    // The recipes' cursor moves with its controls disabled: its lines are read again for each one.
    db::Dataset* lines = dm.RecS;
    // With a single recipe the cursor does not move, so the lines already loaded are the right
    // ones and no refresh is needed.
    rows.prepare = [lines, all](Context&) {
        if (all)
            lines->refresh();
    };
    rows.add(field(QStringLiteral("KomNaz")).at(0, 1, 400, 14).font(8).wrap(false).named(QStringLiteral("Artikl")));
    rows.add(field(QStringLiteral("Naziv jed mere")).at(404, 1, 120, 14).font(8));
    rows.add(field(QStringLiteral("Kolicina")).at(528, 1, width - 528, 14).font(8).right());
    rows.beforePrint = [g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Artikl")});
        return true;
    };
    r.add(std::move(rows));
    // The end of a recipe's lines switches the captions off: the next recipe starts with its own body.
    Band end = band(BandKind::GroupFooter, QStringLiteral("GroupFooterBand1"), 1);
    end.parent = QStringLiteral("SubDetailBand1");
    // A recipe without lines must end here too; otherwise the flag would stay set and the next
    // recipe's page could open with captions above its body.
    end.printIfEmpty = true;
    end.afterPrint = [captionsOn](Context&) { *captionsOn = false; };
    r.add(std::move(end));
    l->addFooter();
    return l;
}

} // namespace commerce_reports
