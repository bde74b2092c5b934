/*
 * Turns the chosen month or quarter into dates, the page's mode label into query values, and rows
 * already read into two-part landscape prints. Each layout function first copies its rows into a
 * TableSource, then describes the columns and group headings as plain tables, and bookPart turns
 * those tables into bands. Both parts read the same TableSource through a raw pointer, so the rows
 * have to live as long as the reports. Amounts arrive ready calculated; the layouts format them
 * and add nothing up.
 */
#include "commerce_reports/VatBooks.h"

#include <QLocale>

namespace commerce_reports {

using namespace report;
using commerce::MaybeMoney;
using commerce::Money;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// An amount that is absent becomes a null QVariant, not 0, so a missing value stays distinct from
// a real zero in the rows.
QVariant amount(const MaybeMoney& m) { return m ? QVariant(m->toDouble()) : QVariant(); }
QVariant amount(const Money& m) { return m.toDouble(); }

// One column of a book: its number, heading, field of the rows, width and alignment.
struct Column {
    // Printed text, not an index: the second parts go from "1" straight to "12".
    const char* number;
    const char* heading;
    // Must match a field name of the TableSource filled by the same layout function; the name is
    // the sole link between a column and its data.
    const char* field;        // empty: the column stays empty; "#": the row ordinal
    double width;
    // Right alignment also marks an amount: bookPart gives the 0.00 format to columns with 2 and
    // to no others, so a text column must not use it.
    int align = 0;            // 0 left, 1 centre, 2 right
};
// A heading over the columns first..last (indices into the columns), at a level from the top.
struct Group {
    // Both ends are inclusive and count from 0 within the part's own columns, not by printed
    // number: {0, 2, 6} in the issued book spans the columns numbered 3 to 7.
    int level, first, last;
    const char* text;
};

// A group level takes kGroupHeight; kHeadingHeight is what remains for a column heading under the
// deepest level.
constexpr double kGroupHeight = 16, kHeadingHeight = 62, kNumberHeight = 12, kRowHeight = 12;
constexpr double kBody = 6.5;

Element aligned(Element e, int align)
{
    if (align == 1)
        e.center();
    else if (align == 2)
        e.right();
    return e;
}

// The row of column numbers, at y, with its frames.
void addNumbers(Band& b, const std::vector<Column>& cols, double y)
{
    // x runs on by the widths, the same sums that bookPart keeps in its x table, so the number
    // cells stand exactly under their headings.
    double x = 0;
    for (const Column& c : cols) {
        b.add(frame().at(x, y, c.width, kNumberHeight));
        b.add(label(u(c.number)).at(x, y, c.width, kNumberHeight).font(kBody).center());
        x += c.width;
    }
}

// A part of a book: the title band (title, sub-mode line, form, the column
// headings and their numbers), the numbers again on every further page, one
// band per row. Each part numbers its rows from 1.
std::unique_ptr<Report> bookPart(const QString& name, const char* title, bool second, const char* form,
                                 const QString& mode, const std::vector<Column>& cols, const std::vector<Group>& groups,
                                 DataSource* rows)
{
    // The report keeps `rows` as a plain pointer and does not own it. The mode line and the "(2.
    // strana)" mark exclude each other: the first part can show the mode, the second shows the
    // mark.
    auto r = std::make_unique<Report>(name);
    r->title = u(title);
    r->page.orientation = QPageLayout::Landscape;
    r->page.marginLeft = r->page.marginRight = r->page.marginTop = r->page.marginBottom = 7;
    const double width = (297 - 14) * kUnitsPerMm;
    r->data = rows;

    // Levels count from 0, so the deepest level plus one gives the number of group rows: 2 for a
    // part with levels 0 and 1, 0 without groups.
    int levels = 0;
    for (const Group& g : groups)
        levels = std::max(levels, g.level + 1);
    // Left edges of the columns plus one more entry, the right edge of the last column. That extra
    // entry lets x[g.last + 1] work for a group ending at the last column, and x.back() is the
    // width of the whole table.
    std::vector<double> x(cols.size() + 1, 0);
    for (size_t i = 0; i < cols.size(); ++i)
        x[i + 1] = x[i] + cols[i].width;

    Band t = band(BandKind::Title, QStringLiteral("QRBandNaslov"), 0);
    // The second part's title is narrower because the page mark stands directly to its right.
    const double titleWidth = second ? 260 : 400;
    const double tx = (width - titleWidth) / 2;
    t.add(label(u(title)).at(tx, 0, titleWidth, 18).font(11, true).center().named(QStringLiteral("QRLabelNaslov")));
    if (second)
        t.add(label(u("(2. strana)")).at(tx + titleWidth, 0, 100, 18).font(8));
    t.add(label(u(form)).at(width - 160, 0, 160, 16).font(9, true).right().named(QStringLiteral("QRLabelObrazac")));
    double top = 22;
    if (!second && !mode.isEmpty()) {
        t.add(label(mode).at(0, top, width, 14).font(9, true).center().named(QStringLiteral("QRLabelPodvrsta")));
        top += 16;
    }
    top += 4;
    // Bottom edge shared by the column headings. With two levels and no mode line, top is 22 + 4 =
    // 26 and the edge lies at 26 + 2 * 16 + 62 = 120; a mode line moves both down by 16.
    const double headBottom = top + levels * kGroupHeight + kHeadingHeight;
    for (const Group& g : groups) {
        const double gy = top + g.level * kGroupHeight;
        t.add(frame().at(x[g.first], gy, x[g.last + 1] - x[g.first], kGroupHeight));
        t.add(label(u(g.text)).at(x[g.first] + 1, gy + 1, x[g.last + 1] - x[g.first] - 2, kGroupHeight - 2)
                  .font(kBody, true).center());
    }
    for (size_t i = 0; i < cols.size(); ++i) {
        // A heading starts below the deepest group covering its column and fills the space down to
        // headBottom. In the issued book's first part, index 0 has no group and is 94 high, index
        // 2 lies under one level and is 78 high, index 4 lies under two and is 62 high.
        int depth = 0;
        for (const Group& g : groups)
            if (int(i) >= g.first && int(i) <= g.last)
                depth = std::max(depth, g.level + 1);
        const double hy = top + depth * kGroupHeight;
        t.add(frame().at(x[i], hy, cols[i].width, headBottom - hy));
        t.add(label(u(cols[i].heading)).at(x[i] + 1, hy + 1, cols[i].width - 2, headBottom - hy - 2)
                  .font(kBody).center().wrap(false));
    }
    addNumbers(t, cols, headBottom);
    // The height is known only now, as it depends on the mode line and the group levels; the band
    // was created with 0.
    t.height = headBottom + kNumberHeight + 1;
    r->add(std::move(t));

    Band ph = band(BandKind::PageHeader, QStringLiteral("QRBandBrojevi"), kNumberHeight + 2);
    // The title band already ends with the row of numbers, so the first page would otherwise show
    // it twice.
    ph.notOnFirstPage = true;
    addNumbers(ph, cols, 0);
    r->add(std::move(ph));

    Band d = band(BandKind::Detail, QStringLiteral("QRBandRed"), kRowHeight);
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        const QString f = u(c.field);
        // A column without a field gets no element, but its width still counts in x, so the cells
        // after it keep their places.
        if (f.isEmpty())
            continue;
        // The ordinal comes from the row position at print time, not from the data; ctx.row()
        // counts from 0, hence the + 1. It is centred below whatever its column says.
        Element e = f == QLatin1String("#") ? expr([](const Context& ctx) { return QString::number(ctx.row() + 1); })
                                            : field(f, c.align == 2 ? u("#,##0.00") : QString());
        e.at(x[i] + 2, 1, c.width - 4, kRowHeight - 2).font(kBody);
        d.add(aligned(std::move(e), f == QLatin1String("#") ? 1 : c.align));
    }
    d.add(hline().at(0, kRowHeight - 0.5, x.back(), 0.5).penWidth(0.5));
    r->add(std::move(d));
    return r;
}

} // namespace

