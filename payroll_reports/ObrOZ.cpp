/*
 * Lays out the two-column landscape payslip form with one header band per employee sheet, followed
 * by its hours lines, amount lines, deductions and signature block; the same code also prints the
 * statement of a paid advance. Everything is fixed at build time except cell values, sums and
 * visibility, which lambdas work out while printing. The header's print hook fills the budget and
 * own-sources sums in the OzReport, and the lines for rows 15, 20 and 21 read them afterwards, so
 * the header must come first. The returned OzReport holds the data sources, the sums and the
 * report together, because the bands point back into it.
 */
#include "payroll_reports/ObrOZ.h"

#include "platform/core/Locale.h"

namespace payroll_reports {

using namespace report;

namespace {

// Form captions contain letters such as š and ž and must go through this UTF-8 conversion; l1
// below is for plain ASCII column names and flags.
QString u(const char* s) { return QString::fromUtf8(s); }
QString l1(const char* s) { return QString::fromLatin1(s); }

const QString kMoney = QStringLiteral("#,##0.00");

// One column of the form: number, caption, percentage, own-sources flag,
// budget, own sources, total (the hours lines use the total's place).
constexpr double kColumn = 523;
// Horizontal places within one 523-wide column, as left edge and width. The cells run from left to
// right without overlap, and the total ends at 448 + 74 = 522, so moving one edge means checking
// its neighbours and captionWidth().
constexpr double kNoX = 0, kNoW = 34;
constexpr double kCapX = 34;
constexpr double kPctX = 238, kPctW = 34;
constexpr double kSiX = 274, kSiW = 20;
constexpr double kBX = 296, kBW = 74;
constexpr double kSoX = 372, kSoW = 74;
constexpr double kTX = 448, kTW = 74;
// Row pitch: a 13-high element placed at top 1 just fills it.
constexpr double kLine = 14;

// Compares as currency with exact zero, so a negative amount counts as something to print. An
// empty list gives true, which is why line() sets no hook for one.
bool allZero(const Context& c, const QStringList& cols)
{
    for (const QString& col : cols)
        if (c.money(col) != core::Currency())
            return false;
    return true;
}

Element no(const QString& text, double top = 1) { return label(text).at(kNoX, top, kNoW, 13).font(7); }
Element amount(const QString& col, double x, double w, double top = 1)
{
    return field(col, kMoney).at(x, top, w, 13).font(7).right();
}

// Helper that lives only while the report is being built. The lambdas it leaves in the bands run
// later, at printing, so they must capture their column names and flags by value and never capture
// the builder itself.
struct Builder {
    OzReport& oz;
    const OzOptions& o;
    Report& r;
    // Running number shared by hours() and amounts() for naming their bands in order of call;
    // inserting a line shifts the names of the later ones.
    int n = 0;

