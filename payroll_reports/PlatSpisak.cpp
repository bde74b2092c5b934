/*
 * Builds three printable pay lists from rows already read: the signature list of a run, one block
 * per employee, and the list of employees below the minimum base. Each builder copies its rows
 * into a TableSource, lays out bands whose fields name that table's columns, and returns both in
 * one PayListReport. The report keeps plain pointers into that holder, so the holder has to live
 * as long as the report is used. In the signature list the line band numbers rows and adds up
 * totals while printing, and the summary band reads them at the end.
 */
#include "payroll_reports/PlatSpisak.h"

#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"

namespace payroll_reports {

using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
const QString kMoney = QStringLiteral("#,##0.00");

constexpr double kLandscape = 1047;   // A4 landscape between 10 mm margins
constexpr double kPortrait = 718;

// Columns of `PlatSpisak`.
constexpr double kRowX = 0, kRowW = 40;
constexpr double kNameX = 42, kNameW = 400;
// Four amount columns 114 apart, 110 wide with a gap of 4: the last ends at 788 + 110 = 898,
// before the signature box at 904, which ends at 904 + 143 = 1047, the full landscape width.
constexpr double kAmountX[] = {446, 560, 674, 788};
constexpr double kAmountW = 110;
constexpr double kSignX = 904, kSignW = 143;

// Draws the column captions at the x positions the line band uses, for the page header and for the
// caption band of the first page. The rule is placed from b.height, so the band must have its
// height before this is called.
void captions(Band& b)
{
    b.add(label(u("Red broj")).at(kRowX, 2, kRowW, 26).font(7, true).wrap(false));
    b.add(label(u("Ime (ime oca) prezime zaposlenog:")).at(kNameX, 2, kNameW, 13).font(7, true));
    const char* const heads[] = {"Bruto plata:", "Porezi i doprinosi:", "Obustave i sindikat:", "Za isplatu:"};
    for (int i = 0; i < 4; ++i)
        b.add(label(u(heads[i])).at(kAmountX[i], 2, kAmountW, 13).font(7, true).right());
    b.add(label(u("Potpis:")).at(kSignX, 2, kSignW, 13).font(7, true).center());
    b.add(hline().at(0, b.height - 2, kLandscape, 1));
}

// The title band of the lists: firm block, report title, period label.
Band titleBand(const FirmHeader& firm, const PayListOptions& o, double width, bool price)
{
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), price ? 112 : 98);
    addFirmBlock(t, firm, width);
    t.add(label(o.title).at(0, 52, width, 18).font(11, true).underline().center().named(QStringLiteral("QRLabelNaslov")));
    t.add(label(o.period).at(0, 72, width, 14).font(8).center().named(QStringLiteral("QRLabelPeriod")));
    // A null price leaves the caption with nothing after it instead of a zero amount.
    if (price)
        t.add(label(u("Cena rada: ") + (o.cenaRada.isNull() ? QString()
                                                            : core::formatMoney(core::Currency::fromDouble(o.cenaRada.toDouble()))))
                  .at(0, 90, width, 14).font(8));
    return t;
}

// An amount as the line prints it: the mask rounds halves away from zero.
core::Currency printed(const Context& c, const QString& field)
{
    // The totals add rounded amounts so that they agree with the printed column: two lines of
    // 1.005 print as 1.01 each and add up to 2.02, where the exact sum would give 2.01.
    return core::RoundHalfUp(c.money(field), -2);
}

} // namespace

