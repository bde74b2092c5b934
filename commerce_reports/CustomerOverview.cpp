/*
 * Reads invoice amounts for a period, per customer or per invoice, and builds the printed layouts
 * for both lists. The queries sum the invoice lines in the year's database and take customer names
 * from a second database, joining them in memory by code. The layout builders copy the rows into a
 * table source and store the amounts in a shared state in the same order. While printing, the
 * detail band adds up those stored amounts and the summary band shows the result, so the state
 * must be filled before the report runs.
 */
#include "commerce_reports/CustomerOverview.h"

#include <array>
#include <QHash>
#include "ledger/RowValues.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace commerce_reports {

using namespace report;
using core::Currency;

namespace {

// Loads the whole directory once, so the callers look names up in memory instead of querying per
// row. If a code occurs twice, the row read last wins.
QHash<QString, QString> partnerNames(db::Database& stalni)
{
    QHash<QString, QString> names;
    for (const db::Row& r : stalni.select(QStringLiteral("select \"Sifra\", \"Naziv\" from ImenikFirme")))
        names.insert(ledger::str(r.value(0)), ledger::str(r.value(1)));
    return names;
}

} // namespace

QList<CustomerRow> PregKup(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to,
                           const QString& agent)
{
    db::Params params{{QStringLiteral("od"), from}, {QStringLiteral("do"), to}};
    // The half-open range lets adjoining periods meet without sharing an invoice: January runs
    // from 1 January to 1 February, and an invoice dated 1 February falls only into the next
    // period.
    QString where = QStringLiteral("d.\"Datum\" >= :od and d.\"Datum\" < :do");
    // The condition and its parameter are added together, so the placeholder and the bound value
    // are either both there or both absent.
    if (!agent.isEmpty()) {
        where += QStringLiteral(" and d.\"Sifra komercijaliste\" = :kom");
        params.insert(QStringLiteral("kom"), agent);
    }
    // A null discount counts as zero; without coalesce the product would be null. For 10 pieces at
    // 50 with a discount of 10, bezrab is 500 and rab is 50. The inner join leaves out invoices
    // that have no lines. The customer code as second sort key keeps customers with equal amounts
    // in a fixed order.
    const QString sql =
        QStringLiteral("select d.\"Sifra partnera\", money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") as bezrab, "
                       "money_sum(s.\"Kolicina\" * s.\"Prodajna cena\" * coalesce(s.\"Rabat\", 0) / 100) as rab "
                       "from RacGlava d join RacStavke s on s.\"RecGla\" = d.\"Record\" where ") +
        where + QStringLiteral(" group by d.\"Sifra partnera\" order by bezrab desc, d.\"Sifra partnera\"");
    const QHash<QString, QString> names = partnerNames(stalni);
    QList<CustomerRow> rows;
    // Values are read by position, so the indexes must follow the order of the select list.
    for (const db::Row& r : godina.select(sql, params)) {
        CustomerRow c;
        c.sifraPartnera = ledger::str(r.value(0));
        // A code missing from the directory gives an empty name, and the customer's row is still
        // kept.
        c.komNaz = names.value(c.sifraPartnera);
        c.bezrab = ledger::money(r.value(1));
        c.rab = ledger::money(r.value(2));
        c.sarab = c.bezrab - c.rab;
        rows << c;
    }
    return rows;
}

namespace {

// Held by shared pointer because the band callbacks use it after the function that built the
// layout has returned. The position in amounts is the row number in the data source; sums holds
// the running totals of the current run.
struct OverviewState {
    std::vector<std::array<Currency, 3>> amounts;   // each row as printed
    std::array<Currency, 3> sums;
};

// The amount columns stand 2 units apart: 336 + 124 = 460, then 462; 462 + 124 = 586, then 588.
// The last one takes what remains of the width, so the page must be wider than 588.
constexpr double kNameW = 330, kBezX = 336, kRabX = 462, kSaX = 588, kAmountW = 124;
// The invoice list's number, date and customer share the name's column.
constexpr double kBrojW = 54, kDatumX = 58, kDatumW = 66, kKupacX = 128;

// The summary "Ukupno:" of the three sums at the amount columns.
void addSums(Report& r, const std::shared_ptr<OverviewState>& s, double width)
{
    Band sum = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 22);
    sum.add(hline().at(0, 0, width, 1));
    sum.add(label(QStringLiteral("Ukupno:")).at(0, 4, kNameW, 14).font(8, true));
    // The lambda looks up the sum when it is evaluated, not when the band is built. Copying the
    // value here would fix it at zero, since no row has been printed yet.
    sum.add(expr([s](const Context&) { return Money(s->sums[0]); }).at(kBezX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->sums[1]); }).at(kRabX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->sums[2]); }).at(kSaX, 4, width - kSaX, 14).font(8, true).right());
    r.add(std::move(sum));
}

