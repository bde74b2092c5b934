#include "commerce_reports/InvoicePrints.h"

#include <QHash>
#include "codelists/NumberToText.h"
#include "commerce/Invoices.h"
#include "platform/core/Locale.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace commerce_reports {

using namespace report;
using core::Currency;

namespace {

QString padded(qint64 broj) { return QStringLiteral("%1").arg(broj, 4, 10, QLatin1Char('0')); }

// Columns of the lines.
constexpr double kArtX = 0, kArtW = 250;
constexpr double kKolX = 252, kKolW = 60;
constexpr double kCenaX = 314, kCenaW = 80;
constexpr double kOsnX = 396, kOsnW = 80;
constexpr double kStopaX = 478, kStopaW = 50;
constexpr double kPdvX = 530, kPdvW = 80;
constexpr double kUkX = 612;

const QString kMask = QStringLiteral("#,##0.00");

// The active firm's field for the invoice's firm block.
QString firmText(const char* name)
{
    TPodaciF* p = PodaciF();
    db::Dataset* f = p ? p->AktFirma : nullptr;
    return f && f->active() && !f->isEmpty() ? FieldText(*f, name) : QString();
}

// What the band rules of one print keep.
struct InvoiceState {
    QHash<QString, double> titleTops, summaryTops;   // the places the texts before and after push down
};

// Moves every element of the band below `first` by how much taller the
// wrapped text `first` is than its one line.
void pushBelow(Context& c, const QString& first, const QHash<QString, double>& tops, double baseHeight)
{
    Band& b = *c.band();
    Element& e = *b.element(first);
    const double grow = std::max(0.0, c.textHeight(e) - e.rect.height());
    for (Element& x : b.elements)
        if (x.name != first)
            x.rect.moveTop(tops.value(x.name) + grow);
    b.height = baseHeight + grow;
}

void remember(const Band& b, QHash<QString, double>& tops)
{
    int i = 0;
    for (const Element& e : b.elements)
        tops.insert(e.name.isEmpty() ? QString::number(i++) : e.name, e.rect.top());
}

// Every element gets a name, so that the push-down finds its place.
void nameAll(Band& b)
{
    int i = 0;
    for (Element& e : b.elements)
        if (e.name.isEmpty())
            e.name = b.name + QString::number(i++);
}

Element cell(const QString& f, double x, double w) { return field(f, kMask).at(x, 1, w, 14).font(8).right(); }

struct Kind {
    bool advance;
    db::Table& header;
    db::Table& lines;
    db::Table* advances;      // invoices only
    db::Query& vatRates;
};

std::unique_ptr<GoodsLayout> invoiceLayout(const Kind& k, const PrintHeading& firm, const QString& title)
{
    auto l = std::make_unique<GoodsLayout>(k.advance ? QStringLiteral("Profakt") : QStringLiteral("Rac"),
                                           QPageLayout::Portrait, firm);
    Report& r = l->report;
    const double width = l->width();
    GoodsLayout* g = l.get();
    auto s = std::make_shared<InvoiceState>();

    db::Dataset& h = k.header;
    const bool foreign = commerce::IsForeignType(FieldText(h, "Tip drzave"));
    // The VAT per rate of the current header, read again for this print.
    if (k.vatRates.active())
        k.vatRates.close();
    k.vatRates.open();
    const bool withAdvances = k.advances && k.advances->active() && !k.advances->isEmpty();

    // The totals under the lines are the sums of the lines as they print.
    Currency base, vat, gross, advances;
    auto lines = std::make_unique<DatasetSource>(k.lines);
    lines->open();
    for (int i = 0; i < lines->count(); ++i) {
        const auto at = [&](const char* f) { return Cents(lines->value(i, QString::fromLatin1(f)).toDouble()); };
        base += at("Iznos1");
        vat += at("Iznos PDV");
        gross += at("Iznos2");
    }
    lines->close();
    auto adv = withAdvances ? std::make_unique<DatasetSource>(*k.advances) : nullptr;
    if (adv) {
        adv->open();
        for (int i = 0; i < adv->count(); ++i)
            advances += Cents(adv->value(i, QStringLiteral("Ukupna_naknada")).toDouble());
        adv->close();
    }
    if (foreign)
        vat = Currency();
    const Currency payable = base + vat - advances;

    // ---- title band: text before the lines, the title, the customer and the firm
    Band t = band(BandKind::Title, QStringLiteral("TitleBand1"), 200);
    t.forceNewPage = true;
    t.add(label(FieldText(h, "Tekst pre stavki")).at(0, 0, width, 14).font(8).wrap(false).named(QStringLiteral("TekstPre")));
    t.add(label(QString()).at(0, 20, width, 24).font(14, true).center().named(QStringLiteral("QRLabelNaslov")));
    const double fx = 370, fw = width - fx;
    double y = 52;
    t.add(label(FieldText(h, "Naziv partnera")).at(0, y, 350, 14).font(9, true));
    t.add(label(FieldText(h, "Adresa")).at(0, y + 16, 350, 14).font(8));
    t.add(label(FieldText(h, "Kon KomNaz").trimmed()).at(0, y + 32, 350, 14).font(8));
    t.add(label(QStringLiteral("PIB: ") + FieldText(h, "PIB_partner")).at(0, y + 48, 350, 14).font(8));
    t.add(label(firm.firm).at(fx, y, fw, 14).font(9, true));
    t.add(label(firm.address).at(fx, y + 16, fw, 14).font(8));
    t.add(label(firm.place).at(fx, y + 32, fw, 14).font(8));
    t.add(label(QStringLiteral("Telefoni: ") + firm.phones).at(fx, y + 48, fw, 14).font(8));
    // The captions of an empty web page or e-mail are hidden.
    t.add(label(firm.web.isEmpty() ? QString() : QStringLiteral("Web strana: ") + firm.web).at(fx, y + 64, fw, 14).font(8));
    t.add(label(firm.email.isEmpty() ? QString() : QStringLiteral("e-mail: ") + firm.email).at(fx, y + 80, fw, 14).font(8));
    t.add(label(QStringLiteral("Sifra delatnosti: ") + firmText("Sifra delatnosti")).at(fx, y + 96, fw, 14).font(8));
    t.add(label(QStringLiteral("Ziro racun: ") + firmText("Ziro racun")).at(fx, y + 112, fw, 14).font(8));
    t.add(label(QStringLiteral("PIB: ") + firmText("PIB")).at(fx, y + 128, fw, 14).font(8));
    if (!k.advance) {
        const QString supply = FieldText(h, "Datum DOP").isEmpty() ? FieldText(h, "Datum") : FieldText(h, "Datum DOP");
        const QString dispatch = FieldText(h, "Otpremnica_broj").isEmpty() ? FieldText(h, "Opis") : FieldText(h, "Otpremnica_broj");
        t.add(label(QStringLiteral("Datum prometa dobara:")).at(0, y + 72, 130, 14).font(8, true));
        t.add(label(supply).at(132, y + 72, 200, 14).font(8));
        t.add(label(QStringLiteral("Otpremnica broj:")).at(0, y + 88, 130, 14).font(8, true));
        t.add(label(dispatch).at(132, y + 88, 230, 14).font(8));
    }
    t.height = y + 150;
    nameAll(t);
    remember(t, s->titleTops);
    const double titleHeight = t.height;
    t.beforePrint = [s, g, titleHeight](Context& c) {
        g->row = 0;
        pushBelow(c, QStringLiteral("TekstPre"), s->titleTops, titleHeight);
        return true;
    };
    r.add(std::move(t));

    // ---- column captions on every page
    Band ch = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 30);
    ch.add(label(QStringLiteral("Artikl")).at(kArtX, 2, kArtW, 24).font(8, true));
    ch.add(label(QStringLiteral("Kol.")).at(kKolX, 2, kKolW, 24).font(8, true).right());
    ch.add(label(QStringLiteral("Cena po jed. mere")).at(kCenaX, 2, kCenaW, 24).font(8, true).right().wrap(false));
    if (!foreign) {
        ch.add(label(QStringLiteral("Poreska osnovica")).at(kOsnX, 2, kOsnW, 24).font(8, true).right().wrap(false));
        ch.add(label(QStringLiteral("Stopa PDV")).at(kStopaX, 2, kStopaW, 24).font(8, true).right().wrap(false));
        ch.add(label(QStringLiteral("PDV")).at(kPdvX, 2, kPdvW, 24).font(8, true).right());
    }
    ch.add(label(QStringLiteral("Ukupna naknada")).at(kUkX, 2, width - kUkX, 24).font(8, true).right().wrap(false));
    ch.add(hline().at(0, 28, width, 1));
    r.add(std::move(ch));

