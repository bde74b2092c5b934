/*
 * Books incoming invoices as voucher drafts: a single invoice or its payment, all unbooked final
 * invoices paid within a range of dates, or the invoices of a daily order. For a single invoice
 * dueOf decides from its kind, payment date and two links which draft comes next, and linesOf
 * builds it. The range reuses finalInvoiceLines, while the daily order builds shorter lines of its
 * own. Accounts come from the invoice's purpose and tax codes, with fixed ones as defaults. Each
 * Make function checks the balance, stores the draft and sets the links in one transaction.
 */
#include "vouchers/InvoiceDrafts.h"

#include "commerce/IncomingInvoices.h"
#include "platform/core/Currency.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace vouchers {

using core::Currency;
using ledger::DraftLine;

namespace {

// The supplier account is fixed. kUnknownTaxVat takes the VAT of a code missing from "Porezi", and
// the four advance accounts step in where a listed purpose or tax has its own account empty.
const QString kSupplierAccount = QStringLiteral("252111");
const QString kUnknownTaxVat = QStringLiteral("123961");
const QString kAdvanceVat = QStringLiteral("123963");
// The purpose's Konto has two defaults: this one when an advance is paid, the next one when a
// final invoice settles it.
const QString kAdvanceOfPayment = QStringLiteral("123241");
const QString kAdvanceOfInvoice = QStringLiteral("123221");
const QString kPaidAdvances = QStringLiteral("291211");
const QString kPartnerKind = QStringLiteral("006X3");

Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// The two links are independent: recFinRac is the draft of the invoice, recFinPla the draft of its
// payment. An advance invoice uses the second alone in dueOf.
struct Invoice {
    qint64 record = 0;
    int broj = 0;
    QString supplierNumber, kind, supplier, purpose, izvor, podizvor;
    QDate paid;
    qint64 recFinRac = 0, recFinPla = 0, dnNal = 0;
    bool advance() const { return kind.compare(commerce::kAdvanceInvoice, Qt::CaseInsensitive) == 0; }
};

// invoiceOf reads these by position and three selects share the list, so a change here must be
// matched there. The names carry no table alias, so the selects name UlazRacGla alone.
const QString kInvoiceColumns = QStringLiteral(
    "\"Record\", \"Broj\", \"Broj_ulaznog_racuna\", \"Vrsta\", \"Sifra_dobavljaca\", \"Sifra_namene_fakture\", "
    "\"Sifra_izvora_finansiranja\", \"Sifra_podizvora_finan\", \"Datum_placanja\", coalesce(\"RecFin_rac\", 0), "
    "coalesce(\"RecFin_pla\", 0), coalesce(\"DnNal\", 0)");

Invoice invoiceOf(const db::Row& r)
{
    Invoice i;
    i.record = r.value(0).toLongLong();
    i.broj = r.value(1).toInt();
    i.supplierNumber = r.value(2).toString();
    i.kind = r.value(3).toString();
    i.supplier = r.value(4).toString();
    i.purpose = r.value(5).toString();
    i.izvor = r.value(6).toString();
    i.podizvor = r.value(7).toString();
    // A null date becomes an invalid QDate, which dueOf reads as not yet paid.
    i.paid = r.value(8).toDate();
    i.recFinRac = r.value(9).toLongLong();
    i.recFinPla = r.value(10).toLongLong();
    i.dnNal = r.value(11).toLongLong();
    return i;
}

std::optional<Invoice> readInvoice(db::Database& g, qint64 record)
{
    const QList<db::Row> rows = g.select(QStringLiteral("select %1 from UlazRacGla where \"Record\" = :r").arg(kInvoiceColumns),
                                         {{QStringLiteral("r"), record}});
    return rows.isEmpty() ? std::nullopt : std::optional<Invoice>(invoiceOf(rows.first()));
}

// The purpose's accounts (list "NamUlFakt" of the firm): advances, paid
// advances, the unit's account; none found: every account empty.
struct Purpose {
    // Tells a purpose that is not listed, which gets no account at all, from a listed one with an
    // empty account, which gets the default.
    bool found = false;
    QString konto, racun1, racun2;
};

Purpose purposeOf(TPodaciF& p, const QString& code)
{
    const QList<db::Row> rows = p.Firma->select(QStringLiteral("select \"Konto\", \"Racun1\", \"Racun2\" from Sifrarnici where "
                                                               "\"Sifrarnik\" = 'NamUlFakt' and \"Sifra\" = :s limit 1"),
                                                {{QStringLiteral("s"), code}});
    if (rows.isEmpty())
        return {};
    const db::Row& r = rows.first();
    // Trimming makes an account of blanks empty, so that the default applies to it as well.
    return {true, r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed()};
}

// A tax code's VAT accounts (list "Porezi"): received invoices, given advances.
struct Tax {
    bool found = false;
    QString racun1, racun2;
};

// Tax codes are read from p.Stalni, purposes from p.Firma, although both lists are in a table
// named Sifrarnici.
Tax taxOf(TPodaciF& p, const QString& code)
{
    const QList<db::Row> rows = p.Stalni->select(QStringLiteral("select \"Racun1\", \"Racun2\" from Sifrarnici where "
                                                                "\"Sifrarnik\" = 'Porezi' and \"Sifra\" = :s limit 1"),
                                                 {{QStringLiteral("s"), code}});
    if (rows.isEmpty())
        return {};
    return {true, rows.first().value(0).toString().trimmed(), rows.first().value(1).toString().trimmed()};
}

QString orDefault(const QString& account, const QString& fallback) { return account.isEmpty() ? fallback : account; }
// A purpose account with its fixed default; a purpose not in the list gives none.
QString purposeAccount(const Purpose& purpose, const QString& account, const QString& fallback)
{
    // With Racun1 empty, a listed purpose gives 291211 and an unlisted one an empty account.
    return purpose.found ? orDefault(account, fallback) : QString();
}

// The deductible VAT of invoices, totalled per tax code (and economic class).
struct VatTotal {
    // klas stays empty when the totals are not asked per economic class.
    QString tax, klas;
    Currency amount;
};

// `invoices` is SQL text placed inside in (...): either ":r" for one invoice or a subselect such
// as kSettledAdvances. `params` must bind the names that text uses.
QList<VatTotal> deductibleVat(db::Database& g, const QString& invoices, const db::Params& params, bool perClass)
{
    // A literal null keeps the column and the "group by 1, 2" in place, so one statement serves
    // both groupings.
    const QString klas = perClass ? QStringLiteral("p.\"Sifra_ekonomske_klas\"") : QStringLiteral("null");
    QList<VatTotal> out;
    // VAT that may not be deducted is left out here, and so stays in the remainder the callers
    // book on the purpose's account.
    for (const db::Row& r : g.select(QStringLiteral("select p.\"Sifra_poreza\", %1, money_sum(p.\"Iznos\") from UlazRacPor p "
                                                    "where p.\"Moze_se_odbiti\" = 1 and p.\"RecGla\" in (%2) group by 1, 2 "
                                                    "order by 1, 2")
                                         .arg(klas, invoices),
                                     params))
        out.append({r.value(0).toString(), r.value(1).toString(), money(r.value(2))});
    return out;
}

// The advance invoices a final invoice settles (of its supplier, by the numbers its links name).
const QString kSettledAdvances = QStringLiteral(
    "select a.\"Record\" from UlazRacGla a, UlazRacGla h where h.\"Record\" = :r and a.\"Vrsta\" = 'avans' COLLATE NOCASE "
    "and a.\"Sifra_dobavljaca\" IS h.\"Sifra_dobavljaca\" and a.\"Broj_ulaznog_racuna\" in (select l.\"Broj_avansnog_racuna\" "
    "from UlazRacAvs l where l.\"RecGla\" = h.\"Record\")");

// Gathers the lines of one invoice under its financing source and one description. A line takes
// both sides, and callers leave the unused one as {}.
class Lines {
public:
    Lines(const Invoice& i, const QString& opis) : m_i(i), m_opis(opis) {}
    void add(const QString& konto, Currency dug, Currency pot, bool supplier = false, const QString& podek = {})
    {
        DraftLine l;
        l.konto = konto;
        l.dug = dug;
        l.pot = pot;
        l.opis = m_opis;
        l.izvor = m_i.izvor;
        l.podizvor = m_i.podizvor;
        l.podek = podek;
        // Only lines marked as the supplier's carry partner analytics, with the supplier's code.
        if (supplier) {
            l.vrstaAnalitike = kPartnerKind;
            l.proj = m_i.supplier;
        }
        out.append(l);
    }
    QList<DraftLine> out;

private:
    // Held by reference, so the invoice must outlive this object; the loops below create one per
    // invoice and finish with it inside the same pass.
    const Invoice& m_i;
    QString m_opis;
};

// Steps 2 to 5 of a final invoice: the supplier, the deductible VAT, the
// remainder on the purpose's account, the advances it settles.
void finalInvoiceLines(TPodaciF& p, const Invoice& inv, Lines& l, bool perClass, bool alwaysAdvanceVat)
{
    db::Database& g = *p.Godina;
    const commerce::InvoiceSums sums = commerce::SumsOf(g, inv.record);
    const Purpose purpose = purposeOf(p, inv.purpose);
    // Example for the lines below: 1200 invoiced with 200 deductible VAT credits the supplier
    // 1200, debits the VAT account 200 and leaves 1000 for the purpose's account.
    const Currency invoiced = sums.invoiced();
    l.add(kSupplierAccount, {}, invoiced, true);
    Currency vat;
    for (const VatTotal& t : deductibleVat(g, QStringLiteral(":r"), {{QStringLiteral("r"), inv.record}}, perClass)) {
        if (t.amount.isZero())
            continue;
        const Tax tax = taxOf(p, t.tax);
        // The fixed account stands in for a code that is not listed; a listed code is booked on
        // its Racun1 as it is.
        l.add(tax.found ? tax.racun1 : kUnknownTaxVat, t.amount, {}, false, t.klas);
        vat += t.amount;
    }
    // Taking the remainder as a difference makes the debits equal the supplier's credit whatever
    // the VAT split was.
    l.add(purpose.racun2, invoiced - vat, {});
    const Currency settled = sums.advancesWithVat();
    // The lines so far balance by themselves, so an invoice without advances can stop here.
    if (settled.isZero())
        return;
    Currency a;
    // The advances' VAT is read from the advance invoices themselves, not from this one, and
    // totalled per tax without the economic class.
    for (const VatTotal& t : deductibleVat(g, kSettledAdvances, {{QStringLiteral("r"), inv.record}}, false)) {
        if (t.amount.isZero())
            continue;
        const Tax tax = taxOf(p, t.tax);
        // Takes back VAT with a negative debit. For settled advances of 600 with 100 VAT this
        // writes -100, and the same -100 goes to the credit of the advances account below.
        l.add(tax.found ? tax.racun1 : kUnknownTaxVat, -t.amount, {});
        a += t.amount;
    }
    const QString advances = purposeAccount(purpose, purpose.konto, kAdvanceOfInvoice);
    // Without VAT on the advances this line would be zero; the range draft asks for it even then,
    // a single invoice leaves it out.
    if (!a.isZero() || alwaysAdvanceVat)
        l.add(advances, {}, -a, true);
    l.add(advances, {}, settled, true);
    // Continuing the example, the supplier is debited 600 against the advances account, which
    // lowers the open 1200 to 600.
    l.add(kSupplierAccount, settled, {}, true);
    l.add(purpose.racun2, {}, settled - a);
    // The net 500, settled less its VAT, goes to the paid advances account as a debit against the
    // purpose's credit. The settlement as a whole has 1000 on each side: -100 + 600 + 500.
    l.add(purposeAccount(purpose, purpose.racun1, kPaidAdvances), settled - a, {});
}

// A payment adds its own suffix, so invoice 15 gives "Ulazni racun br. 15" for the invoice and
// "Ulazni racun br. 15 - knjizenje placanja" for its payment.
QString headerText(const QString& kind, const Invoice& inv)
{
    if (kind == kAdvancePayment)
        return QStringLiteral("Ulazni avansi racun br. %1 - knjizenje placanja").arg(inv.broj);
    if (kind == kIncomingPayment)
        return QStringLiteral("Ulazni racun br. %1 - knjizenje placanja").arg(inv.broj);
    return QStringLiteral("Ulazni racun br. %1").arg(inv.broj);
}

// Builds one invoice's lines for the given kind; a kind that is none of the three gives an empty
// list. The chosen account is used by the two payments alone.
QList<DraftLine> linesOf(TPodaciF& p, const Invoice& inv, const QString& kind, const AccountChoice& account)
{
    Lines l(inv, headerText(kind, inv));
    const commerce::InvoiceSums sums = commerce::SumsOf(*p.Godina, inv.record);
    const Purpose purpose = purposeOf(p, inv.purpose);
    // Debits the account the user chose and puts its analytics on that line straight away, while
    // it is the last one.
    const auto chosen = [&](Currency amount) {
        l.add(account.konto, amount, {});
        l.out.last().vrstaAnalitike = account.analyticsKind;
        l.out.last().proj = account.analytic;
    };
    if (kind == kIncomingInvoice) {
        // The flags mean VAT split per economic class, and no advance VAT line when that VAT is
        // zero.
        finalInvoiceLines(p, inv, l, true, false);
    } else if (kind == kIncomingPayment) {
        // Both sides take the same netDifference, so the payment balances whatever the advances
        // were.
        l.add(purpose.racun2, {}, sums.netDifference());
        chosen(sums.netDifference());
    } else if (kind == kAdvancePayment) {
        Currency t;
        for (const VatTotal& v : deductibleVat(*p.Godina, QStringLiteral(":r"), {{QStringLiteral("r"), inv.record}}, false)) {
            // Totals of zero or below make no line and do not enter t either, so the credit below
            // still equals the debits written.
            if (v.amount <= Currency())
                continue;
            const Tax tax = taxOf(p, v.tax);
            // Three cases: a listed tax gives its Racun2, a listed tax with Racun2 empty gives
            // 123963, and an unlisted one an empty account.
            l.add(tax.found ? orDefault(tax.racun2, kAdvanceVat) : QString(), v.amount, {});
            t += v.amount;
        }
        if (!t.isZero())
            l.add(purposeAccount(purpose, purpose.konto, kAdvanceOfPayment), {}, t, true);
        // For an advance of 600 with 100 VAT: the VAT account is debited and the advances account
        // credited 100, then paid advances credited and the chosen account debited 600.
        l.add(purposeAccount(purpose, purpose.racun1, kPaidAdvances), {}, sums.onInvoice());
        chosen(sums.onInvoice());
    }
    return l.out;
}

const QString kMadeMeanwhile = QStringLiteral(
    "Temeljnica ovog dokumenta je u medjuvremenu napravljena (na drugom racunaru). Operacija nije izvrsena.");

// Sets the link of one invoice to the draft, only where still empty.
void linkInvoice(db::Database& g, const QString& column, qint64 invoice, qint64 draft)
{
    // The column name is placed into the text at both marks, while the values are bound. Any count
    // other than one row means that the link was filled or the invoice is gone, and the throw
    // stops the caller before its commit.
    if (g.exec(QStringLiteral("update UlazRacGla set \"%1\" = :h where \"Record\" = :r and coalesce(\"%1\", 0) = 0").arg(column),
               {{QStringLiteral("h"), draft}, {QStringLiteral("r"), invoice}}) != 1)
        throw db::Refused(kMadeMeanwhile);
}

// An advance has nothing due until it is paid. A final invoice is booked first whether paid or
// not; one paid with both links empty therefore gives kIncomingInvoice now and kIncomingPayment on
// the next call. An empty text means that nothing is due.
QString dueOf(const Invoice& inv)
{
    if (inv.advance())
        return inv.paid.isValid() && inv.recFinPla == 0 ? kAdvancePayment : QString();
    if (inv.recFinRac == 0)
        return kIncomingInvoice;
    return inv.paid.isValid() && inv.recFinPla == 0 ? kIncomingPayment : QString();
}

} // namespace