// The amount fields of a row, and its rule: colour, height, the row's amounts added.
void addAmounts(Band& d, GoodsLayout* g, const std::shared_ptr<OverviewState>& s, double width)
{
    d.add(field(QStringLiteral("bezrab"), QStringLiteral("#,##0.00")).at(kBezX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("rab"), QStringLiteral("#,##0.00")).at(kRabX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("sarab"), QStringLiteral("#,##0.00")).at(kSaX, 1, width - kSaX, 14).font(8).right());
    // The layout is captured as a plain pointer because the band ends up in that layout's own
    // report, so the callback has no need to own it.
    d.beforePrint = [s, g](Context& c) {
        g->paintRow(*c.band());
        // Kupac is the element name set with named(), not the data column KomNaz. A detail band
        // passed to this function needs an element of that name.
        GoodsLayout::grow(c, {QStringLiteral("Kupac")});
        for (size_t i = 0; i < 3; ++i)
            s->sums[i] += s->amounts[size_t(c.row())][i];
        return true;
    };
}

// The row's three amounts as printed, kept for the sums.
QVariantList printedAmounts(OverviewState& s, Currency bezrab, Currency rab, Currency sarab)
{
    // The three amounts go through Cents separately, and sarab is not worked out again from the
    // other two afterwards. The stored values are the ones handed to the data source, so the total
    // agrees with the column above it.
    const Currency bez = Cents(bezrab.toDouble()), r = Cents(rab.toDouble()), sa = Cents(sarab.toDouble());
    // Call this once per data row and in row order: an extra or missing call would shift the
    // amounts against the row numbers used while printing.
    s.amounts.push_back({bez, r, sa});
    return {bez.toDouble(), r.toDouble(), sa.toDouble()};
}

} // namespace

std::unique_ptr<GoodsLayout> CustomerOverview(const QList<CustomerRow>& rows, const QDate& from, const QDate& to,
                                              const QString& agentName, const PrintHeading& firm, const QString& title)
{
    // The agent's name only picks the layout name and the extra title line. It filters nothing, so
    // the caller must pass rows already read for that agent.
    auto l = std::make_unique<GoodsLayout>(agentName.isEmpty() ? QStringLiteral("PregKup") : QStringLiteral("PregKup1"),
                                           QPageLayout::Portrait, firm);
    Report& r = l->report;
    const double width = l->width();
    auto s = std::make_shared<OverviewState>();

    // The fields find their values by these column names, and the rows added below must list their
    // values in the same order.
    auto data = std::make_unique<TableSource>(QStringList{QStringLiteral("KomNaz"), QStringLiteral("bezrab"),
                                                          QStringLiteral("rab"), QStringLiteral("sarab")});
    for (const CustomerRow& c : rows)
        data->addRow(QVariantList{c.komNaz} + printedAmounts(*s, c.bezrab, c.rab, c.sarab));
    // The report keeps only an address, so the source is handed to the layout, which keeps it
    // alive after this function returns.
    r.data = &l->own(std::move(data));

    std::vector<ParamLine> lines{{QStringLiteral("QRLabelOd"), QStringLiteral("od:"), core::formatDate(from)},
                                 {QStringLiteral("QRLabelDo"), QStringLiteral("do:"), core::formatDate(to)}};
    if (!agentName.isEmpty())
        lines.push_back({QStringLiteral("QRLabelKom"), QStringLiteral("za komercijalistu:"), agentName});
    l->addTitle(lines, false);
    // Starts the totals afresh when the title callback runs. Otherwise a second run of the same
    // layout would add to the first, and a total of 500 would become 1,000. The stored amounts
    // stay, as they are filled only once.
    l->onTitle = [s] { s->sums = {}; };
    l->addCaptions({{QStringLiteral("Kupac:"), 0, kNameW},
                    {QStringLiteral("Iznos bez rabata:"), kBezX, kAmountW, true},
                    {QStringLiteral("Rabat:"), kRabX, kAmountW, true},
                    {QStringLiteral("Iznos sa rabatom:"), kSaX, width - kSaX, true}});

    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    d.add(field(QStringLiteral("KomNaz")).at(0, 1, kNameW, 14).font(8).wrap(false).named(QStringLiteral("Kupac")));
    addAmounts(d, l.get(), s, width);
    r.add(std::move(d));
    // The total is the sum of the rows as printed, on whatever pages they fell.
    addSums(r, s, width);
    l->addFooter();
    l->setTitle(title);
    return l;
}

