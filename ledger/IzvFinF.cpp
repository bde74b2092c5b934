/*
 * Turns ledger data into printed documents: trial balances, ledger cards, posting drafts and
 * posting orders. Apart from the draft, which reads a dataset directly, a builder copies its rows
 * into a shared list and gives the report's data source just their indexes. The bands' beforePrint
 * callbacks look the rows up by index, fill elements found by name and move running sums and line
 * numbers along. That shared state is reset as a layout begins, in the title band or onStart.
 * Report and data source are returned together because the report holds a plain pointer to the
 * source. The Print functions lay the result out at once; the Preview functions pass it to the
 * preview.
 */
#include "ledger/IzvFinF.h"

#include <QHash>
#include "ledger/Analytics.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "codelists/IzvSifF.h"

namespace ledger {

using namespace report;

namespace {

// Has no alpha byte; the line bands OR in 0xFF000000 to get an opaque text colour.
constexpr QRgb kGrey = 0x5A5A5A;
// The text column ends at 250 and the amounts start at 255. Eight amount columns of 97 end at 255
// + 8 x 97 = 1031, so widening a column pushes the balance towards the right margin of the
// landscape page.
constexpr double kAmountW = 97;
constexpr double kTextW = 250;
constexpr double kAmountX = 255;

QString amount(Currency c) { return core::formatMoney(c); }
// Leaves the cell blank for zero. Used for the split balance, where one side of a row is zero by
// construction, and for the debit and credit of a posting line.
QString amountOrEmpty(Currency c) { return c.isZero() ? QString() : core::formatMoney(c); }

// Left edge of amount column i. An i of 8 gives the right edge of the last column, which is how
// the horizontal rules get their length.
double columnX(int i) { return kAmountX + i * kAmountW; }

// The column headings shared by both trial balances.
Band trialHeadings(bool split, const QString& name, BandKind kind, bool balanceCaption = true)
{
    Band b = band(kind, name, 34);
    b.add(label(QStringLiteral("Konto:")).at(0, 10, kTextW, 14).font(8, true));
    const QStringList groups{QStringLiteral("Pocetno stanje:"), QStringLiteral("Tekuci promet:"),
                             QStringLiteral("Ukupan promet:")};
    // Group g takes columns 2g and 2g + 1, so the turnover (g = 1) stands at x 449 and 546. The
    // order has to match the indexes of Sums::v.
    for (int g = 0; g < 3; ++g) {
        b.add(label(groups[g]).at(columnX(2 * g), 0, 2 * kAmountW, 14).font(8, true).center());
        b.add(label(QStringLiteral("Duguje:")).at(columnX(2 * g), 16, kAmountW, 14).font(8).right());
        b.add(label(QStringLiteral("Potražuje:")).at(columnX(2 * g + 1), 16, kAmountW, 14).font(8).right());
    }
    b.add(label(QStringLiteral("Saldo:")).at(columnX(6), 0, 2 * kAmountW, 14).font(8, true).center());
    // A split balance needs two captions. An unsplit one is a single signed figure, so its caption
    // starts half a column in, the same shift that addAmountLabels gives the figure. With
    // balanceCaption off, just the group caption "Saldo:" remains.
    if (split) {
        b.add(label(QStringLiteral("Duguje:")).at(columnX(6), 16, kAmountW, 14).font(8).right());
        b.add(label(QStringLiteral("Potražuje:")).at(columnX(7), 16, kAmountW, 14).font(8).right());
    } else if (balanceCaption) {
        b.add(label(QStringLiteral("Duguje - Potražuje:")).at(columnX(6) + kAmountW / 2, 16, kAmountW + 20, 14)
                  .font(8).right());
    }
    b.add(hline().at(0, 32, columnX(8), 1));
    return b;
}

// Eight sums: opening debit and credit, turnover debit and credit, total
// debit and credit, and the balance (signed, or debit and credit balance).
struct Sums {
    // The index is also the column number and the digit in the label names prefix0..7. Without a
    // split, v[7] stays zero.
    Currency v[8];
    // Adds column by column, the balances too. With a split, rows with balances of 30 debit and 10
    // credit therefore sum to 30 and 10, not to a net 20.
    void add(const Sums& o) { for (int i = 0; i < 8; ++i) v[i] += o.v[i]; }
    void clear() { *this = Sums(); }
};

// Derives the totals and the balance from the four stored amounts. An opening of 100 and 0 with a
// turnover of 50 and 180 gives totals of 150 and 180 and a balance of -30. Unsplit, -30 goes into
// v[6]; split, v[6] is 0 and v[7] is 30, so at most one side of a row is non-zero.
Sums rowSums(Currency dp, Currency pp, Currency d, Currency p, bool split)
{
    Sums s;
    s.v[0] = dp; s.v[1] = pp; s.v[2] = d; s.v[3] = p;
    s.v[4] = dp + d; s.v[5] = pp + p;
    const Currency b = s.v[4] - s.v[5];
    if (split) {
        s.v[6] = (b < Currency()) ? Currency() : b;
        s.v[7] = (b < Currency()) ? -b : Currency();
    } else {
        s.v[6] = b;
    }
    return s;
}

// Adds the eight amount labels of one line at height y, named prefix0..7.
void addAmountLabels(Band& b, const QString& prefix, double y, bool split, bool bold)
{
    for (int i = 0; i < 8; ++i) {
        Element e = label(QString()).at(columnX(i), y, kAmountW, 14).font(8, bold).right().named(prefix + QString::number(i));
        // The single signed balance moves to the middle of the two balance columns: 255 + 6 x 97 +
        // 48.5 = 885.5.
        if (!split && i == 6)
            e.rect.moveLeft(columnX(6) + kAmountW / 2);
        // The eighth label is hidden rather than left out, so that all the names prefix0..7 exist
        // when setAmounts looks them up.
        if (!split && i == 7)
            e.visible = false;
        b.add(e);
    }
}

// Fills the labels made by addAmountLabels. It also moves them to y, because a line of the
// detailed trial balance prints lower when a subtotal stands above it in the same band. The band
// must hold all eight labels of the prefix, since the lookups are used unchecked.
void setAmounts(Band& b, const QString& prefix, const Sums& s, bool split, double y)
{
    for (int i = 0; i < 8; ++i) {
        Element* e = b.element(prefix + QString::number(i));
        e->rect.moveTop(y);
        if (!split && i == 7)
            continue;
        // In a split balance the zero side stays blank; the other columns print their zeros.
        e->text = split && i >= 6 ? amountOrEmpty(s.v[i]) : amount(s.v[i]);
    }
}

// The returned object owns both the source and the report, and the report merely points to the
// source, so keep them together until the layout is done. The single column "i" holds a row's
// index in the list that the callbacks capture.
LedgerReport makeReport(const QString& name)
{
    LedgerReport lr;
    lr.data = std::make_unique<TableSource>(QStringList{QStringLiteral("i")});
    lr.report = std::make_unique<Report>(name);
    lr.report->data = lr.data.get();
    return lr;
}

} // namespace

// Firm block, title and print time.
Band titleBand(const FirmBlock& f, const QString& title, double height, double width)
{
    // The common labels end at y 84 (64 + 20). Callers put their own below that and pass a height
    // that leaves room for them.
    Band b = band(BandKind::Title, QStringLiteral("Title"), height);
    b.add(label(f.naziv).at(0, 0, 500, 16).font(10, true).underline().named(QStringLiteral("FirmaNaziv")));
    b.add(label(QStringLiteral("Adresa:")).at(0, 18, 50, 14).font(8));
    b.add(label(f.adresa).at(52, 18, 300, 14).font(8));
    b.add(label(f.mesto).at(0, 32, 300, 14).font(8));
    b.add(label(QStringLiteral("Telefoni:")).at(0, 46, 50, 14).font(8));
    b.add(label(f.telefoni).at(52, 46, 300, 14).font(8));
    // An expression instead of a label, so the time comes from the context while printing and not
    // from the moment the band is built.
    b.add(expr([](const Context& c) {
              const QDateTime t = c.printedAt();
              return QStringLiteral("Datum (vreme) štampanja: ") + core::formatDate(t.date()) + QStringLiteral(" (") +
                     core::formatTime(t.time()) + u')';
          }).at(width - 300, 0, 300, 12).font(7).right());
    b.add(label(title).at(0, 64, width, 20).font(12, true).underline().center().named(QStringLiteral("Naslov")));
    return b;
}

// The text is cut 120 short of the right edge and the page number starts at 110 from it, so a long
// footer text stays clear of the number.
Band pageFooter(const FirmBlock& f, double width)
{
    Band b = band(BandKind::PageFooter, QStringLiteral("PageFooter"), 18);
    b.add(hline().at(0, 1, width, 1));
    b.add(label(f.footer).at(0, 3, width - 120, 14).font(7).named(QStringLiteral("Footer")));
    b.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(width - 110, 3, 110, 14).font(7).right());
    return b;
}