QString DueIncomingDraft(TPodaciF& p, qint64 invoice)
{
    const std::optional<Invoice> inv = readInvoice(*p.Godina, invoice);
    return inv ? dueOf(*inv) : QString();
}

// The kind is taken as given, without asking dueOf, so lines can also be had for a draft already
// made.
QList<DraftLine> IncomingInvoiceLines(TPodaciF& p, qint64 invoice, const QString& kind, const AccountChoice& account)
{
    const std::optional<Invoice> inv = readInvoice(*p.Godina, invoice);
    return inv ? linesOf(p, *inv, kind, account) : QList<DraftLine>();
}

DraftResult MakeIncomingInvoiceDraft(TPodaciF& p, qint64 invoice, const AskAccount& ask, const DraftHooks& hooks)
{
    db::Database& g = *p.Godina;
    const std::optional<Invoice> inv = readInvoice(g, invoice);
    const QString kind = inv ? dueOf(*inv) : QString();
    if (kind.isEmpty())
        return {DraftOutcome::NothingDue, {}};
    AccountChoice account;
    // The invoice itself needs no question; its accounts come from the purpose and the taxes. An
    // empty ask counts as cancelled.
    if (kind != kIncomingInvoice) {
        const std::optional<AccountChoice> chosen = ask ? ask() : std::nullopt;
        if (!chosen)
            return {DraftOutcome::Declined, kind};
        account = *chosen;
    }
    ui::BusyCursor busy;
    const QList<DraftLine> lines = linesOf(p, *inv, kind, account);
    RefuseUnbalanced(lines);
    ledger::DraftHeader h;
    h.vrsta = kind;
    h.sifraDokumenta = QStringLiteral("009X3");
    h.opis = headerText(kind, *inv);
    h.afterLine = hooks.afterLine;
    db::Transaction tx(g);
    const std::optional<Invoice> now = readInvoice(g, invoice);
    // Comparing the kind that is due covers the links and the payment date at once: a link filled
    // meanwhile changes what dueOf answers.
    if (!now || dueOf(*now) != kind) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, kind};
    }
    const qint64 record = ledger::StoreDraft(p, h, lines);
    linkInvoice(g, kind == kIncomingInvoice ? QStringLiteral("RecFin_rac") : QStringLiteral("RecFin_pla"), invoice, record);
    tx.commit();
    return {DraftOutcome::Made, kind, record};
}