QList<InvoiceListRow> PregRacOdDo(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to)
{
    // Grouping by Record gives one row per invoice, even where a customer has several. Record also
    // ends the sort order, so invoices with the same date and number keep a fixed sequence.
    const QString sql = QStringLiteral(
        "select g.\"Datum\", g.\"Broj\", g.\"Sifra partnera\", g.\"Record\", "
        "money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") as bezrab, "
        "money_sum(s.\"Kolicina\" * s.\"Prodajna cena\" * coalesce(s.\"Rabat\", 0) / 100) as rab "
        "from RacGlava g join RacStavke s on s.\"RecGla\" = g.\"Record\" "
        "where g.\"Datum\" >= :od and g.\"Datum\" < :do "
        "group by g.\"Record\" order by g.\"Datum\", g.\"Broj\", g.\"Record\"");
    const QHash<QString, QString> names = partnerNames(stalni);
    QList<InvoiceListRow> rows;
    for (const db::Row& r : godina.select(sql, {{QStringLiteral("od"), from}, {QStringLiteral("do"), to}})) {
        InvoiceListRow i;
        i.datum = ledger::dateOf(r.value(0));
        i.broj = r.value(1).toLongLong();
        i.sifraPartnera = ledger::str(r.value(2));
        i.record = r.value(3).toLongLong();
        i.bezrab = ledger::money(r.value(4));
        i.rab = ledger::money(r.value(5));
        // Taken from the two sums just read, so the three amounts agree before any rounding for
        // print.
        i.sarab = i.bezrab - i.rab;
        i.komNaz = names.value(i.sifraPartnera);
        rows << i;
    }
    return rows;
}

std::unique_ptr<GoodsLayout> InvoiceListLayout(const QList<InvoiceListRow>& rows, const QDate& from, const QDate& to,
                                               const PrintHeading& firm, const QString& title)
{
    auto l = std::make_unique<GoodsLayout>(QStringLiteral("PregRacOdDo"), QPageLayout::Portrait, firm);
    Report& r = l->report;
    const double width = l->width();
    auto s = std::make_shared<OverviewState>();
    // Datum is stored as already formatted text, so the detail field needs no format of its own.
    auto data = std::make_unique<TableSource>(QStringList{QStringLiteral("Broj"), QStringLiteral("Datum"),
                                                          QStringLiteral("KomNaz"), QStringLiteral("bezrab"),
                                                          QStringLiteral("rab"), QStringLiteral("sarab")});
    for (const InvoiceListRow& i : rows)
        data->addRow(QVariantList{i.broj, core::formatDate(i.datum), i.komNaz} +
                     printedAmounts(*s, i.bezrab, i.rab, i.sarab));
    r.data = &l->own(std::move(data));

    l->addTitle({{QStringLiteral("QRLabelOd"), QStringLiteral("od:"), core::formatDate(from)},
                 {QStringLiteral("QRLabelDo"), QStringLiteral("do:"), core::formatDate(to)}},
                false);
    l->onTitle = [s] { s->sums = {}; };
    // Number, date and customer together fill the 330 units that the name has in the customer
    // overview; the customer is left with 330 - 128 = 202. The amount columns can therefore be
    // shared by both layouts.
    l->addCaptions({{QStringLiteral("Broj:"), 0, kBrojW},
                    {QStringLiteral("Datum:"), kDatumX, kDatumW},
                    {QStringLiteral("Kupac:"), kKupacX, kNameW - kKupacX},
                    {QStringLiteral("Iznos bez rabata:"), kBezX, kAmountW, true},
                    {QStringLiteral("Rabat:"), kRabX, kAmountW, true},
                    {QStringLiteral("Iznos sa rabatom:"), kSaX, width - kSaX, true}});
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    d.add(field(QStringLiteral("Broj")).at(0, 1, kBrojW, 14).font(8));
    d.add(field(QStringLiteral("Datum")).at(kDatumX, 1, kDatumW, 14).font(8));
    // The name is required by the callback that addAmounts installs, which grows the row by this
    // element.
    d.add(field(QStringLiteral("KomNaz")).at(kKupacX, 1, kNameW - kKupacX, 14).font(8).wrap(false)
              .named(QStringLiteral("Kupac")));
    addAmounts(d, l.get(), s, width);
    r.add(std::move(d));
    addSums(r, s, width);
    l->addFooter();
    l->setTitle(title);
    return l;
}

} // namespace commerce_reports
