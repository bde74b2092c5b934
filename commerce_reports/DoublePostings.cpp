/*
 * Builds one of two similar list layouts, chosen by a flag: with the ledger entry number as first
 * column, or without it. The orders are copied into a table source owned by the layout, then
 * captions and detail fields are placed from the same computed column positions. No totals are
 * kept; the row callback only paints and grows the band.
 */
#include "commerce_reports/DoublePostings.h"

#include "platform/core/Locale.h"

namespace commerce_reports {

using namespace report;

std::unique_ptr<GoodsLayout> DoublePostingLayout(const QList<commerce::DoublePostedOrder>& rows, bool inLedger,
                                                 const PrintHeading& firm)
{
    auto l = std::make_unique<GoodsLayout>(inLedger ? QStringLiteral("MedjNalogFin") : QStringLiteral("MedjNalogTem"),
                                           QPageLayout::Portrait, firm);
    Report& r = l->report;
    const double width = l->width();
    auto data = std::make_unique<TableSource>(QStringList{QStringLiteral("BrojKnjizenja"), QStringLiteral("BrojTem"),
                                                          QStringLiteral("Opis"), QStringLiteral("Broj"),
                                                          QStringLiteral("Datum"), QStringLiteral("Magacin")});
    // A missing entry number becomes a null value, not 0. The column exists in the source in both
    // variants, though only the ledger variant has a field that shows it.
    for (const commerce::DoublePostedOrder& o : rows)
        data->addRow({o.brojKnjizenja ? QVariant(*o.brojKnjizenja) : QVariant(), o.brojPrednaloga, o.opis, o.broj,
                      core::formatDate(o.datum), o.magacin});
    r.data = &l->own(std::move(data));
    l->addTitle({}, false);

    // Columns: the ledger entry (MedjNalogFin only), the draft and its text, the order.
    const double first = inLedger ? 84 : 0;
    // The text column takes the width left by the others; 230 covers the gap and the three columns
    // to its right. With a width of 700 in the ledger variant, opisX is 168 and opisW 302, then
    // brojX is 474, datumX 550 and magX 622, leaving 78 for the warehouse.
    const double opisX = first + 84, opisW = width - opisX - 230;
    const double brojX = opisX + opisW + 4, datumX = brojX + 76, magX = datumX + 72;
    std::vector<Caption> captions;
    if (inLedger)
        captions.push_back({QStringLiteral("Broj naloga:"), 0, 80, true});
    captions.push_back({QStringLiteral("Broj temeljnice:"), first, 80, true});
    captions.push_back({QStringLiteral("Opis temeljnice:"), opisX, opisW});
    captions.push_back({QStringLiteral("Medj. nalog:"), brojX, 72, true});
    captions.push_back({QStringLiteral("Datum:"), datumX, 68});
    captions.push_back({QStringLiteral("Magacin:"), magX, width - magX});
    l->addCaptions(captions);

    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    if (inLedger)
        d.add(field(QStringLiteral("BrojKnjizenja")).at(0, 1, 80, 14).font(8).right());
    d.add(field(QStringLiteral("BrojTem")).at(first, 1, 80, 14).font(8).right());
    d.add(field(QStringLiteral("Opis")).at(opisX, 1, opisW, 14).font(8).wrap(false).named(QStringLiteral("Opis")));
    d.add(field(QStringLiteral("Broj")).at(brojX, 1, 72, 14).font(8).right());
    d.add(field(QStringLiteral("Datum")).at(datumX, 1, 68, 14).font(8));
    d.add(field(QStringLiteral("Magacin")).at(magX, 1, width - magX, 14).font(8));
    // Returning the unique pointer moves ownership but not the layout itself, so this address
    // stays valid for the callback.
    GoodsLayout* g = l.get();
    d.beforePrint = [g](Context& c) {
        g->paintRow(*c.band());
        // Opis is the element name given above; renaming that field means changing it here too.
        GoodsLayout::grow(c, {QStringLiteral("Opis")});
        return true;
    };
    r.add(std::move(d));
    l->addFooter();
    l->setTitle(inLedger ? QStringLiteral("Brojevi naloga u glavnoj knjizi koji su visak(medjumagacinski nalog)")
                         : QStringLiteral("Brojevi naloga u temeljnici koji su visak(medjumagacinski nalog)"));
    return l;
}

} // namespace commerce_reports
