/*
 * Builds and previews the printed forms of contract calculations: recapitulations, calculation
 * sheets, pension forms, tax returns and their specifications. The layout functions take a
 * FormContext with the firm, rates and accounts plus a data source, and give back a report made of
 * bands; they keep a bare pointer to the source, which must outlive the report. The two print
 * functions at the end choose a layout by the command text, open the matching query, preview the
 * report and then close the query. Much of the text is computed by lambdas while printing, so
 * these hold copies of what they need.
 */
#include "contracts/ContractForms.h"

#include "contracts/ContractsDM.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "shell/PodaciF.h"

namespace contracts {

using namespace report;
using core::Currency;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// The printable width of an A4 page with 20 mm taken off for the margins: 210 - 20 = 190 mm
// upright and 297 - 20 = 277 mm across, in report units.
constexpr double kPortrait = (210 - 20) * kUnitsPerMm;
constexpr double kLandscape = (297 - 20) * kUnitsPerMm;

// Gives an empty text when the dataset is missing, closed or empty, or has no such field, so a
// form can still be laid out with gaps.
QString fieldText(db::Dataset* ds, const char* name)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    db::Field* f = ds->findField(u(name));
    return f ? QString(f->asString()) : QString();
}

// A null value counts as an amount of nothing, which lets sums and formats work without a test of
// their own.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }
QString amount(const Currency& c) { return core::formatNumber(u("#,##0.00"), c); }
// The tax forms' whole dinars: thousands separators, no decimals.
QString dinars(const Currency& c) { return core::formatNumber(u("#,##0"), c); }

// The firm block, the printing time and the title of the lists.
Band titleBand(const FormContext& c, double width, const QString& title, double extra = 0)
{
    // The shared part takes 96 units. Callers that add lines below the title ask for more room
    // through `extra`: with 18 the band is 114 high, enough for a line of 14 placed at 90.
    Band t = band(BandKind::Title, u("TitleBand"), 96 + extra);
    t.add(label(c.firm).at(0, 0, width * 0.6, 22).font(14).underline());
    t.add(label(u("Adresa: ") + c.address + u(", ") + c.place).at(0, 24, width * 0.6, 14).font(8));
    t.add(label(u("Telefoni: ") + c.phones).at(0, 38, width * 0.6, 14).font(8));
    // An expression and not a label, since the printing time is known to the context when the
    // report runs, not while the layout is built.
    t.add(expr([](const Context& x) {
              return u("Datum (vreme) štampanja: ") + core::formatDate(x.printedAt().date()) + u(" (") +
                     core::formatTime(x.printedAt().time()) + u(")");
          }).at(width * 0.6, 0, width * 0.4, 14).font(7).right());
    t.add(label(title).at(0, 60, width, 22).font(12, true).underline().center().named(u("Naslov")));
    return t;
}

// The text element is named "footer" so that a layout can find it and give it the name its own
// form uses.
Band footerBand(const FormContext& c, double width)
{
    Band f = band(BandKind::PageFooter, u("PageFooterBand"), 20);
    f.add(hline().at(0, 0, width, 1));
    f.add(label(c.footer).at(0, 4, width - 120, 14).font(7).named(u("footer")));
    f.add(sys(SystemData::PageNumber, u("Strana %1")).at(width - 110, 4, 110, 14).font(7).right());
    return f;
}

// The common look of amounts in the detail rows: two decimals, aligned right, so that columns line
// up with the totals made by totalOf().
Element moneyField(const char* name, double x, double y, double w)
{
    return field(u(name), u("#,##0.00")).at(x, y, w, 14).font(8).right();
}

// Fetches the running total by its name when the band is printed. The layout must register a sum
// under the same name with addSum().
Element totalOf(const QString& total, double x, double y, double w)
{
    return expr([total](const Context& c) { return amount(c.total(total)); }).at(x, y, w, 14).font(8, true).right();
}

// The context counts rows from 0, so the first row prints as "1.".
Element rowNumber(double x, double y, double w)
{
    return expr([](const Context& c) { return QString::number(c.row() + 1) + u("."); }).at(x, y, w, 14).font(8);
}

// A group of boxes, one character each, filled by `text` of the current row.
void addBoxes(Band& b, double x, double y, int n, const std::function<QString(const Context&)>& text, double w = 14)
{
    for (int i = 0; i < n; ++i) {
        b.add(frame().at(x + i * w, y, w, 16));
        // Box i takes character i of the text; past the end mid() gives an empty string and the
        // box stays blank. trimmed() does the same for the spaces BoxText() puts in front, so "
        // 123" over five boxes fills the last three.
        b.add(expr([text, i](const Context& c) { return text(c).mid(i, 1).trimmed(); })
                  .at(x + i * w, y + 1, w, 14)
                  .font(9)
                  .center());
    }
}

// The numbered categories with a frame around the one marked.
void addCategories(Band& b, double x, double y, const QStringList& items, const std::function<int(const Context&)>& mark)
{
    for (int i = 0; i < items.size(); ++i) {
        b.add(label(items[i]).at(x + 4, y + i * 20 + 2, 200, 14).font(8));
        // Each item gets a frame, and the names Kategorija1, Kategorija2 and so on are what the
        // print handler looks up. The names would collide if one band held two such lists.
        Element f = frame().at(x, y + i * 20, 208, 18).named(u("Kategorija%1").arg(i + 1));
        b.add(f);
    }
    // The band may already have a handler; it is kept and called after the frames are set, and its
    // answer decides whether the band prints.
    const auto before = b.beforePrint;
    b.beforePrint = [before, mark, n = int(items.size())](Context& c) {
        // Categories count from 1 and 0 matches none, so a person with an unknown status gets the
        // list without a frame.
        const int m = mark(c);
        for (int i = 1; i <= n; ++i)
            c.band()->element(u("Kategorija%1").arg(i))->visible = m == i;
        return before ? before(c) : true;
    };
}

// Turns the contract kind into the digit of the form's payment basis. An unknown kind gives an
// empty text, and the boxes for it stay blank.
QString kindDigit(const QString& kind)
{
    if (kind == QLatin1String("delo"))
        return u("1");
    if (kind == QLatin1String("autor"))
        return u("2");
    if (kind == QLatin1String("angazovanje"))
        return u("3");
    return {};
}

// The rows of the M-UN/K list: the persons ("fill" true), then blank rows up
// to a whole page of 15 (a page of blank rows when there is nobody); a blank
// row reads the status of the last person, for the page's category mark.
class PaddedSource : public DataSource {
public:
    // Wraps a source it does not own; a null source is allowed and behaves like one without rows.
    explicit PaddedSource(DataSource* rows) : m_rows(rows) {}
    void open() override { if (m_rows) m_rows->open(); }
    void close() override { if (m_rows) m_rows->close(); }
    int filled() const { return m_rows ? m_rows->count() : 0; }
    // Rounds up to whole pages by integer division: 15 persons give 29 / 15 * 15 = 15 rows, 16
    // give 30 / 15 * 15 = 30. With nobody the product is 0 and the minimum of 15 applies.
    int count() const override { return qMax(15, (filled() + 14) / 15 * 15); }
    QVariant value(int row, const QString& field) const override
    {
        // Rows from 0 up to the number of persons are real, the ones after them are padding. Every
        // access to the wrapped source must keep to this limit.
        const bool person = row < filled();
        if (field == QLatin1String("fill"))
            return person;
        if (person)
            return m_rows->value(row, field);
        if (field == QLatin1String("SifraStatusPIO") && filled() > 0)
            return m_rows->value(filled() - 1, field);
        return {};
    }
    void setCurrent(int row) override
    {
        // For a padding row the wrapped source stays where it is, as it has no row to move to.
        if (m_rows && row < filled())
            m_rows->setCurrent(row);
    }
private:
    DataSource* m_rows;
};

QString placeLine(const FormContext& c)
{
    // The ending "u" is joined directly to the seat, so "Beograd" prints as "U Beogradu, dana" and
    // then the day.
    return u("U ") + c.seat + u("u, dana ") + core::formatDate(c.today) + u(" god.");
}

} // namespace

// Fits a text to n boxes, aligned right: "123" for 5 boxes becomes "  123". A longer text keeps
// its first n characters, so "123456" becomes "12345". An empty text stays empty and is not
// padded.
QString BoxText(const QString& text, int n)
{
    if (text.isEmpty())
        return {};
    return text.size() >= n ? text.left(n) : QString(n - text.size(), QLatin1Char(' ')) + text;
}