// Call it before pageWidth, which reads the orientation; otherwise the widths come out for a
// portrait sheet.
void landscape(Report& r)
{
    r.page.orientation = QPageLayout::Landscape;
}

// Printable width of an A4 sheet in units of 1/96 inch. With margins of 10 mm at both sides,
// portrait gives (210 - 20) x 96 / 25.4 = 718.1 and landscape 1046.9. Margins have to be set
// before the call, as bands built from the result do not adjust later.
double pageWidth(const Report& r)
{
    const double mm = r.page.orientation == QPageLayout::Landscape ? 297 : 210;
    return (mm - r.page.marginLeft - r.page.marginRight) * 96.0 / 25.4;
}

// Prints a line for each balance row and a subtotal whenever the first subtotalLength characters
// of the line text change. The rows must arrive ordered by account: a prefix that comes back later
// would start a second group with its own subtotal. The database and analyticName are used only
// while building; the callbacks work on the copies made here.
LedgerReport BrutBilDrelkReport(db::Database& godina, const QList<BalanceRow>& rows, const FirmBlock& firm,
                                const TrialBalanceOptions& o,
                                const std::function<QString(const BalanceRow&)>& analyticName)
{
    LedgerReport lr = makeReport(QStringLiteral("BrutBilDrelk"));
    Report& r = *lr.report;
    landscape(r);
    r.title = o.title;
    const double width = pageWidth(r);

    struct Line { QString text; Sums sums; };
    auto lines = std::make_shared<QList<Line>>();
    for (const BalanceRow& row : rows) {
        // An empty analyticName yields an empty name, since calling an empty std::function would
        // throw.
        const QString text = o.perAnalytic
                                 ? BrutBilAnDrelkKomNaz1(row, o.sixDigits, analyticName ? analyticName(row) : QString())
                                 : BrutBilDrelkKomNaz1(row, o.sixDigits);
        lines->push_back({text, rowSums(row.dugPocetno, row.potrazivanjePocetno, row.dug, row.potra, o.splitBalance)});
        lr.data->addRow({int(lines->size() - 1)});
    }
    // The subtotal caption names the chart account whose code is the prefix.
    auto names = std::make_shared<QHash<QString, QString>>();
    // The whole chart is read once into a hash, so printing a subtotal needs no query. A prefix
    // that is not itself an account of the chart gets an empty name.
    for (const db::Row& k : godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta")))
        names->insert(k.value(0).toString(), k.value(1).toString());

    // group sums the lines since the last break, total the whole report, and prefix is the one
    // that group belongs to. rows serves to tell whether a line has been printed yet.
    struct State { Sums group, total; QString prefix; int rows = 0; };
    auto st = std::make_shared<State>();
    const int S = o.subtotalLength;
    const bool split = o.splitBalance;

    Band title = titleBand(firm, o.title, 130, width);
    title.add(label(QStringLiteral("na dan:")).at(0, 88, 50, 14).font(8).named(QStringLiteral("NaDan")));
    // A single date prints after this caption, from x 52. A range prints without the caption, from
    // x 0.
    title.element(QStringLiteral("NaDan"))->visible = !o.periodIsRange;
    title.add(label(o.period).at(o.periodIsRange ? 0 : 52, 88, 400, 14).font(8, true).named(QStringLiteral("Datum")));
    // Each optional line below the date takes 14, and the band's final height follows from y. With
    // a filter text and the ranges it is 104 + 28 + 4 = 136, in place of the 130 passed above.
    double y = 104;
    if (!o.filterText.isEmpty()) {
        title.add(label(o.filterText).at(0, y, width, 14).font(8).named(QStringLiteral("Filter")));
        y += 14;
    }
    QStringList filterLabels;
    if (!o.filter.izvor.isEmpty())
        filterLabels << QStringLiteral("Izvor finansiranja: ") + o.filter.izvor;
    if (!o.filter.podizvor.isEmpty())
        filterLabels << QStringLiteral("Podizvor finansiranja: ") + o.filter.podizvor;
    if (!o.filter.podekonomska.isEmpty())
        filterLabels << QStringLiteral("Podekonomska klasifikaciju: ") + o.filter.podekonomska;
    // The separate filter values are printed only when the caller gave no ready filter text, so
    // that the filter does not appear twice.
    if (o.filterText.isEmpty() && !filterLabels.isEmpty()) {
        title.add(label(filterLabels.join(QStringLiteral("   "))).at(0, y, width, 14).font(8));
        y += 14;
    }
    if (o.showRanges) {
        QString t = QStringLiteral("Opseg (");
        for (const auto& rg : o.ranges)
            t += QStringLiteral("[Konto od ") + rg.from + QStringLiteral(" do ") + rg.to + u']';
        t += u')';
        title.add(label(t).at(0, y, width, 14).font(8).named(QStringLiteral("Opseg")));
        y += 14;
    }
    title.height = y + 4;
    // The title band comes first, so this gives every layout empty sums and no earlier prefix.
    // Without it, laying out the same report a second time would add to the sums of the first.
    title.beforePrint = [st](Context&) { *st = State(); return true; };
    // The band is moved into the report, so its height, elements and callback have to be complete
    // by now. The same goes for the other bands.
    r.add(std::move(title));
    r.add(trialHeadings(split, QStringLiteral("ColumnHeader"), BandKind::ColumnHeader));

    // Holds the names through a shared pointer, because its copies in the detail and summary
    // callbacks live on after this function returns.
    auto subtotalText = [names, S](const QString& prefix) {
        return prefix + QStringLiteral("  ") + names->value(prefix);
    };

    // One band serves both the subtotal of the group just ended and the line that follows it. The
    // elements named "Sub..." show at a break, and the line itself then moves down below them.
    Band detail = band(BandKind::Detail, QStringLiteral("Detail"), 19);
    detail.add(label(QString()).at(0, 2, kTextW, 14).font(8, true).named(QStringLiteral("SubText")));
    addAmountLabels(detail, QStringLiteral("Sub"), 2, split, true);
    detail.add(hline().at(0, 20, columnX(8), 1).named(QStringLiteral("SubLine")));
    detail.add(label(QString()).at(0, 2, kTextW, 14).font(8).named(QStringLiteral("KomNaz1")));
    addAmountLabels(detail, QStringLiteral("A"), 2, split, false);
    detail.beforePrint = [lines, st, S, split, subtotalText](Context& c) {
        const Line& l = lines->at(c.value(QStringLiteral("i")).toInt());
        // The prefix is cut from the display text, so that text has to begin with the account
        // code. With S = 3, lines starting 2010 and 2011 share group 201, and one starting 2020
        // closes it. With S = 0 every prefix is empty, no break occurs, and the one subtotal
        // printed is the summary's.
        const QString prefix = l.text.left(S);
        // The first line has no group before it, so it must not trigger a subtotal even though its
        // prefix differs from the empty one in the fresh state.
        const bool sub = st->rows > 0 && prefix != st->prefix;
        Band& b = *c.band();
        // Visibility is set for every line, since the same elements serve lines with and without a
        // subtotal. Sub7 needs its own test, or this loop would show the unused eighth label of an
        // unsplit balance.
        for (Element& e : b.elements)
            if (e.name.startsWith(QStringLiteral("Sub")))
                e.visible = sub && !(e.name == QStringLiteral("Sub7") && !split);
        // The finished group is printed and cleared before the current line is added further down.
        // In another order the subtotal would include the first line of the next group.
        if (sub) {
            b.element(QStringLiteral("SubText"))->text = subtotalText(st->prefix);
            setAmounts(b, QStringLiteral("Sub"), st->group, split, 2);
            st->group.clear();
        }
        // With a subtotal, its row stands at 2, its rule at 20 and the line at 31, in a band of
        // 50. Without one, the line stands at 2 in a band of 19. Both cases set position and
        // height, so nothing depends on the line before.
        const double rowY = sub ? 31 : 2;
        b.height = sub ? 50 : 19;
        b.element(QStringLiteral("KomNaz1"))->text = l.text;
        b.element(QStringLiteral("KomNaz1"))->rect.moveTop(rowY);
        setAmounts(b, QStringLiteral("A"), l.sums, split, rowY);
        // From here on the state describes the current line; the next call compares its own prefix
        // with this one.
        st->prefix = prefix;
        st->group.add(l.sums);
        st->total.add(l.sums);
        ++st->rows;
        return true;
    };
    r.add(std::move(detail));

    Band summary = band(BandKind::Summary, QStringLiteral("Summary"), 56);
    summary.add(hline().at(0, 0, columnX(8), 1));
    summary.add(label(QString()).at(0, 4, kTextW, 14).font(8, true).named(QStringLiteral("SubText")));
    addAmountLabels(summary, QStringLiteral("Sub"), 4, split, true);
    summary.add(hline().at(0, 22, columnX(8), 1));
    summary.add(label(QStringLiteral("Ukupno:")).at(0, 30, kTextW, 14).font(9, true));
    addAmountLabels(summary, QStringLiteral("U"), 30, split, true);
    // Prints the subtotal of the last group, which no later line can trigger, and then the grand
    // total. When the report has no rows the subtotal is hidden and the total prints zeros.
    summary.beforePrint = [st, split, subtotalText](Context& c) {
        Band& b = *c.band();
        const bool any = st->rows > 0;
        for (Element& e : b.elements)
            if (e.name.startsWith(QStringLiteral("Sub")))
                e.visible = any && !(e.name == QStringLiteral("Sub7") && !split);
        if (any) {
            b.element(QStringLiteral("SubText"))->text = subtotalText(st->prefix);
            setAmounts(b, QStringLiteral("Sub"), st->group, split, 4);
        }
        setAmounts(b, QStringLiteral("U"), st->total, split, 30);
        return true;
    };
    r.add(std::move(summary));
    r.add(pageFooter(firm, width));
    return lr;
}

// The rows come already summed by level, so nothing is grouped here: a line is indented and set
// bold as its row says, and the total is gathered along the way. The total is collected even when
// the options leave the summary band out.
LedgerReport BrutBilDrelkSumReport(const QList<LevelRow>& rows, const FirmBlock& firm, const TrialBalanceOptions& o)
{
    LedgerReport lr = makeReport(QStringLiteral("BrutBilDrelkSum"));
    Report& r = *lr.report;
    landscape(r);
    r.title = o.title;
    const double width = pageWidth(r);
    const bool split = o.splitBalance;
    // A copy under shared ownership, because rows belongs to the caller and may be gone by the
    // time the callbacks run.
    auto data = std::make_shared<QList<LevelRow>>(rows);
    for (int i = 0; i < rows.size(); ++i)
        lr.data->addRow({i});
    auto total = std::make_shared<Sums>();

    Band title = titleBand(firm, o.title, 108, width);
    if (!o.periodIsRange)
        title.add(label(QStringLiteral("na dan:")).at(0, 88, 50, 14).font(8));
    title.add(label(o.period).at(o.periodIsRange ? 0 : 52, 88, 400, 14).font(8, true).named(QStringLiteral("Datum")));
    title.beforePrint = [total](Context&) { total->clear(); return true; };
    r.add(std::move(title));
    r.add(trialHeadings(split, QStringLiteral("ColumnHeader"), BandKind::ColumnHeader, o.balanceCaption));

    Band detail = band(BandKind::Detail, QStringLiteral("Detail"), 19);
    detail.add(label(QString()).at(0, 2, kTextW, 14).font(8).named(QStringLiteral("KonNaz1")));
    addAmountLabels(detail, QStringLiteral("A"), 2, split, false);
    detail.beforePrint = [data, total, split](Context& c) {
        const LevelRow& l = data->at(c.value(QStringLiteral("i")).toInt());
        Band& b = *c.band();
        Element* t = b.element(QStringLiteral("KonNaz1"));
        // Ten units for each level below the first, with level 11 as the limit: level 1 starts at
        // 0, level 3 at 20 and level 15 at 100. A level of 0 would give -10 and is held at 0. The
        // width shrinks by the same amount, so the text still ends at 250 and stays out of the
        // amounts.
        const int indent = (std::min(l.level, 11) - 1) * 10;
        t->rect = QRectF(std::max(indent, 0), 2, kTextW - std::max(indent, 0), 14);
        t->text = l.konto + QStringLiteral("  ") + l.naziv;
        t->style.font.bold = l.bold;
        const Sums s = rowSums(l.dugPoc, l.potrPoc, l.dug, l.potrazivanje, split);
        setAmounts(b, QStringLiteral("A"), s, split, 2);
        for (int i = 0; i < 8; ++i)
            b.element(QStringLiteral("A") + QString::number(i))->style.font.bold = l.bold;
        // Only level 1 rows enter the total; the deeper ones are taken as parts of them and would
        // count the same amounts again.
        if (l.level == 1)
            total->add(s);
        return true;
    };
    r.add(std::move(detail));

    Band summary = band(BandKind::Summary, QStringLiteral("Summary"), 24);
    summary.add(hline().at(0, 0, columnX(8), 1));
    summary.add(label(QStringLiteral("Ukupno:")).at(0, 6, kTextW, 14).font(9, true));
    addAmountLabels(summary, QStringLiteral("U"), 6, split, true);
    summary.beforePrint = [total, split](Context& c) {
        setAmounts(*c.band(), QStringLiteral("U"), *total, split, 6);
        return true;
    };
    if (o.summary)
        r.add(std::move(summary));
    r.add(pageFooter(firm, width));
    return lr;
}

// Flattens the groups into one list, a bold line for the group and then its rows, so that a single
// detail band can print both kinds. The texts are finished here and the callback keeps no running
// state, which is why nothing is reset in the title.
LedgerReport SedmiNivoReport(const QList<SeventhGroup>& groups, const FirmBlock& firm, const QString& title)
{
    LedgerReport lr = makeReport(QStringLiteral("SedmiNivo"));
    Report& r = *lr.report;
    r.title = title;
    const double width = pageWidth(r);
    struct Line { bool group; QString text; QString dug, pot; };
    auto lines = std::make_shared<QList<Line>>();
    for (const SeventhGroup& g : groups) {
        // A group without lines prints its digit with blank amounts instead of zeros.
        lines->push_back({true, g.digit, g.hasLines ? amount(g.dug) : QString(),
                          g.hasLines ? amount(g.potrazivanje) : QString()});
        for (const auto& row : g.rows) {
            // Rows without an account code are left out. A row that has a code but no caption
            // shows the bare code.
            if (row.sifraKonta.isEmpty())
                continue;
            lines->push_back({false, row.komNaz.isEmpty() ? row.sifraKonta : row.komNaz, amount(row.dug),
                              amount(row.potrazivanje)});
        }
    }
    for (int i = 0; i < lines->size(); ++i)
        lr.data->addRow({i});
    Band t = titleBand(firm, title, 110, width);
    t.add(label(QStringLiteral("Konto:")).at(0, 92, 300, 14).font(8, true));
    t.add(label(QStringLiteral("Duguje:")).at(width - 240, 92, 110, 14).font(8, true).right());
    t.add(label(QStringLiteral("Potražuje:")).at(width - 120, 92, 110, 14).font(8, true).right());
    r.add(std::move(t));
    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 17);
    d.add(label(QString()).at(0, 1, width - 250, 14).font(8).named(QStringLiteral("T")));
    d.add(label(QString()).at(width - 240, 1, 110, 14).font(8).right().named(QStringLiteral("D")));
    d.add(label(QString()).at(width - 120, 1, 110, 14).font(8).right().named(QStringLiteral("P")));
    d.beforePrint = [lines](Context& c) {
        const Line& l = lines->at(c.value(QStringLiteral("i")).toInt());
        Band& b = *c.band();
        // Weight and indent are set on every line, as the same three elements print group lines
        // and account rows in turn.
        for (const char* n : {"T", "D", "P"})
            b.element(QString::fromLatin1(n))->style.font.bold = l.group;
        b.element(QStringLiteral("T"))->rect.moveLeft(l.group ? 0 : 20);
        b.element(QStringLiteral("T"))->text = l.text;
        b.element(QStringLiteral("D"))->text = l.dug;
        b.element(QStringLiteral("P"))->text = l.pot;
        return true;
    };
    r.add(std::move(d));
    r.add(pageFooter(firm, width));
    return lr;
}

