/*
 * Reads payment orders from the year's database and lays them out as printable reports: the
 * transfer form and the specification list. Queries turn rows into OrderFormRow or
 * SpecificationLine values, and the two builders copy those into a TableSource and draw bands
 * whose fields find their data by column name. A column renamed in the source must therefore be
 * renamed in the bands too. Each OrderPrint carries the report together with the source it reads,
 * and the two have to stay alive together.
 */
#include "payments/PaymentOrderPrints.h"

#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"

namespace payments {

namespace {

using core::Currency;
using namespace report;

QString u(const char* s) { return QString::fromUtf8(s); }

// The order must match the values PaymentOrderForms passes to addRow, and the names must match
// those that form() binds its fields to.
const QStringList kFormColumns{
    QStringLiteral("Duznik"),       QStringLiteral("Racun_Duznik"),  QStringLiteral("Mesto"),
    QStringLiteral("Primalac"),     QStringLiteral("Svrha"),         QStringLiteral("Svrha placanja"),
    QStringLiteral("Valuta"),       QStringLiteral("Racun"),         QStringLiteral("BrojModelaZad"),
    QStringLiteral("Poziv na broj zaduz"), QStringLiteral("BrojModela"), QStringLiteral("Poziv na broj odobr"),
    QStringLiteral("Iznos")};

// Reads by position: 0 to 2 are the payer, its account and the place, which each query supplies
// itself, and 3 to 12 are kOrderColumns. A NULL text becomes empty and a NULL amount 0.
QList<OrderFormRow> rowsOf(const QList<db::Row>& rows)
{
    QList<OrderFormRow> out;
    for (const db::Row& r : rows) {
        OrderFormRow o;
        o.duznik = r.value(0).toString();
        o.racunDuznik = r.value(1).toString();
        o.mesto = r.value(2).toString();
        o.primalac = r.value(3).toString();
        o.svrha = r.value(4).toString();
        o.sifraPlacanja = r.value(5).toString();
        o.valuta = r.value(6).toString();
        o.racun = r.value(7).toString();
        o.modelZaduz = r.value(8).toString();
        o.pozivZaduz = r.value(9).toString();
        o.modelOdobr = r.value(10).toString();
        o.pozivOdobr = r.value(11).toString();
        o.iznos = Currency::fromDouble(r.value(12).toDouble());
        out << o;
    }
    return out;
}

// Shared by both form queries, which must call virmaniStavke "s" and put exactly three columns
// before these. Inserting or moving a column here shifts the positions read in rowsOf.
const char* const kOrderColumns =
    "s.\"Primalac\", s.\"Svrha\", s.\"Svrha placanja\", s.\"Valuta\", s.\"Racun\", s.\"BrojModelaZad\", "
    "s.\"Poziv na broj zaduz\", s.\"BrojModela\", s.\"Poziv na broj odobr\", s.\"Iznos\"";

// One copy of the form from y down, `h` units tall, over the width w.
void form(Band& b, double y, double w, double h)
{
    // Splits the width into two columns with margins of 6: for w = 700 the left one runs from 6 to
    // 350 and the right one starts at 356.
    const double half = w / 2 - 6;
    const double right = w / 2 + 6;
    // Draws a caption 11 units tall with a framed field under it, so a box takes 11 more than the
    // height passed in. The field is added last, and the mask of the amount relies on that.
    const auto box = [&b](double x, double top, double width, double height, const QString& caption,
                          const QString& column, bool bold = false) {
        b.add(label(caption).at(x, top, width, 11).font(6));
        b.add(frame().at(x, top + 11, width, height));
        b.add(field(column).at(x + 3, top + 13, width - 6, height - 4).font(8, bold).wrap());
    };
    b.add(frame().at(0, y, w, h));
    b.add(label(QStringLiteral("NALOG ZA PRENOS")).at(right, y + 4, half - 90, 16).font(11, true));
    b.add(label(QStringLiteral("Obrazac br. 3")).at(w - 90, y + 4, 84, 14).font(7).right());
    // Four equal blocks share the left side. A box fills its block but for 3 units, 11 for the
    // caption and row - 14 for the frame: h = 190 gives blocks of 40 with frames of 26.
    const double row = (h - 30) / 4;
    box(6, y + 8, half, row - 14, u("dužnik - nalogodavac"), QStringLiteral("Duznik"));
    box(6, y + 8 + row, half, row - 14, u("svrha plaćanja"), QStringLiteral("Svrha"));
    box(6, y + 8 + 2 * row, half, row - 14, QStringLiteral("primalac - poverilac"), QStringLiteral("Primalac"));
    // The fourth block has no frame: the batch's place text is printed under the caption.
    b.add(label(u("mesto i datum prijema")).at(6, y + 8 + 3 * row, half / 2, 11).font(6));
    b.add(field(QStringLiteral("Mesto")).at(6, y + 20 + 3 * row, half, 14).font(8));
    // the right column: five rows of boxes below the title
    const double small = 46;
    // Starts just below the title, which ends at y + 20. Each box again leaves 3 units free in its
    // row, so the fifth ends at y + h - 7 whatever the height: 22 + (h - 26) - 3.
    const double top = y + 22, rr = (h - 26) / 5, bh = rr - 14;
    box(right, top, small, bh, u("šifra plaćanja"), QStringLiteral("Svrha placanja"));
    box(right + small + 6, top, small, bh, QStringLiteral("valuta"), QStringLiteral("Valuta"));
    // The amount takes what the two small boxes leave: it starts at right + 104 and ends 6 units
    // before the edge.
    box(right + 2 * small + 12, top, w - right - 2 * small - 18, bh, QStringLiteral("iznos"), QStringLiteral("Iznos"), true);
    // Applies to the element added last, the field of the amount, so it must directly follow that
    // box call.
    b.elements.back().withMask(QStringLiteral("#,##0.00"));
    box(right, top + rr, w - right - 6, bh, u("račun dužnika - nalogodavca"), QStringLiteral("Racun_Duznik"));
    box(right, top + 2 * rr, small, bh, QStringLiteral("broj modela"), QStringLiteral("BrojModelaZad"));
    box(right + small + 6, top + 2 * rr, w - right - small - 12, bh, u("poziv na broj (zaduženje)"),
        QStringLiteral("Poziv na broj zaduz"));
    box(right, top + 3 * rr, w - right - 6, bh, u("račun primaoca - poverioca"), QStringLiteral("Racun"));
    box(right, top + 4 * rr, small, bh, QStringLiteral("broj modela"), QStringLiteral("BrojModela"));
    box(right + small + 6, top + 4 * rr, w - right - small - 12, bh, u("poziv na broj (odobrenje)"),
        QStringLiteral("Poziv na broj odobr"));
    b.add(label(u("pečat i potpis nalogodavca")).at(6, y + h - 14, half, 11).font(6));
}

} // namespace

// The payer's data stands in the batch, so the join repeats it on each order. Record order keeps
// the forms in the sequence in which the orders were numbered.
QList<OrderFormRow> BatchOrderRows(db::Database& year, qint64 batch)
{
    return rowsOf(year.select(QStringLiteral("SELECT g.\"Duznik\", g.\"Racun_Duznik\", g.\"Mesto\", %1 FROM virmaniStavke s "
                                             "JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\" WHERE s.\"RecGla\" = :b "
                                             "ORDER BY s.\"RecGla\", s.\"Record\"")
                                  .arg(QLatin1String(kOrderColumns)),
                              {{QStringLiteral("b"), batch}}));
}

// These orders need no batch for the payer's data: the firm's name is bound as a constant column,
// the account comes from Filter, where VirmaniRazno put it, and the place is NULL and prints
// empty. NOCASE accepts the same spellings of "razno" as that table's filter.
QList<OrderFormRow> HandOrderRows(db::Database& year, const QString& firmName)
{
    return rowsOf(year.select(QStringLiteral("SELECT :f, s.\"Filter\", NULL, %1 FROM virmaniStavke s WHERE s.\"Vrsta\" = 'razno' "
                                             "COLLATE NOCASE ORDER BY s.\"Record\"")
                                  .arg(QLatin1String(kOrderColumns)),
                              {{QStringLiteral("f"), firmName}}));
}

OrderPrint PaymentOrderForms(const QList<OrderFormRow>& rows, bool laser)
{
    OrderPrint p;
    p.data = std::make_unique<TableSource>(kFormColumns);
    // Values go in by position, in the order of kFormColumns; the amount is passed as a number so
    // that the mask can format it.
    for (const OrderFormRow& o : rows)
        p.data->addRow({o.duznik, o.racunDuznik, o.mesto, o.primalac, o.svrha, o.sifraPlacanja, o.valuta, o.racun,
                        o.modelZaduz, o.pozivZaduz, o.modelOdobr, o.pozivOdobr, o.iznos.toDouble()});
    p.report = std::make_unique<Report>(laser ? QStringLiteral("VirmaniLaser") : QStringLiteral("VirmaniMatricni"));
    Report& r = *p.report;
    r.title = QStringLiteral("Virmani");
    r.page.marginTop = r.page.marginBottom = 8;
    // The report holds a plain pointer to the source. Returning p moves only the owning pointers,
    // so the address stays valid as long as the OrderPrint keeps both.
    r.data = p.data.get();
    const double w = (210 - 20) * kUnitsPerMm;
    // 297 mm is the A4 height, and the 16 taken off are the two margins of 8 set above; changing
    // those margins means changing this figure too.
    const double usable = (297 - 16) * kUnitsPerMm;
    // laser: the order's two copies, two orders a page; dot-matrix: one copy, three a page
    const double formHeight = laser ? usable / 4 - 2 : usable / 3 - 2;
    // The band is kept slightly under its share of the page so that the last one isn't pushed to
    // the next: two laser bands of usable / 2 - 2 leave 4 units free, three dot-matrix bands of
    // usable / 3 - 1 leave 3.
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), laser ? 2 * formHeight + 2 : formHeight + 1);
    form(d, 0, w, formHeight - 4);
    // The second copy is drawn in the same band, so it shows the same order. Both are 4 units
    // shorter than the step between them, which leaves a gap for cutting.
    if (laser)
        form(d, formHeight, w, formHeight - 4);
    r.add(std::move(d));
    return p;
}

