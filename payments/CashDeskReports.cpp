/*
 * Builds the printed papers of the two cash desks: the order for one item, the journal, the cheque
 * order and the two cheque specifications. Each report function makes a table and a report
 * together, fills the table from the data module or by SQL, lays out bands scaled to the page
 * width, and returns both to the caller. Rows, titles and opening balances are fixed while
 * building, whereas expressions, running sums and row colours are worked out when the bands print.
 * The builders read the data module's current sheet, current item and active year, so these must
 * be in place before the call.
 */
#include "payments/CashDeskReports.h"

#include "codelists/IzvSifF.h"
#include "codelists/NumberToText.h"
#include "ledger/Analytics.h"
#include "ledger/IzvFinF.h"
#include "payments/CashDesk.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace payments {

namespace {

using core::Currency;
using namespace report;

// Turns a UTF-8 literal into a QString, for captions and for column names alike. In the journal
// u("u") is therefore this function applied to a column that happens to share its letter.
QString u(const char* s) { return QString::fromUtf8(s); }

// Gives the printable width in the units the bands are placed in, 96 to the inch: millimetres less
// both side margins, times 96 / 25.4. A4 landscape with margins of 10 mm would give 277 * 96 /
// 25.4, about 1047. It reads the page settings as they stand, so size and orientation have to be
// set before the call.
double widthOf(const Report& r)
{
    // A size other than A5 is measured as A4, so a report on a third paper size needs its own
    // millimetres here.
    const bool a5 = r.page.size == QPageSize::A5;
    const bool land = r.page.orientation == QPageLayout::Landscape;
    const double mm = a5 ? (land ? 210 : 148) : (land ? 297 : 210);
    return (mm - r.page.marginLeft - r.page.marginRight) * 96.0 / 25.4;
}

// Joins an empty table to a new report. The order of the columns is a contract: addRow passes bare
// values, so each row has to list them in exactly this order.
CashReport make(const QString& name, QStringList columns)
{
    CashReport c;
    c.data = std::make_unique<TableSource>(std::move(columns));
    c.report = std::make_unique<Report>(name);
    // The report holds a plain pointer to the table that c.data owns. The table lives on the heap,
    // so moving the CashReport keeps the pointer good, but the table must not be released while
    // the report can still print.
    c.report->data = c.data.get();
    return c;
}

// Reads one field of the active firm as text. A missing data form, a closed or empty firm table
// and an unknown field name all give an empty string, so a form prints with a gap instead of
// stopping.
QString firmField(const char* f)
{
    TPodaciF* p = PodaciF();
    if (!p || !p->AktFirma || !p->AktFirma->active() || p->AktFirma->isEmpty())
        return {};
    db::Field* x = p->AktFirma->findField(QString::fromLatin1(f));
    return x ? QString(x->asString()) : QString();
}

// Reads a field of the current record as text, empty when the dataset has no such field. It does
// not test whether the dataset is open or has rows; callers check that first where it matters.
QString text(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromLatin1(f));
    return x ? QString(x->asString()) : QString();
}

// The amount boxes of a bank form: `n` frames with one character each.
void boxes(Band& b, double x, double y, int n, const std::function<QVariant(const Context&)>& amount)
{
    // Each box takes 13 units, so a row of n is 13 * n wide: 143 for 11 boxes and 104 for 8. The
    // cheque reports size the heading over the boxes by the same product, so a new pitch has to be
    // carried over there.
    const double w = 13;
    for (int k = 0; k < n; ++k) {
        b.add(frame().at(x + k * w, y, w, 16));
        // The lambda keeps its own copies of amount, n and k, because it runs at print time, long
        // after this function has returned. Every box formats the whole amount again and cuts out
        // its own character, box k taking position k.
        b.add(expr([=](const Context& c) { return AmountBoxes(amount(c), n).mid(k, 1); })
                  .at(x + k * w, y + 1, w, 14)
                  .font(8)
                  .center());
    }
}

} // namespace

// Writes the whole part in words and the fraction as a figure over 100, then the currency name. An
// amount of 12.35 gives the words for 12, then " i 35/100" and the currency; 12.00 leaves the
// fraction out altogether.
QString AmountInWords(Currency amount, const QString& currency)
{
    codelists::TNumberToText n;
    n.SetLanguage(codelists::NumberLanguage::SerbianFont);
    n.DecimalSeparator = QStringLiteral("zarez");
    n.MinusName = QStringLiteral("minus");
    n.Separator = QStringLiteral(" ");
    n.IgnoreOne = false;
    // The raw value counts ten-thousandths, so 12.3450 is 123450: whole becomes 12 and frac 3450.
    const qint64 raw = amount.raw();
    const qint64 whole = raw / 10000;
    const qint64 frac = std::abs(raw % 10000);   // ten-thousandths
    // Para: the fraction times 100, halves to the even neighbour.
    qint64 para = frac / 100;
    // The last two of the four decimals decide the rounding. For .3450 para is 34 and rest is 50,
    // an exact half, and as 34 is even it stays; for .3550 the odd 35 goes up to 36. A rest of 51
    // or more rounds up in either case.
    const qint64 rest = frac % 100;
    if (rest > 50 || (rest == 50 && para % 2 == 1))
        ++para;
    // The converter is given the whole part alone, which leaves the fraction to be added below as
    // a figure.
    n.Number = static_cast<long double>(whole);
    QString words = n.GetText();
    if (para != 0)
        words += QStringLiteral(" i ") + QString::number(para) + QStringLiteral("/100");
    return words + QLatin1Char(' ') + currency;
}

