// The goods journal, document prints and turnover book (GoodsDocumentPrints.h).
#include "commerce_reports/GoodsDocumentPrints.h"

#include "commerce/GoodsData.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

using namespace report;

namespace commerce_reports {

namespace {

// Turns goods documents into landscape or portrait layouts and hands them to a preview.
// DocumentLines reads one document's lines from the year's database and LinesSource serves them to
// the bands by field name, so the names the bands ask for have to match those its value() answers.
// The printing functions share one order: open a PrintSession, filter DD or load the current
// document's lines, build a GoodsLayout band by band, then preview it. The journal and the
// turnover book run over DD itself, while the document print and the price calculation run over
// the lines of DD's current record. Totals are added from amounts already rounded to the cent, so
// that they agree with the printed rows.
QString u(const char* t) { return QString::fromUtf8(t); }

// Compared letter for letter with "Vrsta dokumenta". It decides the price captions, whether the
// document print shows a difference total, and how the turnover book counts the document.
const char* const kLevelling = "Nalog za nivelaciju";

// Throws instead of returning null, so the callers use the reference without a check of their own.
// The exception leaves the printing functions before they have opened a session or set a filter.
commerce::TGoodsDM& goods(TPodaciF& p)
{
    commerce::TGoodsDM* g = commerce::TGoodsDM::Of(p);
    if (!g)
        throw std::runtime_error("Robno knjigovodstvo nema svoje skupove podataka.");
    return *g;
}

// A closed or empty dataset gives an empty string, so a heading prints blank where there is no
// current row to read.
QString text(db::Dataset& ds, const char* field)
{
    return ds.active() && !ds.isEmpty() ? QString(ds.fieldByName(u(field)).asString()) : QString();
}

// The lines of the master's current document, read again for each document.
class LinesSource : public DataSource {
public:
    // Holds no lines until load() runs, so count() is 0 before the first document is read.
    explicit LinesSource(TPodaciF& p) : m_p(p) {}
    // Replaces the earlier lines as a whole; nothing of the previous document is carried over.
    void load(qint64 header) { m_lines = DocumentLines(m_p, header); }
    int count() const override { return int(m_lines.size()); }
    QVariant value(int row, const QString& f) const override
    {
        // at() checks the range: a row outside the loaded lines throws instead of reading past the
        // vector.
        const DocumentLine& l = m_lines.at(size_t(row));
        if (f == u("article"))
            return l.article;
        if (f == u("unit"))
            return l.unit;
        if (f == u("quantity"))
            return l.quantity;
        if (f == u("purchase"))
            return l.purchase;
        if (f == u("selling"))
            return l.selling;
        if (f == u("purchaseValue"))
            return l.purchaseValue();
        if (f == u("sellingValue"))
            return l.sellingValue();
        // New value less old value on a levelling order, selling less purchase on the others. It
        // is negative when the second price is the lower one: 2 pieces at 100 and 90 give 180 -
        // 200 = -20.
        if (f == u("difference"))
            return l.sellingValue() - l.purchaseValue();
        if (f == u("vatRate"))
            return l.vatRate;
        if (f == u("retail"))
            return l.retail;
        if (f == u("retailValue"))
            return l.retailValue();
        return {};
    }
    // The unrounded lines, for callers that add totals and round each line's amount themselves.
    const std::vector<DocumentLine>& lines() const { return m_lines; }

private:
    TPodaciF& m_p;
    std::vector<DocumentLine> m_lines;
};

// The lambda keeps the bare pointer f and reads it while the report prints, long after this call
// has returned. Pass a string literal or something else that outlives the layout, not the data of
// a temporary string.
Element amount(const char* f, double x, double w)
{
    return expr([f](const Context& c) { return Money(c.value(u(f)).toDouble()); }).at(x, 1, w, 14).right();
}
// The field name is fixed, so this works only in a band whose data answers "quantity", as
// LinesSource does.
Element quantity(double x, double w)
{
    return expr([](const Context& c) { return Quantity(c.value(u("quantity")).toDouble()); }).at(x, 1, w, 14).right();
}

// The firm's own data the delivery note shows beside the customer.
QString firmField(TPodaciF& p, const char* f)
{
    db::Dataset* firm = p.AktFirma;
    // findField is asked first, so a firm table without the column gives an empty string, the same
    // as a missing, closed or empty firm dataset.
    return firm && firm->active() && !firm->isEmpty() && firm->findField(u(f)) ? QString(firm->fieldByName(u(f)).asString())
                                                                               : QString();
}

} // namespace

// The order is a contract: first price, second price, value at the first, value at the second. The
// journal pairs the four with its named labels by index and the document print takes caps[0] to
// caps[3], so a caption moved here lands over another column's figures.
QStringList PriceCaptions(const QString& kind)
{
    if (kind == u(kLevelling))
        return {u("Stara cena\n(po jed. mere):"), u("Nova cena\n(po jed. mere):"), u("Iznos\n(stara cena):"),
                u("Iznos\n(nova cena):")};
    return {u("Nabavna cena\n(po jed. mere):"), u("Prodajna cena\n(po jed. mere):"), u("Iznos\n(nabavna cena):"),
            u("Iznos\n(prodajna cena):")};
}

// Names and units come from datasets that are already open, the figures from the query. With the
// articles or units closed the line is still returned, with its texts empty, so the totals don't
// depend on the lookups.
std::vector<DocumentLine> DocumentLines(TPodaciF& p, qint64 header)
{
    db::Dataset* articles = goods(p).MatRobUsl;
    db::Dataset* units = p.DataSet(u("JedMere"));
    std::vector<DocumentLine> out;
    // The row is read by position below, r.at(0) to r.at(5), so a change in the column order has
    // to be made in both places. Ordering by "Record" keeps the lines in the same sequence from
    // one print to the next.
    p.Godina->forEachRow(u("SELECT \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", \"Prodajna cena\", "
                           "\"PDV_stopa\", \"Prodajna_cena_sa_PDV\" "
                           "FROM MatRobStavke WHERE \"RecGla\" = :r ORDER BY \"Record\""),
                         {{u("r"), header}}, [&](const db::Row& r) {
                             DocumentLine l;
                             const QString code = r.at(0).toString();
                             QString unitCode;
                             if (articles && articles->active()) {
                                 l.article = articles->lookup(u("Sifra"), code, u("Naziv")).toString();
                                 unitCode = articles->lookup(u("Sifra"), code, u("Sifra jed mere")).toString();
                             }
                             // The unit takes two steps, article to unit code and code to short
                             // name. Without the articles dataset there is no code, and the unit
                             // stays empty even when the units are open.
                             if (units && units->active() && !unitCode.isEmpty())
                                 l.unit = units->lookup(u("Sifra"), unitCode, u("Srk naziv")).toString();
                             l.quantity = r.at(1).toDouble();
                             l.purchase = r.at(2).toDouble();
                             l.selling = r.at(3).toDouble();
                             l.vatRate = r.at(4).toDouble();
                             // A stored retail price that is null or zero counts as not entered
                             // and is worked out from the selling price: 100 at a rate of 20 gives
                             // 100 * (1 + 20 / 100) = 120. It is a price per unit; retailValue()
                             // multiplies it by the quantity.
                             l.retail = r.at(5).isNull() || r.at(5).toDouble() == 0
                                            ? l.selling * (1 + l.vatRate / 100)
                                            : r.at(5).toDouble();
                             out.push_back(l);
                         });
    return out;
}

TurnoverTotals TurnoverBookTotals(db::Database& godina, const QString& warehouse, const QDate& day)
{
    // Per document, as its row prints it (to the cent), so that the totals
    // are the sums of the rows.
    TurnoverTotals t;
    // The grouping gives one row per header, so the callback runs once for each document and
    // rounds once. The join leaves out a document without lines, which would add nothing anyway.
    godina.forEachRow(
        u("SELECT g.\"Vrsta promene\", g.\"Vrsta dokumenta\", money_sum(s.\"Prodajna cena\" * s.\"Kolicina\"), "
          "money_sum(s.\"Nabavna cena\" * s.\"Kolicina\") "
          "FROM MatRobGlava g JOIN MatRobStavke s ON s.\"RecGla\" = g.\"Record\" "
          "WHERE g.\"Sifra magacina\" = :m AND g.\"Datum\" <= :d GROUP BY g.\"Record\""),
        {{u("m"), warehouse}, {u("d"), day}}, [&](const db::Row& r) {
            const QString direction = r.at(0).toString(), kind = r.at(1).toString();
            const double selling = r.at(2).toDouble(), purchase = r.at(3).toDouble();
            // The order of the tests matters. Inter-warehouse orders and supplier returns are
            // caught before the "Izlaz" test, because they lower the debit instead of raising the
            // credit. A receipt of 1000, a levelling from 1000 to 1200, a supplier return of 300
            // and an issue of 400 give a debit of 1000 + 200 - 300 = 900, a credit of 400 and a
            // balance of 500.
            if (direction == u("Ulaz"))
                t.debit += Cents(kind == u(kLevelling) ? selling - purchase : selling);
            else if (kind == u("Medjumagacinski nalog") || kind == u("Povratnica dobavljacu"))
                t.debit -= Cents(selling);
            else if (direction == u("Izlaz"))
                t.credit += Cents(selling);
        });
    return t;
}

// ------------------------------------------------------------------ goods journal

void PrintGoodsJournal(TPodaciF& p, const QDate& from, const QDate& to, const QString& title)
{
    commerce::TGoodsDM& g = goods(p);
    PrintSession s;
    // The end day is left out, so a journal for the whole of January needs 1 February as `to`. The
    // heading prints both dates as they were passed.
    s.setFilter(*g.DD, u("([Datum]>=:od) and ([Datum]<:do)"), {{u("od"), from}, {u("do"), to}});
    GoodsLayout l(u("Dnevnik"), QPageLayout::Landscape);
    l.addTitle({{u("QRLabelMagacin"), u("za magacin:"), text(*g.DM, "KomNaz")},
                {u("QRLabelOd"), u("od:"), core::formatDate(from)},
                {u("QRLabelDo"), u("do:"), core::formatDate(to)}},
               false);
    const double w = l.width();
    // The document, then the captions of its lines by its kind.
    Band d = band(BandKind::Detail, u("DetailBand1"), 70);
    d.keepTogether = true;
    d.add(hline().at(0, 2, w, 2));
    d.add(label(u("Dokument:")).at(0, 6, 80, 14).font(8, true));
    d.add(field(u("KomNaz")).at(82, 6, 420, 14).font(8, true));
    d.add(label(u("Broj knjiženja:")).at(510, 6, 100, 14));
    d.add(field(u("Broj kjnizenja")).at(612, 6, 80, 14));
    d.add(label(u("Datum:")).at(700, 6, 50, 14));
    d.add(field(u("Datum")).at(752, 6, 100, 14));
    d.add(label(u("Opis:")).at(0, 21, 80, 14));
    d.add(field(u("Opis")).at(82, 21, w - 82, 14));
    const double y = 38;
    d.add(label(u("Artikl:")).at(0, y, 330, 28).font(8, true));
    d.add(label(u("Jedinica\nmere:")).at(335, y, 60, 28).font(8, true));
    d.add(label(u("Količina:")).at(400, y, 80, 28).font(8, true).right());
    const QStringList names = {u("QRLabelCena1"), u("QRLabelCena2"), u("QRLabelIznos1"), u("QRLabelIznos2")};
    const double xs[] = {485, 600, 715, 850};
    // Created without text, because the captions depend on the kind of each document. The names
    // are what beforePrint finds them by, in the same order as the captions.
    for (int i = 0; i < 4; ++i)
        d.add(label(QString()).at(xs[i], y, 112, 28).font(8, true).right().named(names[i]));
    GoodsLayout* lp = &l;
    // Runs for each document before its lines. The row counter goes back to 0 so that the row
    // painting starts afresh under every heading, and the four captions are set for this
    // document's kind.
    d.beforePrint = [lp, names](Context& c) {
        lp->row = 0;
        const QStringList caps = PriceCaptions(c.text(u("Vrsta dokumenta")));
        for (int i = 0; i < 4; ++i)
            c.band()->element(names[i])->text = caps[i];
        return true;
    };
    l.report.add(std::move(d));
    // The layout takes ownership, so the reference and the raw pointers taken from it below stay
    // valid for as long as the layout does.
    auto& lines = l.own(std::make_unique<LinesSource>(p));
    Band sd = band(BandKind::SubDetail, u("SubDetailBand1"), 16);
    sd.data = &lines;
    db::Dataset* dd = g.DD;
    LinesSource* lsrc = &lines;
    // Reads the lines of the record DD stands on at that moment, so it depends on the main band
    // having moved DD to the document being printed. It costs one query per document.
    sd.prepare = [dd, lsrc](Context&) { lsrc->load(dd->fieldByName(u("Record")).asInteger()); };
    sd.add(field(u("article")).at(0, 1, 330, 14).wrap(false).named(u("QRDBTextNaziv")));
    sd.add(field(u("unit")).at(335, 1, 60, 14));
    sd.add(quantity(400, 80));
    sd.add(amount("purchase", 485, 112));
    sd.add(amount("selling", 600, 112));
    sd.add(amount("purchaseValue", 715, 130));
    sd.add(amount("sellingValue", 850, 125));
    sd.beforePrint = [lp](Context& c) {
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        return true;
    };
    l.report.add(std::move(sd));
    l.addFooter();
    // DD drives the report, with the filter set above; the sub-detail band has its own data in the
    // document's lines.
    l.report.data = &l.own(std::make_unique<DatasetSource>(*g.DD));
    l.setTitle(title);
    s.preview(l);
}

// ------------------------------------------------------------------ document print

void PrintGoodsDocument(TPodaciF& p, const QString& title)
{
    commerce::TGoodsDM& g = goods(p);
    db::Dataset& dd = *g.DD;
    PrintSession s;
    // Without a current document there is nothing to print, and the function returns without a
    // message or a preview.
    if (!dd.active() || dd.isEmpty())
        return;
    const QString kind = text(dd, "Vrsta dokumenta");
    const qint64 header = dd.fieldByName(u("Record")).asInteger();
    // Declared before the layout, which keeps only a pointer to it in report.data. Locals are
    // destroyed in reverse order, so the lines outlive the layout; moving this below it would
    // break that.
    LinesSource lines(p);
    lines.load(header);
    core::Currency nab, prod;
    // Rounds each line before adding. Two lines of 1.004 print as 1.00 each and total 2.00, where
    // the unrounded sum 2.008 would print as 2.01.
    for (const DocumentLine& dl : lines.lines()) {
        nab += Cents(dl.purchaseValue());
        prod += Cents(dl.sellingValue());
    }
    const bool delivery = kind == u("Otpremnica kupcu");
    GoodsLayout l(delivery ? u("Otpre") : u("Dokum"), delivery ? QPageLayout::Portrait : QPageLayout::Landscape);
    GoodsLayout* lp = &l;
    const double w = l.width();
    const QString number = text(dd, "Broj"), date = text(dd, "Datum"), unit = text(*g.DM, "KomNaz");
    if (delivery) {
        // Everything added by hand starts at the height addTitle left, so the block moves along
        // with the standard heading.
        Band& t = l.addTitle({}, true, true);
        // The customer on the left, the firm's accounts below its block.
        const double y = t.height;
        t.add(label(text(dd, "Naziv partnera")).at(0, y, w / 2, 14).font(9, true));
        t.add(label(text(dd, "Kon Adresa")).at(0, y + 15, w / 2, 14));
        t.add(label(text(dd, "Kon KomNaz")).at(0, y + 30, w / 2, 14));
        t.add(label(u("Žiro račun: ") + firmField(p, "Ziro racun")).at(w / 2, y, w / 2, 14));
        t.add(label(u("Matični broj: ") + firmField(p, "Maticni broj")).at(w / 2, y + 15, w / 2, 14));
        t.add(label(u("Šifra delatnosti: ") + firmField(p, "Sifra delatnosti")).at(w / 2, y + 30, w / 2, 14));
        t.add(label(u("Broj:")).at(0, y + 50, 110, 14).font(8, true));
        t.add(label(number).at(112, y + 50, 200, 14));
        t.add(label(u("Datum:")).at(0, y + 65, 110, 14).font(8, true));
        t.add(label(date).at(112, y + 65, 200, 14));
        t.add(label(u("Radna jedinica:")).at(0, y + 80, 110, 14).font(8, true));
        t.add(label(unit).at(112, y + 80, w - 112, 14));
        // The last row starts at y + 80 and is 14 high, so it ends at y + 94. A further row needs
        // this height raised too.
        t.height = y + 100;
        l.addCaptions({{u("Artikl (usluga):"), 0, 330},
                       {u("Jedinica\nmere:"), 335, 60},
                       {u("Cena:"), 400, 100, true},
                       {u("Količina:"), 505, 90, true},
                       {u("Iznos:"), 600, 115, true}},
                      34);
        // Twice the usual row height: the figures take the upper part and "Napomena:" the line at
        // 17 below each article. No purchase price or purchase value appears on the customer's
        // note.
        Band d = band(BandKind::Detail, u("DetailBand1"), 34);
        d.add(field(u("article")).at(0, 1, 330, 14).wrap(false).named(u("QRDBTextNaziv")));
        d.add(field(u("unit")).at(335, 1, 60, 14));
        d.add(amount("selling", 400, 100));
        d.add(quantity(505, 90));
        d.add(amount("sellingValue", 600, 115));
        d.add(label(u("Napomena:")).at(0, 17, 80, 14).font(7));
        d.beforePrint = [lp](Context& c) {
            lp->paintRow(*c.band());
            GoodsLayout::grow(c, {u("QRDBTextNaziv")}, 17);
            return true;
        };
        l.report.add(std::move(d));
        // Signatures only; the totals nab and prod are printed by the other branch.
        Band sm = band(BandKind::Summary, u("SummaryBand1"), 60);
        sm.add(label(u("Robu primio")).at(40, 20, 200, 14).center());
        sm.add(hline().at(40, 50, 200, 2));
        sm.add(label(u("Robu izdao")).at(w - 240, 20, 200, 14).center());
        sm.add(hline().at(w - 240, 50, 200, 2));
        l.report.add(std::move(sm));
    } else {
        const QString opis = text(dd, "Opis");
        Band& t = l.addTitle({{u("QRLabelBroj"), u("Broj:"), number},
                              {u("QRLabelDatum"), u("Datum:"), date},
                              {u("QRLabelJedinica"), u("Radna jedinica:"), unit}},
                             false);
        const double y = t.height;
        t.add(label(u("Opis:")).at(0, y, 110, 14).font(8, true).named(u("QRLabelOpisCap")));
        t.add(label(opis).at(112, y, w - 112, 14).wrap(false).named(u("QRLabelOpis")));
        t.height = y + 16;
        // The labels are hidden, not left out, because beforePrint is shared by both cases. Taking
        // back the 16 added just above returns the band to the height it had before the
        // description.
        if (opis.isEmpty()) {
            t.element(u("QRLabelOpisCap"))->visible = false;
            t.element(u("QRLabelOpis"))->visible = false;
            t.height -= 16;
        }
        // The description's height can be measured only with a print context, so the band is sized
        // here and not while it is built. A text 42 high gives top + 42 + 20. An empty description
        // leaves the height as it was set above.
        t.beforePrint = [lp, opis, top = y](Context& c) {
            lp->row = 0;
            if (!opis.isEmpty())
                c.band()->height = top + c.textHeight(*c.band()->element(u("QRLabelOpis"))) + 20;
            return true;
        };
        // The price difference only on a receipt calculation and an internal issue.
        const bool difference = kind == u("Kalkulacija ulaza") || kind == u("Interna otpremnica");
        // Without the last column the rest moves right by 117, so the table still ends near the
        // right edge: 740 + 120 + 117 = 977, against 865 + 110 = 975 with it. Captions, rows and
        // totals all have to add the same shift.
        const double shift = difference ? 0 : 117;
        const QStringList caps = PriceCaptions(kind);
        std::vector<Caption> heads = {{u("Artikl (usluga):"), 0 + shift, 250},
                                      {u("Jedinica\nmere:"), 255 + shift, 55},
                                      {caps[0], 315 + shift, 105, true},
                                      {caps[1], 425 + shift, 105, true},
                                      {u("Količina:"), 535 + shift, 75, true},
                                      {caps[2], 615 + shift, 120, true},
                                      {caps[3], 740 + shift, 120, true}};
        // Needs no shift, since the column exists only when the shift is 0.
        if (difference)
            heads.push_back({u("Razlika u ceni:"), 865, 110, true});
        l.addCaptions(heads, 34);
        Band d = band(BandKind::Detail, u("DetailBand1"), 16);
        d.add(field(u("article")).at(0 + shift, 1, 250, 14).wrap(false).named(u("QRDBTextNaziv")));
        d.add(field(u("unit")).at(255 + shift, 1, 55, 14));
        d.add(amount("purchase", 315 + shift, 105));
        d.add(amount("selling", 425 + shift, 105));
        d.add(quantity(535 + shift, 75));
        d.add(amount("purchaseValue", 615 + shift, 120));
        d.add(amount("sellingValue", 740 + shift, 120));
        if (difference)
            d.add(amount("difference", 865, 110));
        d.beforePrint = [lp](Context& c) {
            lp->paintRow(*c.band());
            GoodsLayout::grow(c, {u("QRDBTextNaziv")});
            return true;
        };
        l.report.add(std::move(d));
        // Totals of the lines as they print; the difference line only where a
        // difference means something.
        const bool showDifference = difference || kind == u(kLevelling);
        // The extra 16 makes room for the "Razlika:" line, which also pushes y2 from 22 to 38. The
        // signature rule then lies at 78 instead of 62, inside the band in both cases.
        Band sm = band(BandKind::Summary, u("SummaryBand1"), showDifference ? 86 : 70);
        sm.add(hline().at(0, 1, w, 2));
        sm.add(label(u("Ukupno:")).at(0, 6, 200, 14).font(8, true));
        sm.add(label(Money(nab)).at(615 + shift, 6, 120, 14).right().font(8, true));
        sm.add(label(Money(prod)).at(740 + shift, 6, 120, 14).right().font(8, true));
        double y2 = 22;
        if (showDifference) {
            sm.add(label(u("Razlika:")).at(0, y2, 200, 14).font(8, true));
            // Taken from the two rounded totals, so it agrees with the figures printed right above
            // it.
            sm.add(label(Money(prod - nab)).at(740 + shift, y2, 120, 14).right().font(8, true));
            y2 += 16;
        }
        sm.add(label(u("Odgovorno lice")).at(w - 240, y2 + 8, 200, 14).center());
        sm.add(hline().at(w - 240, y2 + 40, 200, 2));
        // A requisition is signed by two people, so it gets a second signature line on the left,
        // level with the first.
        if (kind == u("Trebovanje")) {
            sm.add(label(u("Primio")).at(40, y2 + 8, 200, 14).center());
            sm.add(hline().at(40, y2 + 40, 200, 2));
        }
        l.report.add(std::move(sm));
    }
    l.addFooter();
    l.report.data = &lines;
    l.setTitle(title);
    s.preview(l);
}

// ------------------------------------------------------------------ retail price calculation

void PrintMarketCalculation(TPodaciF& p)
{
    commerce::TGoodsDM& g = goods(p);
    db::Dataset& dd = *g.DD;
    PrintSession s;
    if (!dd.active() || dd.isEmpty())
        return;
    LinesSource lines(p);
    lines.load(dd.fieldByName(u("Record")).asInteger());
    // The four totals: each line's figure as it prints, added.
    core::Currency nab, difference, vat, retail;
    // For 2 pieces bought at 80, sold at 100 and retailed at 120 the line adds 160 to the purchase
    // value, 40 to the difference, 40 to the VAT and 240 to the retail value. The VAT is the
    // retail value less the selling value, not the rate applied again, so it follows a retail
    // price entered by hand.
    for (const DocumentLine& dl : lines.lines()) {
        nab += Cents(dl.purchaseValue());
        difference += Cents(dl.sellingValue() - dl.purchaseValue());
        vat += Cents(dl.retailValue() - dl.sellingValue());
        retail += Cents(dl.retailValue());
    }
    GoodsLayout l(u("Market"), QPageLayout::Landscape);
    GoodsLayout* lp = &l;
    const double w = l.width();
    l.addTitle({{u("QRLabelDokument"), u("Dokument:"), text(dd, "KomNaz")},
                {u("QRLabelDatum"), u("Datum:"), text(dd, "Datum")},
                {u("QRLabelJedinica"), u("Radna jedinica:"), text(*g.DM, "KomNaz")}},
               false);
    // One entry places both the caption and the figures of a column, so the two can't drift apart.
    // The totals in the summary band repeat the positions as plain numbers and have to be changed
    // by hand when a column moves.
    struct Column {
        const char* caption;
        const char* field;
        double x, width;
    };
    const Column columns[] = {{"Nabavna\ncena:", "purchase", 305, 80},
                              {"Nabavna\nvrednost:", "purchaseValue", 390, 85},
                              {"Razlika\nu ceni:", "difference", 480, 80},
                              {"Prodajna vrednost\n(bez PDV):", "sellingValue", 565, 95},
                              {"Stopa\nPDV:", "vatRate", 665, 45},
                              {"PDV:", "vat", 715, 75},
                              {"Maloprodajna\ncena:", "retail", 795, 85},
                              {"Maloprodajna\nvrednost:", "retailValue", 885, 90}};
    std::vector<Caption> heads = {{u("Artikl (proizvod):"), 0, 195}, {u("Jed.\nmere:"), 200, 40},
                                  {u("Količina:"), 245, 55, true}};
    for (const Column& c : columns)
        heads.push_back({u(c.caption), c.x, c.width, true});
    l.addCaptions(heads, 34);
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    d.add(field(u("article")).at(0, 1, 195, 14).wrap(false).named(u("QRDBTextNaziv")));
    d.add(field(u("unit")).at(200, 1, 40, 14));
    d.add(quantity(245, 55));
    // Two columns need their own expression: the rate, printed with a percent sign, and the VAT,
    // which LinesSource doesn't have. The others go through amount(), which may keep c.field
    // because it points to a string literal and not into the local array.
    for (const Column& c : columns) {
        const QString f = u(c.field);
        if (f == u("vatRate"))
            d.add(expr([](const Context& x) { return Quantity(x.value(u("vatRate")).toDouble()) + u(" %"); })
                      .at(c.x, 1, c.width, 14)
                      .right());
        else if (f == u("vat"))
            d.add(expr([](const Context& x) {
                      return Money(x.value(u("retailValue")).toDouble() - x.value(u("sellingValue")).toDouble());
                  }).at(c.x, 1, c.width, 14).right());
        else
            d.add(amount(c.field, c.x, c.width));
    }
    d.beforePrint = [lp](Context& c) {
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        return true;
    };
    l.report.add(std::move(d));
    Band sm = band(BandKind::Summary, u("SummaryBand1"), 70);
    sm.add(hline().at(0, 1, w, 2));
    sm.add(label(u("Ukupno:")).at(0, 6, 200, 14).font(8, true));
    // The selling value has no total, hence the gap between 480 and 715.
    sm.add(label(Money(nab)).at(390, 6, 85, 14).right().font(8, true));
    sm.add(label(Money(difference)).at(480, 6, 80, 14).right().font(8, true));
    sm.add(label(Money(vat)).at(715, 6, 75, 14).right().font(8, true));
    sm.add(label(Money(retail)).at(885, 6, 90, 14).right().font(8, true));
    sm.add(label(u("Odgovorno lice")).at(w - 240, 30, 200, 14).center());
    sm.add(hline().at(w - 240, 62, 200, 2));
    l.report.add(std::move(sm));
    l.addFooter();
    l.report.data = &lines;
    l.setTitle(kMarketTitle);
    s.preview(l);
}

// ------------------------------------------------------------------ turnover book

void PrintTurnoverBook(TPodaciF& p, const QDate& day, const QString& title)
{
    commerce::TGoodsDM& g = goods(p);
    PrintSession s;
    // The day itself is included here, unlike the end of the journal's period. TurnoverBookTotals
    // uses the same limit, so rows and totals cover the same days.
    s.setFilter(*g.DD, u("[Datum]<=:d"), {{u("d"), day}});
    const QString warehouse = text(*g.DM, "Sifra");
    // Read from the database and not added up from the printed rows, so the warehouse has to be
    // the current one of DM, whose documents DD lists.
    const TurnoverTotals totals = TurnoverBookTotals(*p.Godina, warehouse, day);
    GoodsLayout l(u("KEP"), QPageLayout::Landscape);
    l.addTitle({{u("QRLabelJedinica"), u("za radnu jedinicu:"), text(*g.DM, "KomNaz")},
                {u("QRLabelDan"), u("na dan:"), core::formatDate(day)}},
               true);
    const double w = l.width();
    l.addCaptions({{u("Redni\nbroj:"), 0, 50, true},
                   {u("Datum knjiženja\n(dan, mesec)"), 60, 110},
                   {u("Opis knjiženje (naziv, broj)"), 175, 480},
                   {u("Iznos (dinara)\nzadužuje:"), 660, 150, true},
                   {u("\nrazdužuje:"), 815, 150, true}},
                  34);
    Band d = band(BandKind::Detail, u("DetailBand1"), 16);
    d.add(label(QString()).at(0, 1, 50, 14).right().named(u("QRLabelRedni")));
    // Day and month only; the full date stands in the heading.
    d.add(field(u("Datum"), u("dd.MM")).at(60, 1, 110, 14));
    d.add(field(u("KomNaz")).at(175, 1, 480, 14).wrap(false).named(u("QRDBTextNaziv")));
    d.add(field(u("novul"), u("#,##0.00")).at(660, 1, 150, 14).right());
    d.add(field(u("novil"), u("#,##0.00")).at(815, 1, 150, 14).right());
    GoodsLayout* lp = &l;
    d.beforePrint = [lp](Context& c) {
        // The number has to be set before the band prints and is taken before paintRow runs: a
        // counter at 0 prints as 1.
        c.band()->element(u("QRLabelRedni"))->text = QString::number(lp->row + 1);
        lp->paintRow(*c.band());
        GoodsLayout::grow(c, {u("QRDBTextNaziv")});
        return true;
    };
    l.report.add(std::move(d));
    Band sm = band(BandKind::Summary, u("SummaryBand1"), 40);
    sm.add(hline().at(0, 1, w, 2));
    sm.add(label(u("Ukupno:")).at(175, 6, 200, 14).font(8, true));
    sm.add(label(Money(totals.debit)).at(660, 6, 150, 14).right().font(8, true));
    sm.add(label(Money(totals.credit)).at(815, 6, 150, 14).right().font(8, true));
    sm.add(label(u("Saldo:")).at(175, 22, 200, 14).font(8, true));
    // Debit less credit, printed in the debit column; it is negative when the credit is the
    // larger.
    sm.add(label(Money(totals.balance())).at(660, 22, 150, 14).right().font(8, true));
    l.report.add(std::move(sm));
    l.addFooter();
    l.report.data = &l.own(std::make_unique<DatasetSource>(*g.DD));
    l.setTitle(title);
    s.preview(l);
}

} // namespace commerce_reports