// Prints the cards one after another. A data row is a pair of card and line index, and the report
// groups on the card: the group header carries the firm block and the account, the detail band the
// lines, and the group footer the sums. Where a card runs on to a further page, the page header
// repeats the column headings.
LedgerReport KarGlKnjigeReport(const QList<Card>& cards, const FirmBlock& firm, const CardOptions& o)
{
    LedgerReport lr = makeReport(QStringLiteral("KarGlKnjige"));
    // Replaces the one-column source from makeReport. That source is destroyed by this assignment,
    // so the report's pointer must be set again before anything uses it.
    lr.data = std::make_unique<TableSource>(QStringList{QStringLiteral("card"), QStringLiteral("line")});
    Report& r = *lr.report;
    r.data = lr.data.get();
    landscape(r);
    r.title = o.title;
    const double width = pageWidth(r);
    auto data = std::make_shared<QList<Card>>(cards);
    // A card without lines still prints its header and a zero total.
    for (int c = 0; c < cards.size(); ++c) {
        // The index -1 stands for "no line". The detail callback returns on it before it would
        // look into the empty list.
        if (cards[c].lines.isEmpty())
            lr.data->addRow({c, -1});
        for (int i = 0; i < cards[c].lines.size(); ++i)
            lr.data->addRow({c, i});
    }
    // True while the next thing due is a card header, which brings its own headings, so the page
    // header stays away. The card header clears the flag, the card footer sets it for the next
    // card, and onStart sets it for a new layout.
    auto headerPending = std::make_shared<bool>(true);
    // Counts the lines of the current card for the alternating colour; the card header sets it
    // back to 0.
    auto lineNo = std::make_shared<int>(0);

    // Left edges and widths of the columns, shared by headings, lines and footer so that they stay
    // aligned. Neighbours are at least 2 apart and the last column ends at 960 + 80 = 1040, close
    // to the landscape width of 1046.9 that margins of 10 mm leave.
    const double xs[] = {0, 70, 130, 260, 640, 740, 840, 960};
    const double ws[] = {68, 58, 128, 378, 98, 98, 98, 80};
    // Captures by reference, so it may be called only while this function runs and must not be
    // kept in a callback.
    auto headings = [&](Band& b, double y) {
        const char* caps[] = {"Datum:", "Broj:", "Vrsta dokumenta:", "Opis:", "Duguje:", "Potražuje:", "Saldo:",
                              "DatumPG:"};
        for (int i = 0; i < 8; ++i) {
            Element e = label(QString::fromUtf8(caps[i])).at(xs[i], y, ws[i], 14).font(8, true);
            if (i >= 4 && i <= 6)
                e.right();
            b.add(e);
        }
        b.add(hline().at(0, y + 16, width, 1));
    };

    Band ph = band(BandKind::PageHeader, QStringLiteral("PageHeader"), 20);
    headings(ph, 2);
    ph.beforePrint = [headerPending](Context&) { return !*headerPending; };
    r.add(std::move(ph));

    Band gh = band(BandKind::GroupHeader, QStringLiteral("CardHeader"), 140);
    gh.groupField = QStringLiteral("card");
    // Has to equal the name of the group footer band built further down, which closes the card.
    gh.footer = QStringLiteral("CardFooter");
    gh.forceNewPage = true;
    gh.keepTogether = true;
    {
        // Built with height 0 because just its elements are wanted. They are copied into the group
        // header, so that every card starts with the firm block and not only the first page.
        Band t = titleBand(firm, o.title, 0, width);
        for (Element& e : t.elements)
            gh.add(e);
    }
    gh.add(label(QStringLiteral("za konto:")).at(0, 88, 60, 14).font(8));
    gh.add(label(QString()).at(62, 88, 500, 14).font(8, true).named(QStringLiteral("Konto")));
    gh.add(label(QStringLiteral("od datuma:")).at(0, 104, 60, 14).font(8));
    gh.add(label(o.from.isValid() ? core::formatDate(o.from) : QString()).at(62, 104, 80, 14).font(8));
    gh.add(label(QStringLiteral("do:")).at(150, 104, 30, 14).font(8));
    gh.add(label(o.to.isValid() ? core::formatDate(o.to) : QString()).at(180, 104, 80, 14).font(8));
    if (!o.analytic.isEmpty())
        gh.add(label(o.analytic).at(270, 104, 600, 14).font(8, true).named(QStringLiteral("Analitika")));
    if (!o.filterText.isEmpty()) {
        const double x = o.analytic.isEmpty() ? 270 : 870;   // after the analytic when there is one
        gh.add(label(o.filterText).at(x, 104, width - x, 14).font(8).named(QStringLiteral("Filter")));
    }
    headings(gh, 120);
    gh.beforePrint = [data, lineNo](Context& c) {
        const Card& card = data->at(c.value(QStringLiteral("card")).toInt());
        c.band()->element(QStringLiteral("Konto"))->text = card.komNaz;
        *lineNo = 0;
        return true;
    };
    // Cleared after printing and not before, so that a page header coming ahead of this band on
    // the new page still finds the flag set.
    gh.afterPrint = [headerPending](Context&) { *headerPending = false; };
    r.add(std::move(gh));

    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    const char* names[] = {"Datum", "Broj", "Dok", "Opis1", "Dug", "Pot", "Saldo", "DatumPG"};
    for (int i = 0; i < 8; ++i) {
        Element e = label(QString()).at(xs[i], 1, ws[i], 14).font(8).named(QString::fromLatin1(names[i]));
        if (i >= 4 && i <= 6)
            e.right();
        d.add(e);
    }
    d.beforePrint = [data, lineNo](Context& c) {
        const int li = c.value(QStringLiteral("line")).toInt();
        if (li < 0)
            return false;
        const CardLine& l = data->at(c.value(QStringLiteral("card")).toInt()).lines.at(li);
        Band& b = *c.band();
        // Odd lines of a card are grey and even ones black. The counter goes up here, after the
        // return above, so the placeholder of an empty card does not count.
        const QRgb colour = (++*lineNo % 2) ? (kGrey | 0xFF000000) : 0xFF000000;
        for (Element& e : b.elements)
            e.style.color = colour;
        b.element(QStringLiteral("Datum"))->text = core::formatDate(l.datum);
        b.element(QStringLiteral("Broj"))->text = QString::number(l.broj);
        // A document kind without a name falls back to its code.
        b.element(QStringLiteral("Dok"))->text = l.dokument.isEmpty() ? l.sifraDokumenta : l.dokument;
        b.element(QStringLiteral("Opis1"))->text = l.opis1;
        b.element(QStringLiteral("Dug"))->text = amount(l.dug);
        b.element(QStringLiteral("Pot"))->text = amount(l.potrazivanje);
        // The running balance arrives with the line; it is not accumulated here.
        b.element(QStringLiteral("Saldo"))->text = amount(l.saldo);
        b.element(QStringLiteral("DatumPG"))->text = l.datumStari.isValid() ? core::formatDate(l.datumStari) : QString();
        return true;
    };
    r.add(std::move(d));

    Band gf = band(BandKind::GroupFooter, QStringLiteral("CardFooter"), 22);
    gf.add(hline().at(0, 1, width, 1));
    gf.add(label(QStringLiteral("Ukupno:")).at(xs[3], 4, ws[3], 14).font(8, true));
    gf.add(label(QString()).at(xs[4], 4, ws[4], 14).font(8, true).right().named(QStringLiteral("SumDug")));
    gf.add(label(QString()).at(xs[5], 4, ws[5], 14).font(8, true).right().named(QStringLiteral("SumPot")));
    gf.add(label(QString()).at(xs[6], 4, ws[6], 14).font(8, true).right().named(QStringLiteral("SumSaldo")));
    // The totals are the sums of the card's own lines, so they always equal
    // what is printed above them.
    gf.beforePrint = [data, headerPending](Context& c) {
        const Card& card = data->at(c.value(QStringLiteral("card")).toInt());
        Currency d, p;
        for (const CardLine& l : card.lines) {
            d += l.dug;
            p += l.potrazivanje;
        }
        Band& b = *c.band();
        b.element(QStringLiteral("SumDug"))->text = amount(d);
        b.element(QStringLiteral("SumPot"))->text = amount(p);
        // Taken from the two sums and not from the last line's balance, so a card without lines
        // gets a zero here as well.
        b.element(QStringLiteral("SumSaldo"))->text = amount(d - p);
        *headerPending = true;
        return true;
    };
    r.add(std::move(gf));
    r.add(pageFooter(firm, width));
    r.onStart = [headerPending](Report&) { *headerPending = true; };
    return lr;
}