// Gives exactly n characters, one for each printed box, with the digits pushed to the right. If
// the amount is formatted as 1.234,50, the digits are 123450 and eight boxes get two blanks in
// front.
QString AmountBoxes(const QVariant& amount, int n)
{
    // A missing amount leaves the boxes blank, while a real zero goes on and prints its digits.
    if (amount.isNull() || !amount.isValid())
        return QString(n, QLatin1Char(' '));
    // Both separators are removed, so the decimals simply take the last boxes and the decimal
    // point is implied by position.
    QString digits = core::formatMoney(Currency::fromDouble(amount.toDouble()));
    digits.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    // An amount wider than its boxes shows stars, never a wrong amount.
    if (digits.size() > n)
        return QString(n, QLatin1Char('*'));
    return digits.rightJustified(n, QLatin1Char(' '));
}

// ------------------------------------------------------------------ cash order

CashReport CashOrderReport(const QString& title)
{
    // The order prints from a table of one row, so the layout below can use ordinary fields
    // instead of reading the live datasets at print time.
    CashReport c = make(QStringLiteral("UplIsp"), {u("Datum"), u("NazivPromene"), u("Iznos"), u("Opis stavke"),
                                                   u("Blagajna"), u("Dnevnik"), u("Slovima"), u("A"), u("Blagajnik"),
                                                   u("Upl.primio")});
    TBlagajnaDM& d = *BlagajnaDM();
    // The item is whichever record is current in BlagStavke, and the desk name and sheet number
    // come from the current record of BlagGlava. The two have to be positioned together, or the
    // order would show an item under a foreign sheet. With no item open the table stays empty.
    db::Dataset& s = *d.BlagStavke;
    if (s.active() && !s.isEmpty())
        c.data->addRow({s[u("Datum")].value(), text(s, "NazivPromene"), s[u("Iznos")].asCurrency().toDouble(),
                        text(s, "Opis stavke"), text(*d.BlagGlava, "Naziv dokumenta"),
                        d.BlagGlava->fieldByName(u("Broj dnevnika")).value(),
                        AmountInWords(s[u("Iznos")].asCurrency(), text(s, "Srk naziv")), text(s, "A"),
                        text(s, "Blagajnik"), text(s, "Upl.primio")});
    Report& r = *c.report;
    r.title = title;
    // Paper and orientation are set before widthOf, which measures from them; the order of these
    // lines matters.
    r.page.size = QPageSize::A5;
    r.page.orientation = QPageLayout::Landscape;
    const double w = widthOf(r);
    const ledger::FirmBlock firm = ledger::ProgramFirmBlock();
    r.add(ledger::titleBand(firm, title, 90, w));
    Band det = band(BandKind::Detail, QStringLiteral("QRBand7"), 190);
    // Adds one caption with its value beside it. The captions have a fixed 110 units and the value
    // gets all the width from 115 on. The calls below step y by 18 for a text 16 high, so a new
    // line has to move the ones after it.
    const auto row = [&](const char* caption, const char* f, double y, const QString& mask = {}) {
        det.add(label(u(caption)).at(0, y, 110, 16).font(9, true));
        det.add(field(u(f), mask).at(115, y, w - 115, 16).font(9).wrap(false));
    };
    row("Datum:", "Datum", 0);
    row("Naziv promene:", "NazivPromene", 18);
    row("Iznos:", "Iznos", 36, QStringLiteral("#,##0.00"));
    row("Opis:", "Opis stavke", 54);
    row("Blagajna:", "Blagajna", 72);
    row("Dnevnik:", "Dnevnik", 90);
    row("Slovima:", "Slovima", 108);
    // The block has no caption and is 60 high from 128, ending at 188, just inside the band's 190.
    // A taller block needs a taller band.
    det.add(field(u("A")).at(115, 128, w - 115, 60).font(8).wrap(false));
    r.add(std::move(det));
    Band sum = band(BandKind::Summary, QStringLiteral("Summary"), 60);
    sum.add(label(u("Blagajnik")).at(20, 4, 200, 14).font(9).center());
    sum.add(label(u("Odgovorno lice")).at(w - 220, 4, 200, 14).font(9).center());
    sum.add(field(u("Blagajnik")).at(20, 22, 200, 14).font(9).center());
    sum.add(field(u("Upl.primio")).at(w - 220, 22, 200, 14).font(9).center());
    sum.add(hline().at(20, 40, 200, 1));
    sum.add(hline().at(w - 220, 40, 200, 1));
    // The signature lines read the order's item: the summary runs on its last row.
    r.add(std::move(sum));
    r.add(ledger::pageFooter(firm, w));
    return c;
}

