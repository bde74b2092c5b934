#include "commerce_reports/CustomerOverview.h"

#include <array>
#include <QHash>
#include "ledger/RowValues.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace commerce_reports {

using namespace report;
using core::Currency;

QList<CustomerRow> PregKup(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to,
                           const QString& agent)
{
    db::Params params{{QStringLiteral("od"), from}, {QStringLiteral("do"), to}};
    QString where = QStringLiteral("d.\"Datum\" >= :od and d.\"Datum\" < :do");
    if (!agent.isEmpty()) {
        where += QStringLiteral(" and d.\"Sifra komercijaliste\" = :kom");
        params.insert(QStringLiteral("kom"), agent);
    }
    const QString sql =
        QStringLiteral("select d.\"Sifra partnera\", money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") as bezrab, "
                       "money_sum(s.\"Kolicina\" * s.\"Prodajna cena\" * coalesce(s.\"Rabat\", 0) / 100) as rab "
                       "from RacGlava d join RacStavke s on s.\"RecGla\" = d.\"Record\" where ") +
        where + QStringLiteral(" group by d.\"Sifra partnera\" order by bezrab desc, d.\"Sifra partnera\"");
    QHash<QString, QString> names;
    for (const db::Row& r : stalni.select(QStringLiteral("select \"Sifra\", \"Naziv\" from ImenikFirme")))
        names.insert(ledger::str(r.value(0)), ledger::str(r.value(1)));
    QList<CustomerRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        CustomerRow c;
        c.sifraPartnera = ledger::str(r.value(0));
        c.komNaz = names.value(c.sifraPartnera);
        c.bezrab = ledger::money(r.value(1));
        c.rab = ledger::money(r.value(2));
        c.sarab = c.bezrab - c.rab;
        rows << c;
    }
    return rows;
}

namespace {

struct OverviewState {
    std::vector<std::array<Currency, 3>> amounts;   // each row as printed
    std::array<Currency, 3> sums;
};

constexpr double kNameW = 330, kBezX = 336, kRabX = 462, kSaX = 588, kAmountW = 124;

} // namespace

std::unique_ptr<GoodsLayout> CustomerOverview(const QList<CustomerRow>& rows, const QDate& from, const QDate& to,
                                              const QString& agentName, const PrintHeading& firm, const QString& title)
{
    auto l = std::make_unique<GoodsLayout>(agentName.isEmpty() ? QStringLiteral("PregKup") : QStringLiteral("PregKup1"),
                                           QPageLayout::Portrait, firm);
    Report& r = l->report;
    const double width = l->width();
    auto s = std::make_shared<OverviewState>();

    auto data = std::make_unique<TableSource>(QStringList{QStringLiteral("KomNaz"), QStringLiteral("bezrab"),
                                                          QStringLiteral("rab"), QStringLiteral("sarab")});
    for (const CustomerRow& c : rows) {
        const Currency bez = Cents(c.bezrab.toDouble()), rab = Cents(c.rab.toDouble()), sa = Cents(c.sarab.toDouble());
        data->addRow({c.komNaz, bez.toDouble(), rab.toDouble(), sa.toDouble()});
        s->amounts.push_back({bez, rab, sa});
    }
    r.data = &l->own(std::move(data));

    std::vector<ParamLine> lines{{QStringLiteral("QRLabelOd"), QStringLiteral("od:"), core::formatDate(from)},
                                 {QStringLiteral("QRLabelDo"), QStringLiteral("do:"), core::formatDate(to)}};
    if (!agentName.isEmpty())
        lines.push_back({QStringLiteral("QRLabelKom"), QStringLiteral("za komercijalistu:"), agentName});
    l->addTitle(lines, false);
    l->onTitle = [s] { s->sums = {}; };
    l->addCaptions({{QStringLiteral("Kupac:"), 0, kNameW},
                    {QStringLiteral("Iznos bez rabata:"), kBezX, kAmountW, true},
                    {QStringLiteral("Rabat:"), kRabX, kAmountW, true},
                    {QStringLiteral("Iznos sa rabatom:"), kSaX, width - kSaX, true}});

    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    d.add(field(QStringLiteral("KomNaz")).at(0, 1, kNameW, 14).font(8).wrap(false).named(QStringLiteral("Kupac")));
    d.add(field(QStringLiteral("bezrab"), QStringLiteral("#,##0.00")).at(kBezX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("rab"), QStringLiteral("#,##0.00")).at(kRabX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("sarab"), QStringLiteral("#,##0.00")).at(kSaX, 1, width - kSaX, 14).font(8).right());
    GoodsLayout* g = l.get();
    d.beforePrint = [s, g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Kupac")});
        for (size_t i = 0; i < 3; ++i)
            s->sums[i] += s->amounts[size_t(c.row())][i];
        return true;
    };
    r.add(std::move(d));

    // The total is the sum of the rows as printed, on whatever pages they fell.
    Band sum = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 22);
    sum.add(hline().at(0, 0, width, 1));
    sum.add(label(QStringLiteral("Ukupno:")).at(0, 4, kNameW, 14).font(8, true));
    sum.add(expr([s](const Context&) { return Money(s->sums[0]); }).at(kBezX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->sums[1]); }).at(kRabX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->sums[2]); }).at(kSaX, 4, width - kSaX, 14).font(8, true).right());
    r.add(std::move(sum));
    l->addFooter();
    l->setTitle(title);
    return l;
}

} // namespace commerce_reports