std::unique_ptr<PayListReport> PlatSpisakReport(const QList<PayLine>& lines, const FirmHeader& firm,
                                                const PayListOptions& o)
{
    auto pl = std::make_unique<PayListReport>();
    pl->lines = std::make_unique<TableSource>(
        QStringList{QStringLiteral("KomNaz2"), QStringLiteral("brutoUk"), QStringLiteral("odbici"),
                    QStringLiteral("obustaveSin"), QStringLiteral("netoUk")});
    for (const PayLine& l : lines)
        pl->lines->addRow({l.komNaz2, l.brutoUk.toDouble(), l.odbici.toDouble(), l.obustaveSin.toDouble(),
                           l.netoUk.toDouble()});
    pl->report = std::make_unique<Report>(QStringLiteral("PlatSpisak"));
    Report& r = *pl->report;
    r.title = o.title;
    r.page.orientation = QPageLayout::Landscape;
    // The handlers below capture this address. The holder is on the heap, so the address stays the
    // same when the unique_ptr is returned to the caller.
    PayListReport* p = pl.get();
    // A report started a second time begins its numbering and totals from zero instead of adding
    // to those of the last run.
    r.onStart = [p](Report&) { p->row = 0; p->bruto = p->odbici = p->obustave = p->neto = {}; };

    Band ph = band(BandKind::PageHeader, QStringLiteral("PageHeader"), 32);
    // On the first page the captions come from the detail band below the title, so the header must
    // not repeat them there.
    ph.notOnFirstPage = true;
    captions(ph);
    r.add(std::move(ph));
    Band t = titleBand(firm, o, kLandscape, true);
    t.afterPrint = [p](Context&) { p->row = 0; };
    r.add(std::move(t));
    Band d = band(BandKind::Detail, QStringLiteral("QRBand19"), 32);
    captions(d);
    // numbering and totals start after the captions
    d.afterPrint = [p](Context&) { p->row = 0; p->bruto = p->odbici = p->obustave = p->neto = {}; };
    r.add(std::move(d));

    Band line = band(BandKind::SubDetail, QStringLiteral("QRSubDetail5"), 22);
    line.data = pl->lines.get();
    line.add(label(QString()).at(kRowX, 2, kRowW - 4, 13).font(8).right().named(QStringLiteral("QRLabelRb")));
    line.add(field(QStringLiteral("KomNaz2")).at(kNameX, 2, kNameW, 13).font(8).wrap(false).named(QStringLiteral("KomNaz2")));
    // Same order as the captions, kAmountX and the totals of the summary; a change in one has to
    // be made in all four.
    const char* const cols[] = {"brutoUk", "odbici", "obustaveSin", "netoUk"};
    for (int i = 0; i < 4; ++i)
        line.add(field(QString::fromLatin1(cols[i]), kMoney).at(kAmountX[i], 2, kAmountW, 13).font(8).right());
    line.add(frame().at(kSignX, 1, kSignW, 18));
    // Changes the running state as lines print: it takes the next number, adds the line's rounded
    // amounts to the totals, then sets colour and height. It returns true for every line, so
    // numbers and totals leave none out.
    line.beforePrint = [p](Context& c) {
        Band& b = *c.band();
        b.element(QStringLiteral("QRLabelRb"))->text = QString::number(++p->row);
        p->bruto += printed(c, QStringLiteral("brutoUk"));
        p->odbici += printed(c, QStringLiteral("odbici"));
        p->obustave += printed(c, QStringLiteral("obustaveSin"));
        p->neto += printed(c, QStringLiteral("netoUk"));
        // Odd rows are black and even ones dark grey: row 1 gives 0x000000, row 2 gives 0x5A5A5A.
        // The colour is set anew on each line because the band's elements are reused.
        const QRgb colour = p->row % 2 ? 0x000000 : 0x5A5A5A;
        for (Element& e : b.elements)
            e.color(colour);
        // Grows the line for a tall name: text of 26 gives 2 + 26 + 1 = 29, while text of 13 would
        // give 16 and stays at 22. It is computed afresh, so a tall line does not stretch the next
        // one.
        b.height = std::max(22.0, 2 + c.textHeight(*b.element(QStringLiteral("KomNaz2"))) + 1);
        return true;
    };
    r.add(std::move(line));

    Band s = band(BandKind::Summary, QStringLiteral("QRBand42"), 96);
    s.add(hline().at(0, 0, kLandscape, 1));
    s.add(label(u("Ukupno:")).at(kNameX, 4, kNameW, 14).font(8, true));
    core::Currency PayListReport::*const totals[] = {&PayListReport::bruto, &PayListReport::odbici,
                                                     &PayListReport::obustave, &PayListReport::neto};
    // The expression is evaluated when the summary prints, after the lines, so it reads the
    // finished totals. The member pointer is captured by value because the loop variable is gone
    // by then.
    for (int i = 0; i < 4; ++i)
        s.add(expr([p, m = totals[i]](const Context&) { return core::formatMoney(p->*m); })
                  .at(kAmountX[i], 4, kAmountW, 14).font(8, true).right());
    const char* const signs[] = {"Sef racunovodstva", "Obracunski radnik", "Odobrava"};
    for (int i = 0; i < 3; ++i) {
        const double x = 60 + i * 340;
        s.add(frame().at(x, 36, 260, 30));
        s.add(label(u(signs[i])).at(x, 70, 260, 14).font(8).center());
    }
    r.add(std::move(s));
    r.add(footerBand(firm, kLandscape));
    return pl;
}