// Rounds to two decimals, formats the amount and drops both separators, so the last two boxes hold
// the decimals: 1234.5 becomes 123450, with four spaces in front for 10 boxes. Removing both the
// point and the comma works whichever of them the format uses for decimals. Null leaves the boxes
// empty, while zero prints 000.
QString BoxAmount(const QVariant& value, int n)
{
    if (value.isNull())
        return {};
    QString t = amount(core::RoundTo(money(value), -2));
    t.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    return BoxText(t, n);
}

// Two digits for the day, two for the month and four for the year fill exactly the eight boxes of
// the forms. An invalid date leaves them blank.
QString BoxDate(const QDate& date) { return date.isValid() ? date.toString(u("ddMMyyyy")) : QString(); }

// The number is the position in the category list of the pension forms, counted from 1; 0 frames
// none. It differs from TaxCategory() in one code, 008X3, which has no category here.
int ContributionCategory(const QString& status)
{
    if (status == QLatin1String("002X3"))
        return 1;
    if (status == QLatin1String("001X3") || status == QLatin1String("003X3"))
        return 2;
    if (status == QLatin1String("004X3"))
        return 3;
    return 0;
}

// The position in the category list of the tax returns. Here 008X3 joins 001X3 and 003X3 in the
// second category, the same grouping specificationStatus() uses for the OPJ-6 list.
int TaxCategory(const QString& status)
{
    if (status == QLatin1String("002X3"))
        return 1;
    if (status == QLatin1String("001X3") || status == QLatin1String("003X3") || status == QLatin1String("008X3"))
        return 2;
    if (status == QLatin1String("004X3"))
        return 3;
    return 0;
}

// Collects what the forms need besides their rows: the active firm, program options, the
// calculation under the cursor of the contracts module, and the rates and accounts. The values are
// copied, so the context no longer depends on the datasets. Missing firm or rate data gives empty
// texts.
FormContext FormContext::fromProgram(TPodaciF& p, const QString& kind)
{
    FormContext c;
    db::Dataset* f = p.AktFirma;
    c.firm = fieldText(f, "Naziv firme");
    c.address = fieldText(f, "Adresa sedista");
    c.place = fieldText(f, "KomNaz Mesto");
    c.phones = fieldText(f, "Telefoni");
    c.pib = fieldText(f, "PIB");
    c.regBroj = fieldText(f, "RegBroj");
    c.maticni = fieldText(f, "Maticni broj");
    c.seat = fieldText(f, "Mesto sedista");
    c.account = fieldText(f, "Ziro racun");
    c.activity = fieldText(f, "Sifra delatnosti");
    c.komNaz = fieldText(f, "KomNaz");
    c.footer = p.Option(u("Footer")).toString();
    c.businessYear = p.Option(u("Tren akt god")).toInt();
    // The calculation data comes from whichever header row is current in the contracts module.
    // Without the module, or with its table closed or empty, these members keep their defaults.
    if (TUgovoriDM* d = UgovoriDM(); d && d->ugovoriGlTable->active() && !d->ugovoriGlTable->isEmpty()) {
        db::Dataset& h = *d->ugovoriGlTable;
        c.calculation = h[u("Broj obracuna")].asInteger();
        c.paymentDate = h[u("Datum isplate")].asDate();
        c.calculationDate = h[u("DatumObracuna")].asDate();
        c.normPercent = h[u("Proc norm troskova")].asString();
    }
    db::Dataset* k = p.DataSet(u("KonstAutori"));
    c.ratePD = fieldText(k, "AutoriPD");
    c.ratePIO = fieldText(k, "AutoriPIO");
    c.rateHealth = fieldText(k, "Porodiljsko");
    // This rate is formatted to two decimals, unlike the others, which are taken as the field's
    // own text.
    if (k && k->active() && !k->isEmpty())
        c.ratePFZ = core::formatNumber(u("0.00"), k->findField(u("AutoriPFZ"))->asFloat());
    // An empty entry fills position 0, so that account i of the fields Racun1 to Racun7 sits at
    // index i.
    c.accounts << QString();
    // The temporary Latin-1 bytes live until the end of the statement, which is long enough
    // because fieldText() finishes with the name before it returns.
    for (int i = 1; i <= 7; ++i)
        c.accounts << fieldText(k, QStringLiteral("Racun%1").arg(i).toLatin1().constData());
    c.kind = kind;
    c.today = QDate::currentDate();
    return c;
}

// One layout for four uses: service contracts or the other kinds, for one calculation or for a
// period. `service` picks the column order and element names; a given period replaces the
// calculation date with the two limits and drops the contract number, since its rows are per
// person.
std::unique_ptr<Report> RecapitulationLayout(const FormContext& c, DataSource* rows, bool service, const QString& title,
                                             const QString& grossCaption,
                                             const std::optional<std::pair<QDate, QDate>>& period)
{
    auto r = std::make_unique<Report>(service ? u("RekapitulacijaDelo") : u("RekapitulacijaZaposleni"));
    r->title = title;
    r->page.orientation = QPageLayout::Landscape;
    r->data = rows;
    const double w = kLandscape;
    // The extra 18 units make room for the date line at 90, filled below with either the period or
    // the calculation date.
    Band t = titleBand(c, w, title, 18);
    if (period) {
        t.add(label(u(".. od ") + core::formatDate(period->first)).at(0, 90, 150, 14).font(8)
                  .named(service ? u("QRLabel696") : u("QRLabel695")));
        t.add(label(u(".. do ") + core::formatDate(period->second)).at(150, 90, 150, 14).font(8)
                  .named(service ? u("QRLabel534") : u("QRLabel98")));
    } else {
        t.add(label(u("Datum obracuna:")).at(0, 90, 100, 14).font(8).named(service ? u("QRLabel534") : u("QRLabel98")));
        t.add(label(core::formatDate(c.calculationDate)).at(100, 90, 100, 14).font(8));
    }
    r->add(std::move(t));

    // The columns from left to right: the service contracts put the tax on
    // services after the gross and the employer's health last.
    struct Col { const char* caption; const char* field; const char* total; };
    // Each column keeps its caption, its field and the name of its total together, so the header,
    // rows, sums and summary below follow the same order. The first caption is empty because the
    // caller's gross caption takes its place.
    const std::vector<Col> cols = service
        ? std::vector<Col>{{"", "sumBrutoDelo", "bruto"}, {"Zdr na teret zaposlenog", "sumPorezUsluge", "zdrZap"},
                           {"Oporezivi prihod:", "sumOP", "op"}, {"Porez na dohodak gradjana:", "sumPD", "pd"},
                           {"Doprinos na PIO:", "sumPIO", "pio"}, {"Neto za isplatu:", "SumNetoBezOdbitka", "netoBez"},
                           {"Zdr na teret poslodavca", "sumPFZ", "zdrPos"}}
        : std::vector<Col>{{"", "brutosum", "bruto"}, {"Oporezivi prihod:", "sumOP", "op"},
                           {"Porez na dohodak gradjana:", "sumPD", "pd"}, {"Doprinos na PIO:", "sumPIO", "pio"},
                           {"Zdr na teret poslodavca", "sumPFZ", "zdrPos"}, {"Zdr na teret zaposlenog", "sumPorezUsluge", "zdrZap"},
                           {"Neto za isplatu:", "SumNetoBezOdbitka", "netoBez"}};
    // The space right of the names is shared equally by the seven columns; changing the table
    // above changes the widths by itself.
    const double x0 = 330, cw = (w - x0) / double(cols.size());
    // The net column is found by its field, as its position depends on the kind: index 5 for
    // service contracts, 6 for the others. The deduction and the final net are placed under it.
    double netX = 0;
    for (size_t i = 0; i < cols.size(); ++i)
        if (QLatin1String(cols[i].field) == QLatin1String("SumNetoBezOdbitka"))
            netX = x0 + double(i) * cw;

    Band h = band(BandKind::ColumnHeader, u("ColumnHeaderBand"), 34);
    h.add(label(u("Red.broj")).at(0, 2, 40, 28).font(7, true).wrap(false));
    h.add(label(service ? u("Prezime i ime") : u("Prezime i ime autora")).at(42, 2, 200, 14).font(7, true));
    if (!period)
        h.add(label(u("Broj   ugovora:")).at(246, 2, 80, 28).font(7, true).wrap(false)
                  .named(service ? u("QRLabel559") : u("QRLabel183")));
    for (size_t i = 0; i < cols.size(); ++i) {
        Element e = label(i == 0 ? grossCaption : u(cols[i].caption)).at(x0 + double(i) * cw, 2, cw - 4, 28).font(7, true).right().wrap(false);
        if (i == 0)
            e.named(service ? u("QRLabel546") : u("QRLabel126"));
        h.add(e);
    }
    h.add(hline().at(0, 32, w, 1));
    r->add(std::move(h));

    // The deduction and the net for payment stand under the net column.
    Band d = band(BandKind::Detail, service ? u("QRSubDetail9") : u("QRSubDetail8"), 50);
    // The row takes three lines in a band of 50: the columns at 1, the deduction at 17 and the net
    // for payment at 33. The summary repeats the same steps for the totals.
    d.add(rowNumber(0, 1, 40));
    // The rows of a period are per person: the name takes the contract's place.
    d.add(field(u("zaposleni")).at(42, 1, period ? 284 : 200, 14).font(8));
    if (!period)
        d.add(field(u("Broj ugovora")).at(246, 1, 80, 14).font(8));
    for (size_t i = 0; i < cols.size(); ++i)
        d.add(moneyField(cols[i].field, x0 + double(i) * cw, 1, cw - 4));
    // The caption stands one column to the left of the net column, so the net must not become the
    // first column.
    d.add(label(u("Odbitak:")).at(netX - cw, 17, cw - 4, 14).font(7).right());
    d.add(moneyField("sumOdbitak", netX, 17, cw - 4));
    d.add(label(u("Neto za isplatu:")).at(netX - cw, 33, cw - 4, 14).font(7).right());
    d.add(moneyField("sumNeto", netX, 33, cw - 4));
    r->add(std::move(d));
    // Sums are tied to the detail band by name, so this must be the same name the band was given
    // above.
    const QString detail = service ? u("QRSubDetail9") : u("QRSubDetail8");
    for (const Col& col : cols)
        r->addSum(u(col.total), detail, u(col.field));
    // The deduction and final net are not in the column table, so their sums are registered
    // separately for the summary below.
    r->addSum(u("odbitak"), detail, u("sumOdbitak"));
    r->addSum(u("neto"), detail, u("sumNeto"));

    Band s = band(BandKind::Summary, u("SummaryBand"), 110);
    s.add(hline().at(0, 0, w, 1));
    s.add(label(u("Ukupno:")).at(42, 3, 200, 14).font(8, true));
    for (size_t i = 0; i < cols.size(); ++i)
        s.add(totalOf(u(cols[i].total), x0 + double(i) * cw, 3, cw - 4));
    s.add(label(u("Odbitak:")).at(netX - cw, 19, cw - 4, 14).font(7).right());
    s.add(totalOf(u("odbitak"), netX, 19, cw - 4));
    s.add(label(u("Neto za isplatu:")).at(netX - cw, 35, cw - 4, 14).font(7).right());
    s.add(totalOf(u("neto"), netX, 35, cw - 4));
    s.add(label(u("U ____________________")).at(0, 60, 250, 14).font(8));
    s.add(label(u("Datum ________________")).at(0, 80, 250, 14).font(8));
    s.add(label(u("Obracun sastavio:")).at(w * 0.45, 60, 200, 14).font(8));
    s.add(label(u("Odobrava:")).at(w * 0.75, 60, 200, 14).font(8));
    r->add(std::move(s));
    Band f = footerBand(c, w);
    // The element has to be found as "footer" before it is renamed, and before the band is moved
    // into the report.
    f.element(u("footer"))->named(service ? u("QRLabel567") : u("QRLabel458"));
    r->add(std::move(f));
    return r;
}

