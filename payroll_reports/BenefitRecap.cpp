/*
 * Sums one month's benefit payments and contributions for permanent staff, then lays them out as a
 * printable recapitulation. ComputeBenefitRecap reads the totals from the database and derives
 * tax, net and refund from the percentages in constants. BenefitRecapLayout takes that result and
 * does no further arithmetic on the amounts: it turns them into caption and amount rows and builds
 * the bands that print them.
 */
#include "payroll_reports/BenefitRecap.h"

#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Num;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// A null sum or a missing constant becomes a default Num, so callers need no null check.
Num num(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }

} // namespace

BenefitRecap ComputeBenefitRecap(db::Database& firma, int year, int month, int part,
                                 const QHash<QString, QVariant>& constants)
{
    // Without a group by, the query returns one row even when no payroll row matches, so value(0)
    // has a row to give.
    const db::Row r = firma
                          .select(QStringLiteral(
                                      "select money_sum(s.\"Poro Naknada\"), money_sum(s.\"Bol30 Naknada\"), "
                                      "money_sum(s.\"Bol30_100 Naknada\"), money_sum(s.\"Poro PIO\"), "
                                      "money_sum(s.\"Poro Zdrav\"), money_sum(s.\"Poro Zapo\"), money_sum(s.\"Bol30 PIO\"), "
                                      "money_sum(s.\"Bol30 Zdr\"), money_sum(s.\"Bol30 Zapo\"), "
                                      "money_sum(s.\"Bol30_100 PIO\"), money_sum(s.\"Bol30_100 Zdrav\"), "
                                      "money_sum(s.\"Bol30_100 Zapo\") from ObraunStal s where s.\"Mesec\" = :m and "
                                      "s.\"Deo\" = :d and s.\"Godina\" = :g and s.\"Sif zaposlenog\" in "
                                      "(select \"Sifra\" from Zaposleni where \"Status\" = 'stalno zaposlen')"),
                                  {{QStringLiteral("m"), month}, {QStringLiteral("d"), part}, {QStringLiteral("g"), year}})
                          .value(0);
    BenefitRecap b;
    // The order must match the select list column by column: index 3 is "Poro PIO" for poroPio,
    // and index 11 is "Bol30_100 Zapo" for bol100Zapo.
    Num* const v[] = {&b.poro,      &b.bol30,    &b.bol100,      &b.poroPio,   &b.poroZdrav,   &b.poroZapo,
                      &b.bol30Pio,  &b.bol30Zdrav, &b.bol30Zapo, &b.bol100Pio, &b.bol100Zdrav, &b.bol100Zapo};
    for (int i = 0; i < 12; ++i)
        *v[i] = num(r.value(i));
    const Num t = Num::fromCurrency((b.poro + b.bol30 + b.bol100).toCurrency());   // to four decimals
    const auto rate = [&constants](const char* name) { return num(constants.value(QString::fromLatin1(name))); };
    b.tax = Num::fromCurrency((t * rate("Porez na dohodak") / 100).toCurrency());
    // Each deduction is rounded before it is subtracted, which can differ from rounding their sum:
    // two deductions of 10.004 take off 20.00, while 20.008 rounded once would take off 20.01.
    b.net = t - (t * rate("PIO") / 100).round2() - (t * rate("Zdravstvo") / 100).round2()
            - (t * rate("Zaposljavanje") / 100).round2() - (t * rate("Porez na dohodak") / 100).round2();
    b.refund = b.net + b.poroPio + b.poroZdrav + b.poroZapo + b.bol30Pio + b.bol30Zdrav + b.bol30Zapo + b.tax
               + b.bol100Pio + b.bol100Zdrav + b.bol100Zapo;
    return b;
}

std::unique_ptr<BenefitRecapReport> BenefitRecapLayout(const BenefitRecap& b, const FirmHeader& firm,
                                                       const QString& title, const QString& period)
{
    auto out = std::make_unique<BenefitRecapReport>();
    out->rows = std::make_unique<TableSource>(QStringList{u("caption"), u("amount"), u("bold")});
    // An empty optional leaves the amount blank, which makes a heading row; a zero amount is still
    // formatted and printed.
    const auto line = [&](const char* caption, const std::optional<Num>& v, bool bold = false) {
        out->rows->addRow({u(caption), v ? core::formatMoney(v->toCurrency()) : QString(), bold});
    };
    line("Iznos naknade za porodiljsko odsustvo", b.poro);
    line("Iznos naknade za bolovanje preko 30 dana", b.bol30);
    line("Iznos naknade za bolovanje preko 30 dana (100% naknade)", b.bol100);
    line("Porez", b.tax);
    line("NETO iznos naknade zarade", b.net, true);
    // Both passes print the same nine contribution amounts, under different headings.
    for (const char* side : {"Doprinosi za naknade (na teret zaposlenih - primalaca sredstava):",
                             "Doprinosi za naknade (na teret isplatioca naknade zarade):"}) {
        line(side, std::nullopt, true);
        const struct {
            const char* caption;
            Num pio, zdrav, zapo;
        } groups[] = {{"Doprinosi porodiljsko odsustvo:", b.poroPio, b.poroZdrav, b.poroZapo},
                      {"Doprinosi bolovanje preko 30 dana:", b.bol30Pio, b.bol30Zdrav, b.bol30Zapo},
                      {"Doprinosi bolovanje preko 30 dana (100% naknade):", b.bol100Pio, b.bol100Zdrav, b.bol100Zapo}};
        for (const auto& g : groups) {
            line(g.caption, std::nullopt, true);
            line("Za PIO", g.pio);
            line("Za zdravstvo", g.zdrav);
            line("Za zapošljavanje", g.zapo);
        }
    }
    line("Ukupan iznos naknade zarade za refundaciju", b.refund, true);
    const double width = (210 - 20) * kUnitsPerMm;
    auto r = std::make_unique<Report>(QStringLiteral("RekapNaknade"));
    r->title = title;
    // The report holds only a raw pointer to the rows. Both are owned by the returned object, so
    // the report must not be taken out and used after that object is gone.
    r->data = out->rows.get();
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 92);
    addFirmBlock(t, firm, width);
    t.add(label(title).at(0, 50, width, 18).font(11, true).underline().center());
    t.add(label(period).at(0, 74, width, 14).font(8, true));
    r->add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 20);
    h.add(frame().at(0, 0, width, 20));
    h.add(label(u("Iznos:")).at(width - 160, 3, 156, 14).font(8, true).right());
    r->add(std::move(h));
    // The field names must match the columns given to TableSource, as must the "bold" read below.
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand"), 16);
    d.add(field(u("caption")).at(4, 1, width - 180, 14).font(8));
    d.add(field(u("amount")).at(width - 160, 1, 156, 14).font(8).right());
    d.beforePrint = [](Context& c) {
        const bool bold = c.value(u("bold")).toBool();
        // Assigned for every row, not only for bold ones, because the band's elements are reused
        // and a heading's bold would otherwise carry over to the next row.
        for (Element& e : c.band()->elements)
            e.style.font.bold = bold;
        return true;
    };
    r->add(std::move(d));
    r->add(footerBand(firm, width));
    out->report = std::move(r);
    return out;
}

} // namespace payroll_reports