    // ---- the master prints once; its rows are the sub-details
    r.add(band(BandKind::Detail, QStringLiteral("DetailBand1"), 0));
    Band d = band(BandKind::SubDetail, QStringLiteral("SubDetailBand1"), 16);
    d.data = lines.get();
    d.add(field(QStringLiteral("KomNaz")).at(kArtX, 1, kArtW, 14).font(8).wrap(false).named(QStringLiteral("Artikl")));
    d.add(field(QStringLiteral("Kolicina")).at(kKolX, 1, kKolW, 14).font(8).right());
    d.add(cell(QStringLiteral("Prodajna cena"), kCenaX, kCenaW));
    if (!foreign) {
        d.add(cell(QStringLiteral("Iznos1"), kOsnX, kOsnW));
        d.add(field(QStringLiteral("PDV_stopa")).at(kStopaX, 1, kStopaW, 14).font(8).right());
        d.add(cell(QStringLiteral("Iznos PDV"), kPdvX, kPdvW));
    }
    d.add(cell(QStringLiteral("Iznos2"), kUkX, width - kUkX));
    d.beforePrint = [g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Artikl")});
        return true;
    };
    r.add(std::move(d));
    l->own(std::move(lines));

    if (adv) {
        Band a = band(BandKind::SubDetail, QStringLiteral("SubDetailBand2"), 16);
        a.data = adv.get();
        a.add(field(QStringLiteral("KomNaz")).at(kArtX, 1, kOsnX - 4, 14).font(8));
        if (!foreign) {
            a.add(cell(QStringLiteral("Avans_bez_PDV"), kOsnX, kOsnW));
            a.add(cell(QStringLiteral("PDV"), kPdvX, kPdvW));
        }
        a.add(cell(QStringLiteral("Ukupna_naknada"), kUkX, width - kUkX));
        r.add(std::move(a));
        l->own(std::move(adv));
    }