// Prints one account's amounts summed per analytic, in the look of the card. As there is a single
// account, its heading goes into the title band and no groups are needed. The totals are worked
// out while building, so the summary band has plain labels and no callback.
LedgerReport KarGlKnjigeSumReport(const QString& komNaz, const QList<AnalyticSum>& rows, const FirmBlock& firm,
                                  const CardOptions& o)
{
    LedgerReport lr = makeReport(QStringLiteral("KarGlKnjige"));
    Report& r = *lr.report;
    landscape(r);
    r.title = o.title;
    const double width = pageWidth(r);
    auto data = std::make_shared<QList<AnalyticSum>>(rows);
    for (int i = 0; i < rows.size(); ++i)
        lr.data->addRow({i});
    auto lineNo = std::make_shared<int>(0);
    // The kind's column is widened over the number's, the analytic's over the description's.
    const double xs[] = {0, 260, 640, 740, 840};
    // Keeps the grid of the full card: 258 covers its date, number and document columns, 378 its
    // description, and the amounts again start at 640, 740 and 840.
    const double ws[] = {258, 378, 98, 98, 98};
    auto headings = [&](Band& b, double y) {
        const char* caps[] = {"Vrsta analitika", "Analitika", "Duguje:", "Potražuje:", "Saldo:"};
        for (int i = 0; i < 5; ++i) {
            Element e = label(QString::fromUtf8(caps[i])).at(xs[i], y, ws[i], 14).font(8, true);
            if (i >= 2)
                e.right();
            b.add(e);
        }
        b.add(hline().at(0, y + 16, width, 1));
    };

    Band t = titleBand(firm, o.title, 140, width);
    t.add(label(QStringLiteral("za konto:")).at(0, 88, 60, 14).font(8));
    t.add(label(komNaz).at(62, 88, 500, 14).font(8, true).named(QStringLiteral("Konto")));
    t.add(label(QStringLiteral("od datuma:")).at(0, 104, 60, 14).font(8));
    t.add(label(o.from.isValid() ? core::formatDate(o.from) : QString()).at(62, 104, 80, 14).font(8));
    t.add(label(QStringLiteral("do:")).at(150, 104, 30, 14).font(8));
    t.add(label(o.to.isValid() ? core::formatDate(o.to) : QString()).at(180, 104, 80, 14).font(8));
    headings(t, 120);
    t.beforePrint = [lineNo](Context&) {
        *lineNo = 0;
        return true;
    };
    r.add(std::move(t));

    Band ph = band(BandKind::PageHeader, QStringLiteral("PageHeader"), 20);
    headings(ph, 2);
    // The title band already holds the headings of the first page, so this band starts with the
    // second.
    ph.beforePrint = [](Context& c) { return c.pageNumber() > 1; };
    r.add(std::move(ph));

    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    const char* names[] = {"NazivVrste", "NazivAnalitike", "Dug", "Pot", "Saldo"};
    for (int i = 0; i < 5; ++i) {
        Element e = label(QString()).at(xs[i], 1, ws[i], 14).font(8).named(QString::fromLatin1(names[i]));
        if (i >= 2)
            e.right();
        d.add(e);
    }
    d.beforePrint = [data, lineNo](Context& c) {
        const AnalyticSum& a = data->at(c.value(QStringLiteral("i")).toInt());
        Band& b = *c.band();
        const QRgb colour = (++*lineNo % 2) ? (kGrey | 0xFF000000) : 0xFF000000;
        for (Element& e : b.elements)
            e.style.color = colour;
        b.element(QStringLiteral("NazivVrste"))->text = a.nazivVrste;
        b.element(QStringLiteral("NazivAnalitike"))->text = a.nazivAnalitike;
        b.element(QStringLiteral("Dug"))->text = amount(a.dug);
        b.element(QStringLiteral("Pot"))->text = amount(a.potrazivanje);
        b.element(QStringLiteral("Saldo"))->text = amount(a.saldo());
        return true;
    };
    r.add(std::move(d));

    // The totals are the sums of the lines above them.
    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 22);
    s.add(hline().at(0, 1, width, 1));
    s.add(label(QStringLiteral("Ukupno:")).at(xs[1], 4, ws[1], 14).font(8, true));
    Currency dug, pot;
    for (const AnalyticSum& a : rows) {
        dug += a.dug;
        pot += a.potrazivanje;
    }
    s.add(label(amount(dug)).at(xs[2], 4, ws[2], 14).font(8, true).right().named(QStringLiteral("SumDug")));
    s.add(label(amount(pot)).at(xs[3], 4, ws[3], 14).font(8, true).right().named(QStringLiteral("SumPot")));
    s.add(label(amount(dug - pot)).at(xs[4], 4, ws[4], 14).font(8, true).right().named(QStringLiteral("SumSaldo")));
    r.add(std::move(s));
    r.add(pageFooter(firm, width));
    return lr;
}