    // A line under the header: printed once per form, hidden while every
    // column of `hideWhenZero` is zero.
    Band& line(const QString& name, double height, QStringList hideWhenZero = {})
    {
        // Needs oz.line to exist already, since the band takes its data from it. The band goes to
        // the report before it has elements, and callers fill it through the returned reference,
        // finishing it before they ask for the next one.
        Band b = band(BandKind::SubDetail, name, height);
        b.data = oz.line.get();
        if (!hideWhenZero.isEmpty())
            b.beforePrint = [cols = std::move(hideWhenZero)](Context& c) { return !allZero(c, cols); };
        return r.add(std::move(b));
    }
    double captionWidth(bool hasPercent, bool amounts) const
    {
        if (!amounts)
            return kTX - kCapX - 2;
        if (hasPercent)
            return kPctX - kCapX - 2;
        return (o.showOwnSources ? kBX : kTX) - kCapX - 2;
    }
    Element caption(const QString& text, bool hasPercent, bool amounts = true, double top = 1)
    {
        return label(text).at(kCapX, top, captionWidth(hasPercent, amounts), 13).font(7).wrap();
    }
    // An hours line: caption and the hours column in the total's place.
    void hours(const QString& number, const QString& text, const QString& col, bool always)
    {
        // A line that is not marked `always` is hidden while its own column is zero. Heading lines
        // pass an empty column and therefore must pass `always`, or the zero test would look up a
        // column with an empty name.
        Band& b = line(QStringLiteral("H") + QString::number(++n), kLine, always ? QStringList{} : QStringList{col});
        if (!number.isEmpty())
            b.add(no(number));
        b.add(caption(text, false, false));
        if (!col.isEmpty())
            hoursValue(b, col, 1);
    }
    // The hours of a column; on the advance statement also the advance's share.
    void hoursValue(Band& b, const QString& col, double top)
    {
        // The full form prints the hours in the total's place. The advance statement moves them to
        // the own-sources place, to make room for the advance's share on the right.
        if (!o.advance) {
            b.add(amount(col, kTX, kTW, top));
            return;
        }
        b.add(amount(col, kSoX, kSoW, top));
        // The share is worked out at print time from the sheet's hours and the advance percentage:
        // 176 hours at 40 % give 176 * 40 / 100 = 70.4.
        b.add(expr([col](const Context& c) {
                  return core::formatMoney(core::Currency::fromDouble(
                      c.value(col).toDouble() * c.value(QStringLiteral("K:ProcAkontacije")).toDouble() / 100));
              }).at(kTX, top, kTW, 13).font(7).right());
    }
    // An amount line with its budget and own-sources pair, which show only
    // with own sources.
    Band& amounts(const QString& number, const QString& text, const QString& budget, const QString& own,
                  const QString& total, QStringList hideWhenZero = {}, const QString& percent = {},
                  const QString& si = {})
    {
        // An empty hideWhenZero makes the line print even when its amounts are zero. The columns
        // tested need not be those printed: the heading of row 14 prints no amount but depends on
        // the totals of 14.1 and 14.2.
        Band& b = line(QStringLiteral("A") + QString::number(++n), kLine, std::move(hideWhenZero));
        b.add(no(number));
        // Either a percentage or a flag narrows the caption, since both stand to the right of x
        // 238. This holds even when the flag is hidden for want of own sources.
        b.add(caption(text, !percent.isEmpty() || !si.isEmpty()));
        if (!percent.isEmpty())
            b.add(amount(percent, kPctX, kPctW));
        if (!si.isEmpty())
            b.add(siElement(si));
        if (o.showOwnSources) {
            if (!budget.isEmpty())
                b.add(amount(budget, kBX, kBW));
            if (!own.isEmpty())
                b.add(amount(own, kSoX, kSoW));
        }
        if (!total.isEmpty())
            b.add(amount(total, kTX, kTW));
        return b;
    }
    // "DA" or "NE" by the constants' own-sources flag of a supplement ("DA"
    // for the fixed lines); shown with own sources only.
    Element siElement(const QString& flag, double top = 1) const
    {
        // The text "DA" is taken as a fixed answer; any other value is the name of a flag that is
        // read under the "K:" prefix for each form.
        Element e = flag == QLatin1String("DA")
                        ? label(QStringLiteral("DA"))
                        : expr([flag](const Context& c) {
                              return c.value(QStringLiteral("K:") + flag).toBool() ? QStringLiteral("DA")
                                                                                   : QStringLiteral("NE");
                          });
        e.at(kSiX, top, kSiW, 13).font(7).center();
        if (!o.showOwnSources)
            e.hidden();
        return e;
    }
    // A group of lines in one band, re-stacked into the slots 1, 15, 29, 43.
    struct GroupLine { const char* no; const char* caption; const char* total; const char* budget; const char* own;
                       const char* percent; const char* si; };
    // Lays out all the lines at build time, each element in its own slot and under a name, so that
    // the hook below can find, hide and move them for each form. The height set here is for all
    // lines showing; the hook replaces it.
    void group(const QString& name, std::vector<GroupLine> lines)
    {
        Band& b = line(name, double(lines.size()) * kLine + 2);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const GroupLine& g = lines[i];
            const double top = 1 + double(i) * kLine;
            // The total column's name serves as the key for the names of the line's elements. Two
            // lines of a group must therefore not share a total column, and the suffixes here must
            // match those the hook looks up.
            const QString key = l1(g.total);
            b.add(no(u(g.no), top).named(key + QStringLiteral("No")));
            b.add(caption(u(g.caption), true, true, top).named(key + QStringLiteral("Cap")));
            b.add(amount(key, kTX, kTW, top).named(key + QStringLiteral("T")));
            if (g.percent)
                b.add(amount(QStringLiteral("K:") + l1(g.percent), kPctX, kPctW, top).named(key + QStringLiteral("Pct")));
            if (g.si)
                b.add(siElement(l1(g.si), top).named(key + QStringLiteral("SI")));
            b.add(amount(l1(g.budget), kBX, kBW, top).named(key + QStringLiteral("B")));
            b.add(amount(l1(g.own), kSoX, kSoW, top).named(key + QStringLiteral("SO")));
        }
        const bool own = o.showOwnSources;
        // Closes the gaps left by zero lines. If only 9 and 9c of the four have amounts, 9 goes to
        // top 1, 9c moves up to top 15 and the band shrinks to 2 * 14 + 2 = 30. Tops are set from
        // the counters and not from the old position, so the previous form's layout does not
        // matter. The captured lines hold pointers to string literals, which stay valid until
        // printing.
        b.beforePrint = [lines, own](Context& c) {
            Band& band = *c.band();
            int shown = 0, pairs = 0;
            for (const GroupLine& g : lines) {
                const QString key = l1(g.total);
                const bool on = c.money(key) != core::Currency();
                // the percentage and flag go with their line
                for (const char* part : {"No", "Cap", "T", "Pct", "SI"})
                    if (Element* e = band.element(key + l1(part))) {
                        // This overrides the hidden state that siElement() gave the flag, so the
                        // own-sources condition has to be repeated here. Lines without a
                        // percentage have no "Pct" element, and the null test above passes over
                        // them.
                        e->visible = on && (own || (qstrcmp(part, "SI") != 0));
                        e->rect.moveTop(1 + shown * kLine);
                    }
                if (on)
                    ++shown;
                // The budget and own-sources pair depends on its own two columns, not on the
                // total, and takes its slots from a separate counter. Without own sources no pair
                // shows and that counter stays at zero.
                const bool pair = own && (c.money(l1(g.budget)) != core::Currency()
                                          || c.money(l1(g.own)) != core::Currency());
                for (const char* part : {"B", "SO"})
                    if (Element* e = band.element(key + l1(part))) {
                        e->visible = pair;
                        e->rect.moveTop(1 + pairs * kLine);
                    }
                if (pair)
                    ++pairs;
            }
            // The band must hold the longer of the two stacks. With nothing in either one the hook
            // returns false and the whole band is dropped.
            const int rows = std::max(shown, pairs);
            band.height = rows * kLine + 2;
            return rows > 0;
        };
    }
};

// Picks one of two columns holding the same part of the service time, by the year and month of the
// sheet being printed, so one run can mix both countings. Passing `own` as true forces the current
// column, whatever the period.
QString serviceText(const Context& c, bool own, bool advance, const char* current, const char* older)
{
    const int year = c.value(QStringLiteral("Godina")).toInt();
    const int month = c.value(QStringLiteral("Mesec")).toInt();
    const bool old = advance ? OldServiceYearsAdvance(year, month, own) : OldServiceYears(year, month, own);
    return c.text(l1(old ? older : current));
}

} // namespace