// An empty list of lines still gives a report with its heading and signature. The lines are copied
// into the source, so the caller's list needn't outlive the call.
OrderPrint PaymentSpecification(const SpecificationHeader& h, const QList<SpecificationLine>& lines)
{
    OrderPrint p;
    p.data = std::make_unique<TableSource>(QStringList{QStringLiteral("Iznos"), QStringLiteral("Primalac"), QStringLiteral("Racun")});
    for (const SpecificationLine& l : lines)
        p.data->addRow({l.iznos.toDouble(), l.primalac, l.racun});
    p.report = std::make_unique<Report>(QStringLiteral("VirmaniSpecifikacija"));
    Report& r = *p.report;
    r.title = h.title;
    r.data = p.data.get();
    const double w = (210 - 20) * kUnitsPerMm;
    Band t = band(BandKind::Title, QStringLiteral("TitleBand1"), 128);
    t.add(label(h.naziv).at(0, 0, w, 16).font(10, true));
    t.add(label(h.adresa + QStringLiteral(", ") + h.mesto).at(0, 17, w, 14));
    t.add(label(QStringLiteral("Telefoni: ") + h.telefoni).at(0, 31, w, 14));
    t.add(label(QStringLiteral("PIB: ") + h.pib).at(0, 45, w, 14));
    t.add(label(h.title).at(0, 66, w, 20).font(12, true).center().named(QStringLiteral("ReportTitle")));
    t.add(label(QStringLiteral("Datum isplate:")).at(0, 94, 90, 14).font(8, true));
    t.add(label(h.paymentDate).at(92, 94, 120, 14).font(8).named(QStringLiteral("QRLabel972")));
    // The positions 0, 44, 160 and 470 are repeated in the detail band, and the first two in the
    // summary; move a column in all of them or the headings and the total no longer line up.
    t.add(label(QStringLiteral("R.br.")).at(0, 112, 40, 14).font(8, true));
    t.add(label(QStringLiteral("Iznos")).at(44, 112, 100, 14).font(8, true).right());
    t.add(label(QStringLiteral("Primalac")).at(160, 112, 300, 14).font(8, true));
    t.add(label(u("Račun")).at(470, 112, w - 470, 14).font(8, true));
    t.add(hline().at(0, 126, w, 2));
    r.add(std::move(t));
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    // Rows count from 0, so 1 is added and the first line prints "1.".
    d.add(expr([](const Context& c) { return QString::number(c.row() + 1) + QLatin1Char('.'); }).at(0, 1, 40, 14).font(8));
    d.add(field(QStringLiteral("Iznos"), QStringLiteral("#,##0.00")).at(44, 1, 100, 14).font(8).right());
    d.add(field(QStringLiteral("Primalac")).at(160, 1, 300, 14).font(8));
    d.add(field(QStringLiteral("Racun")).at(470, 1, w - 470, 14).font(8));
    r.add(std::move(d));
    // Adds up Iznos over the rows of DetailBand1. The band name must match the one given above,
    // and "Ukupno" is the key by which the summary asks for the total.
    r.addSum(QStringLiteral("Ukupno"), QStringLiteral("DetailBand1"), QStringLiteral("Iznos"));
    Band s = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 70);
    s.add(hline().at(0, 0, w, 2));
    s.add(label(QStringLiteral("Ukupno:")).at(0, 4, 40, 14).font(8, true));
    // Evaluated when the summary is printed, not while the report is being built, so the sum of
    // the rows is there to read.
    s.add(expr([](const Context& c) { return core::formatMoney(c.total(QStringLiteral("Ukupno"))); }).at(44, 4, 100, 14).font(8, true).right());
    s.add(hline().at(w - 200, 50, 200, 1));
    s.add(label(u("(potpis ovlašcenog lica)")).at(w - 200, 53, 200, 14).font(7).center());
    r.add(std::move(s));
    Band f = band(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 20);
    f.add(hline().at(0, 0, w, 2));
    f.add(label(h.footer).at(0, 4, w - 120, 14).font(7).named(QStringLiteral("QRLabel527")));
    f.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(w - 110, 4, 110, 14).font(7).right());
    r.add(std::move(f));
    return p;
}