namespace {

// Reads the rows and builds the report, for printing and preview alike. perAnalytic is taken from
// the query parameters, over whatever the options held, so that the line texts fit the way the
// rows were summed.
LedgerReport trialBalance(db::Database& godina, const BalanceParams& p, const FirmBlock& firm, TrialBalanceOptions o)
{
    o.perAnalytic = p.perAnalytic;
    // The analytic's name comes from the source its kind names (copied onto the line).
    auto analytic = [](const BalanceRow& r) { return LookupAnalyticName(r.tabela, r.filteri, true, r.sifProj); };
    return BrutBilDrelkReport(godina, BrutBilDrelk(godina, p), firm, o, analytic);
}

// Common to printing and preview. Only the period is set in the card options; title, analytic and
// filter text keep their defaults.
LedgerReport ledgerCards(db::Database& godina, const QDate& from, const QDate& to,
                         const std::array<AccountRange, 3>& ranges, const FirmBlock& firm, const CardNames& names,
                         const RangeCardOptions& ro)
{
    CardOptions o;
    o.from = from;
    o.to = to;
    return KarGlKnjigeReport(RangeCards(godina, from, to, ranges, names, ro), firm, o);
}

} // namespace

// The temporary report and its data source live until the end of the return statement, so they are
// still there while layOut reads them.
report::Document PrintTrialBalance(db::Database& godina, const BalanceParams& p, const FirmBlock& firm,
                                   TrialBalanceOptions o)
{
    return trialBalance(godina, p, firm, std::move(o)).layOut();
}