// The older count applies up to and including August 2014 and only without own sources: 2014/8
// gives true, while 2014/9 and any month of 2015 give false.
bool OldServiceYears(int year, int month, bool showOwnSources)
{
    return !showOwnSources && (year < 2014 || (year == 2014 && month < 9));
}

// The advance statement follows a different rule from the full form: without own sources, only
// September and October 2014 take the current count. So 2014/8 and 2014/11 both give true.
bool OldServiceYearsAdvance(int year, int month, bool showOwnSources)
{
    return !showOwnSources && !(year == 2014 && (month == 9 || month == 10));
}

// Sets the band's height itself, overriding what the caller gave; the lowest element ends at 48 +
// 13 = 61. The payment text is a field, so the band needs a data source that has the column
// "Isplata".
void addPaymentAndSignature(Band& end)
{
    end.height = 64;
    end.add(field(QStringLiteral("Isplata")).at(0, 4, kColumn, 13).font(7).wrap());
    end.add(frame().at(kColumn - 200, 20, 200, 26));
    end.add(label(u("Odgovorno lice")).at(kColumn - 200, 48, 200, 13).font(7).center());
}

// Fills the top of the header down to 104 + 28 = 132, so callers must start their own elements
// below that. The firm's data go in as labels, the same on each form, while the time of printing
// is evaluated during the run.
void addOzFirmHead(Band& h, const FirmHeader& firm, const QString& title)
{
    h.add(expr(printedAtText).at(0, 0, kColumn, 12).font(7));
    h.add(label(u("Obrazac OZ")).at(0, 12, kColumn, 14).font(9, true));
    h.add(label(firm.naziv).at(0, 28, kColumn, 16).font(10, true).underline());
    const auto pair = [&h](const QString& caption, const QString& value, double x, double y) {
        h.add(label(caption).at(x, y, 96, 13).font(7));
        h.add(label(value).at(x + 98, y, 160, 13).font(7, true));
    };
    pair(u("Adresa:"), firm.adresa, 0, 46);
    // The town has no caption and stands under the address value, at the same x of 98 that pair()
    // gives its values.
    h.add(label(firm.mesto).at(98, 60, 160, 13).font(7, true));
    pair(u("Telefoni:"), firm.telefoni, 0, 74);
    pair(u("Šifra delatnosti:"), firm.delatnost, 0, 88);
    pair(u("PIB:"), firm.pib, 270, 46);
    pair(u("Maticni broj:"), firm.maticni, 270, 60);
    pair(u("Racun poslodavca:"), firm.racun, 270, 74);
    h.add(label(title).at(0, 104, kColumn, 28).font(9, true).underline().wrap(false).named(QStringLiteral("QRLabelNaslov")));
}

