/*
 * Builds three partner prints from rows the ledger has already worked out: open items by invoice,
 * balances by partner and the card of a single partner. Each builder fills a table source owned by
 * its layout, adds the title, row bands and footer, and hands the layout to the caller. What has
 * to last from row to row sits in a shared state object captured by the band rules: the title rule
 * resets it, the detail rule advances it and, where there is a summary, that reads it at the end.
 * Amounts are rounded to the cent before they are summed, so totals match the printed lines.
 */
#include "commerce_reports/PartnerReports.h"

#include <array>
#include <QHash>
#include "platform/core/Locale.h"

namespace commerce_reports {

using namespace report;
using core::Currency;
using ledger::SavedOpenItems;

namespace {

// Columns: date, type, description, the two amount columns, the saldo or status.
constexpr double kDateX = 0, kDateW = 70;
// The columns follow each other with small gaps, so widening one means moving those after it: the
// type ends at 112, the text runs from 114 to 362, the amounts from 366 to 476 and from 484 to
// 594, and the last column from 600 to the right edge.
constexpr double kTypeX = 72, kTypeW = 40;
constexpr double kTextX = 114, kTextW = 248;
constexpr double kFirstX = 366, kSecondX = 484, kAmountW = 110;
constexpr double kLastX = 600;

// An invalid date prints as nothing, so an open-ended period keeps its "od:" or "do:" caption with
// an empty value.
QString date(const QDate& d) { return d.isValid() ? core::formatDate(d) : QString(); }

Element amountLabel(const QString& name, double x, double y)
{
    return label(QString()).at(x, y, kAmountW, 14).right().font(8).named(name);
}

// The column captions: "Datum:", "Tip:", "Opis:" and the two amount captions.
void captions(Band& b, double y, const QString& first, const QString& second, double width, const QString& prefix)
{
    // The prefix keeps these names apart from those of the lines below, which end alike. The open
    // items print looks up each element's place by its name, so every element here, the rule
    // included, needs a name of its own.
    b.add(label(QStringLiteral("Datum:")).at(kDateX, y, kDateW, 14).font(8, true).named(prefix + QStringLiteral("Datum")));
    b.add(label(QStringLiteral("Tip:")).at(kTypeX, y, kTypeW, 14).font(8, true).named(prefix + QStringLiteral("Tip")));
    b.add(label(QStringLiteral("Opis:")).at(kTextX, y, kTextW, 14).font(8, true).named(prefix + QStringLiteral("Opis")));
    b.add(label(first).at(kFirstX, y, kAmountW, 14).font(8, true).right().named(prefix + QStringLiteral("Prva")));
    b.add(label(second).at(kSecondX, y, kAmountW, 14).font(8, true).right().named(prefix + QStringLiteral("Druga")));
    b.add(hline().at(0, y + 16, width, 1).named(prefix + QStringLiteral("Crta")));
}

std::vector<ParamLine> periodLines(const QDate& from, const QDate& to, const QString& za)
{
    // The names are what setLine and hideLine take, so a line can still be rewritten or dropped
    // after the layout is built.
    return {{QStringLiteral("QRLabelOd"), QStringLiteral("od:"), date(from)},
            {QStringLiteral("QRLabelDo"), QStringLiteral("do:"), date(to)},
            {QStringLiteral("QRLabelZa"), QStringLiteral("za:"), za}};
}

std::unique_ptr<GoodsLayout> layout(const char* name, const PrintHeading& firm)
{
    return std::make_unique<GoodsLayout>(QString::fromLatin1(name), QPageLayout::Portrait, firm);
}

} // namespace

// The texts are in the accusative because they follow the caption "za:". The last kind leaves the
// switch and shares the final return, so a value outside the enumeration also gets a text; without
// a default label the compiler can warn when a new kind is added.
QString PartnerKindText(SavedOpenItems kind)
{
    switch (kind) {
    case SavedOpenItems::DomesticSuppliers: return QStringLiteral("domaće dobavljače");
    case SavedOpenItems::ForeignSuppliers: return QStringLiteral("strane dobavljače");
    case SavedOpenItems::DomesticCustomers: return QStringLiteral("domaće kupce");
    case SavedOpenItems::ForeignCustomers: break;
    }
    return QStringLiteral("strane kupce");
}

bool IsCustomers(SavedOpenItems kind)
{
    return kind == SavedOpenItems::DomesticCustomers || kind == SavedOpenItems::ForeignCustomers;
}

// ------------------------------------------------------------------ open items

namespace {

// What one row of the open items print needs to know of the rows before it, shared by the title
// rule and the detail rule.
struct OpenItemsState {
    QString partner;           // the previous row's partner and invoice
    qint64 invoice = 0;
    // False until the first row has passed; without it a first row with an empty partner code
    // would equal the empty initial value and print without its partner block.
    bool any = false;
    // Paid less invoiced for the current invoice, so it is negative while something is still owed.
    Currency balance;
    QHash<QString, double> top;   // each element's place in the full form
};

} // namespace

// One detail band serves as partner heading, invoice line and payment line, and its rule decides
// row by row how much of it to show. It compares each row only with the one before, so the rows
// must come with each partner's together and, within a partner, each invoice's payments together;
// otherwise headings and invoices repeat.
std::unique_ptr<GoodsLayout> OtvStavkeDrelk(const QList<ledger::OpenItemRow>& rows, SavedOpenItems kind,
                                            const PrintHeading& firm, const QString& title)
{
    auto l = layout("OtvStavkeDrelk", firm);
    Report& r = l->report;
    const double width = l->width();
    const bool customers = IsCustomers(kind);
    auto s = std::make_shared<OpenItemsState>();

    // The source carries only the row's index; the detail rule takes the row itself from its own
    // copy of the list.
    auto data = std::make_unique<TableSource>(QStringList{QStringLiteral("row")});
    for (int i = 0; i < rows.size(); ++i)
        data->addRow({i});
    r.data = &l->own(std::move(data));

    l->addTitle({{QStringLiteral("QRLabelZa"), QStringLiteral("za:"), PartnerKindText(kind)}}, false);
    // Clearing the flag is enough to forget the previous partner and invoice, as both comparisons
    // depend on it.
    l->onTitle = [s] {
        s->balance = Currency();
        s->any = false;
    };

    // The full form: partner block (0..96), captions (96..114), invoice, payment and status lines.
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 160);
    d.add(label(QStringLiteral("Partner:")).at(0, 4, 60, 14).font(8, true).named(QStringLiteral("PartnerCap")));
    d.add(label(QString()).at(62, 4, width - 62, 14).font(8, true).named(QStringLiteral("PartnerNaziv")));
    d.add(label(QString()).at(62, 20, width - 62, 14).font(8).named(QStringLiteral("PartnerAdresa")));
    d.add(label(QString()).at(62, 36, width - 62, 14).font(8).named(QStringLiteral("PartnerMesto")));
    d.add(label(QStringLiteral("Žiro-račun:")).at(0, 52, 60, 14).font(8, true).named(QStringLiteral("ZiroCap")));
    d.add(label(QString()).at(62, 52, width - 62, 14).font(8).named(QStringLiteral("PartnerZiro")));
    captions(d, 78, customers ? QStringLiteral("Duguje") : QStringLiteral("Uplaćeno"),
             customers ? QStringLiteral("Uplatio") : QStringLiteral("Potražuje"), width, QStringLiteral("Cap"));
    const auto line = [&d](const QString& prefix, double y) {
        d.add(label(QString()).at(kDateX, y, kDateW, 14).font(8).named(prefix + QStringLiteral("Datum")));
        d.add(label(QString()).at(kTypeX, y, kTypeW, 14).font(8).named(prefix + QStringLiteral("Tip")));
        d.add(label(QString()).at(kTextX, y, kTextW + 4, 14).font(8).named(prefix + QStringLiteral("Opis")));
        d.add(amountLabel(prefix + QStringLiteral("Prva"), kFirstX, y));
        d.add(amountLabel(prefix + QStringLiteral("Druga"), kSecondX, y));
    };
    line(QStringLiteral("Dug"), 112);
    line(QStringLiteral("Upl"), 128);
    d.add(label(QString()).at(kLastX, 144, width - kLastX, 14).font(8, true).right().named(QStringLiteral("Status")));
    // The places are noted once all elements are in and before any row moves them. An element
    // added later without an entry would count as being at 0 and show only in the full form.
    for (const Element& e : d.elements)
        s->top.insert(e.name, e.rect.top());