// Makes a card for each account that CardAccounts finds in the three ranges, in the order it gives
// them. An account for which KarGlKnji returns no lines keeps its card, which then prints with a
// zero total. Name and lines are fetched account by account, so the time grows with the number of
// accounts.
QList<Card> RangeCards(db::Database& godina, const QDate& from, const QDate& to,
                       const std::array<AccountRange, 3>& ranges, const CardNames& names, const RangeCardOptions& ro)
{
    CardFilter filter;
    filter.bezAnalitika = ro.bezAnalitika;
    QList<Card> cards;
    for (const QString& konto : CardAccounts(godina, ranges))
        cards << Card{konto, PaddedCode(konto, ro.sixDigits) + u' ' + AccountName(godina, konto),
                      KarGlKnji(godina, konto, from, to, names, filter)};
    return cards;
}

report::Document PrintLedgerCards(db::Database& godina, const QDate& from, const QDate& to,
                                  const std::array<AccountRange, 3>& ranges, const FirmBlock& firm,
                                  const CardNames& names, const RangeCardOptions& ro)
{
    return ledgerCards(godina, from, to, ranges, firm, names, ro).layOut();
}

report::Document PreviewTrialBalance(db::Database& godina, const BalanceParams& p, const FirmBlock& firm,
                                     TrialBalanceOptions o)
{
    // Copied first, because o is moved into trialBalance on the next line and must not be read
    // after that.
    const QString title = o.title;
    // Kept in a local variable so that the data source stays alive while the preview works with
    // the report, which it gets by reference.
    LedgerReport lr = trialBalance(godina, p, firm, std::move(o));
    return report::preview(*lr.report, title);
}

report::Document PreviewLedgerCards(db::Database& godina, const QDate& from, const QDate& to,
                                    const std::array<AccountRange, 3>& ranges, const FirmBlock& firm,
                                    const CardNames& names)
{
    // The signature has no place for card options, so the preview uses the default ones. Its cards
    // can differ from those PrintLedgerCards makes with options of its own.
    LedgerReport lr = ledgerCards(godina, from, to, ranges, firm, names, {});
    return report::preview(*lr.report, lr.report->title);
}

// Prints straight from the dataset: the detail elements are bound to field names and the report
// itself does the summing, so there are no row copies and no beforePrint callbacks. The dataset
// must therefore outlive the layout and have the fields named below.
DraftReport TemeljnicaReport(db::Dataset& lines, const QString& draft, const QString& footer)
{
    DraftReport dr;
    dr.data = std::make_unique<DatasetSource>(lines);
    dr.report = std::make_unique<Report>(QStringLiteral("Temeljnica"));
    Report& r = *dr.report;
    r.data = dr.data.get();
    r.title = QString::fromUtf8("Prednalog za knjiženje glavne knjige");
    const double width = pageWidth(r);
    // The columns are meant for a portrait page: the last one ends at 670 + 38 = 708, within the
    // 718 that margins of 10 mm leave.
    const double xs[] = {0, 60, 190, 420, 500, 580, 630, 670};
    const double ws[] = {58, 128, 228, 78, 78, 48, 38, 38};

    Band t = band(BandKind::Title, QStringLiteral("Title"), 48);
    t.add(label(r.title).at(0, 0, width, 20).font(12, true).underline().center());
    t.add(label(draft).at(0, 26, width, 16).font(9).named(QStringLiteral("Nalog")));
    r.add(std::move(t));

    Band ch = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 20);
    const char* caps[] = {"Konto:", "Naziv konta:", "Opis:", "Duguje:", "Potražuje:", "Analit.:", "Izvor:", "Podizv.:"};
    for (int i = 0; i < 8; ++i) {
        Element e = label(QString::fromUtf8(caps[i])).at(xs[i], 2, ws[i], 14).font(8, true);
        if (i == 3 || i == 4)
            e.right();
        ch.add(e);
    }
    ch.add(hline().at(0, 18, width, 1));
    r.add(std::move(ch));

    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    // The order must follow the captions and the column arrays, as all of them share one index.
    // Positions 3 and 4 are the amounts, which are right-aligned and get the number format.
    const char* fields[] = {"Sifra konta", "Naziv konta", "Opis1", "Dug", "Potrazivanje", "SifProj",
                            "Sifra_izvora_finan", "Sifra_podizvora_finan"};
    for (int i = 0; i < 8; ++i) {
        Element e = (i == 3 || i == 4) ? field(QString::fromLatin1(fields[i]), QStringLiteral("#,##0.00")).right()
                                       : field(QString::fromLatin1(fields[i]));
        d.add(e.at(xs[i], 1, ws[i], 14).font(8));
    }
    r.add(std::move(d));
    // The first argument is the name the summary asks for with c.total, the last is the field
    // added up over the Detail band. The two may differ: "Pot" sums "Potrazivanje".
    r.addSum(QStringLiteral("Dug"), QStringLiteral("Detail"), QStringLiteral("Dug"));
    r.addSum(QStringLiteral("Pot"), QStringLiteral("Detail"), QStringLiteral("Potrazivanje"));

    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 22);
    s.add(hline().at(0, 1, width, 1));
    s.add(label(QStringLiteral("Ukupno:")).at(xs[2], 4, ws[2], 14).font(8, true));
    // Evaluated when the summary prints, because the sums do not exist yet while the band is being
    // built.
    s.add(expr([](const Context& c) { return amount(c.total(QStringLiteral("Dug"))); })
              .at(xs[3], 4, ws[3], 14).font(8, true).right().named(QStringLiteral("SumDug")));
    s.add(expr([](const Context& c) { return amount(c.total(QStringLiteral("Pot"))); })
              .at(xs[4], 4, ws[4], 14).font(8, true).right().named(QStringLiteral("SumPot")));
    r.add(std::move(s));

    // Built here rather than by pageFooter, since the caller passes the footer text alone and no
    // firm block. The positions are the same.
    Band pf = band(BandKind::PageFooter, QStringLiteral("PageFooter"), 18);
    pf.add(hline().at(0, 1, width, 1));
    pf.add(label(footer).at(0, 3, width - 120, 14).font(7).named(QStringLiteral("QRLabel245")));
    pf.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(width - 110, 3, 110, 14).font(7).right());
    r.add(std::move(pf));
    return dr;
}