    if (!foreign) {
        auto one = std::make_unique<TableSource>(QStringList{QStringLiteral("x")});
        one->addRow({1});
        Band o = band(BandKind::SubDetail, QStringLiteral("SubDetailBand3"), 20);
        o.data = one.get();
        o.add(hline().at(0, 1, width, 1));
        o.add(label(QStringLiteral("Ukupna poreska osnovica:")).at(0, 4, kOsnX - 4, 14).font(8, true));
        o.add(label(Money(base)).at(kOsnX, 4, kOsnW, 14).font(8, true).right());
        r.add(std::move(o));
        l->own(std::move(one));

        auto rates = std::make_unique<DatasetSource>(k.vatRates);
        Band v = band(BandKind::SubDetail, QStringLiteral("SubDetailBand4"), 16);
        v.data = rates.get();
        v.add(field(QStringLiteral("KomNaz")).at(0, 1, kPdvX - 4, 14).font(8));
        v.add(cell(QStringLiteral("Iznos PDV"), kPdvX, kPdvW));
        r.add(std::move(v));
        l->own(std::move(rates));
    }

    // ---- summary: text after the lines, the totals, the words, the signatures
    Band sum = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 170);
    sum.add(label(FieldText(h, "Tekst posle stavki")).at(0, 4, width, 14).font(8).wrap(false).named(QStringLiteral("TekstPosle")));
    const double lx = 400, lw = 150, vx = 552, vw = width - vx;
    double sy = 24;
    if (!foreign) {
        sum.add(label(QStringLiteral("Ukupno PDV:")).at(lx, sy, lw, 14).font(8, true));
        sum.add(label(Money(vat)).at(vx, sy, vw, 14).font(8, true).right());
        sy += 16;
    }
    const Currency total = k.advance ? base + vat : payable;
    sum.add(label(k.advance ? QStringLiteral("Ukupna naknada:") : QStringLiteral("Svega za uplatu:")).at(lx, sy, lw, 14)
                .font(9, true));
    sum.add(label(Money(total)).at(vx, sy, vw, 14).font(9, true).right());
    sy += 16;
    if (withAdvances) {
        sum.add(label(QStringLiteral("Ranije placeno:")).at(lx, sy, lw, 14).font(8, true));
        sum.add(label(Money(advances)).at(vx, sy, vw, 14).font(8).right());
        sy += 16;
    }
    sum.add(label(AmountInWords(total)).at(0, sy + 4, width, 14).font(8).wrap(false).named(QStringLiteral("Slovima")));
    sy += 40;
    sum.add(label(QStringLiteral("Odgovorno lice")).at(0, sy, 200, 14).font(8).center());
    sum.add(label(QStringLiteral("Obracunao")).at(width - 200, sy, 200, 14).font(8).center());
    sum.add(hline().at(0, sy + 34, 200, 1));
    sum.add(hline().at(width - 200, sy + 34, 200, 1));
    sum.add(label(firm.place + QStringLiteral(", ") + FieldText(h, "Datum")).at(0, sy + 44, 300, 14).font(8));
    sum.add(label(QStringLiteral("(M.P.)")).at(width / 2 - 50, sy + 44, 100, 14).font(8).center());
    sum.height = sy + 64;
    nameAll(sum);
    remember(sum, s->summaryTops);
    const double sumHeight = sum.height;
    sum.beforePrint = [s, sumHeight](Context& c) {
        pushBelow(c, QStringLiteral("TekstPosle"), s->summaryTops, sumHeight);
        return true;
    };
    r.add(std::move(sum));
    l->addFooter();
    l->setTitle(title);
    return l;
}

} // namespace