    // The rule runs long after this function has returned, when the caller's list may be gone, so
    // it holds a list of its own. QList shares its data, which keeps the copy cheap.
    const QList<ledger::OpenItemRow> kept = rows;
    d.beforePrint = [s, kept, customers](Context& c) {
        const ledger::OpenItemRow& row = kept[c.value(QStringLiteral("row")).toInt()];
        Band& b = *c.band();
        const bool samePartner = s->any && row.sifraPartnera == s->partner;
        // An invoice number counts as the same only within one partner; the same number at the
        // next partner starts a new invoice.
        const bool sameInvoice = samePartner && row.brIF == s->invoice;
        s->any = true;
        s->partner = row.sifraPartnera;
        s->invoice = row.brIF;
        // full: everything; medium: from the invoice line; short: from the payment line.
        const double start = !samePartner ? 0 : sameInvoice ? 128 : 112;
        // The height is the full 160 less the part cut off at the top: 160 - 112 = 48 for a new
        // invoice, 160 - 128 = 32 for a further payment.
        b.height = !samePartner ? 160 : sameInvoice ? 32 : 48;
        // Places are worked out from the noted ones, not from the current ones, since the row
        // before may have moved the elements. The status at 144 thus lands at 144, 32 or 16 in the
        // three forms.
        for (Element& e : b.elements) {
            const double top = s->top.value(e.name);
            e.visible = top >= start;
            e.rect.moveTop(top - start);
        }
        const auto set = [&b](const QString& name, const QString& text) { b.element(name)->text = text; };
        if (!samePartner) {
            set(QStringLiteral("PartnerNaziv"), row.komNaz);
            set(QStringLiteral("PartnerAdresa"), row.adresa);
            set(QStringLiteral("PartnerMesto"), (row.ptt + u' ' + row.grad).trimmed());
            set(QStringLiteral("PartnerZiro"), row.ziroRacun);
        }
        // For customers the invoice goes to the first amount column and the payment to the second;
        // for suppliers it is the other way round, in line with the captions chosen above.
        const QString invoiceSide = customers ? QStringLiteral("DugPrva") : QStringLiteral("DugDruga");
        const QString paymentSide = customers ? QStringLiteral("UplDruga") : QStringLiteral("UplPrva");
        // The band's elements are reused from row to row, so the amounts of the row before are
        // wiped first. Those still empty at the end are hidden.
        for (const char* n : {"DugPrva", "DugDruga", "UplPrva", "UplDruga"})
            set(QString::fromLatin1(n), QString());
        if (!sameInvoice) {
            const Currency invoiced = Cents(row.iznosIF.toDouble());
            // A new invoice restarts the balance. With 1,000.00 invoiced and payments of 400.00
            // and 600.00 it goes from -1000 to -600, printed with "Otvoreno", and then to 0,
            // printed as "Zatvoreno".
            s->balance = Currency() - invoiced;
            set(QStringLiteral("DugDatum"), date(row.datumIF));
            set(QStringLiteral("DugTip"), QStringLiteral("Dug"));
            set(QStringLiteral("DugOpis"), (customers ? QStringLiteral("Dug po izlaznoj fakturi br. ")
                                                      : QStringLiteral("Dug po ulaznoj fakturi dobavljaca br. ")) +
                                               QString::number(row.brIF));
            set(invoiceSide, Money(invoiced));
        }
        const Currency paid = Cents(row.iznosKnj2.toDouble());
        // This runs before the rule returns the row's print mark, so the payment of a row left off
        // the page still counts in the balance shown by the invoice's later rows.
        s->balance += paid;
        set(QStringLiteral("UplDatum"), date(row.datumKnj2));
        set(QStringLiteral("UplTip"), QStringLiteral("Upl"));
        const QString paidText = customers ? QStringLiteral("Uplata po izlaznoj fakturi br. ")
                                           : QStringLiteral("Uplata po ulaznoj fakturi dobavljaca br. ");
        set(QStringLiteral("UplOpis"), (paidText + row.brKnj2).trimmed());
        set(paymentSide, Money(paid));
        // The amount column a line does not use stays empty.
        for (const char* n : {"DugPrva", "DugDruga", "UplPrva", "UplDruga"})
            if (Element* e = b.element(QString::fromLatin1(n)); e->text.isEmpty())
                e->visible = false;
        set(QStringLiteral("Status"), s->balance.isZero() ? QStringLiteral("Zatvoreno")
                                                              : Money(s->balance) + QStringLiteral("  Otvoreno"));
        // A row the calculation marks as not to be printed is left out.
        return row.pisi;
    };
    r.add(std::move(d));
    l->addFooter();
    l->setTitle(title);
    return l;
}