// ------------------------------------------------------------------ journal

CashReport JournalReport(const JournalOptions& o)
{
    // Incoming and outgoing amounts are held twice. Ulazi and Izlazi are display text that may
    // start with a currency name and so cannot be added up; u and i carry the same amounts as
    // numbers for the sums.
    CashReport c = make(QStringLiteral("DnevBlag"),
                        {u("Datum"), u("NazivPromene"), u("Opis stavke"), u("Ulazi"), u("Izlazi"), u("Analitika"),
                         u("u"), u("i")});
    TBlagajnaDM& d = *BlagajnaDM();
    db::Database& g = *d.podaci.Godina;
    QString where;
    db::Params params;
    // A positive sheet number picks the items of that one sheet; otherwise the desk code and a
    // span of dates pick them, across sheets.
    if (o.sheet > 0) {
        where = QStringLiteral("s.\"RecG\" = :r");
        params.insert(QStringLiteral("r"), o.sheet);
    } else {
        where = QStringLiteral("gl.\"Sif dokumenta\" = :s AND s.\"Datum\" >= :od AND s.\"Datum\" < :do");
        // The span is half open: items dated o.from are taken, items dated o.end are not.
        params.insert(QStringLiteral("s"), o.sifDokumenta);
        params.insert(QStringLiteral("od"), o.from);
        params.insert(QStringLiteral("do"), o.end);
    }
    // The fixed condition is put into the text while its values stay bound as parameters. Rows are
    // read by position below, so the column list and the indexes have to change together. Ordering
    // by Record after the date keeps items of one day in a steady order.
    const QList<db::Row> rows = g.select(
        QStringLiteral("SELECT s.\"Datum\", s.\"SifraPromene\", s.\"Opis stavke\", s.\"Vrsta dokumenta\", s.\"Iznos\", "
                       "s.\"Sifra konta\", s.\"SifVrstaAnalitike0\", s.\"SifAnalitika0\", s.\"SifVrstaAnalitike1\", "
                       "s.\"SifAnalitika1\", s.\"SifVrstaAnalitike2\", s.\"SifAnalitika2\", s.\"SifVrstaAnalitike3\", "
                       "s.\"SifAnalitika3\", s.\"SifVrstaAnalitike4\", s.\"SifAnalitika4\", s.\"SifVrstaAnalitike5\", "
                       "s.\"SifAnalitika5\" FROM blagstavke s JOIN blagglava gl ON gl.\"Record\" = s.\"RecG\" WHERE %1 "
                       "ORDER BY s.\"Datum\", s.\"Record\"")
            .arg(where),
        params);
    for (const db::Row& r : rows) {
        const ChangeKind kind = d.FindChangeKind(r.value(1).toString());
        // The currency name is found through the item's account, not through its sheet, so items
        // of one journal can carry different prefixes. An item without a name gets no prefix and
        // no leading space.
        const QString srk = d.CurrencyShortName(r.value(5).toString());
        const QString prefix = srk.isEmpty() ? QString() : srk + QLatin1Char(' ');
        const Currency iznos = Currency::fromDouble(r.value(4).toDouble());
        const bool receipt = r.value(3).toString() == kReceipt;
        QString analitika;
        // The six analytic pairs start at column 6: pair i has its kind at 6 + 2 * i and its code
        // at 7 + 2 * i, so pair 2 is read from columns 10 and 11. An empty code skips the pair,
        // and later pairs are still looked at.
        for (int i = 0; i < 6; ++i) {
            const QString code = r.value(7 + 2 * i).toString();
            if (code.isEmpty())
                continue;
            const QString kindCode = r.value(6 + 2 * i).toString();
            // The kind's record in Sifrarnici tells which table and constants to search for the
            // code's name. This is one more query for each filled pair of each item. An unknown
            // kind gives no row, hence the isEmpty tests before first().
            const auto vr = d.podaci.Firma->select(
                QStringLiteral("SELECT \"Tabela\", \"Konstante\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste analitika' "
                               "AND \"Sifra\" = :k"),
                {{QStringLiteral("k"), kindCode}});
            const QString name = ledger::LookupAnalyticName(vr.isEmpty() ? QString() : vr.first().value(0).toString(),
                                                            vr.isEmpty() ? QString() : vr.first().value(1).toString(),
                                                            false, code);
            // Each pair goes on its own line; trimmed() below drops the break after the last one,
            // which would otherwise add an empty line to the row's height.
            analitika += code + QLatin1Char(' ') + name + QStringLiteral("\r\n");
        }
        const QString shown = prefix + core::formatMoney(iznos);
        // An item whose kind is not kReceipt counts as a payout. The unused side gets empty text
        // for display and 0.0 for the sum, so a receipt of 500 adds 500 to u and nothing to i.
        c.data->addRow({r.value(0).toDate(), kind.naziv, r.value(2), receipt ? shown : QString(), receipt ? QString() : shown,
                        analitika.trimmed(), receipt ? iznos.toDouble() : 0.0, receipt ? 0.0 : iznos.toDouble()});
    }
    // The desk code and the opening limit are used in both modes. A caller who picks items by
    // sheet number still has to fill them, or the balances at the foot will not belong to the
    // journal.
    const Currency opening = d.OpeningBalance(o.sifDokumenta, o.openingBefore);

    Report& r = *c.report;
    r.title = o.title;
    r.page.orientation = QPageLayout::Landscape;
    const double w = widthOf(r);
    const ledger::FirmBlock firm = ledger::ProgramFirmBlock();
    Band t = ledger::titleBand(firm, o.title, 126, w);
    const double y = 88;
    if (o.showDates) {
        t.add(label(u("od:")).at(0, y, 30, 14).font(9));
        t.add(label(core::formatDate(o.from)).at(32, y, 90, 14).font(9));
        t.add(label(u("do:")).at(130, y, 30, 14).font(9));
        t.add(label(core::formatDate(o.end)).at(162, y, 90, 14).font(9));
    } else {
        t.add(label(u("Broj dnevnika: ") + QString::number(o.brojDnevnika)).at(0, y, 200, 14).font(9));
    }
    t.add(label(u("za blagajnu:")).at(0, y + 18, 80, 14).font(9));
    t.add(label(o.blagajna).at(82, y + 18, 400, 14).font(9, true));
    // The row counter is shared by the title band, which resets it, and the detail band, which
    // advances it. Both callbacks hold the shared pointer, so it outlives this function and goes
    // away with the bands.
    auto counter = std::make_shared<int>(0);
    t.beforePrint = [counter](Context&) {
        *counter = 0;
        return true;
    };
    r.add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("QRBand10"), 20);
    // The first five columns have fixed places and the analytics take what is left beyond 720, so
    // a narrower page shrinks that column alone.
    const double cDat = 0, cProm = 70, cOpis = 260, cUl = 500, cIz = 610, cAn = 720;
    h.add(label(u("Datum:")).at(cDat, 2, 68, 14).font(8, true));
    h.add(label(u("Promena:")).at(cProm, 2, 185, 14).font(8, true));
    h.add(label(u("Opis:")).at(cOpis, 2, 235, 14).font(8, true));
    h.add(label(u("Ulaz:")).at(cUl, 2, 105, 14).font(8, true).right());
    h.add(label(u("Izlaz:")).at(cIz, 2, 105, 14).font(8, true).right());
    h.add(label(u("Analitika")).at(cAn, 2, w - cAn, 14).font(8, true));
    h.add(hline().at(0, 18, w, 1));
    r.add(std::move(h));
    Band det = band(BandKind::Detail, QStringLiteral("QRSubDetail2"), 16);
    det.add(field(u("Datum")).at(cDat, 1, 68, 14).font(8));
    // The names given to these elements are what the callback below uses to find and measure them;
    // renaming one means renaming it there too.
    det.add(field(u("NazivPromene")).at(cProm, 1, 185, 14).font(8).wrap(false).named(QStringLiteral("Promena")));
    det.add(field(u("Opis stavke")).at(cOpis, 1, 235, 14).font(8).wrap(false).named(QStringLiteral("Opis")));
    det.add(field(u("Ulazi")).at(cUl, 1, 105, 14).font(8).right());
    det.add(field(u("Izlazi")).at(cIz, 1, 105, 14).font(8).right());
    det.add(field(u("Analitika")).at(cAn, 1, w - cAn, 14).font(8).wrap(false).named(QStringLiteral("Analitika")));
    det.beforePrint = [counter](Context& c) {
        Band& b = *c.band();
        // The counter is tested before it is raised, so the first row has 0 and prints black, the
        // second has 1 and prints grey, and so on in turn.
        const QRgb colour = (*counter)++ % 2 ? 0x5A5A5A : 0x000000;
        for (Element& e : b.elements)
            e.color(colour);
        // The row is made as high as its tallest text plus one unit above and one below: texts of
        // 14, 28 and 42 give 44. Without this an item with several analytics would have only the
        // 16 units the band starts with.
        const double tallest = std::max({c.textHeight(*b.element(QStringLiteral("Promena"))),
                                         c.textHeight(*b.element(QStringLiteral("Opis"))),
                                         c.textHeight(*b.element(QStringLiteral("Analitika")))});
        b.height = 1 + tallest + 1;
        return true;
    };
    r.add(std::move(det));
    // Both sums are tied to the detail band by its name, QRSubDetail2, and are read back by their
    // own names in the summary.
    r.addSum(QStringLiteral("u"), QStringLiteral("QRSubDetail2"), QStringLiteral("u"));
    r.addSum(QStringLiteral("i"), QStringLiteral("QRSubDetail2"), QStringLiteral("i"));
    Band s = band(BandKind::Summary, QStringLiteral("QRBand15"), 100);
    // The opening balance is named after the sheet before this one: journal 5 prints "br.4:". The
    // first journal, or a number of zero, has no earlier sheet to name and gets the general
    // caption.
    const QString openingCaption =
        o.brojDnevnika <= 1 ? u("Prethodni saldo:")
                            : u("Saldo za blagajnicki dnevnik br.") + QString::number(o.brojDnevnika - 1) + u(":");
    s.add(hline().at(0, 1, w, 1));
    s.add(label(u("Promet blagajne:")).at(cOpis, 4, 235, 14).font(8, true));
    // The totals are read through an expression because they exist only after the rows have
    // printed; a label would fix the value now.
    s.add(expr([](const Context& c) { return core::formatMoney(c.total(QStringLiteral("u"))); })
              .at(cUl, 4, 105, 14).font(8, true).right());
    s.add(expr([](const Context& c) { return core::formatMoney(c.total(QStringLiteral("i"))); })
              .at(cIz, 4, 105, 14).font(8, true).right());
    // From here the closing balance is worked down a single column, so the payouts total stands
    // under cUl although it was summed in the other column above.
    s.add(label(openingCaption).at(cOpis, 24, 235, 14).font(8).named(QStringLiteral("QRLabelPrethodni")));
    s.add(label(core::formatMoney(opening)).at(cUl, 24, 105, 14).font(8).right());
    s.add(label(u("Ukupan primitak:")).at(cOpis, 40, 235, 14).font(8));
    s.add(expr([](const Context& c) { return core::formatMoney(c.total(QStringLiteral("u"))); })
              .at(cUl, 40, 105, 14).font(8).right());
    s.add(label(u("Odbija se izdatak:")).at(cOpis, 56, 235, 14).font(8));
    s.add(expr([](const Context& c) { return core::formatMoney(c.total(QStringLiteral("i"))); })
              .at(cUl, 56, 105, 14).font(8).right());
    s.add(label(o.closingCaption).at(cOpis, 76, 235, 14).font(8, true).named(QStringLiteral("QRLabelSaldo")));
    // Closing balance is opening plus receipts less payouts: 1000 + 500 - 300 gives 1200. The
    // opening value is captured by copy, since this function has returned by the time the band
    // prints.
    s.add(expr([opening](const Context& c) {
              return core::formatMoney(opening + c.total(QStringLiteral("u")) - c.total(QStringLiteral("i")));
          }).at(cUl, 76, 105, 14).font(8, true).right());
    r.add(std::move(s));
    r.add(ledger::pageFooter(firm, w));
    return c;
}