// Prints the sheet of one person twice, one copy under the other, in a single detail band. The
// list of lines is put together first because the height of a copy depends on how many there are.
std::unique_ptr<Report> CalculationSheetLayout(const FormContext& c, DataSource* rows, bool service,
                                               const QString& title, const QString& grossCaption)
{
    auto r = std::make_unique<Report>(service ? u("deloPojedinacno") : u("autoriPojedinacno"));
    r->title = title;
    r->data = rows;
    const double w = kPortrait;
    Band ph = band(BandKind::PageHeader, u("PageHeaderBand"), 30);
    ph.add(label(c.firm).at(0, 0, w, 14).font(8));
    ph.add(label(title).at(0, 14, w, 16).font(10, true).center().named(service ? u("QRLabel572") : u("QRLabel53")));
    r->add(std::move(ph));

    struct Line { QString caption; const char* field; };
    // The first line is the gross amount, from a different field for service contracts. Those also
    // get the agreed fee as a second line, so they have 11 lines and the others 10.
    std::vector<Line> lines{{grossCaption, service ? "sumBrutoDelo" : "brutosum"}};
    if (service)
        lines.push_back({u("Prihod - ugovorena naknada"), "brutosum"});
    for (const Line& l : {Line{u("Normirani troškovi"), "sumINT"}, Line{u("Oporezivi prihod"), "sumOP"},
                          Line{u("Porez na dohodak gradjana"), "sumPD"}, Line{u("Doprinos za PIO"), "sumPIO"},
                          Line{u("Neto"), "NetoBezOdbitka"}, Line{u("Odbitak"), "odbitak"},
                          Line{u("Neto za isplatu"), "sumNeto"}, Line{u("Zdr na teret poslodavca"), "sumPFZ"},
                          Line{u("Zdr na teret zaposlenog"), "sumPU"}})
        lines.push_back(l);
    // Head, 16 units a line, and foot: 70 + 10 * 16 + 40 = 270, or 286 with 11 lines. The band
    // takes twice that.
    const double copy = 70 + double(lines.size()) * 16 + 40;
    Band d = band(BandKind::Detail, u("DetailBand"), 2 * copy);
    for (int k = 0; k < 2; ++k) {
        // Everything in a copy is placed relative to this offset, which is 0 for the first and the
        // full copy height for the second.
        const double y = k * copy;
        d.add(label(service ? u("Za angažovano lice:") : u("Za autora:")).at(0, y + 4, 120, 14).font(8, true));
        d.add(field(u("zaposleni")).at(124, y + 4, 300, 14).font(8));
        d.add(label(u("Broj obracuna:")).at(0, y + 20, 120, 14).font(8));
        d.add(field(u("BrObracuna")).at(124, y + 20, 100, 14).font(8));
        d.add(label(u("Broj dokumenta:")).at(240, y + 20, 110, 14).font(8));
        d.add(field(u("BrDokumenta")).at(354, y + 20, 100, 14).font(8));
        d.add(label(u("Redni broj:")).at(0, y + 44, 80, 14).font(8, true));
        d.add(label(u("Opis:")).at(90, y + 44, 300, 14).font(8, true));
        d.add(label(u("Iznos:")).at(w - 160, y + 44, 160, 14).font(8, true).right());
        d.add(hline().at(0, y + 60, w, 1));
        for (size_t i = 0; i < lines.size(); ++i) {
            const double ly = y + 64 + double(i) * 16;
            QString caption = lines[i].caption;
            if (!service && k == 0 && QLatin1String(lines[i].field) == QLatin1String("sumPU"))
                caption = u("Zdr na teret zapolsenog");
            Element e = label(caption).at(90, ly, 300, 14).font(8);
            // The two copies share one band, so the gross caption gets a different element name in
            // each.
            if (i == 0)
                e.named(k == 0 ? u("QRLabel119") : u("QRLabel99"));
            d.add(label(QString::number(i + 1) + u(".")).at(0, ly, 80, 14).font(8));
            d.add(e);
            d.add(moneyField(lines[i].field, w - 160, ly, 160));
        }
        d.add(label(u("Obracun sastavio: ______________________")).at(0, y + copy - 30, 300, 14).font(8));
        // The dividing line belongs between the copies, so the second one has none.
        if (k == 0)
            d.add(hline().at(0, y + copy - 6, w, 1));
    }
    r->add(std::move(d));
    return r;
}