// ------------------------------------------------------------------ balances

namespace {

// Running totals for the balances and the card. The amounts are filled while the layout is built,
// one entry per row of the source and in the same order, because the detail rule finds them by the
// row's index. A reset clears the sums only and keeps the amounts for the next run.
struct BalanceState {
    std::vector<std::array<Currency, 3>> amounts;   // each row's columns as printed
    Currency first, second, saldo;
    void reset() { first = second = saldo = Currency(); }
    void add(int i)
    {
        first += amounts[size_t(i)][0];
        second += amounts[size_t(i)][1];
        saldo += amounts[size_t(i)][2];
    }
};

// The amount fields get a double for their number format, while the sums stay in Currency and
// gather no floating-point error.
QVariant amount(Currency c) { return c.toDouble(); }

} // namespace

std::unique_ptr<GoodsLayout> SaldaKupDobDrelk(const QList<ledger::SavedBalanceRow>& rows, SavedOpenItems kind,
                                              const QDate& from, const QDate& to, const PrintHeading& firm,
                                              const QString& title)
{
    auto l = layout("SaldaKupDobDrelk", firm);
    Report& r = l->report;
    const double width = l->width();
    const bool customers = IsCustomers(kind);
    auto s = std::make_shared<BalanceState>();

    // Customers: invoiced first, paid second; suppliers the other way round.
    auto data = std::make_unique<TableSource>(
        QStringList{QStringLiteral("naziv"), QStringLiteral("prva"), QStringLiteral("druga"), QStringLiteral("saldo")});
    for (const ledger::SavedBalanceRow& b : rows) {
        const Currency invoiced = Cents(b.iznosIF.toDouble()), paid = Cents(b.iznosKnj.toDouble());
        // The saldo is the second column less the first for both kinds. Invoiced 1000 and paid 750
        // gives a customer 1000, 750 and -250, and a supplier 750, 1000 and 250.
        const Currency first = customers ? invoiced : paid, second = customers ? paid : invoiced;
        const Currency saldo = customers ? paid - invoiced : invoiced - paid;
        data->addRow({b.konNaz1, amount(first), amount(second), amount(saldo)});
        s->amounts.push_back({first, second, saldo});
    }
    r.data = &l->own(std::move(data));

    l->addTitle(periodLines(from, to, PartnerKindText(kind)), false);
    l->onTitle = [s] { s->reset(); };
    l->addCaptions({{QStringLiteral("Partner:"), 0, 360},
                    {customers ? QStringLiteral("Duguje:") : QStringLiteral("Uplaćeno:"), kFirstX, kAmountW, true},
                    {customers ? QStringLiteral("Uplatio:") : QStringLiteral("Potražuje:"), kSecondX, kAmountW, true},
                    {QStringLiteral("Saldo:"), kLastX, width - kLastX, true}});

    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    d.add(field(QStringLiteral("naziv")).at(0, 1, 360, 14).font(8).wrap(false).named(QStringLiteral("Naziv")));
    d.add(field(QStringLiteral("prva"), QStringLiteral("#,##0.00")).at(kFirstX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("druga"), QStringLiteral("#,##0.00")).at(kSecondX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("saldo"), QStringLiteral("#,##0.00")).at(kLastX, 1, width - kLastX, 14).font(8).right());
    // A plain pointer, because the rule is stored inside the layout it points to and cannot own
    // it. Returning the unique_ptr hands over ownership without moving the layout, so the pointer
    // stays good.
    GoodsLayout* g = l.get();
    d.beforePrint = [s, g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Naziv")});
        // The totals grow as rows are laid out, so the summary shows the sum of the rows that
        // passed through here.
        s->add(c.row());
        return true;
    };
    r.add(std::move(d));

    Band sum = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 24);
    sum.add(hline().at(0, 0, width, 1));
    sum.add(label(QStringLiteral("Ukupno:")).at(0, 4, 200, 14).font(8, true));
    // The sums are read when the summary prints, after the last row; a label filled here would
    // show zero.
    sum.add(expr([s](const Context&) { return Money(s->first); }).at(kFirstX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->second); }).at(kSecondX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->saldo); }).at(kLastX, 4, width - kLastX, 14).font(8, true).right());
    r.add(std::move(sum));
    l->addFooter();
    l->setTitle(title);
    return l;
}

