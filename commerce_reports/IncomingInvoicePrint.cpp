#include "commerce_reports/IncomingInvoicePrint.h"

#include "commerce/IncomingInvoices.h"
#include "commerce_reports/VatReportFrame.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "shell/PodaciF.h"

namespace commerce_reports {

using namespace report;
using core::Currency;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString text(db::Dataset& ds, const char* name)
{
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->asString() : QString();
}
QDate date(db::Dataset& ds, const char* name)
{
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? f->asDate() : QDate();
}

QString money(Currency v) { return core::formatMoney(v); }

} // namespace

IncomingInvoiceData IncomingInvoiceOf(db::Dataset& invoices, db::Database& year, db::Database& permanent)
{
    IncomingInvoiceData d;
    d.record = invoices[QStringLiteral("Record")].asInteger();
    d.vrsta = text(invoices, "Vrsta");
    d.number = text(invoices, "Broj_ulaznog_racuna");
    d.date = date(invoices, "Datum_racuna");
    d.due = date(invoices, "Datum_dospeca");
    d.paid = date(invoices, "Datum_placanja");
    d.supply = text(invoices, "Vrsta_prometa");
    d.supplySub = text(invoices, "Podvrsta_promata");
    d.supplier = text(invoices, "KomNaz_dobavljac");
    d.source = text(invoices, "KomNaz_izvor_finan");
    d.subSource = text(invoices, "KomNaz_Podizvor_finan");
    d.base = invoices[QStringLiteral("Iznos_za_uplatu")].asCurrency();
    const commerce::InvoiceSums sums = commerce::SumsOf(year, d.record);
    d.invoiced = sums.invoiced();
    d.toPay = sums.total();

    const db::Params rec{{QStringLiteral("r"), d.record}};
    for (const db::Row& r : year.select(QStringLiteral("SELECT \"Sifra_poreza\", \"PDV_Stopa\", \"Iznos\" FROM UlazRacPor "
                                                       "WHERE \"RecGla\" = :r ORDER BY \"Record\""),
                                        rec)) {
        IncomingInvoiceLine l;
        l.tax = permanent
                    .scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Porezi' AND \"Sifra\" = :s"),
                            {{QStringLiteral("s"), r.value(0)}})
                    .toString();
        l.rate = r.value(1);
        l.amount = Currency::fromDouble(r.value(2).toDouble());
        d.lines << l;
    }
    if (d.vrsta != commerce::kAdvanceInvoice) {
        // The advance invoice of each number, the supplier's own first.
        const QString supplier = text(invoices, "Sifra_dobavljaca");
        for (const db::Row& r : year.select(QStringLiteral("SELECT \"Broj_avansnog_racuna\" FROM UlazRacAvs "
                                                           "WHERE \"RecGla\" = :r ORDER BY \"Record\""),
                                            rec)) {
            IncomingInvoiceAdvance a;
            a.number = r.value(0).toString();
            const QVariant adv = year.scalar(
                QStringLiteral("SELECT \"Record\" FROM UlazRacGla WHERE \"Vrsta\" = 'avans' AND \"Broj_ulaznog_racuna\" = :b "
                               "ORDER BY \"Sifra_dobavljaca\" IS NOT :s, \"Record\" LIMIT 1"),
                {{QStringLiteral("b"), a.number}, {QStringLiteral("s"), supplier}});
            if (!adv.isNull()) {
                const commerce::InvoiceSums s = commerce::SumsOf(year, adv.toLongLong());
                a.base = s.base;
                a.deductible = s.deductible();
                a.nonDeductible = s.nonDeductible();
                a.total = s.total();
            }
            d.advances << a;
        }
    }
    return d;
}