// Lays out the M-UN form for one person a page. Firm data is put into the boxes once from the
// context, while the person's data is read from the current row when the page prints.
std::unique_ptr<Report> MunLayout(const FormContext& c, DataSource* rows)
{
    auto r = std::make_unique<Report>(u("MUN"));
    r->title = u("M-UN");
    r->data = rows;
    const double w = kPortrait;
    const QString kind = kindDigit(c.kind);
    Band d = band(BandKind::Detail, u("QRBand13"), 900);
    // Each row starts a page of its own, as the form is handed in per person.
    d.forceNewPage = true;
    d.add(label(u("OBRAZAC M-UN")).at(w - 200, 0, 200, 16).font(10, true).right());
    d.add(label(u("PRIJAVA\nPODATAKA O VISINI UGOVORENE NAKNADE I UPLAĆENOM DOPRINOSU ZA PENZIJSKO I INVALIDSKO "
                  "OSIGURANJE\nZA OSIGURANIKA KOJI OSTVARUJE UGOVORENU NAKNADU\nza ") +
                QString::number(c.businessYear) + u(". godinu"))
              .at(0, 24, w, 70).font(9, true).center().wrap(false));
    // y runs down the form, and the item() helper reads it by reference. Inserting an item means
    // raising y after it, and everything below moves along.
    double y = 110;
    const auto item = [&](const QString& caption) {
        d.add(label(caption).at(0, y, 330, 16).font(8));
    };
    item(u("1. Naziv i sedište isplatioca naknade:"));
    d.add(label(c.komNaz + u(", ") + c.place).at(340, y, w - 340, 16).font(8));
    y += 30;
    item(u("2. Registarski broj isplatioca naknade"));
    // The text is the same for each row, so it is prepared once and stored in the lambda; the
    // boxes for the person further down have to ask the row instead.
    addBoxes(d, 340, y, 10, [v = BoxText(c.regBroj, 10)](const Context&) { return v; });
    y += 30;
    item(u("3. PIB"));
    addBoxes(d, 340, y, 9, [v = BoxText(c.pib, 9)](const Context&) { return v; });
    y += 30;
    item(u("4. Maticni broj registra"));
    addBoxes(d, 340, y, 8, [v = BoxText(c.maticni, 8)](const Context&) { return v; });
    y += 30;
    item(u("5. Jedinstveni maticni broj osiguranika"));
    addBoxes(d, 340, y, 13, [](const Context& x) { return BoxText(x.text(u("JMBG")), 13); });
    y += 30;
    item(u("6. Prezime i ime osiguranika"));
    addBoxes(d, 340, y, 20, [](const Context& x) { return BoxText(x.text(u("prezime")), 20); });
    // The first name goes on a second line of boxes 20 units lower, which is why the next step is
    // 50 and not 30.
    addBoxes(d, 340, y + 20, 15, [](const Context& x) { return BoxText(x.text(u("ime")), 15); });
    y += 50;
    item(u("7. Osiguranik:"));
    addCategories(d, 340, y, {u("a) zaposleni"), u("b) samostalne delatnosti"), u("v) poljoprivrednik"),
                              u("g) korisnik penzije")},
                  [](const Context& x) { return ContributionCategory(x.text(u("SifraStatusPIO"))); });
    // Four categories take 4 * 20 = 80 units, and 10 are left as a gap.
    y += 90;
    item(u("8. Osnov za isplatu ugovorene naknade"));
    // The digit of the kind gets a zero in front to fill two boxes: "delo" prints 01, "autor" 02
    // and "angazovanje" 03.
    addBoxes(d, 340, y, 2, [kind](const Context&) { return kind.isEmpty() ? QString() : u("0") + kind; });
    y += 30;
    item(u("9. Visina ugovorene naknade*"));
    addBoxes(d, 340, y, 10, [](const Context& x) { return BoxAmount(x.value(u("sumOP")), 10); });
    y += 24;
    item(u("   Visina uplacenog doprinosa"));
    addBoxes(d, 340, y, 10, [](const Context& x) { return BoxAmount(x.value(u("sumPIO")), 10); });
    y += 30;
    item(u("Datum isplate ugovorene naknade i uplate doprinosa"));
    addBoxes(d, 340, y, 8, [v = BoxDate(c.paymentDate)](const Context&) { return v; });
    d.add(label(u("dan  mesec  godina")).at(340, y + 18, 112, 12).font(6));
    y += 50;
    d.add(label(placeLine(c)).at(0, y, w / 2, 16).font(8));
    d.add(label(u("M.P.")).at(w / 2, y, 60, 16).font(8));
    d.add(label(u("______________________\n(potpis ovlašćenog lica)")).at(w - 220, y, 220, 32).font(8).center().wrap(false));
    // Replaces the provisional 900 by the real height. With the steps above y ends at 534, so the
    // band is 594 high.
    d.height = y + 60;
    r->add(std::move(d));
    return r;
}

// Lays out the M-UN/K list with fifteen numbered rows on each page, padded with blank ones by
// PaddedSource. The header and footer repeat the firm, the category and the payment date on each
// page.
std::unique_ptr<Report> MunkLayout(const FormContext& c, DataSource* rows)
{
    auto r = std::make_unique<Report>(u("MUNKNovi"));
    r->title = u("M-UN/K");
    r->page.orientation = QPageLayout::Landscape;
    // The padded rows live as long as the layout (its start handler holds them).
    auto padded = std::make_shared<PaddedSource>(rows);
    // The report keeps just a bare pointer, so the shared pointer captured by the start handler is
    // what keeps the padded source alive; without that handler the pointer would dangle once this
    // function returns.
    r->data = padded.get();
    r->onStart = [padded](Report&) {};
    const double w = kLandscape;
    const QString kind = kindDigit(c.kind);
    Band h = band(BandKind::PageHeader, u("QRBand42"), 150);
    h.add(label(u("Obrazac M-UNK ") + c.komNaz + u(" ") + c.place).at(0, 0, w, 14).font(8));
    h.add(label(u("PRIJAVA PODATAKA O UGOVORENIM NAKNADAMA I UPLAĆENIM DOPRINOSIMA\nISPLAĆENE U ") +
                QString::number(c.businessYear) + u(". GODINI"))
              .at(0, 16, w, 34).font(10, true).center().wrap(false));
    h.add(label(u("Registarski broj")).at(0, 56, 120, 14).font(7));
    addBoxes(h, 120, 54, 10, [v = BoxText(c.regBroj, 10)](const Context&) { return v; });
    h.add(label(u("PIB")).at(290, 56, 40, 14).font(7));
    addBoxes(h, 330, 54, 9, [v = BoxText(c.pib, 9)](const Context&) { return v; });
    h.add(label(u("Maticni broj")).at(480, 56, 90, 14).font(7));
    addBoxes(h, 570, 54, 8, [v = BoxText(c.maticni, 8)](const Context&) { return v; });
    // The status is read from the current row while the header prints. That row can be a padding
    // row, which is why PaddedSource answers this field for them as well.
    addCategories(h, 0, 76, {u("a) zaposleni"), u("b) samostalne delatnosti"), u("v) poljoprivrednik")},
                  [](const Context& x) { return ContributionCategory(x.text(u("SifraStatusPIO"))); });
    const double yc = 138;
    h.add(label(u("Red. broj upisa")).at(0, yc - 10, 60, 10).font(6));
    h.add(label(u("Osnov")).at(60, yc - 10, 40, 10).font(6));
    h.add(label(u("Prezime i ime osiguranika")).at(104, yc - 10, 250, 10).font(6));
    h.add(label(u("JMBG osiguranika")).at(360, yc - 10, 190, 10).font(6));
    h.add(label(u("Visina ugovorene naknade")).at(560, yc - 10, 150, 10).font(6));
    h.add(label(u("Visina uplaćenog doprinosa")).at(720, yc - 10, 150, 10).font(6));
    r->add(std::move(h));

    Band d = band(BandKind::Detail, u("QRSubDetail11"), 22);
    // The number starts again on each page: row 14 prints 15 and row 15 prints 1.
    addBoxes(d, 0, 2, 2, [](const Context& x) { return BoxText(QString::number(x.row() % 15 + 1), 2); });
    // Needed for texts that do not come from the row, such as the payment basis. The boxes for
    // JMBG and amounts need no test, because a padding row has no value for them.
    const auto filled = [](const Context& x) { return x.value(u("fill")).toBool(); };
    addBoxes(d, 60, 2, 2, [kind, filled](const Context& x) { return filled(x) && !kind.isEmpty() ? u("0") + kind : QString(); });
    d.add(expr([filled](const Context& x) { return filled(x) ? x.text(u("zaposleni")) : QString(); }).at(104, 3, 250, 14).font(8));
    addBoxes(d, 360, 2, 13, [](const Context& x) { return BoxText(x.text(u("JMBG")), 13); });
    addBoxes(d, 560, 2, 10, [](const Context& x) { return BoxAmount(x.value(u("sumOP")), 10); });
    addBoxes(d, 720, 2, 10, [](const Context& x) { return BoxAmount(x.value(u("sumPIO")), 10); });
    // Fifteen rows a page: each fifteen start a page of their own.
    Band page = band(BandKind::GroupHeader, u("PageOfFifteen"), 0);
    // Integer division gives rows 0 to 14 the group 0 and rows 15 to 29 the group 1, so the group
    // changes exactly where the numbering starts again.
    page.groupExpression = [](const Context& x) { return QString::number(x.row() / 15); };
    page.forceNewPage = true;
    r->add(std::move(page));
    r->add(std::move(d));

    Band f = band(BandKind::PageFooter, u("QRBand43"), 60);
    f.add(label(u("Datum isplate ugovorene naknade i uplate doprinosa")).at(0, 4, 300, 14).font(7));
    addBoxes(f, 300, 2, 8, [v = BoxDate(c.paymentDate)](const Context&) { return v; });
    f.add(label(placeLine(c)).at(0, 30, w / 2, 14).font(8));
    f.add(label(u("______________________ (potpis ovlašćenog lica)")).at(w - 320, 30, 320, 14).font(8).right());
    r->add(std::move(f));
    return r;
}