// ------------------------------------------------------------------ cheques

CashReport ChequeOrderReport(const QString& title)
{
    CashReport c = make(QStringLiteral("UplIsp"), {u("Datum"), u("NazivBanke"), u("SBC"), u("Lice"), u("Iznos")});
    TBlagajnaDM& d = *BlagajnaDM();
    db::Dataset& s = *d.BlagStavke;
    // A record of zero means there is no item: no cheques are read, the variants below stay null
    // and their labels print empty, but the form itself is still built.
    const qint64 item = d.ItemRecord();
    QVariant total, blagajnik, primio, datum, promena;
    if (item) {
        // Cheques are kept in the firm's database while the items live in the database of each
        // year, so an item's Record can occur again in another year. The year in the condition
        // keeps those cheques apart. Kopija is not tested, so copies held by the item are listed
        // as well.
        for (const db::Row& r : d.podaci.Firma->select(
                 QStringLiteral("SELECT c.\"Datum\", c.\"Banka\", c.\"SBC\", c.\"Lice\", c.\"Iznos\" FROM blagcek c "
                                "WHERE c.\"RecS\" = :r AND c.\"Godina\" = :g ORDER BY c.\"Record\""),
                 {{QStringLiteral("r"), item}, {QStringLiteral("g"), d.ActiveYear()}}))
            c.data->addRow({r.value(0).toDate(), d.BankName(r.value(1).toString()), r.value(2), r.value(3), r.value(4)});
        // The total printed is the item's own amount, not a sum over the cheques listed.
        total = s[u("Iznos")].asCurrency().toDouble();
        blagajnik = text(s, "Blagajnik");
        primio = text(s, "Upl.primio");
        datum = s[u("Datum")].value();
        promena = text(s, "NazivPromene");
    }
    Report& r = *c.report;
    r.title = title;
    r.page.size = QPageSize::A5;
    r.page.orientation = QPageLayout::Landscape;
    const double w = widthOf(r);
    const ledger::FirmBlock firm = ledger::ProgramFirmBlock();
    Band t = ledger::titleBand(firm, title, 126, w);
    t.add(label(u("Datum:")).at(0, 88, 60, 14).font(9));
    // The date is tested for null first, so that without an item the label stays empty and no
    // invalid date is formatted.
    t.add(label(datum.isNull() ? QString() : core::formatDate(datum.toDate())).at(62, 88, 100, 14).font(9));
    t.add(label(u("Naziv promene:")).at(0, 104, 100, 14).font(9));
    t.add(label(promena.toString()).at(102, 104, w - 102, 14).font(9));
    r.add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Header"), 18);
    h.add(label(u("R.br")).at(0, 1, 30, 14).font(8, true));
    h.add(label(u("Datum ceka")).at(32, 1, 70, 14).font(8, true));
    h.add(label(u("Banka")).at(104, 1, 150, 14).font(8, true));
    h.add(label(u("Serijski broj ceka")).at(256, 1, 110, 14).font(8, true));
    h.add(label(u("Naziv donosioca")).at(368, 1, 150, 14).font(8, true));
    h.add(label(u("Iznos")).at(w - 100, 1, 100, 14).font(8, true).right());
    h.add(hline().at(0, 16, w, 1));
    r.add(std::move(h));
    Band det = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    // row() counts from zero, hence the + 1 for the printed number.
    det.add(expr([](const Context& c) { return QString::number(c.row() + 1); }).at(0, 1, 30, 14).font(8));
    det.add(field(u("Datum")).at(32, 1, 70, 14).font(8));
    det.add(field(u("NazivBanke")).at(104, 1, 150, 14).font(8));
    det.add(field(u("SBC")).at(256, 1, 110, 14).font(8));
    det.add(field(u("Lice")).at(368, 1, 150, 14).font(8));
    det.add(field(u("Iznos"), QStringLiteral("#,##0.00")).at(w - 100, 1, 100, 14).font(8).right());
    r.add(std::move(det));
    Band sum = band(BandKind::Summary, QStringLiteral("Summary"), 70);
    sum.add(hline().at(0, 1, w, 1));
    sum.add(label(u("Ukupno:")).at(w - 220, 4, 100, 14).font(9, true));
    sum.add(label(total.isNull() ? QString() : core::formatMoney(Currency::fromDouble(total.toDouble())))
                .at(w - 110, 4, 110, 14).font(9, true).right());
    // The sides are the reverse of the cash order: here the cashier signs on the right. The names
    // two lines below follow the same sides and have to move with the captions.
    sum.add(label(u("Odgovorno lice")).at(20, 26, 200, 14).font(9).center());
    sum.add(label(u("Blagajnik")).at(w - 220, 26, 200, 14).font(9).center());
    sum.add(label(primio.toString()).at(20, 42, 200, 14).font(9).center());
    sum.add(label(blagajnik.toString()).at(w - 220, 42, 200, 14).font(9).center());
    r.add(std::move(sum));
    return c;
}