std::unique_ptr<PayListReport> PlatSpisak1Report(const QList<PayLine>& lines,
                                                 const QHash<QString, EmployeeFields>& employees,
                                                 const FirmHeader& firm, const QString& period)
{
    auto pl = std::make_unique<PayListReport>();
    pl->lines = std::make_unique<TableSource>(QStringList{QStringLiteral("KomNaz2"), QStringLiteral("JMBG"),
                                                          QStringLiteral("netoUk"), QStringLiteral("Naziv banke"),
                                                          QStringLiteral("Partija")});
    for (const PayLine& l : lines) {
        // An employee code missing from the hash yields empty fields: the block still prints with
        // name and net pay, but JMBG, bank and account stay blank.
        const EmployeeFields e = employees.value(l.sifra);
        pl->lines->addRow({l.komNaz2, e.value(QStringLiteral("JMBG")), l.netoUk.toDouble(),
                           e.value(QStringLiteral("Naziv banke")), e.value(QStringLiteral("Partija"))});
    }
    pl->report = std::make_unique<Report>(QStringLiteral("PlatSpisak1"));
    Report& r = *pl->report;
    r.title = u("Platni spisak");
    PayListOptions o;
    o.period = period;
    r.add(titleBand(firm, o, kPortrait, false));
    Band line = band(BandKind::SubDetail, QStringLiteral("Blok"), 96);
    line.data = pl->lines.get();
    line.add(frame().at(0, 2, kPortrait, 90));
    line.add(field(QStringLiteral("KomNaz2")).at(6, 6, kPortrait - 12, 14).font(9, true).underline().wrap(false));
    // Adds a caption and, 82 units to its right, the value of a column. It refers to the local
    // band, so the pairs have to be added before the band is moved into the report.
    const auto pair = [&line](const char* caption, const QString& col, double x, double y, const QString& mask = {}) {
        line.add(label(u(caption)).at(x, y, 80, 14).font(8));
        line.add(field(col, mask).at(x + 82, y, 220, 14).font(8, true));
    };
    pair("JMBG:", QStringLiteral("JMBG"), 6, 26);
    pair("Neto plata:", QStringLiteral("netoUk"), 360, 26, kMoney);
    pair("Banka:", QStringLiteral("Naziv banke"), 6, 42);
    line.add(label(u("Plata za:")).at(360, 42, 80, 14).font(8));
    line.add(label(period).at(442, 42, 270, 14).font(8, true));
    line.add(field(QStringLiteral("Partija")).at(88, 58, 260, 14).font(8));
    line.add(label(u("(M.P.)")).at(360, 70, 60, 14).font(8));
    line.add(frame().at(460, 60, 240, 26));
    r.add(std::move(line));
    r.add(footerBand(firm, kPortrait));
    return pl;
}

std::unique_ptr<PayListReport> IspMinReport(const QList<BelowMinimum>& lines, const FirmHeader& firm,
                                            const PayListOptions& o)
{
    auto pl = std::make_unique<PayListReport>();
    pl->lines = std::make_unique<TableSource>(QStringList{QStringLiteral("KomNaz"), QStringLiteral("s22"),
                                                          QStringLiteral("osn"), QStringLiteral("razlika")});
    for (const BelowMinimum& b : lines)
        pl->lines->addRow({b.komNaz, b.s22.toDouble(), b.osn.toDouble(), b.razlika.toDouble()});
    pl->report = std::make_unique<Report>(QStringLiteral("IspMin"));
    Report& r = *pl->report;
    r.title = o.title;
    // Left edges and widths shared by captions and lines; the columns end at 296, 436, 586 and
    // 718, the last being the full portrait width.
    const double x[] = {0, 300, 440, 590};
    const double w[] = {296, 136, 146, 128};
    const auto heads = [&x, &w](Band& b) {
        const char* const texts[] = {"Ime (ime oca) prezime zaposlenog:", "Brutto plata:",
                                     "Minimalna osnova za obračun doprinosa:", "Razlika:"};
        for (int i = 0; i < 4; ++i) {
            Element e = label(u(texts[i])).at(x[i], 2, w[i], 26).font(7, true).wrap(false);
            if (i > 0)
                e.right();
            b.add(std::move(e));
        }
        b.add(hline().at(0, 30, kPortrait, 1));
    };
    Band ph = band(BandKind::PageHeader, QStringLiteral("PageHeader"), 32);
    ph.notOnFirstPage = true;
    heads(ph);
    r.add(std::move(ph));
    r.add(titleBand(firm, o, kPortrait, false));
    Band d = band(BandKind::Detail, QStringLiteral("Captions"), 32);
    heads(d);
    r.add(std::move(d));
    Band line = band(BandKind::SubDetail, QStringLiteral("Linija"), 16);
    line.data = pl->lines.get();
    line.add(field(QStringLiteral("KomNaz")).at(x[0], 1, w[0], 14).font(8));
    const char* const cols[] = {"s22", "osn", "razlika"};
    for (int i = 0; i < 3; ++i)
        line.add(field(QString::fromLatin1(cols[i]), kMoney).at(x[i + 1], 1, w[i + 1], 14).font(8).right());
    r.add(std::move(line));
    r.add(footerBand(firm, kPortrait));
    return pl;
}

} // namespace payroll_reports