// ------------------------------------------------------------------ partner card

std::unique_ptr<GoodsLayout> KarKupDob(const QList<ledger::PartnerCardRow>& rows, ledger::PartnerSide side,
                                       const QString& partner, const QDate& from, const QDate& to,
                                       const PrintHeading& firm, const QString& title)
{
    auto l = layout("KarKupDob", firm);
    Report& r = l->report;
    const double width = l->width();
    const bool customer = side == ledger::PartnerSide::Customer;
    auto s = std::make_shared<BalanceState>();

    auto data = std::make_unique<TableSource>(QStringList{QStringLiteral("datum"), QStringLiteral("upl"),
                                                          QStringLiteral("opis"), QStringLiteral("levo"),
                                                          QStringLiteral("desno")});
    // Unlike in the balances, the two sides are not swapped: each row already comes with a left
    // and a right amount, and the partner's side only changes the captions over them.
    for (const ledger::PartnerCardRow& c : rows) {
        const Currency levo = Cents(c.levo.toDouble()), desno = Cents(c.desno.toDouble());
        data->addRow({c.datum, c.upl, c.opis, amount(levo), amount(desno)});
        s->amounts.push_back({levo, desno, desno - levo});
    }
    r.data = &l->own(std::move(data));

    l->addTitle(periodLines(from, to, partner), false);
    l->onTitle = [s] { s->reset(); };
    l->addCaptions({{QStringLiteral("Datum:"), kDateX, kDateW},
                    {QStringLiteral("Tip:"), kTypeX, kTypeW},
                    {QStringLiteral("Opis:"), kTextX, kTextW},
                    {customer ? QStringLiteral("Duguje:") : QStringLiteral("Uplaćeno:"), kFirstX, kAmountW, true},
                    {customer ? QStringLiteral("Uplatio:") : QStringLiteral("Potražuje:"), kSecondX, kAmountW, true}});

    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    d.add(field(QStringLiteral("datum")).at(kDateX, 1, kDateW, 14).font(8));
    d.add(field(QStringLiteral("upl")).at(kTypeX, 1, kTypeW, 14).font(8));
    // The name is what the grow call below looks for; without it the band would keep its fixed
    // height.
    d.add(field(QStringLiteral("opis")).at(kTextX, 1, kTextW, 14).font(8).wrap(false).named(QStringLiteral("Opis")));
    d.add(field(QStringLiteral("levo"), QStringLiteral("#,##0.00")).at(kFirstX, 1, kAmountW, 14).font(8).right());
    d.add(field(QStringLiteral("desno"), QStringLiteral("#,##0.00")).at(kSecondX, 1, kAmountW, 14).font(8).right());
    GoodsLayout* g = l.get();
    d.beforePrint = [s, g](Context& c) {
        g->paintRow(*c.band());
        GoodsLayout::grow(c, {QStringLiteral("Opis")});
        s->add(c.row());
        return true;
    };
    r.add(std::move(d));

    Band sum = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 40);
    sum.add(hline().at(0, 0, width, 1));
    sum.add(label(QStringLiteral("Ukupno:")).at(kTextX, 4, kTextW, 14).font(8, true));
    sum.add(expr([s](const Context&) { return Money(s->first); }).at(kFirstX, 4, kAmountW, 14).font(8, true).right());
    sum.add(expr([s](const Context&) { return Money(s->second); }).at(kSecondX, 4, kAmountW, 14).font(8, true).right());
    sum.add(label(QStringLiteral("Saldo:")).at(kTextX, 20, kTextW, 14).font(8, true));
    // The card has no saldo column, so the difference stands under the second amount on a line of
    // its own, which is why this band is 40 high and not 24. Left amounts of 1000 and 500 against
    // 1200 on the right give -300.00.
    sum.add(expr([s](const Context&) { return Money(s->second - s->first); })
                .at(kSecondX, 20, kAmountW, 14).font(8, true).right());
    r.add(std::move(sum));
    l->addFooter();
    l->setTitle(title);
    return l;
}

} // namespace commerce_reports