namespace {

// Fetches cheques for both specifications. A positive payout picks the copies that payout holds
// and ignores the day; otherwise it picks cheques not tied to a payout up to the day. select and
// tail become part of the SQL text, so they should be fixed text, with values passed through
// extra. The names r, g and d are bound here and should not be used in extra.
QList<db::Row> chequeRows(qint64 payout, const QDate& day, const QString& select, const QString& tail,
                          const db::Params& extra = {})
{
    TBlagajnaDM& d = *BlagajnaDM();
    db::Params p = extra;
    QString where;
    if (payout > 0) {
        // The copies a payout of the active year holds.
        where = QStringLiteral("c.\"RecS\" = :r AND c.\"Godina\" = :g AND c.\"Kopija\" IS 1");
        // The year goes with the payout's record, for such records are numbered separately in each
        // year's database.
        p.insert(QStringLiteral("r"), payout);
        p.insert(QStringLiteral("g"), d.ActiveYear());
    } else {
        where = QStringLiteral("c.\"RecBla\" IS NULL AND c.\"Datum\" <= :d");
        // The day itself is included. A cheque without a date is left out, since comparing null
        // with the day is never true in SQL.
        p.insert(QStringLiteral("d"), day);
    }
    // The three parts are filled in by one arg call, which does not look for place marks inside
    // the inserted text. The tail follows the condition directly, so it may extend it with AND or
    // go on with GROUP BY.
    return d.podaci.Firma->select(
        QStringLiteral("SELECT %1 FROM blagcek c WHERE %2 %3")
            .arg(select, where, tail),
        p);
}

} // namespace