std::unique_ptr<IncomingInvoiceReport> UfkLayout(const IncomingInvoiceData& inv, const codelists::PrintHeading& firm,
                                                 const QString& title)
{
    auto out = std::make_unique<IncomingInvoiceReport>();
    out->report = std::make_unique<Report>(QStringLiteral("Ufk"));
    Report& r = *out->report;
    r.title = u("Ulazni racun");
    r.page.orientation = QPageLayout::Portrait;
    const double width = (210 - 20) * kUnitsPerMm;
    const bool advance = inv.vrsta == commerce::kAdvanceInvoice;

    Band t = band(BandKind::Title, QStringLiteral("QRBand41"), 0);
    double y = AddFirmBlock(t, firm, width);
    t.add(label(title.isEmpty() ? u("Ulazni racun") : title).at(0, y + 4, width, 20).font(12, true).underline()
              .named(QStringLiteral("QRLabelNaslov")));
    y += 32;
    const double lw = 190, vx = 196, vw = width - vx;
    const auto pair = [&](const char* caption, const QString& value, bool bold = false) {
        t.add(label(u(caption)).at(0, y, lw, 14).font(8, bold));
        t.add(label(value).at(vx, y, vw, 14).font(8, bold));
        y += 16;
    };
    pair("Datum racuna:", core::formatDate(inv.date));
    pair("Datum dospeca:", core::formatDate(inv.due));
    if (!advance)
        pair("Datum placanja:", core::formatDate(inv.paid));
    pair("Broj racuna:", inv.number, true);
    pair("Vrsta ulaznog prometa:", inv.supply);
    t.add(label(inv.supplySub).at(vx, y, vw, 14).font(8));
    y += 16;
    pair("Partner:", inv.supplier, true);
    pair("Izvor finansiranja:", inv.source);
    pair("Podizvor finansiranja:", inv.subSource);
    pair("Fakturisani iznos (bez PDV):", money(inv.base), true);
    t.height = y + 4;
    r.add(std::move(t));

    // The VAT lines under their bold heading.
    const double cTax = 0, cRate = 380, cAmount = 540;
    Band h = band(BandKind::Detail, QStringLiteral("QRBandPorezi"), 24);
    h.add(label(u("Porez:")).at(cTax, 2, 370, 14).font(8, true));
    h.add(label(u("Poreska stopa:")).at(cRate, 2, 150, 14).font(8, true).center());
    h.add(label(u("Iznos:")).at(cAmount, 2, width - cAmount, 14).font(8, true).right());
    h.add(hline().at(0, 19, width, 1));
    r.add(std::move(h));

    out->lines = std::make_unique<TableSource>(QStringList{u("Naziv_poreza"), u("Procenat"), u("Iznos")});
    for (const IncomingInvoiceLine& l : inv.lines)
        out->lines->addRow({l.tax, l.rate.isNull() ? QVariant() : QVariant(l.rate.toDouble()), l.amount.toDouble()});
    Band lines = band(BandKind::SubDetail, QStringLiteral("QRSubDetailPorezi"), 16);
    lines.data = out->lines.get();
    lines.add(field(u("Naziv_poreza")).at(cTax, 1, 370, 14).font(8));
    lines.add(field(u("Procenat")).at(cRate, 1, 150, 14).font(8).center());
    lines.add(field(u("Iznos"), u("#,##0.00")).at(cAmount, 1, width - cAmount, 14).font(8).right());
    r.add(std::move(lines));

    // The advances it settles, not on an advance invoice nor when there are none.
    out->advances = std::make_unique<TableSource>(
        QStringList{u("Broj_avansnog_racuna"), u("Iznos_bez_PDV"), u("nemoze se odbiti"), u("moze se odbiti"), u("Svega")});
    for (const IncomingInvoiceAdvance& a : inv.advances)
        out->advances->addRow({a.number, a.base.toDouble(), a.nonDeductible.toDouble(), a.deductible.toDouble(),
                               a.total.toDouble()});
    if (!advance && !inv.advances.isEmpty()) {
        const double col[] = {0, 130, 245, 420, 590};
        const double cw[] = {125, 110, 170, 165, width - 590};
        Band ah = band(BandKind::GroupHeader, QStringLiteral("QRBandAvansi"), 46);
        ah.parent = QStringLiteral("QRSubDetailAvansi");
        ah.add(label(u("Avansni racuni:")).at(0, 8, width, 14).font(8, true));
        const char* heads[] = {"Broj avansnog racuna:", "Iznos bez PDV:", "PDV koji se ne moze odbiti:",
                               "PDV koji se moze odbiti:", "Svega:"};
        for (int i = 0; i < 5; ++i) {
            Element e = label(u(heads[i])).at(col[i], 26, cw[i], 14).font(8, true);
            if (i > 0 && i < 4)
                e.center();
            else if (i == 4)
                e.right();
            ah.add(std::move(e));
        }
        ah.add(hline().at(0, 42, width, 1));
        r.add(std::move(ah));
        Band al = band(BandKind::SubDetail, QStringLiteral("QRSubDetailAvansi"), 16);
        al.data = out->advances.get();
        const char* fields[] = {"Broj_avansnog_racuna", "Iznos_bez_PDV", "nemoze se odbiti", "moze se odbiti", "Svega"};
        for (int i = 0; i < 5; ++i) {
            Element e = field(u(fields[i]), i ? u("#,##0.00") : QString()).at(col[i], 1, cw[i], 14).font(8);
            if (i > 0 && i < 4)
                e.center();
            else if (i == 4)
                e.right();
            al.add(std::move(e));
        }
        r.add(std::move(al));
    }

    Band s = band(BandKind::Summary, QStringLiteral("QRBandUkupno"), 44);
    s.add(hline().at(0, 4, width, 1));
    s.add(label(u("Ukupno fakturisani iznos:")).at(0, 10, 300, 14).font(8, true));
    s.add(label(money(inv.invoiced)).at(cAmount, 10, width - cAmount, 14).font(8, true).right());
    s.add(label(u("Svega za uplatu po fakturi:")).at(0, 26, 300, 14).font(8, true));
    s.add(label(money(inv.toPay)).at(cAmount, 26, width - cAmount, 14).font(8, true).right());
    r.add(std::move(s));
    return out;
}

void PreviewIncomingInvoice(const QString& title)
{
    TPodaciF* p = PodaciF();
    commerce::TUlazRacDM* dm = commerce::UlazRacDM();
    if (!p || !dm || !dm->KnjiUlazRac->active() || dm->KnjiUlazRac->isEmpty())
        return;
    const IncomingInvoiceData data = IncomingInvoiceOf(*dm->KnjiUlazRac, *p->Godina, *p->Stalni);
    const auto rep = UfkLayout(data, codelists::PrintHeading::fromProgram(), title);
    report::preview(*rep->report);
}

} // namespace commerce_reports