const QStringList& MonthEntries()
{
    // Built once and shared. The position in the list is the index that PeriodOf takes, so the
    // calendar order must stay.
    static const QStringList m{u("Januar"), u("Februar"), u("Mart"), u("April"), u("Maj"), u("Jun"),
                               u("Jul"), u("Avgust"), u("Septembar"), u("Oktobar"), u("Novembar"), u("Decembar")};
    return m;
}

const QStringList& QuarterEntries()
{
    static const QStringList q{u("Prvi kvartal"), u("Drugi kvartal"), u("Treaci kvartal"), u("Cetvrti kvartal")};
    return q;
}

VatPeriod PeriodOf(int year, bool quarters, int index)
{
    const QDate start(year, 1, 1);
    const int months = quarters ? 3 : 1;
    // The end is the day before the next period starts, which handles month lengths and leap
    // years. For 2009, quarter index 1 gives 1 April, then 1 July less a day: 30 June. Month index
    // 1 gives 1 to 28 February. Both dates belong to the period.
    const QDate from = start.addMonths(index * months);
    return {from, from.addMonths(months).addDays(-1)};
}

QString PeriodHeading(const QString& entry, int year)
{
    // The locale is fixed to Serbian in Latin script so that the result does not depend on the
    // user's settings; QString::number writes the year without a thousands separator.
    return u("za ") + QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia).toLower(entry) + u(" ") +
           QString::number(year) + u(". godine");
}