// Lists one row for each bank with the number of its cheques and their sum, then the grand total.
// With a payout it is the form handed in with the cheques, carrying the firm's details; without
// one it shows what the desk holds on the given day.
CashReport ChequeSummaryReport(qint64 payout, const QDate& day)
{
    CashReport c = make(QStringLiteral("Zbirnaspec"), {u("NazivBanke"), u("BrojRacunaBanke"), u("c"), u("i")});
    Currency ukupno;
    for (const db::Row& r : chequeRows(payout, day,
                                       QStringLiteral("c.\"Banka\", COUNT(*), coalesce(money_sum(c.\"Iznos\"), 0)"),
                                       QStringLiteral("GROUP BY c.\"Banka\" ORDER BY c.\"Banka\""))) {
        const QString bank = r.value(0).toString();
        c.data->addRow({BlagajnaDM()->BankName(bank), BlagajnaDM()->BankAccount(bank), r.value(1), r.value(2)});
        // The bank sums are added as Currency, so the grand total is not built up in floating
        // point.
        ukupno += Currency::fromDouble(r.value(2).toDouble());
    }
    Report& r = *c.report;
    // The same test as in chequeRows, so wording and rows agree; a change to one has to be made in
    // the other.
    const bool ofPayout = payout > 0;
    r.title = u("Zbirna specifikacija");
    const double w = widthOf(r);
    Band t = band(BandKind::Title, QStringLiteral("Title"), ofPayout ? 120 : 70);
    t.add(label(u("Z B I R N A ")).at(0, 0, w, 18).font(12, true).center());
    if (ofPayout) {
        t.add(label(u("SPECIFIKACIJA CEKOVA (NALOGA) PO TEKUCIM RACUNIMA GRADJANA I PRAVNIH LICA BR."))
                  .at(0, 20, w, 16).font(9, true).center());
        t.add(label(u("PODNOSILAC CEKOVA")).at(0, 44, 160, 14).font(8));
        t.add(label(firmField("Naziv firme")).at(162, 44, w - 162, 14).font(8, true));
        t.add(label(u("BROJ RACUNA")).at(0, 60, 160, 14).font(8));
        t.add(label(firmField("Ziro racun")).at(162, 60, w - 162, 14).font(8, true));
        t.add(label(u("BANKA PRIJEMNO MESTO")).at(0, 76, 160, 14).font(8));
        // No value is printed for the receiving bank; the rule leaves room to write it in.
        t.add(hline().at(162, 90, 300, 1));
    } else {
        t.add(label(u("SPECIFIKACIJA CEKOVA U BLAGAJNI NA DAN") + QLatin1Char(' ') + core::formatDate(day))
                  .at(0, 20, w, 16).font(9, true).center());
    }
    r.add(std::move(t));
    // The last column starts after the boxes: 420 + 11 * 13 + 10 is 573. The 11 in this sum is the
    // box count passed to boxes() below.
    const double cNo = 0, cNaz = 40, cRac = 220, cBr = 360, cIz = 420, cVr = 420 + 11 * 13 + 10;
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Header"), 20);
    h.add(label(u("Red.br")).at(cNo, 2, 38, 14).font(7, true));
    h.add(label(ofPayout ? u("NAZIV BANKE TRASATA") : u("NAZIV BANKE ")).at(cNaz, 2, 178, 14).font(7, true));
    h.add(label(ofPayout ? u("BROJ RACUNA TRASATA") : u("BROJ RACUNA BANKE")).at(cRac, 2, 138, 14).font(7, true));
    h.add(label(u("BROJ CEKOVA")).at(cBr, 2, 58, 14).font(7, true));
    h.add(label(u("Iznos")).at(cIz, 2, 143, 14).font(7, true).center());
    h.add(label(u("VRSTA CEKA")).at(cVr, 2, w - cVr, 14).font(7, true));
    h.add(hline().at(0, 18, w, 1));
    r.add(std::move(h));
    Band det = band(BandKind::Detail, QStringLiteral("QRSubDetail1"), 20);
    det.add(expr([](const Context& c) { return QString::number(c.row() + 1); }).at(cNo, 2, 38, 14).font(8));
    det.add(field(u("NazivBanke")).at(cNaz, 2, 178, 14).font(8));
    det.add(field(u("BrojRacunaBanke")).at(cRac, 2, 138, 14).font(8));
    det.add(field(u("c")).at(cBr, 2, 50, 14).font(8).right());
    boxes(det, cIz, 1, 11, [](const Context& c) { return c.value(QStringLiteral("i")); });
    r.add(std::move(det));
    Band s = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 24);
    s.add(label(u("UKUPNO")).at(cBr - 80, 4, 130, 14).font(8, true));
    // The total sits in the same 11 boxes at the same x as the rows, so the digits line up. It is
    // captured by value because the local variable is gone when the band prints.
    boxes(s, cIz, 3, 11, [ukupno](const Context&) { return QVariant(ukupno.toDouble()); });
    r.add(std::move(s));
    return c;
}