QString InvoiceTitle(qint64 broj, bool advancesDeducted)
{
    return (advancesDeducted ? QStringLiteral("Konacni račun broj: ") : QStringLiteral("Račun broj: ")) + padded(broj);
}

QString AdvanceInvoiceTitle(qint64 broj) { return QStringLiteral("Avansni račun broj: ") + padded(broj); }

QString IncomingInvoiceTitle(const QString& broj) { return QStringLiteral("Ulazni racun broj: ") + broj; }

QString AmountInWords(Currency amount)
{
    codelists::TNumberToText n;
    n.SetLanguage(codelists::NumberLanguage::Serbian);
    n.Separator = QStringLiteral(" ");
    n.MinusName = QStringLiteral("minus");
    n.DecimalSeparator = QStringLiteral("zarez");
    n.IgnoreOne = false;
    const qint64 raw = amount.raw();
    const qint64 whole = raw / Currency::Scale;   // the fraction cut off
    const qint64 frac = raw % Currency::Scale;     // ten-thousandths, negative below zero
    n.Number = static_cast<long double>(whole);
    QString words = QStringLiteral("Slovima: ") + n.GetText();
    if (frac > 0) {
        // The fraction times 100 to the nearest whole number, halves to the even one.
        qint64 para = frac / 100;
        const qint64 rest = frac % 100;
        if (rest > 50 || (rest == 50 && para % 2 == 1))
            ++para;
        words += QStringLiteral(" i ") + QString::number(para) + QStringLiteral("/100");
    }
    return words;
}

std::unique_ptr<GoodsLayout> Rac(commerce::TRacuniDM& dm, const PrintHeading& firm, const QString& title)
{
    return invoiceLayout({false, *dm.RacD, *dm.RacS, dm.RacAvans, *dm.RacPorSQL}, firm, title);
}

std::unique_ptr<GoodsLayout> Profakt(commerce::TRacuniDM& dm, const PrintHeading& firm, const QString& title)
{
    return invoiceLayout({true, *dm.ProfD, *dm.ProfS, nullptr, *dm.ProfPorSQL}, firm, title);
}

} // namespace commerce_reports