// Takes over the sheets and builds the entire report around them; nothing is printed here.
// `o.advance` switches titles, some columns, the hours layout and which lines print when zero,
// while `o.showOwnSources` decides on the budget and own-sources cells.
std::unique_ptr<OzReport> ObrOzBsReport(QList<Sheet> sheets, const FirmHeader& firm, const OzOptions& o)
{
    auto oz = std::make_unique<OzReport>();
    oz->sheets = std::make_unique<SheetSource>(std::move(sheets));
    // The line and deduction sources refer to the sheet source, so that one has to be created
    // first.
    oz->line = std::make_unique<CurrentSheet>(*oz->sheets);
    oz->deductions = std::make_unique<SheetDeductions>(*oz->sheets);
    oz->report = std::make_unique<Report>(o.advance ? QStringLiteral("Akontacija_BS") : QStringLiteral("ObrOZ_BS"));
    Report& r = *oz->report;
    const bool adv = o.advance;
    r.title = adv ? u("Izveštaj o isplacenoj akontaciji zarade") : u("Obrazac OZ");
    r.page.orientation = QPageLayout::Landscape;
    r.page.columns = 2;
    r.data = oz->sheets.get();
    const bool own = o.showOwnSources;
    // Plain pointer for the print-time lambdas. The OzReport is on the heap, so its address stays
    // the same when the unique_ptr is returned, but it has to stay alive for as long as the report
    // is printed.
    OzReport* ozp = oz.get();

    // ---- header: firm, title, period, employee
    Band h = band(BandKind::Detail, QStringLiteral("OZHeader"), 282);
    // Each employee's form starts on a page of its own and then flows through the two columns.
    h.forceNewPage = true;
    addOzFirmHead(h, firm, adv ? u("Izveštaj o isplacenoj akontaciji zarade") : o.title);
    const auto value = [&h](const QString& caption, const QString& col, double x, double y, double w = 160,
                            const QString& mask = {}) {
        h.add(label(caption).at(x, y, 110, 13).font(7));
        h.add(field(col, mask).at(x + 112, y, w, 13).font(7, true));
    };
    value(u("Isplata za mesec"), adv ? QStringLiteral("KomNaz2") : QStringLiteral("komnaz"), 0, 136, 400);
    if (adv)
        value(u("Akontacija %:"), QStringLiteral("K:ProcAkontacije"), 270, 150, 150, QStringLiteral("#,##0.00"));
    value(u("Datum isplate:"), QStringLiteral("Datum isplate"), 0, 150);
    h.add(label(u("Podaci o zaposlenom:")).at(0, 168, 200, 13).font(8, true));
    value(u("Ime (ime oca) prezime:"), QStringLiteral("KomNaz1"), 0, 182, 400);
    value(u("JMBG:"), QStringLiteral("JMBG"), 0, 196);
    value(u("Adresa:"), QStringLiteral("Kucna adresa"), 0, 210, 400);
    value(u("Radno mesto:"), QStringLiteral("Naziv rad mesta"), 0, 224, 400);
    value(u("Bruto cena rada:"), QStringLiteral("CenaRada"), 0, 234, 150, kMoney);
    // Names the field and not its caption, because value() adds the field last. The header's hook
    // finds it by this name.
    h.elements.back().named(QStringLiteral("CenaRada"));
    h.add(field(QStringLiteral("K:Cena rada za nejjedn rad"), kMoney).at(112, 234, 150, 13).font(7, true)
              .named(QStringLiteral("CenaRadaKonst")).hidden());
    value(u("Koeficijent:"), QStringLiteral("UkKoef"), 270, 234, 150, QStringLiteral("#,##0.00"));
    value(u("Neto cena rada:"), QStringLiteral("DblNetoCenaCasaNova"), 0, 248, 150, kMoney);
    value(u("PBO:"), QStringLiteral("Najniza osnovica"), 270, 248, 150, kMoney);
    h.add(label(u("Minuli rad:")).at(0, 262, 110, 13).font(7));
    const std::pair<const char*, const char*> service[] = {{"radgod", "radgod_stari"}, {"radmes", "radmes_stari"},
                                                           {"raddan", "raddan_stari"}};
    const char* const units[] = {"god.", "mes.", "dana"};
    // Years, months and days stand 52 apart. The last unit label ends at 240 + 26 = 266, just
    // short of the next caption at 270.
    for (int i = 0; i < 3; ++i) {
        // "own" true: never the older counting
        h.add(expr([own = own || !o.olderServiceCount, adv, s = service[i]](const Context& c) {
                  return serviceText(c, own, adv, s.first, s.second);
              })
                  .at(112 + i * 52, 262, 22, 13).font(7, true).right());
        h.add(label(l1(units[i])).at(136 + i * 52, 262, 26, 13).font(7));
    }
    value(u("Neoporezivi iznos:"), QStringLiteral("DblNeoporeziviIznos"), 270, 262, 150, kMoney);
    // Runs for each sheet before its lines print. It has to set both visibilities and all six sums
    // every time, since they would otherwise keep the previous employee's state.
    h.beforePrint = [ozp](Context& c) {
        // The price of work of the constants stands in for an empty one.
        const bool empty = c.value(QStringLiteral("CenaRada")).isNull();
        // Only a null price counts as empty; a price of zero is still shown as the sheet's own
        // value.
        c.band()->element(QStringLiteral("CenaRada"))->visible = !empty;
        c.band()->element(QStringLiteral("CenaRadaKonst"))->visible = empty;
        // the budget and own-sources sums of lines 15, 20 and 21
        const auto sum = [&c](std::initializer_list<const char*> cols) {
            core::Currency s;
            for (const char* col : cols)
                s += c.money(l1(col));
            return s;
        };
        // These lists must name the same budget and own-sources columns that the lines of rows 9
        // to 14 print. A supplement added below but not here would be left out of the pairs in
        // rows 15 and 21.
        ozp->supplementsBudget = sum({"9B", "9aB", "9bB", "9cB", "10B", "10aB", "11B", "PrekoNormeB", "StaresinstvoB",
                                      "14B", "15B", "152B"});
        ozp->supplementsOwn = sum({"9SO", "9aSO", "9bSO", "9cSO", "10SO", "10aSO", "11SO", "PrekoNormeSO",
                                   "StaresinstvoSO", "14SO", "15SO", "152SO"});
        // The same holds for the compensations of rows 16 to 19, whose sums appear in row 20.
        ozp->compensationsBudget = sum({"17B", "18B", "19B", "20B"});
        ozp->compensationsOwn = sum({"17SO", "18SO", "19SO", "20SO"});
        // Row 21's pair adds those of rows 8, 15 and 20, and row 8 prints 8a as its budget part
        // and 6a as its own part. With 8a at 50,000, supplements of 3,000 and compensations of
        // 2,000 the budget part is 55,000. The total in row 21 is not derived from this; it is
        // read from column 22.
        ozp->earningsBudget = c.money(QStringLiteral("8a")) + ozp->supplementsBudget + ozp->compensationsBudget;
        ozp->earningsOwn = c.money(QStringLiteral("6a")) + ozp->supplementsOwn + ozp->compensationsOwn;
        return true;
    };
    r.add(std::move(h));

    Builder b{*oz, o, r};

    Band& hh = b.line(QStringLiteral("HoursHeading"), 18);
    hh.add(frame().at(0, 0, kColumn, 18));
    hh.add(label(u("Redni broj:")).at(2, 3, 60, 13).font(7, true));
    hh.add(label(u("Elementi:")).at(kCapX + 40, 3, 200, 13).font(7, true));
    if (adv) {
        hh.add(label(u("Ukupni Casovi:")).at(kSoX, 3, kSoW, 13).font(7, true).right());
        hh.add(label(u("Casovi Akontacija:")).at(kTX - 20, 3, kTW + 20, 13).font(7, true).right());
    } else {
        hh.add(label(u("Casovi:")).at(kTX, 3, kTW, 13).font(7, true).right());
    }

    // ---- hours
    b.hours(u("1."), u("Moguci broj casova"), QStringLiteral("1s"), true);
    b.hours({}, u("1.1. Casovi provedeni na radu"), QStringLiteral("11s"), true);
    {
        // The heading depends on the hours of all the lines it introduces, so it does not stand
        // alone when there are none.
        Band& of = b.line(QStringLiteral("HOdToga"), kLine, {QStringLiteral("111s"), QStringLiteral("112s"),
                                                             QStringLiteral("112as")});
        of.add(b.caption(u("Od toga:"), false, false));
    }
    b.hours({}, u("1.1.1. Nocni rad"), QStringLiteral("111s"), false);
    {
        // Both holiday lines share one band and one test, so they print or vanish together: 8
        // hours in 112s with none in 112as still prints both.
        Band& holiday = b.line(QStringLiteral("H112"), 2 * kLine, {QStringLiteral("112s"), QStringLiteral("112as")});
        holiday.add(b.caption(u("1.1.2. Rad na dane državnih i verskih praznika"), false, false));
        b.hoursValue(holiday, QStringLiteral("112s"), 1);
        holiday.add(b.caption(u("1.1.2a Nocni rad za državne praznike"), false, false, 1 + kLine));
        b.hoursValue(holiday, QStringLiteral("112as"), 1 + kLine);
    }
    b.hours({}, u("1.2. Casovi za koje zaposleni prima naknadu"), {}, true);
    b.hours({}, u("1.2.1. Državni i verski praznici"), QStringLiteral("121s"), false);
    b.hours({}, u("1.2.2. Bolovanje do 30 dana"), QStringLiteral("122s"), false);
    b.hours({}, u("1.2.2. Bolovanje sa 100% naknade"), QStringLiteral("122as"), false);
    b.hours({}, u("1.2.3. Casovi odsustva sa rada uz naknadu zarade          (\"placeno odsustvo\")"),
            QStringLiteral("123s"), false);
    b.hours({}, u("1.2.4. Godišnji odmor"), QStringLiteral("124s"), false);
    b.hours({}, u("1.3. Casovi za koje zaposleni ne prima naknadu"), {}, true);
    b.hours({}, u("1.3.1. Neplaceno odsustvo"), QStringLiteral("131s"), false);
    b.hours({}, u("1.3.1.a.  Neplaceno odsustvo sa placenim zdrav.osiguranjem "), QStringLiteral("131as"), false);
    b.hours({}, u("1.3.2. Neopravdani izostanci"), QStringLiteral("132s"), false);
    b.hours({}, u("1.4. Casovi za koje zaposleni prima naknadu na teret           drugog isplatioca"), {}, true);
    b.hours({}, u("1.4.1. Bolovanje preko 30 dana"), QStringLiteral("141s"), false);
    b.hours({}, u("1.4.2. Porodiljsko odsustvo"), QStringLiteral("142s"), false);
    b.hours({}, u("1.4.3. Naknada na teret vojnih i drugih organa"), QStringLiteral("143s"), false);
    b.hours({}, u("1.4.4. Ostali slucajevi"), QStringLiteral("144s"), false);
    {
        const QStringList cols = {QStringLiteral("2s"), QStringLiteral("2as"), QStringLiteral("2bs"), QStringLiteral("2cs")};
        // Five rows in one band, the heading and four kinds of overtime at tops 15, 29, 43 and 57.
        // The full form drops the block when all four are zero, but the advance statement always
        // prints it.
        Band& over = b.line(QStringLiteral("H2"), 5 * kLine, adv ? QStringList{} : cols);
        over.add(no(u("2.")));
        over.add(b.caption(u("Rad duži od punog radnog vremena"), false, false));
        const char* const texts[] = {"2.   Prekovremeni dnevni rad", "2a. Prekovremeni nocni rad",
                                     "2b. Prekovremeni dnevni rad na državni praznik",
                                     "2c. Prekovremeni nocni rad na državni praznik"};
        for (int i = 0; i < 4; ++i) {
            over.add(b.caption(u(texts[i]), false, false, 1 + (i + 1) * kLine));
            b.hoursValue(over, cols[i], 1 + (i + 1) * kLine);
        }
    }
    // The last argument makes this line permanent on the advance statement; on the full form it
    // shows only with hours.
    b.hours(u("3."), u("Terenski dodatak"), QStringLiteral("3s"), adv);
    b.hours(u("4."), u("Ukupan broj casova (red.br.1 + red.br.2)"), QStringLiteral("4s"), true);

    // ---- amounts
    Band& ah = b.line(QStringLiteral("AmountHeading"), 18);
    ah.add(frame().at(0, 0, kColumn, 18));
    ah.add(label(u("Obracun zarade")).at(kCapX + 40, 3, 200, 13).font(7, true));
    ah.add(label(u("Iznos:")).at(kTX, 3, kTW, 13).font(7, true).right());

    b.amounts(u("5."), u("Mesecna cena rada"), {}, {}, QStringLiteral("5"));
    {
        // Four prices in one band that always prints; only the last row has a number, 5a. Wrapping
        // is turned off because the rows are just 14 apart.
        Band& prices = b.line(QStringLiteral("A5_1"), 4 * kLine);
        const std::pair<const char*, const char*> lines[] = {
            {"5.1. Cena rada po casu (red.br.5 : red.br.1)", "51"},
            {"5.1. Cena rada po casu (za dodatke)", "DblCenaRadaDodaci"},
            {"5.1. Cena rada po casu (za naknade -dvanaestomesecni prosek sa MR)", "Prosek3Mes"},
            {"Cena rada prema vremenu provedenom na radu:", "8a"}};
        for (int i = 0; i < 4; ++i) {
            if (i == 3)
                prices.add(no(u("5a."), 1 + i * kLine));
            prices.add(b.caption(u(lines[i].first), false, true, 1 + i * kLine).wrap(false));
            prices.add(amount(l1(lines[i].second), kTX, kTW, 1 + i * kLine));
        }
    }
    b.amounts(u("6."), u("Uvecanje (+), odnosno umanjenje (-) cene rada po osn. kvaliteta rada"), {}, {},
              QStringLiteral("6"), {QStringLiteral("6")});
    b.amounts(u("6. a"), u("Uvecanje cene rada iz sopstvenih izvora"), {}, {}, QStringLiteral("6a"),
              {QStringLiteral("6a")});
    b.amounts(u("7."), u("Kvalitet rada (procenat sa red. br. 6 na red br. 5)"), {}, {}, QStringLiteral("7"),
              {QStringLiteral("7")});
    b.amounts(u("7. a"), u("Iz sopstvenih izvora (procenat sa red. br. 6 na red br. 5)"), {}, {},
              QStringLiteral("7a"), {QStringLiteral("7a")});
    {
        // Without own sources the first heading keeps only its place.
        Band& h1 = b.line(QStringLiteral("SourcesHeading1"), own ? 16 : 8);
        if (own) {
            h1.add(hline().at(0, 0, kColumn, 1));
            h1.add(label(u("Budž. izvori")).at(kBX, 2, kBW, 13).font(7, true).right());
            h1.add(label(u("Sops. izvori")).at(kSoX, 2, kSoW, 13).font(7, true).right());
            h1.add(label(u("Ukupno")).at(kTX, 2, kTW, 13).font(7, true).right());
        }
    }
    // The two parts also appear elsewhere as totals: 8a in row 5a and 6a in row 6. a.
    b.amounts(u("8."), u("Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada (red.br.5.1*1.1)"),
              QStringLiteral("8a"), QStringLiteral("6a"), QStringLiteral("8"));
    {
        Band& h2 = b.line(QStringLiteral("SourcesHeading2"), 16);
        h2.add(label(u("%")).at(kPctX, 2, kPctW, 13).font(7, true).right());
        if (own) {
            h2.add(label(u("SI")).at(kSiX, 2, kSiW, 13).font(7, true).center());
            h2.add(label(u("Budž. izvori")).at(kBX, 2, kBW, 13).font(7, true).right());
            h2.add(label(u("Sops. izvori")).at(kSoX, 2, kSoW, 13).font(7, true).right());
            h2.add(label(u("Ukupno")).at(kTX, 2, kTW, 13).font(7, true).right());
        }
    }
    // The third text of each entry is the total's column and also the key for element names,
    // followed by budget, own sources, percentage and flag. Column names do not follow one
    // pattern, as 9_b next to 9bB shows, so each must be spelled as the sheet has it.
    b.group(QStringLiteral("G9"), {{"9.", "Dodatak za prekovremeni dnevni rad", "9", "9B", "9SO", "Rad duzi od rv", "PR_bln"},
                                   {"9a.", "Dodatak za prekovremeni nocni rad", "9a", "9aB", "9aSO", "PRN", "PRN_bln"},
                                   {"9b.", "Dodatak za prekovr. dn. rad na drž. praznik", "9_b", "9bB", "9bSO", "PRDP", "PRDP_bln"},
                                   {"9c.", "Dodatak za prekovr. nocni rad na drž.praznik", "9c", "9cB", "9cSO", "PRDPN", "PRDPN_bln"}});
    b.group(QStringLiteral("G10"), {{"10.", "Dodatak za rad na dan drž. i versk. praznika", "10", "10B", "10SO", "Rad za praz", "DP_bln"},
                                    {"10a.", "Dodatak za nocni rad na drž. praznik", "10a", "10aB", "10aSO", "DPN", "DPN_bln"}});
    // The full form prints a fixed "DA" here, while the advance statement reads the flag from the
    // constants. Rows 16 to 19 make the same choice.
    b.amounts(u("11."), u("Dodatak za rad nocu"), QStringLiteral("11B"), QStringLiteral("11SO"), QStringLiteral("11"),
              {QStringLiteral("11")}, QStringLiteral("K:Rad nocu"), adv ? QStringLiteral("N_bln") : QStringLiteral("DA"));
    b.group(QStringLiteral("G12"), {{"12a.", "Dodatak za nastavu preko norme", "PrekoNorme", "PrekoNormeB", "PrekoNormeSO", nullptr, "PrekoNorme_bln"},
                                    {"12b.", "Dodatak za starešinstvo", "Staresinstvo", "StaresinstvoB", "StaresinstvoSO", nullptr, "Staresinstvo_bln"},
                                    {"13.", "Terenski dodatak", "14", "14B", "14SO", "Dod teren", "T_bln"}});
    b.amounts(u("14."), u("Ostali dodaci u skladu sa kolektivnim ugovorom"), {}, {}, {},
              {QStringLiteral("151"), QStringLiteral("152")});
    for (const auto& [number, text, budget, ownCol, total] :
         {std::tuple{"14.1.", "151t", "15B", "15SO", "151"}, std::tuple{"14.2.", "152t", "152B", "152SO", "152"}}) {
        // amounts() makes a label with an empty text, which the loop below swaps for a field of
        // the same size. The caption is recognised as the label at kCapX, so no other label of the
        // line may stand at that x.
        Band& other = b.amounts(u(number), QString(), l1(budget), l1(ownCol), l1(total), {l1(total)});
        // the caption is the row's own text of the supplement
        for (Element& e : other.elements)
            if (e.kind == ElementKind::Label && e.rect.x() == kCapX)
                e = field(l1(text)).at(e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height()).font(7).wrap();
    }
    // Adds the budget and own-sources cells to a finished line, from sums that are in no sheet
    // column. It captures pointers to members and not values, since the header's hook fills the
    // sums only at printing.
    const auto sums = [&](Band& band, core::Currency OzReport::*budget, core::Currency OzReport::*ownSum) {
        if (!own)
            return;
        band.add(expr([ozp, budget](const Context&) { return core::formatMoney(ozp->*budget); })
                     .at(kBX, 1, kBW, 13).font(7).right());
        band.add(expr([ozp, ownSum](const Context&) { return core::formatMoney(ozp->*ownSum); })
                     .at(kSoX, 1, kSoW, 13).font(7).right());
    };
    sums(b.amounts(u("15."), u("Dodaci na zaradu (red.br.9 do red.br.14)"), {}, {}, QStringLiteral("16")),
         &OzReport::supplementsBudget, &OzReport::supplementsOwn);
    b.amounts(u("16."), u("Naknada za korišcenje godišnjeg odmora"), QStringLiteral("17B"), QStringLiteral("17SO"),
              QStringLiteral("17"), {QStringLiteral("17")}, {}, adv ? QStringLiteral("GO_bln") : QStringLiteral("DA"));
    b.amounts(u("17."), u("Naknada za dane drž. i versk. praznika"), QStringLiteral("18B"), QStringLiteral("18SO"),
              QStringLiteral("18"), {QStringLiteral("18")}, {}, adv ? QStringLiteral("DRNAK_bln") : QStringLiteral("DA"));
    b.amounts(u("18."), u("Naknada za bolovanje do 30 dana"), QStringLiteral("19B"), QStringLiteral("19SO"),
              QStringLiteral("19"), {QStringLiteral("19")}, QStringLiteral("K:Bolovanje"), adv ? QStringLiteral("BOLDO3060_bln") : QStringLiteral("DA"));
    b.amounts(u("19."), u("Placeno odsustvo"), QStringLiteral("20B"), QStringLiteral("20SO"), QStringLiteral("20"),
              {QStringLiteral("20")}, {}, adv ? QStringLiteral("PO_bln") : QStringLiteral("DA"));
    sums(b.amounts(u("20."), u("Naknade zarade (red.br.16 do red.br.19)"), {}, {}, QStringLiteral("21")),
         &OzReport::compensationsBudget, &OzReport::compensationsOwn);
    sums(b.amounts(u("21."), u("Zarada zaposl. (red.br.8 + red.br.15 + red.br.20)"), {}, {}, QStringLiteral("22")),
         &OzReport::earningsBudget, &OzReport::earningsOwn);
    b.amounts(u("22."), u("Dodatak za vreme provedeno na radu - \"minuli rad\" "), QStringLiteral("12B"),
              QStringLiteral("12SO"), QStringLiteral("12"));
    b.amounts(u("23. a"), u("Zarada zaposlenog uvecana za minuli rad"), {}, {}, QStringLiteral("CurMinRad22CeoMesec"));
    b.amounts(u("23. b"), u("Prethodno isplacena bruto zarada"), {}, {}, QStringLiteral("CurRanijeIsplacenBruto"));
    b.amounts(u("23. c"), u("Obracunska bruto zarada:"), {}, {}, QStringLiteral("MinRad22"));
    b.amounts(u("KF"), u("Korektivni faktor:"), {}, {}, QStringLiteral("KorOsn"));
    b.amounts(u("23. d"), u("Bruto zarada i osnovica za doprinose (ukoliko je veca od najniže):"), {}, {},
              QStringLiteral("OsnovicaDoprinosi"));
    b.amounts(u("23. e"), adv ? u("Bruto osovica za poreze:") : u("Bruto osnovica za poreze:"), {}, {},
              QStringLiteral("OsnovicaPorez"));
    // An amount line whose caption carries the rate read from the sheet. `before` has to end with
    // an opening bracket, which the text appended after the rate closes: "Porez (" with a rate of
    // 10 becomes the caption, the rate to two decimals and " % )".
    const auto rated = [&](const QString& number, const char* before, const char* rate, const char* bud,
                           const char* ownCol, const char* total) {
        Band& line = b.amounts(number, QString(), l1(bud), l1(ownCol), l1(total));
        for (Element& e : line.elements)
            if (e.kind == ElementKind::Label && e.rect.x() == kCapX)
                e = expr([before = u(before), rate = l1(rate)](const Context& c) {
                        return before + core::formatNumber(QStringLiteral("#,##0.00"), c.value(rate).toDouble())
                               + QStringLiteral(" % )");
                    }).at(e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height()).font(7).wrap();
    };
    // On the advance statement the tax line is printed without its rate.
    if (adv)
        b.amounts(u("23."), u("Porez"), QStringLiteral("Budzet_Porez_cur"), QStringLiteral("Sopst_Porez_cur"),
                  QStringLiteral("23"));
    else
        rated(u("23."), "Porez (", "Proc_porez", "Budzet_Porez_cur", "Sopst_Porez_cur", "23");
    b.amounts(u("24."), u("Doprinosi za socijalno osiguranje (zaposleni)"), QStringLiteral("Budzet_Dopr_cur"),
              QStringLiteral("Sopst_Dopr_cur"), QStringLiteral("24"));
    rated({}, "za penzijsko i invalidsko osiguranje (zap.) (", "DblPIOProcZ", "PIO_B", "PIO_SO", "PIO");
    rated({}, "za zdravstveno osiguranje (zap.) (", "DblZdravProcZ", "Zdrav_B", "Zdrav_SO", "Zdrav");
    rated({}, "za osiguranje za slucaj nezaposl. (zap.) (", "DblZapoProcZ", "Zapo_B", "Zapo_SO", "Zapo");
    b.amounts({}, u("Doprinosi za socijalno osiguranje (poslodavac)"), QStringLiteral("dblDoprPosl_B"),
              QStringLiteral("dblDoprPosl_S"), QStringLiteral("dblDoprPosl"));
    rated({}, "za penzijsko i invalidsko osiguranje (posl.) (", "DblPIOProcP", "DblPIO_BPosl", "DblPIO_SPosl",
          "DblPIOPosl");
    rated({}, "za zdravstveno osiguranje (posl.) (", "DblZdravProcP", "Zdrav_B", "Zdrav_SO", "Zdrav");
    rated({}, "za osiguranje za slucaj nezaposl. (posl.) (", "DblZapoProcP", "DblZapo_BPosl", "DblZapo_SPosl",
          "DblZapoPosl");
    b.amounts(u("25."), u("Zarada zaposlenog umanjena za porez i doprinose na teret zaposlenog"), {}, {},
              QStringLiteral("25"));
    {
        // Built without line() because it repeats for the rows of the deductions source instead of
        // printing once per form. Opis and Iznos are columns of that source, not of the sheet.
        Band d = band(BandKind::SubDetail, QStringLiteral("Odbici"), kLine);
        d.data = oz->deductions.get();
        d.add(field(QStringLiteral("Opis")).at(kCapX, 1, kTX - kCapX - 2, 13).font(7));
        d.add(amount(QStringLiteral("Iznos"), kTX, kTW));
        r.add(std::move(d));
    }
    // A test for zero compares with zero: a negative amount prints.
    b.amounts(u("26."), u("Obustave iz zarade"), {}, {}, QStringLiteral("261"));
    b.amounts(u("27. a"), u("Sindikat"), {}, {}, QStringLiteral("Sin"), {QStringLiteral("Sin")});
    b.amounts(u("27. b"), u("Samodorpinos za mesnu zajednicu"), {}, {}, QStringLiteral("Samodoprinos"),
              {QStringLiteral("Samodoprinos")});
    b.amounts(u("28."), u("Ranije isplaceno"), {}, {}, QStringLiteral("RanijeIsplaceno"), {QStringLiteral("RanijeIsplaceno")});
    // The amount to be paid out is set in bold through elements.back(), which works because
    // amounts() adds the total last.
    b.amounts(u("29."), u("Za isplatu zaposlenom"), {}, {}, QStringLiteral("27")).elements.back().font(7, true);
    b.amounts(u("30."), u("Ukupna obracunata primanja zaposlenog (red.br.28 + red.br.29)"), {}, {},
              QStringLiteral("ukupno"));
    {
        addPaymentAndSignature(b.line(QStringLiteral("Isplata"), 64));
    }
    // The footer spans both columns: 2 * 523 + 1 = 1047.
    r.add(footerBand(firm, 2 * kColumn + 1));
    return oz;
}

} // namespace payroll_reports