// Lists the persons of the M-UN/K form with their amounts and two totals. Unlike the form it
// prints plain rows, without boxes or padding.
std::unique_ptr<Report> MunkSpecificationLayout(const FormContext& c, DataSource* rows, const QString& title)
{
    auto r = std::make_unique<Report>(u("MUNKSpecifikacija"));
    r->title = title;
    r->page.orientation = QPageLayout::Landscape;
    r->data = rows;
    const double w = kLandscape;
    Band t = titleBand(c, w, title, 18);
    t.add(label(u("PIB: ") + c.pib).at(0, 52, 300, 14).font(8));
    t.add(label(u("Datum isplate: ") + core::formatDate(c.paymentDate)).at(0, 90, 300, 14).font(8));
    r->add(std::move(t));
    Band h = band(BandKind::ColumnHeader, u("ColumnHeaderBand"), 34);
    // Left edges of the seven columns. A caption reaches to the next edge less a gap of 4, the
    // last one to the page width: JMBG runs from 40 to 150, so it is 106 wide. The detail fields
    // below repeat these positions and must be changed together with them.
    const double xs[] = {0, 40, 150, 400, 600, 760, 900};
    const char* caps[] = {"Red.broj", "JMBG", "Prezime i ime", "Status na PIO", "Osnov za isplatu ugovorene naknade",
                          "Osnovica za placanje doprinosa", "Visina placenog doprinosa"};
    for (int i = 0; i < 7; ++i)
        h.add(label(u(caps[i])).at(xs[i], 2, (i < 6 ? xs[i + 1] : w) - xs[i] - 4, 28).font(7, true).wrap(false));
    h.add(hline().at(0, 32, w, 1));
    r->add(std::move(h));
    Band d = band(BandKind::Detail, u("DetailBand"), 16);
    d.add(rowNumber(0, 1, 38));
    d.add(field(u("JMBG")).at(40, 1, 106, 14).font(8));
    d.add(field(u("zaposleni")).at(150, 1, 246, 14).font(8));
    d.add(field(u("status")).at(400, 1, 196, 14).font(8));
    d.add(label(u("Autorski ugovor")).at(600, 1, 156, 14).font(8));
    d.add(moneyField("sumOP", 760, 1, 136));
    d.add(moneyField("sumPIO", 900, 1, w - 900));
    r->add(std::move(d));
    // The total names are the ones the summary asks for, and "DetailBand" has to match the detail
    // band's name.
    r->addSum(u("op"), u("DetailBand"), u("sumOP"));
    r->addSum(u("pio"), u("DetailBand"), u("sumPIO"));
    Band s = band(BandKind::Summary, u("SummaryBand"), 70);
    s.add(hline().at(0, 0, w, 1));
    s.add(label(u("Ukupno:")).at(150, 3, 200, 14).font(8, true));
    s.add(totalOf(u("op"), 760, 3, 136));
    s.add(totalOf(u("pio"), 900, 3, w - 900));
    s.add(label(u("Podnosilac prijave")).at(w - 260, 24, 260, 14).font(8).center());
    s.add(label(u("______________________\n(potpis ovlašcenog lica)")).at(w - 260, 40, 260, 28).font(8).center().wrap(false));
    r->add(std::move(s));
    Band f = footerBand(c, w);
    f.element(u("footer"))->named(u("QRLabel503"));
    r->add(std::move(f));
    return r;
}

namespace {

// The payer block of the tax returns.
void payerBlock(Band& d, const FormContext& c, double w, const QString& form, const QString& kindOfIncome, double y)
{
    // The block takes about 114 units from y: the heading, four lines of payer data and the kind
    // of income. Callers start it at 0 or 20 and place their next element below that.
    d.add(label(form).at(0, y, w, 22).font(14, true).center());
    d.add(label(u("Isplatilac: ") + c.firm).at(0, y + 30, w, 14).font(8));
    d.add(label(u("Sedište: ") + c.address + u(", ") + c.place).at(0, y + 46, w, 14).font(8));
    d.add(label(u("PIB: ") + c.pib + u("   Registarski broj: ") + c.regBroj).at(0, y + 62, w, 14).font(8));
    d.add(label(u("Račun: ") + c.account + u("   Šifra delatnosti: ") + c.activity).at(0, y + 78, w, 14).font(8));
    d.add(label(u("Vrsta prihoda:")).at(0, y + 100, 110, 14).font(8, true));
    d.add(label(kindOfIncome).at(110, y + 100, 300, 14).font(8).named(u("QRLabel658")));
}

// One line of a tax return. An empty `value` or `account` leaves that column blank, and `shown`
// governs these two while the number and caption print regardless. The amount element takes
// `name`, and the caption takes the same name with "Naziv" added.
struct FormRow {
    QString number, caption;
    std::function<Currency(const Context&)> value;
    std::function<QString(const Context&)> account;
    std::function<bool(const Context&)> shown;     // empty: always
    QString name;
};

// Draws the framed rows from y downwards and returns the position below the last one: a note of 14
// units and 20 a row, so eight rows starting at 220 end at 394.
double formRows(Band& d, const std::vector<FormRow>& rows, double w, double y)
{
    d.add(label(u("UNose se celi brojevi, bez decimala")).at(w - 300, y, 300, 12).font(6).right());
    y += 14;
    for (const FormRow& row : rows) {
        d.add(frame().at(0, y, w, 20));
        d.add(label(row.number).at(4, y + 3, 30, 14).font(8));
        d.add(label(row.caption).at(36, y + 3, w - 360, 14).font(8).named(row.name + u("Naziv")));
        // The functions are copied out of the row because the report runs after the caller's
        // vector of rows is gone; a reference captured here would dangle.
        const auto shown = row.shown;
        const auto value = row.value;
        const auto account = row.account;
        if (account)
            d.add(expr([shown, account](const Context& c) { return !shown || shown(c) ? account(c) : QString(); })
                      .at(w - 320, y + 3, 150, 14).font(8));
        if (value)
            d.add(expr([shown, value](const Context& c) { return !shown || shown(c) ? dinars(value(c)) : QString(); })
                      .at(w - 160, y + 3, 154, 14).font(8).right().named(row.name));
        y += 20;
    }
    return y;
}

// Makes the function for an amount taken from one field of the current row. The name is converted
// once and stored in the lambda.
std::function<Currency(const Context&)> sumOf(const char* field)
{
    return [f = u(field)](const Context& c) { return c.money(f); };
}

// Wraps a text that is the same for each person, such as a payee account, so it fits where a
// function of the row is expected.
std::function<QString(const Context&)> fixed(const QString& text)
{
    return [text](const Context&) { return text; };
}

} // namespace