commerce::IssuedBookQuery IssuedQuery(const QString& mode, const VatPeriod& period)
{
    // Starts as the domestic invoice book; the branches change just what differs. The last value
    // is true for an empty mode alone, so a label that matches no branch keeps "domaca" but loses
    // the retail daily reports.
    commerce::IssuedBookQuery q{period.from, period.to, u("racun"), u("domaca"), mode.isEmpty()};
    if (mode == QLatin1String(kIssuedAdvances)) {
        q.vrsta = u("avans");
        q.podvrsta.clear();
    } else if (mode == QLatin1String(kIssuedMontenegro)) {
        // The podvrsta values are selection keys, separate from the label texts compared here;
        // changing a label must not change them.
        q.podvrsta = u("Crna Gora");
    } else if (mode == QLatin1String(kIssuedKosovo)) {
        q.podvrsta = u("Kosovo i M");
    } else if (mode == QLatin1String(kIssuedExport)) {
        q.podvrsta = u("strana");
    }
    return q;
}

QString ReceivedKind(const QString& mode)
{
    if (mode == QLatin1String(kReceivedAdvances))
        return u("avans");
    if (mode == QLatin1String(kReceivedImport))
        return u("racun1");
    // An empty mode and an unknown label both end here.
    return u("konacan");
}

std::unique_ptr<VatBookPrint> IssuedBookLayout(const QList<commerce::IssuedBookRow>& rows, const QString& mode)
{
    auto out = std::make_unique<VatBookPrint>();
    // The names and the values of addRow below pair up by position, so a field added or moved here
    // has to change there in the same place.
    out->rows = std::make_unique<TableSource>(QStringList{u("Broj"), u("Datum"), u("kol5"), u("PIB"), u("UkuNak"),
                                                          u("kol8"), u("kol9"), u("kol10"), u("kol11"), u("kol12"),
                                                          u("kol13"), u("kol14"), u("kol15"), u("kol16"), u("kol17")});
    for (const commerce::IssuedBookRow& b : rows)
        out->rows->addRow({b.broj, b.datum, b.kol5, b.partner.pib, amount(b.ukuNak), amount(b.kol8), amount(b.kol9),
                           amount(b.kol10), amount(b.kol11), amount(b.kol12), amount(b.kol13), amount(b.kol14),
                           amount(b.kol15), amount(b.kol16), amount(b.kol17)});
    // The widths add up to 1050; the second part's table is narrower, at 1010. Column 2 has no
    // field and prints as an empty cell under its heading.
    const std::vector<Column> first{
        {"1", "Red. br.", "#", 30},
        {"2", "Datum knjiženja", "", 55},
        {"3", "Broj raeuna", "Broj", 60, 1},
        {"4", "Datum izdavanja racuna ili drugog dokumenta", "Datum", 65, 1},
        {"5", "Naziv (ime i sedušte)", "kol5", 250},
        {"6", "PIB", "PIB", 75},
        {"7", "Ukupna naknada sa PDV", "UkuNak", 85, 2},
        {"8", "Oslobodjen promet sa pravom na odbitak prethodnog poreza\n(clan 24. Zakona)", "kol8", 95, 2},
        {"9", "Oslobodjen promet bez prava na odbitak prethodnog poreza\n(clan 25. Zakona)", "kol9", 95, 2},
        {"10", "za koji bi postojalo na prethodni porez da je promet izvrsen u zemlji", "kol10", 120, 2},
        {"11", "za koji nebi postojalo na prethodni porez da je promet izvrsen u zemlji", "kol11", 120, 2},
    };
    const std::vector<Group> firstGroups{{0, 2, 6, "Racun ili drugi dokument"},
                                         {1, 4, 5, "Kupac"},
                                         {0, 7, 10, "Oslobodjen promet"},
                                         {1, 9, 10, "Promet sa inostrantrvom"}};
    const std::vector<Column> second{
        {"1", "Red. br.", "#", 30},
        {"12", "Osnovica", "kol12", 120, 2},
        {"13", "Iznos PDV", "kol13", 120, 2},
        {"14", "Osnovica", "kol14", 120, 2},
        {"15", "Iznos PDV", "kol15", 120, 2},
        {"16", "Ukupan promet dobara i usluga sa pravom i bez prava na odbitak prethodnog poreza bez PDV\n"
               "(8 do 11 + 12 + 14)", "kol16", 250, 2},
        {"17", "Ukupan promet dobara i usluga sa pravom na odbitak prethodnog poreza bez PDV\n(8 + 10 + 12 + 14)",
         "kol17", 250, 2},
    };
    // The rates are fixed heading text: the columns kol12 and kol13 stand under 18%, kol14 and
    // kol15 under 8%, whatever the rows hold.
    const std::vector<Group> secondGroups{{0, 1, 4, "Oporezivi promet dobara i usluga"},
                                          {1, 1, 2, "Po stopi od 18%"},
                                          {1, 3, 4, "Po stopi od 8%"}};
    out->part1 = bookPart(u("KIRStr1"), "Knjiga izdatih racuna", false, "Obrazac KIR", mode, first, firstGroups,
                          out->rows.get());
    out->part2 = bookPart(u("KIRStr2"), "Knjiga izdatih racuna", true, "Obrazac KIR", mode, second, secondGroups,
                          out->rows.get());
    // The book of issued invoices closes with an empty summary.
    out->part1->add(band(BandKind::Summary, u("QRBandKraj1"), 4));
    out->part2->add(band(BandKind::Summary, u("QRBandKraj2"), 4));
    return out;
}