// Lists the single cheques of one bank, by date and then by Record, with their total. It chooses
// between payout and day just as the summary does, so the two can be printed as a pair.
CashReport ChequeSpecificationReport(qint64 payout, const QDate& day, const QString& bank)
{
    CashReport c = make(QStringLiteral("Speccek"), {u("SBC"), u("Datum"), u("BTR"), u("Iznos")});
    Currency ukupno;
    QString naziv, racun;
    // The bank is added to the condition through a tail that starts with AND, and its code is
    // bound as :b.
    for (const db::Row& r : chequeRows(payout, day,
                                       QStringLiteral("c.\"SBC\", c.\"Datum\", c.\"BTR\", c.\"Iznos\""),
                                       QStringLiteral("AND c.\"Banka\" = :b ORDER BY c.\"Datum\", c.\"Record\""),
                                       {{QStringLiteral("b"), bank}})) {
        c.data->addRow({r.value(0), r.value(1).toDate(), r.value(2), r.value(3)});
        ukupno += Currency::fromDouble(r.value(3).toDouble());
    }
    // The bank's name and account come from its code and not from the rows, so the heading is
    // filled even when no cheque is found.
    naziv = BlagajnaDM()->BankName(bank);
    racun = BlagajnaDM()->BankAccount(bank);
    const bool ofPayout = payout > 0;
    Report& r = *c.report;
    r.title = u("Specifikacija po tekucim racunima");
    const double w = widthOf(r);
    Band t = band(BandKind::Title, QStringLiteral("Title"), ofPayout ? 140 : 90);
    t.add(label(ofPayout ? u("Naziv trasata:") : u("Naziv banke:")).at(0, 0, 130, 14).font(8));
    t.add(label(naziv).at(132, 0, 300, 14).font(8, true));
    t.add(label(ofPayout ? u("Broj racuna trasata:") : u("Broj racuna banke:")).at(0, 16, 130, 14).font(8));
    t.add(label(racun).at(132, 16, 300, 14).font(8, true));
    t.add(label(ofPayout ? u("SPECIFIKACIJA ") : u("POJEDINACNA SPECIFIKACIJA ")).at(0, 38, w, 18).font(12, true).center());
    // The + binds tighter than the conditional, so the date belongs to the second text alone: the
    // payout form ends at "br." with no date after it.
    t.add(label(ofPayout ? u("cekova po tekucim racunima  gradjana br.")
                         : u("nenaplacenih cekova po tekucim racunima  gradjana na dan") + QLatin1Char(' ') +
                               core::formatDate(day))
              .at(0, 58, w, 16).font(9, true).center());
    if (ofPayout) {
        t.add(label(u("Podnosilac cekova")).at(0, 80, 150, 14).font(8));
        t.add(label(firmField("Naziv firme")).at(152, 80, 250, 14).font(8, true));
        t.add(label(u("Broj racuna podnosioca")).at(0, 96, 150, 14).font(8));
        t.add(label(firmField("Ziro racun")).at(152, 96, 250, 14).font(8, true));
        t.add(label(u("Mesto")).at(410, 96, 50, 14).font(8));
        t.add(label(firmField("Mesto sedista")).at(462, 96, w - 462, 14).font(8, true));
        t.add(label(u("Banka-posta(prijemno mesto)")).at(0, 112, 150, 14).font(8));
        t.add(label(u("Broj racuna prijem. mesta")).at(260, 112, 140, 14).font(8));
        t.add(label(u("Mesto")).at(410, 112, 50, 14).font(8));
    }
    r.add(std::move(t));
    // The amount column starts at 446 and is 8 * 13 = 104 wide, the width given to its heading
    // below.
    const double cNo = 0, cSbc = 50, cDat = 172, cBtr = 286, cIz = 446;
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Header"), 20);
    h.add(label(u("Red.broj")).at(cNo, 2, 48, 14).font(7, true));
    h.add(label(u("Serijski broj ceka")).at(cSbc, 2, 120, 14).font(7, true));
    h.add(label(u("Datum izdavanja ceka")).at(cDat, 2, 112, 14).font(7, true));
    h.add(label(u("Broj tekuceg racuna gradjana")).at(cBtr, 2, 158, 14).font(7, true));
    h.add(label(u("Iznos ceka")).at(cIz, 2, 104, 14).font(7, true).center());
    h.add(hline().at(0, 18, w, 1));
    r.add(std::move(h));
    Band det = band(BandKind::Detail, QStringLiteral("QRSubDetail2"), 20);
    det.add(expr([](const Context& c) { return QString::number(c.row() + 1); }).at(cNo, 2, 48, 14).font(8));
    det.add(field(u("SBC")).at(cSbc, 2, 120, 14).font(8));
    det.add(field(u("Datum")).at(cDat, 2, 112, 14).font(8));
    det.add(field(u("BTR")).at(cBtr, 2, 158, 14).font(8));
    boxes(det, cIz, 1, 8, [](const Context& c) { return c.value(QStringLiteral("Iznos")); });
    r.add(std::move(det));
    // The payout form needs the extra height for the signature lines, which reach down to 72;
    // without them 24 is enough for the total.
    Band s = band(BandKind::Summary, QStringLiteral("SummaryBand2"), ofPayout ? 90 : 24);
    s.add(label(u("UKUPNO:")).at(cBtr, 4, 150, 14).font(8, true));
    // The total has the same eight boxes as a single cheque. With two decimals that holds up to
    // 999.999,99, and anything wider prints as stars.
    boxes(s, cIz, 3, 8, [ukupno](const Context&) { return QVariant(ukupno.toDouble()); });
    if (ofPayout) {
        s.add(label(u("Potpis ovlascenog lica prijemnog mesta")).at(0, 40, 220, 14).font(7));
        s.add(label(u("Broj")).at(0, 58, 60, 14).font(7));
        s.add(label(u("Datum")).at(120, 58, 60, 14).font(7));
        s.add(label(u("M.P.")).at(260, 58, 40, 14).font(7));
        s.add(label(u("Potpis ovl.lica podnosioca")).at(w - 200, 40, 200, 14).font(7));
    }
    r.add(std::move(s));
    return c;
}

} // namespace payments