// Copies the program's print heading into the form the builders take as a parameter.
FirmBlock ProgramFirmBlock()
{
    const codelists::PrintHeading h = codelists::PrintHeading::fromProgram();
    FirmBlock f;
    f.naziv = h.firm;
    f.adresa = h.address;
    f.mesto = h.place;
    f.telefoni = h.phones;
    f.footer = h.footer;
    return f;
}

// ------------------------------------------------------------ posting orders

namespace {

// Columns of the posting order: ordinal number, account (its name and the
// description below), analytic, source and sub-source, debit, credit.
constexpr double kNoX = 0, kNoW = 24;
constexpr double kKontoX = 26, kKontoW = 100;
constexpr double kProjX = 130, kProjW = 126;
constexpr double kIzvX = 260, kIzvW = 60;
constexpr double kPodizvX = 322, kPodizvW = 60;
// The description starts after its caption and ends at 60 + 430 = 490, short of the debit column
// at 500. The amounts are centred in the band's height, so a wider text could run into them.
constexpr double kOpisX = 60, kOpisW = 430;
constexpr double kDugX = 500, kDugW = 105;
// Ends at 610 + 108 = 718, the full portrait width that margins of 10 mm leave, so a wider column
// has to take its space from another.
constexpr double kPotX = 610, kPotW = 108;

// Shared by the callbacks of one report. It holds its own copy of the entries, so the caller's
// list may go before the layout.
struct PostingRows {
    QList<PostingEntry> entries;
    int row = 0;                  // the ordinal number, reset by the title band
};

// Takes 17 units from y downwards, the rule included. The caption for source and sub-source spans
// both columns, from 260 to 260 + 2 x 60 + 2 = 382.
void postingHeadings(Band& b, double y, double width)
{
    b.add(label(QStringLiteral("Konto:")).at(kKontoX, y, kKontoW, 14).font(8, true));
    b.add(label(QStringLiteral("Šifra analitike:")).at(kProjX, y, kProjW, 14).font(8, true));
    b.add(label(QStringLiteral("Izv. i podizv. finanan.:")).at(kIzvX, y, 2 * kIzvW + 2, 14).font(8, true));
    b.add(label(QStringLiteral("Duguje:")).at(kDugX, y, kDugW, 14).font(8, true).right());
    b.add(label(QStringLiteral("Potražuje:")).at(kPotX, y, kPotW, 14).font(8, true).right());
    b.add(hline().at(0, y + 16, width, 1));
}

// The line band: the row's entry and line come from the data columns "e" and
// "l" (-1: an entry without lines, nothing printed).
Band postingLineBand(std::shared_ptr<PostingRows> rows, bool numbered)
{
    // Three rows of text start at 1, 15 and 29. The height of 46 is just a starting value, as the
    // callback sets it from the description.
    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 46);
    d.add(label(QString()).at(kNoX, 1, kNoW, 14).font(8).right().named(QStringLiteral("RedniBroj")));
    d.add(label(QString()).at(kKontoX, 1, kKontoW, 14).font(8, true).named(QStringLiteral("Konto")));
    d.add(label(QString()).at(kProjX, 1, kProjW, 14).font(8).named(QStringLiteral("SifProj")));
    d.add(label(QString()).at(kIzvX, 1, kIzvW, 14).font(8).named(QStringLiteral("Izvor")));
    d.add(label(QString()).at(kPodizvX, 1, kPodizvW, 14).font(8).named(QStringLiteral("Podizvor")));
    d.add(label(QString()).at(kKontoX, 15, kOpisX + kOpisW - kKontoX, 14).font(8).named(QStringLiteral("NazivKonta")));
    d.add(label(QStringLiteral("Opis:")).at(kKontoX, 29, kOpisX - kKontoX - 2, 14).font(8).named(QStringLiteral("OpisLabel")));
    d.add(label(QString()).at(kOpisX, 29, kOpisW, 14).font(8).wrap(false).named(QStringLiteral("Opis1")));
    d.add(label(QString()).at(kDugX, 16, kDugW, 14).font(8, true).right().named(QStringLiteral("Dug")));
    d.add(label(QString()).at(kPotX, 16, kPotW, 14).font(8, true).right().named(QStringLiteral("Pot")));
    d.beforePrint = [rows, numbered](Context& c) {
        const int e = c.value(QStringLiteral("e")).toInt();
        const int li = c.value(QStringLiteral("l")).toInt();
        // Returns before the number goes up, so an entry without lines leaves no gap in the
        // numbering.
        if (li < 0)
            return false;
        const PostingLine& l = rows->entries.at(e).lines.at(li);
        Band& b = *c.band();
        // Runs on from one entry to the next, as only the title band resets it: entries of three
        // and two lines are numbered 1 to 3 and 4 to 5.
        const int n = ++rows->row;
        const QRgb colour = (n % 2 ? kGrey : 0x000000) | 0xFF000000;   // odd rows grey, even black
        for (Element& el : b.elements)
            el.style.color = colour;
        Element* no = b.element(QStringLiteral("RedniBroj"));
        // An unnumbered order hides the number and the "Opis:" caption. The row is counted all the
        // same, because the colours depend on it.
        no->visible = numbered;
        no->text = QString::number(n) + u'.';
        b.element(QStringLiteral("OpisLabel"))->visible = numbered;
        b.element(QStringLiteral("Konto"))->text = l.konto;
        b.element(QStringLiteral("SifProj"))->text = l.sifProj;
        b.element(QStringLiteral("Izvor"))->text = l.izvor;
        b.element(QStringLiteral("Podizvor"))->text = l.podizvor;
        b.element(QStringLiteral("NazivKonta"))->text = l.nazivKonta;
        Element* opis = b.element(QStringLiteral("Opis1"));
        opis->text = l.opis1;
        // The text has to be set before it is measured, and the height before the amounts are
        // centred from it. A description of one row gives 29 + 14 + 2 = 45 and puts the amounts at
        // (45 - 13) / 2 = 16; one measuring 42 gives a height of 73 and amounts at 30. An empty
        // description still takes a row of 14.
        b.height = opis->rect.top() + std::max(14.0, c.textHeight(*opis)) + 2;
        // Amounts are centred in the band; a zero prints as an empty cell.
        const double top = (b.height - 13) / 2;
        Element* dug = b.element(QStringLiteral("Dug"));
        dug->text = amountOrEmpty(l.dug);
        dug->rect.moveTop(top);
        Element* pot = b.element(QStringLiteral("Pot"));
        pot->text = amountOrEmpty(l.potrazivanje);
        pot->rect.moveTop(top);
        return true;
    };
    return d;
}