std::unique_ptr<VatBookPrint> ReceivedBookLayout(const QList<commerce::ReceivedBookRow>& rows, const QString& mode)
{
    auto out = std::make_unique<VatBookPrint>();
    // Here too the names pair with the addRow values by position. The columns of the form that
    // have no field below (2, 3, 11 and 15 to 18) have no entry here and stay blank.
    out->rows = std::make_unique<TableSource>(QStringList{u("Broj"), u("Datum_racuna"), u("KomNaz3"), u("PIB"),
                                                          u("Ukupno"), u("OslNab"), u("UkupnoNePDV"), u("UkuPDV"),
                                                          u("MozPDV"), u("NeMozPDV")});
    for (const commerce::ReceivedBookRow& b : rows)
        out->rows->addRow({b.broj, b.datumRacuna, b.partner.komNaz3, b.partner.pib, amount(b.ukupno), amount(b.oslNab),
                           amount(b.ukupnoNePDV), amount(b.ukuPDV), amount(b.mozPDV), amount(b.neMozPDV)});
    const std::vector<Column> first{
        {"1", "Red. br.", "#", 30},
        {"2", "Knjiženja", "", 55},
        {"3", "Placanja pri uvozu i placanja naknada poljopri-vredniku", "", 90},
        {"4", "Broj raeuna", "Broj", 75, 1},
        {"5", "Datum izdavanja racuna ili drugog dokumenta", "Datum_racuna", 65, 1},
        {"6", "Naziv (ime i sedušte)", "KomNaz3", 240},
        {"7", "PIB", "PIB", 75},
        {"8", "Ukupna naknada sa PDV", "Ukupno", 90, 2},
        {"9", "Oslobodjene nabavke", "OslNab", 90, 2},
        {"10", "Nabvke od lica koji nisu obveznici PDV", "UkupnoNePDV", 110, 2},
        {"11", "Naknada za uvezena dobra na koja se ne placa PDV", "", 110, 2},
    };
    const std::vector<Group> firstGroups{
        {0, 1, 2, "Datum"}, {0, 3, 10, "Racun ili drugi dokument"}, {1, 5, 6, "Dobavljac"}};
    const std::vector<Column> second{
        {"1", "Red. br.", "#", 30},
        {"12", "Ukupan iznos obracunatog prethodnog PDV", "UkuPDV", 150, 2},
        {"13", "Iznos prethodnog PDV koji se moze odbiti", "MozPDV", 150, 2},
        {"14", "Iznos prethodnog PDV koji se ne moze odbiti", "NeMozPDV", 150, 2},
        {"15", "Vrednost bez PDV", "", 110, 2},
        {"16", "Iznos PDV", "", 100, 2},
        {"17", "Vrednost primljenih dobara i usluga", "", 130, 2},
        {"18", "Iznos naknade od 5%", "", 110, 2},
    };
    const std::vector<Group> secondGroups{{0, 4, 5, "Uvoz"}, {0, 6, 7, "Naknada poljoprivredniku"}};
    out->part1 = bookPart(u("KPRStr1"), "Knjiga ulaznih faktura", false, "Obrazac KUF", mode, first, firstGroups,
                          out->rows.get());
    out->part2 = bookPart(u("KPRStr2"), "Knjiga ulaznih faktura", true, "Obrazac KPR", mode, second, secondGroups,
                          out->rows.get());
    return out;
}

} // namespace commerce_reports