namespace {

// Letter paper is 216 mm wide; less 20 mm for the margins that leaves 196 mm.
constexpr double kLetter = (216 - 20) * kUnitsPerMm;

// A tax return: Letter paper, one page per row.
std::unique_ptr<Report> taxReturn(const char* name, const char* title, DataSource* rows)
{
    auto r = std::make_unique<Report>(u(name));
    r->title = u(title);
    r->page.size = QPageSize::Letter;
    r->data = rows;
    return r;
}

// The place line and the signature under the rows, and the band's height.
void signTaxReturn(Report& r, Band& d, const QString& place, double y)
{
    d.add(label(place).at(0, y + 30, kLetter / 2, 14).font(8));
    d.add(label(u("______________________\n(potpis ovlašćenog lica)")).at(kLetter - 220, y + 30, 220, 32).font(8).center()
              .wrap(false));
    // The band's height follows from the rows above it, so it is set last, just before the band is
    // moved into the report. The caller must not use the band after this call.
    d.height = y + 80;
    r.add(std::move(d));
}

} // namespace

// Lays out the PP OPJ-2 return for authors' fees, one Letter page per person. Amounts come from
// the row, while the rates named in the captions come from the context.
std::unique_ptr<Report> Opj2Layout(const FormContext& c, DataSource* rows)
{
    auto r = taxReturn("QuickRepOPJ2", "PP OPJ-2", rows);
    const double w = kLetter;
    Band d = band(BandKind::Detail, u("DetailBand1"), 700);
    d.forceNewPage = true;
    payerBlock(d, c, w, u("PP OPJ-2 "), u("Autorski honorar"), 0);
    d.add(label(u("Obracun broj: ") + QString::number(c.calculation)).at(w - 200, 100, 200, 14).font(8).right());
    d.add(label(u("Primalac prihoda:")).at(0, 126, 200, 14).font(8, true));
    // Three categories from 144 take 60 units and end at 204, above the rows that start at 220.
    addCategories(d, 0, 144, {u("1 zaposleni"), u("2 samostalna delatnost"), u("3 poljoprivrednik")},
                  [](const Context& x) { return TaxCategory(x.text(u("sifrastatuspio"))); });
    // Row 6 shows its account and amount just when health insurance was charged; a zero amount
    // leaves both blank instead of printing 0.
    const auto health = [](const Context& x) { return !x.money(u("sumPorezUsluge")).isZero(); };
    const std::vector<FormRow> rowsOfForm{
        {u("1"), u("Prihod od autorskih prava i srodnih prava industrijske svojine (cl. 52-53. Zakona)"), sumOf("sumBruto"), {}, {}, u("editBruto")},
        {u("2.1"), u("Normirani  (1 x ") + c.normPercent + u(" %)"), sumOf("sumINT"), {}, {}, u("editProc")},
        {u("2.2"), u("Stvarni"), sumOf("sumTroskovi"), {}, {}, u("editStvarni")},
        {u("3"), u("Oporezivi prihod (1 - 2)"), sumOf("sumOP"), {}, {}, u("editOporeziviPrihod")},
        {u("4"), u("Porez na dohodak gradjana (3 x ") + c.ratePD + u(" %)"), sumOf("sumPD"), fixed(c.payeeAccount(1)), {}, u("editPorezDohodak")},
        {u("5"), u("Doprinos za PIO na teret primaoca prihoda ( 3 x ") + c.ratePIO + u(" %)"), sumOf("sumPIO"),
         [](const Context& x) { return x.text(u("racunPIO")); }, {}, u("editDoprinosPIO")},
        {u("6"), u("Doprinos za zdravstveno osiguranje na teret primaoca prihoda"), sumOf("sumPorezUsluge"), fixed(c.payeeAccount(2)), health, u("editZdravstvo")},
        {u("7"), u("Iznos za isplatu (1 - 4 - 5 - 6)"), sumOf("sumNeto"), {}, {}, u("editNeto")},
    };
    double y = formRows(d, rowsOfForm, w, 220);
    // Row 6 names its rate only when it has an amount.
    d.add(expr([health, rate = c.rateHealth](const Context& x) { return health(x) ? u("(3x ") + rate + u(" %)") : QString(); })
              .at(w - 420, 220 + 14 + 5 * 20 + 3, 90, 14).font(8));
    signTaxReturn(*r, d, u("U ") + c.seat + u(" datum obracuna: ") + core::formatDate(c.calculationDate), y);
    return r;
}

// Lays out the PP OPJ-6 return for service contracts and contracts of engagement. The kind in the
// context decides which payee accounts are printed, and for service contracts the title decides
// how the income is named.
std::unique_ptr<Report> Opj6Layout(const FormContext& c, DataSource* rows, const QString& serviceTitle)
{
    auto r = taxReturn("OPJ6", "PP OPJ-6", rows);
    const double w = kLetter;
    const bool service = c.kind == QLatin1String("delo");
    // For "delo" the title tells an ordinary service contract from payments to boards: each title
    // other than "Ugovor o delu" prints as "Upravni i nadzorni odbor". The title plays no part for
    // other kinds.
    const QString income = service ? (serviceTitle == u("Ugovor o delu") ? u("Ugovor o delu") : u("Upravni i nadzorni odbor"))
                                   : u("Ugovor o angazovanju");
    Band d = band(BandKind::Detail, u("QRBand41"), 760);
    d.forceNewPage = true;
    d.add(label(u("Poreska uprava - organizaciona jedinica: ____________________")).at(0, 0, w, 14).font(8));
    payerBlock(d, c, w, u("PP OPJ-6"), income, 20);
    d.add(label(u("Isplata izvrsena: ") + core::formatDate(c.paymentDate)).at(w - 240, 120, 240, 14).font(8).right());
    d.add(label(u("Primalac prihoda:")).at(0, 146, 200, 14).font(8, true));
    addCategories(d, 0, 164, {u("1 zaposleni"), u("2 samostalna delatnost"), u("3 poljoprivrednik")},
                  [](const Context& x) { return TaxCategory(x.text(u("sifrastatuspio"))); });
    // The two health contributions are tested apart, because rows 6 and 9 are filled from
    // different fields and one can be zero while the other is not.
    const auto pfz = [](const Context& x) { return !x.money(u("sumPFZ")).isZero(); };
    const auto health = [](const Context& x) { return !x.money(u("sumPorezUsluge")).isZero(); };
    // Service contracts use accounts 3 and 4, the others 6 and 7: the first of each pair for the
    // tax, the second for both health rows.
    const QString tax = c.payeeAccount(service ? 3 : 6), healthAccount = c.payeeAccount(service ? 4 : 7);
    const std::vector<FormRow> rowsOfForm{
        {u("1"), u("Prihod - ugovorena naknada ili drugi prihodi"), sumOf("sumBruto"), {}, {}, u("QRDBText199")},
        {u("2"), u("Normirani troškovi  (1 x ") + c.normPercent + u(" %)"), sumOf("sumINT"), {}, {}, u("QRDBText180")},
        {u("3"), u("Oporezivi prihod (1 - 2)"), sumOf("sumOP"), {}, {}, u("QRDBText182")},
        {u("4"), u("Porez na dohodak gradjana (3 x ") + c.ratePD + u(" %)"), sumOf("sumPD"), fixed(tax), {}, u("QRDBText183")},
        {u("5"), u("Doprinos za PIO na teret primaoca prihoda(3 x ") + c.ratePIO + u(" %)"), sumOf("sumPIO"),
         [](const Context& x) { return x.text(u("racunPIO")); }, {}, u("QRDBText184")},
        {u("6"), u("Doprinos za zdravstveno osiguranje na teret primaoca prihoda(3 x ") + c.ratePFZ + u(" %)"),
         sumOf("sumPFZ"), fixed(healthAccount), pfz, u("QRDBText181")},
        {u("7"), u("Iznos za isplatu (1 - 4 - 5 - 6)"), sumOf("sumNeto"), {}, {}, u("QRDBText185")},
        {u("8"), u("Doprinos za PIO na teret isplatioca prihoda"), {}, {}, {}, u("Red8")},
        {u("9"), u("Doprinos za zdravstveno osiguranje na teret isplatioca prihoda"), sumOf("sumPorezUsluge"),
         fixed(healthAccount), health, u("QRDBText186")},
    };
    // The rows begin 20 units lower than on the OPJ-2 return, since the line for the tax office
    // pushes the payer block down by that much.
    const double y = formRows(d, rowsOfForm, w, 240);
    signTaxReturn(*r, d, u("U ") + c.seat + u(", dana ") + core::formatDate(c.today), y);
    return r;
}