// Gathers the orders of all batches with this kind and period, orders with a zero amount included.
// Both texts must equal the stored ones.
QList<SpecificationLine> SpecificationByPeriod(db::Database& year, const QString& vrsta, const QString& period)
{
    QList<SpecificationLine> out;
    for (const db::Row& r : year.select(QStringLiteral("SELECT s.\"Iznos\", s.\"Primalac\", s.\"Racun\" FROM virmaniStavke s JOIN "
                                                       "virmaniGl g ON g.\"Record\" = s.\"RecGla\" WHERE g.\"Period\" = :p AND "
                                                       "g.\"Vrsta\" = :v ORDER BY s.\"RecGla\", s.\"Record\""),
                                        {{QStringLiteral("p"), period}, {QStringLiteral("v"), vrsta}}))
        out << SpecificationLine{Currency::fromDouble(r.value(0).toDouble()), r.value(1).toString(), r.value(2).toString()};
    return out;
}

// Unlike the listing by period, leaves out orders with a zero amount; those with a NULL amount go
// too, as NULL <> 0 isn't true in SQL. Batches without a calculation number never match, for the
// same reason.
QList<SpecificationLine> SpecificationByCalculation(db::Database& year, const QString& vrsta, qint64 calculation)
{
    QList<SpecificationLine> out;
    for (const db::Row& r : year.select(QStringLiteral("SELECT s.\"Iznos\", s.\"Primalac\", s.\"Racun\" FROM virmaniStavke s JOIN "
                                                       "virmaniGl g ON g.\"Record\" = s.\"RecGla\" WHERE g.\"Broj obracuna\" = :b "
                                                       "AND s.\"Iznos\" <> 0 AND g.\"Vrsta\" = :v ORDER BY s.\"RecGla\", s.\"Record\""),
                                        {{QStringLiteral("b"), calculation}, {QStringLiteral("v"), vrsta}}))
        out << SpecificationLine{Currency::fromDouble(r.value(0).toDouble()), r.value(1).toString(), r.value(2).toString()};
    return out;
}

} // namespace payments