// Makes a single draft for all invoices found, each with its own description and financing source,
// and links them all to it. Either every invoice is linked or the call throws before the commit.
DraftResult MakeIncomingRangeDraft(TPodaciF& p, const QDate& from, const QDate& to, const DraftHooks& hooks)
{
    db::Database& g = *p.Godina;
    ui::BusyCursor busy;
    ledger::DraftHeader h;
    h.vrsta = kIncomingRange;
    h.sifraDokumenta = QStringLiteral("009X3");
    h.opis = QStringLiteral("Ulazni racun koji su placeni od %1 do %2").arg(core::formatDate(from), core::formatDate(to));
    h.afterLine = hooks.afterLine;
    db::Transaction tx(g);
    // read inside the write: an invoice another workstation booked meanwhile is not among them
    QList<Invoice> invoices;
    // Both dates are included. An invoice without a payment date meets neither comparison and
    // stays out.
    for (const db::Row& r : g.select(QStringLiteral("select %1 from UlazRacGla where \"Vrsta\" = 'konacan' COLLATE NOCASE and "
                                                    "coalesce(\"RecFin_rac\", 0) = 0 and \"Datum_placanja\" >= :od and "
                                                    "\"Datum_placanja\" <= :do order by \"Datum_placanja\", \"Record\"")
                                         .arg(kInvoiceColumns),
                                     {{QStringLiteral("od"), from}, {QStringLiteral("do"), to}}))
        invoices.append(invoiceOf(r));
    if (invoices.isEmpty())
        throw db::Refused(QStringLiteral("Nema konacnih ulaznih racuna neproknjizenih sa datumom placanja od %1 do %2. "
                                         "Temeljnica nije napravljena.")
                              .arg(core::formatDate(from), core::formatDate(to)));
    QList<DraftLine> lines;
    for (const Invoice& inv : invoices) {
        Lines l(inv, QStringLiteral("Ulazni racun br. ") + inv.supplierNumber);
        // Unlike a single invoice, the range totals VAT without the economic class and writes the
        // advance VAT line even at zero.
        finalInvoiceLines(p, inv, l, false, true);
        lines += l.out;
    }
    // The balance is checked over the lines of all invoices together.
    RefuseUnbalanced(lines);
    const qint64 record = ledger::StoreDraft(p, h, lines);
    for (const Invoice& inv : invoices)
        linkInvoice(g, QStringLiteral("RecFin_rac"), inv.record, record);
    tx.commit();
    return {DraftOutcome::Made, kIncomingRange, record};
}