// Lists the income tax by municipality with a total. The group label says which payees the list
// covers and is empty for a status that belongs to no group.
std::unique_ptr<Report> Opj6SpecificationLayout(const FormContext& c, DataSource* rows, const QString& groupLabel)
{
    const QString title = u("Specifikacija uz poresku prijavu OPJ-6");
    auto r = std::make_unique<Report>(u("Specifikacija"));
    r->title = title;
    r->data = rows;
    const double w = kPortrait;
    // Two lines are added below the title, at 90 and 108, so the band is made 36 higher and ends
    // at 132.
    Band t = titleBand(c, w, title, 36);
    t.add(label(u("Pib isplatioca: ") + c.pib).at(0, 90, 300, 14).font(8));
    t.add(label(groupLabel).at(0, 108, 300, 14).font(8, true).named(u("QRLabel817")));
    r->add(std::move(t));
    Band h = band(BandKind::ColumnHeader, u("ColumnHeaderBand"), 20);
    h.add(label(u("Red. br.")).at(0, 2, 60, 14).font(8, true));
    h.add(label(u("Sifra opstine")).at(64, 2, 100, 14).font(8, true));
    h.add(label(u("Opstina")).at(170, 2, 300, 14).font(8, true));
    h.add(label(u("Porez na dohodak gradjana")).at(w - 200, 2, 200, 14).font(8, true).right());
    h.add(hline().at(0, 18, w, 1));
    r->add(std::move(h));
    Band d = band(BandKind::Detail, u("DetailBand"), 16);
    d.add(rowNumber(0, 1, 60));
    d.add(field(u("sifra")).at(64, 1, 100, 14).font(8));
    d.add(field(u("naziv")).at(170, 1, 300, 14).font(8));
    // Printed through dinars() and not as a money field, as the return this list goes with shows
    // whole dinars too. The total below is formatted the same way.
    d.add(expr([](const Context& x) { return dinars(x.money(u("PD"))); }).at(w - 200, 1, 200, 14).font(8).right());
    r->add(std::move(d));
    r->addSum(u("pd"), u("DetailBand"), u("PD"));
    Band s = band(BandKind::Summary, u("SummaryBand"), 20);
    s.add(hline().at(0, 0, w, 1));
    s.add(label(u("Ukupno")).at(170, 3, 200, 14).font(8, true));
    s.add(expr([](const Context& x) { return dinars(x.total(u("pd"))); }).at(w - 200, 3, 200, 14).font(8, true).right());
    r->add(std::move(s));
    r->add(footerBand(c, w));
    return r;
}

// --- the print of page "0"

namespace {

// Finds a report query of the data module by name. The cast gives null both for an unknown name
// and for a dataset that is not a query, and both end in a refusal with a message instead of a
// null pointer.
db::Query& reportQuery(TPodaciF& p, const char* name)
{
    auto* q = dynamic_cast<db::Query*>(p.DataSet(u(name)));
    if (!q)
        throw db::Refused(u("Izveštaj %1 nije dostupan.").arg(u(name)));
    return *q;
}

db::Query& openQuery(TPodaciF& p, const char* name, const db::Params& params)
{
    db::Query& q = reportQuery(p, name);
    // The query is shared and may still be open with the values of an earlier report, so it is
    // closed before the parameters are set and opened afresh. It stays open on return, and the
    // caller closes it after printing.
    q.close();
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q;
}

// The OPJ-6 list's status codes and group label: the self-employed
// codes print as one group.
struct SpecificationStatus {
    // The three codes are bound to three parameters of the query; the ones a group does not use
    // stay null.
    QVariant status, status2, status3;
    QString label;
};

// Turns the chosen status into the codes to look for. 002X3 stands alone, while choosing 008X3
// looks for 001X3, 003X3 and 008X3 together. An unknown status is passed on as it is, without a
// label.
SpecificationStatus specificationStatus(const QString& s)
{
    if (s == QLatin1String("002X3"))
        return {s, {}, {}, u("za zaposlene")};
    if (s == QLatin1String("001X3") || s == QLatin1String("003X3") || s == QLatin1String("008X3"))
        return {u("001X3"), u("003X3"), u("008X3"), u("za samostalnu delatnost")};
    if (s == QLatin1String("004X3"))
        return {s, {}, {}, u("za poljoprivrednike")};
    return {s, {}, {}, QString()};
}

} // namespace

// Prints one form for one calculation. False means the command is not one of the forms listed here
// and nothing was done; a known command without a calculation or lines is refused by exception.
// The steps are the same for each form: open its query, wrap it as a source, build the layout,
// preview, close.
bool PrintContractForm(TPodaciF& p, const FormRequest& q)
{
    const QString& cmd = q.command;
    static const QStringList known{
        u("OPJ-2 obrazac"), u("OPJ-6 obrazac"), u("Specifikacija OPJ-6 obrazac"),
        u("Zbirna rekapitulacija po autorima"), u("Zbirna rekapitulacija po licima angazovanim po ugovoru o delu"),
        u("Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju"), u("Rekapitulacija po autorima"),
        u("Rekapitulacija po licima angazovanim po ugovoru o delu"),
        u("Rekapitulacija po licima angazovanim po ugovoru o angazovanju"), u("MUN obrazac novi"),
        u("Specifikacija M-UN/K obrasca")};
    // Tested before the calculation is checked, so a command that belongs elsewhere gets false and
    // not a refusal. It also lets the last branch below assume one of the two remaining forms.
    if (!known.contains(cmd))
        return false;
    // Two cases share the refusal: a calculation without lines is named by its number, and with no
    // calculation the message says just that. The number is dereferenced further down, so this
    // check has to stay in front.
    if (!q.calculation || !q.hasLines)
        throw db::Refused(q.calculation ? u("Obračun broj %1 nema stavki: izveštaj \"%2\" nema šta da prikaže.")
                                              .arg(*q.calculation)
                                              .arg(cmd)
                                        : u("Nema obračuna za izveštaj \"%1\".").arg(cmd));
    const FormContext c = FormContext::fromProgram(p, q.kind);
    // Number and kind are the parameters every query here needs; branches that need more add them
    // to a copy.
    const db::Params one{{u("broj"), *q.calculation}, {u("vrsta"), q.kind}};
    std::unique_ptr<Report> layout;
    std::unique_ptr<DataSource> rows;
    db::Query* data = nullptr;
    // Wraps an open query as the layout's source and remembers it for closing. The source is owned
    // by `rows` above and the layout gets a bare pointer, so both last until the function returns.
    const auto over = [&](db::Query& query) {
        data = &query;
        rows = std::make_unique<DatasetSource>(query);
        return rows.get();
    };
    const QString n = QString::number(*q.calculation);
    if (cmd == u("OPJ-2 obrazac")) {
        layout = Opj2Layout(c, over(openQuery(p, "OPJ6PIO", one)));
    } else if (cmd == u("OPJ-6 obrazac")) {
        // The form reads its amounts and the status from the rows it prints.
        layout = Opj6Layout(c, over(openQuery(p, q.split ? "OPJ6PIO" : "OPJ6", one)), q.title);
    } else if (cmd == u("Specifikacija OPJ-6 obrazac")) {
        const SpecificationStatus st = specificationStatus(q.status);
        db::Params params = one;
        params.insert(u("status"), st.status);
        params.insert(u("status2"), st.status2);
        params.insert(u("status3"), st.status3);
        layout = Opj6SpecificationLayout(c, over(openQuery(p, "Specifikacija", params)), st.label);
    } else if (cmd.startsWith(u("Zbirna rekapitulacija"))) {
        // The kind is read from the command's wording. The test must use "angazovanju": the word
        // "angazovanim" occurs in the commands for service contracts as well. If neither text is
        // found, the command is the one for authors.
        const bool service = cmd.contains(u("o delu"));
        const bool engagement = cmd.contains(u("angazovanju"));
        const QString title = service ? q.title + u(" ") + n
                              : engagement ? u("Rekapitulacija obračuna ugovora (ugovor o angažovanju) broj ") + n
                                           : u("Rekapitulacija obračuna autorskih honorara broj ") + n;
        layout = RecapitulationLayout(c, over(openQuery(p, "UgovoriAutori", one)), service, title,
                                      service ? u("Obracunati bruto Delo:")
                                      : engagement ? u("Obracunato bruto") : u("Obracunati bruto AH:"));
    } else if (cmd.startsWith(u("Rekapitulacija po"))) {
        const bool service = cmd.contains(u("o delu"));
        const bool engagement = cmd.contains(u("angazovanju"));
        const QString title = service ? q.title
                              : engagement ? u("Izveštaj o obračunatom i uplaćenom honoraru (ugovor o angažovanju)")
                                           : u("Izveštaj o obracunatom i uplacenom autorskom honoraru");
        layout = CalculationSheetLayout(c, over(openQuery(p, "UgovoriAutoriPoj", one)), service, title,
                                        service ? u("Bruto ugovor o delu")
                                        : engagement ? u("Bruto ugovor o angazovanju") : u("Bruto autorski honorar"));
    } else {
        const bool mun = cmd == u("MUN obrazac novi");
        db::Params params = one;
        params.insert(u("status"), q.status);
        // The M-UN forms ask for rows with this parameter true; the specification binds null
        // instead.
        params.insert(u("pio"), mun ? QVariant(true) : QVariant());
        // Opened before a layout is chosen, because the number of persons decides which form is
        // printed.
        db::Query& dun = openQuery(p, "UgovoriAutoriDUN", params);
        data = &dun;
        if (!mun) {
            layout = MunkSpecificationLayout(c, over(dun), u("Specifikacija M-UNK obrasca ([Broj obračuna]=") + n +
                                                               u(", [Status na PIO]=") + q.statusText + u(")"));
        } else if (dun.recordCount() == 1) {
            layout = MunLayout(c, over(dun));
        } else {
            // Reached with several persons and also with none; then the list prints one page of
            // fifteen blank rows. A single person gets the M-UN form instead.
            layout = MunkLayout(c, over(dun));
        }
    }
    // The layout reads the rows while it prints, so the query has to stay open until the preview
    // returns.
    report::preview(*layout);
    if (data)
        data->close();
    return true;
}