// Gives the report a source with a row for each entry and line, and returns the copied entries for
// the callbacks. It replaces the source from makeReport, hence the new pointer. The -1 row keeps
// an entry without lines in the data, so its group header still prints in the order for the whole
// year.
std::shared_ptr<PostingRows> postingData(LedgerReport& lr, const QList<PostingEntry>& entries)
{
    lr.data = std::make_unique<TableSource>(QStringList{QStringLiteral("e"), QStringLiteral("l")});
    lr.report->data = lr.data.get();
    auto rows = std::make_shared<PostingRows>();
    rows->entries = entries;
    for (int e = 0; e < entries.size(); ++e) {
        if (entries[e].lines.isEmpty())
            lr.data->addRow({e, -1});
        for (int l = 0; l < entries[e].lines.size(); ++l)
            lr.data->addRow({e, l});
    }
    return rows;
}

} // namespace

// Treats the entry as a list of one, so it shares the line band with the order for the whole year.
// Its number, date and document are known here and go into the title as plain labels; the title's
// callback merely restarts the numbering.
LedgerReport NalKnjiReport(const PostingEntry& entry, const FirmBlock& firm, const PostingOrderOptions& o)
{
    LedgerReport lr = makeReport(QStringLiteral("NalKnji"));
    Report& r = *lr.report;
    r.title = o.title;
    const double width = pageWidth(r);
    auto rows = postingData(lr, {entry});

    Band t = titleBand(firm, o.title, 126, width);
    t.add(label(QStringLiteral("Broj knjiženja:")).at(0, 90, 104, 14).font(8));
    t.add(label(QString::number(entry.brojKnjizenja)).at(106, 90, 150, 14).font(8, true));
    t.add(label(QStringLiteral("Datum:")).at(400, 90, 50, 14).font(8));
    t.add(label(entry.datum.isValid() ? core::formatDate(entry.datum) : QString()).at(502, 90, 100, 14).font(8, true));
    t.add(label(QStringLiteral("Vrsta dokumenta:")).at(0, 106, 104, 14).font(8));
    t.add(label(entry.nazivDokumenta).at(106, 106, 290, 14).font(8, true));
    t.add(label(QStringLiteral("Broj dokumenta:")).at(400, 106, 100, 14).font(8));
    t.add(label(QString::number(entry.broj)).at(502, 106, 120, 14).font(8, true));
    t.beforePrint = [rows](Context&) { rows->row = 0; return true; };
    r.add(std::move(t));

    Band ch = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 20);
    postingHeadings(ch, 2, width);
    r.add(std::move(ch));
    r.add(postingLineBand(rows, o.numbered));

    // The sums of the lines printed above, so the total always equals them.
    Currency dug, pot;
    for (const PostingLine& l : entry.lines) {
        dug += l.dug;
        pot += l.potrazivanje;
    }
    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 96);
    s.add(hline().at(0, 1, width, 1));
    s.add(label(QStringLiteral("Ukupno:")).at(kKontoX, 5, kKontoW, 14).font(9, true));
    // Totals print their zero, unlike the line amounts, which stay blank.
    s.add(label(amount(dug)).at(kDugX, 5, kDugW, 14).font(9, true).right().named(QStringLiteral("SumDug")));
    s.add(label(amount(pot)).at(kPotX, 5, kPotW, 14).font(9, true).right().named(QStringLiteral("SumPot")));
    // The place to sign: the totals end at 19, and the space down to this rule is left free for
    // the signature.
    s.add(hline().at(width - 240, 70, 240, 1));
    s.add(label(QStringLiteral("Odgovorno lice")).at(width - 240, 74, 240, 14).font(8).center());
    r.add(std::move(s));
    r.add(pageFooter(firm, width));
    return lr;
}

// Prints all the entries in one report, each as a group with its own heading. The entries follow
// one another in the order given, and there is no summary band, so no totals are printed.
LedgerReport NalKnjCelaGodinaReport(const QList<PostingEntry>& entries, const FirmBlock& firm,
                                    const PostingOrderOptions& o)
{
    LedgerReport lr = makeReport(QStringLiteral("NalKnj_CelaGodina"));
    Report& r = *lr.report;
    r.title = o.title;
    const double width = pageWidth(r);
    auto rows = postingData(lr, entries);

    Band t = titleBand(firm, o.title, 90, width);
    t.beforePrint = [rows](Context&) { rows->row = 0; return true; };
    r.add(std::move(t));

    // Each entry: its number, date and document above its lines.
    Band gh = band(BandKind::GroupHeader, QStringLiteral("Nalog"), 42);
    // Groups on the entry's index and not on its number, so two entries with the same number still
    // get separate headings.
    gh.groupField = QStringLiteral("e");
    gh.keepTogether = true;
    gh.add(label(QStringLiteral("Broj knjiženja:")).at(0, 4, 96, 14).font(8));
    gh.add(label(QString()).at(98, 4, 80, 14).font(8, true).named(QStringLiteral("BrojKnjizenja")));
    gh.add(label(QStringLiteral("Datum:")).at(190, 4, 44, 14).font(8));
    gh.add(label(QString()).at(238, 4, 80, 14).font(8, true).named(QStringLiteral("Datum")));
    gh.add(label(QStringLiteral("Dokument:")).at(330, 4, 64, 14).font(8));
    gh.add(label(QString()).at(398, 4, width - 398, 14).font(8, true).named(QStringLiteral("Dokument")));
    postingHeadings(gh, 22, width);
    gh.beforePrint = [rows](Context& c) {
        const PostingEntry& e = rows->entries.at(c.value(QStringLiteral("e")).toInt());
        Band& b = *c.band();
        b.element(QStringLiteral("BrojKnjizenja"))->text = QString::number(e.brojKnjizenja);
        b.element(QStringLiteral("Datum"))->text = e.datum.isValid() ? core::formatDate(e.datum) : QString();
        b.element(QStringLiteral("Dokument"))->text = QString::number(e.broj) + u' ' + e.nazivDokumenta;
        return true;
    };
    r.add(std::move(gh));
    r.add(postingLineBand(rows, o.numbered));

    // The footer label stays empty in this layout; the page numbers print.
    Band pf = pageFooter(firm, width);
    // Found by the name that pageFooter gives the label, so a change of name there has to be
    // repeated here.
    pf.element(QStringLiteral("Footer"))->visible = false;
    r.add(std::move(pf));
    return lr;
}

} // namespace ledger