DraftResult MakeDailyOrderDraft(TPodaciF& p, qint64 order, const DraftHooks& hooks)
{
    db::Database& g = *p.Godina;
    const QList<db::Row> head = g.select(QStringLiteral("select \"Broj\", coalesce(\"RecFin\", 0) from DnNal where \"Record\" = :o"),
                                         {{QStringLiteral("o"), order}});
    // A missing order and one that already has a draft are both reported as nothing due.
    if (head.isEmpty() || head.first().value(1).toLongLong() != 0)
        return {DraftOutcome::NothingDue, kDailyOrder};
    ui::BusyCursor busy;
    ledger::DraftHeader h;
    h.vrsta = kDailyOrder;
    h.sifraDokumenta = QStringLiteral("030X3");
    h.opis = QStringLiteral("Dnevni nalog za ulazni racun. ") + head.first().value(0).toString();
    h.afterLine = hooks.afterLine;
    db::Transaction tx(g);
    // Read again inside the transaction, since the first look was taken before it opened.
    if (g.scalar(QStringLiteral("select coalesce(\"RecFin\", 0) from DnNal where \"Record\" = :o"), {{QStringLiteral("o"), order}})
            .toLongLong() != 0) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, kDailyOrder};
    }
    QList<Invoice> invoices;
    // Invoices of the order that already have a draft of their own are passed over, so they are
    // not booked twice.
    for (const db::Row& r : g.select(QStringLiteral("select %1 from UlazRacGla where \"DnNal\" = :o and coalesce(\"RecFin_rac\", 0) = 0 "
                                                    "order by \"Record\"")
                                         .arg(kInvoiceColumns),
                                     {{QStringLiteral("o"), order}}))
        invoices.append(invoiceOf(r));
    if (invoices.isEmpty())
        throw db::Refused(QStringLiteral("Dnevni nalog nema neproknjizenih ulaznih racuna. Temeljnica nije napravljena."));
    QList<DraftLine> lines;
    for (const Invoice& inv : invoices) {
        // Order 7 with supplier invoice 123 gives "Dnevni nalog za ulazni racun. 7 Rn.broj: 123"
        // on each of that invoice's lines.
        Lines l(inv, h.opis + QStringLiteral(" Rn.broj: ") + inv.supplierNumber);
        // Uses the invoice's total and books no settlement of advances. A total of 1200 with 200
        // deductible VAT gives supplier 1200 against VAT 200 and the purpose's account 1000.
        const Currency svega = commerce::SumsOf(g, inv.record).total();
        l.add(kSupplierAccount, {}, svega, true);
        Currency vat;
        for (const VatTotal& t : deductibleVat(g, QStringLiteral(":r"), {{QStringLiteral("r"), inv.record}}, true)) {
            if (t.amount.isZero())
                continue;
            const Tax tax = taxOf(p, t.tax);
            l.add(tax.found ? tax.racun1 : kUnknownTaxVat, t.amount, {}, false, t.klas);
            vat += t.amount;
        }
        l.add(purposeOf(p, inv.purpose).racun2, svega - vat, {});
        lines += l.out;
    }
    RefuseUnbalanced(lines);
    const qint64 record = ledger::StoreDraft(p, h, lines);
    g.exec(QStringLiteral("update DnNal set \"RecFin\" = :h where \"Record\" = :o"), {{QStringLiteral("h"), record}, {QStringLiteral("o"), order}});
    // The order and its invoices get the same draft number; an invoice whose link is no longer
    // empty makes the whole call fail.
    for (const Invoice& inv : invoices)
        linkInvoice(g, QStringLiteral("RecFin_rac"), inv.record, record);
    tx.commit();
    return {DraftOutcome::Made, kDailyOrder, record};
}

bool DeleteDailyOrder(TPodaciF& p, qint64 order)
{
    db::Database& g = *p.Godina;
    db::Transaction tx(g);
    // One count covers both refusals: it is zero for an order that does not exist and for one that
    // already has a draft.
    if (g.scalar(QStringLiteral("select count(*) from DnNal where \"Record\" = :o and coalesce(\"RecFin\", 0) = 0"),
                 {{QStringLiteral("o"), order}})
            .toLongLong() == 0)
        return false;
    // The invoices are kept and only let go of the order. This and the deletion share the
    // transaction, so no invoice is left pointing at a deleted order.
    g.exec(QStringLiteral("update UlazRacGla set \"DnNal\" = null where \"DnNal\" = :o"), {{QStringLiteral("o"), order}});
    g.exec(QStringLiteral("delete from DnNal where \"Record\" = :o"), {{QStringLiteral("o"), order}});
    tx.commit();
    return true;
}

} // namespace vouchers