// Prints a recapitulation for a range of days. It is apart from PrintContractForm() because it
// needs a period and no calculation. False means the command is unknown and no query was opened.
bool PrintPeriodRecapitulation(TPodaciF& p, const PeriodRecapRequest& q)
{
    struct Kind { const char* command; bool service; const char* title; const char* gross; };
    // The flag selects the column order in RecapitulationLayout(). Engagement contracts share the
    // authors' order and differ from them just in the title and gross caption.
    static const Kind kinds[] = {
        {"Zbirna rekapitulacija po autorima za period", false, "Rekapitulacija obračuna autorskih honorara za period:",
         "Obracunati bruto AH:"},
        {"Zbirna rekapitulacija po licima angazovanim po ugovoru o delu za period", true,
         "Rekapitulacija obračuna ugovora (ugovor o delu) za period:", "Obracunati bruto Delo:"},
        {"Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju za period", false,
         "Rekapitulacija obračuna ugovora (ugovor o angažovanju) za period:", "Obracunato bruto"},
    };
    const Kind* kind = nullptr;
    // The whole command must match. The commands for a single calculation begin with the same
    // words and just lack "za period", so a test of the beginning would not tell them apart.
    for (const Kind& k : kinds)
        if (q.command == u(k.command))
            kind = &k;
    if (!kind)
        return false;
    // Both limits go to the query and also to the layout, which prints them in the title band.
    db::Query& rows = openQuery(p, "ugovoriAutoriPeriod", {{u("vrsta"), q.kind}, {u("od"), q.from}, {u("do"), q.to}});
    // A local object is enough here, as the preview ends before the function returns.
    DatasetSource source(rows);
    auto layout = RecapitulationLayout(FormContext::fromProgram(p, q.kind), &source, kind->service, u(kind->title),
                                       u(kind->gross), std::pair{q.from, q.to});
    report::preview(*layout);
    rows.close();
    return true;
}

// ---------------------------------------------------------------- PPP, section III

QString PppBoxAmount(const QVariant& value)
{
    // Null leaves the nine boxes blank, while zero prints a single 0. 1234.50 lies halfway and
    // gives the even 1234, and 1235.50 gives 1236.
    if (value.isNull())
        return {};
    // whole dinars, ties to even as the workbook and the file take them
    return BoxText(QString::number(core::RoundTo(money(value), 0).raw() / Currency::Scale), 9);
}

// Builds section III of the PPP form, one block per person with name, address, municipality and
// amounts in boxes. The source stays with the caller and must live as long as the report.
std::unique_ptr<Report> PppUgovoriLayout(DataSource* rows)
{
    auto r = std::make_unique<Report>(QStringLiteral("PPP"));
    r->title = u("PPP-obrazac");
    r->page.orientation = QPageLayout::Landscape;
    r->data = rows;
    constexpr double kW = (297 - 20) * kUnitsPerMm;
    constexpr double kBox = 12;
    // Nine boxes of 12 make 108 units and the gap is 8, so the five groups start at 380, 496, 612,
    // 728 and 844. The header captions and the boxes in the rows share these positions.
    const double amountX[] = {380, 380 + 9 * kBox + 8, 380 + 2 * (9 * kBox + 8), 380 + 3 * (9 * kBox + 8),
                              380 + 4 * (9 * kBox + 8)};
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 44);
    t.add(label(u("III.")).at(0, 2, 40, 16).font(10, true));
    t.add(label(u("PODACI O PRIMAOCIMA PRIHODA VAN RADNOG ODNOSA - FIZICKIM LICIMA")).at(40, 2, kW - 40, 16).font(10, true));
    t.add(label(u("(u din. bez para)")).at(kW - 160, 22, 160, 14).font(8).right());
    r->add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 78);
    h.add(frame().at(0, 0, kW, 78));
    h.add(label(u("1")).at(0, 62, 30, 14).font(7).center());
    h.add(label(u("Ime i prezime primaoca prihoda")).at(34, 4, 340, 14).font(8, true));
    h.add(label(u("Prebivaliste-boraviste i adresa")).at(34, 20, 340, 14).font(8));
    h.add(label(u("JMBG")).at(34, 36, 340, 14).font(8));
    h.add(label(u("2")).at(34, 62, 340, 14).font(7).center());
    const char* const captions[] = {"Oporezivi prihod", "Porez na dohodak gradjana",
                                    "Doprinos za penzijsko i invalidsko osiguranj na teret primaoca prihoda",
                                    "Doprinos za zdravstveno osiguranje na teret primaoca prihoda",
                                    "Doprinos za osiguranje od nezaposlenosti na teret primaoca prihoda"};
    for (int i = 0; i < 5; ++i) {
        h.add(label(u(captions[i])).at(amountX[i], 4, 9 * kBox, 54).font(6).wrap(false).center());
        // The first two columns are numbered 1 and 2 above, so the amounts carry on from 3 to 7.
        h.add(label(QString::number(i + 3)).at(amountX[i], 62, 9 * kBox, 14).font(7).center());
    }
    r->add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("QRSubDetail13"), 72);
    d.add(frame().at(0, 0, kW, 72));
    d.add(rowNumber(4, 4, 26));
    d.add(field(u("KomNaz")).at(34, 2, 340, 14).font(8, true));
    d.add(field(u("Kucna adresa")).at(34, 17, 340, 14).font(8));
    d.add(expr([](const Context& c) { return u("Opstina: ") + c.text(u("Opstina")); }).at(34, 32, 340, 14).font(8));
    // Thirteen boxes of the narrower width take 156 units, which fits well inside the 340 of the
    // name column.
    addBoxes(d, 34, 50, 13, [](const Context& c) { return BoxText(c.text(u("JMBG")), 13); }, kBox);
    const char* const sums[] = {"sumOP", "sumPD", "sumPIO", "sumPFZ"};
    // Fills the first four groups in the order of the captions; the fifth caption has no field and
    // gets its boxes after the loop.
    for (int i = 0; i < 4; ++i) {
        const QString f = u(sums[i]);
        addBoxes(d, amountX[i], 50, 9, [f](const Context& c) { return PppBoxAmount(c.value(f)); }, kBox);
    }
    addBoxes(d, amountX[4], 50, 9, [](const Context&) { return QString(); }, kBox);   // unemployment: empty
    r->add(std::move(d));
    return r;
}

} // namespace contracts
