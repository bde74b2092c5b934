/*
 * Builds the draft voucher of an outgoing invoice, or of a payment received on one, and ties it to
 * its source row. Both paths run alike: the source is read into a small struct, the user is asked
 * if a choice is open, and then a transaction reads the source again, turns it into lines, checks
 * their balance, stores the draft and writes its record number back. That number, RecFin on
 * invoices and delivery notes and FinRec on payments, is the mark that a draft exists, so it is
 * tested both before the question and inside the transaction. The functions that only return lines
 * share the same readers and builders but store nothing.
 */
#include "vouchers/OutgoingInvoiceDrafts.h"

#include "platform/core/Currency.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"
#include "vouchers/GoodsDrafts.h"

namespace vouchers {

using core::Currency;
using ledger::DraftLine;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// A sum over no rows can come back NULL, for instance when an invoice deducts no advances; it then
// counts as zero.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

const QString kPartnerAnalytics = s("006X3");
const QString kForeignCustomer = s("122121");

// What the lines need of one invoice. A recFin below 1 means it has no draft yet. Both amounts are
// already less the deducted advances: svega becomes the customer's debit and svegaBezPdv the
// income credit.
struct Invoice {
    qint64 record = 0, recFin = 0;
    int broj = 0;
    bool advance = false;
    QString partner, opis, podek, tip, dispatchWarehouse;
    qint64 dispatchNo = 0;
    Currency svega, svegaBezPdv;
};

// The first two types must match exactly, which is why readInvoice trims the value; the third is
// found anywhere in the text. The answer decides two things that must agree: the customer's debit
// falls to the net amount, and linesOf leaves out the VAT lines.
bool withoutVat(const QString& tip)
{
    return tip == QLatin1String("strana") || tip == QLatin1String("Crna Gora") || tip.contains(s("Kosovo i M"));
}

// Called once before the user is asked and again inside the transaction, so it must read
// everything afresh. Empty when the invoice does not exist.
std::optional<Invoice> readInvoice(TPodaciF& p, qint64 record)
{
    db::Database& g = *p.Godina;
    // The sums are separate subqueries because joining RacStavke and RacAvans in one select would
    // repeat the lines for each advance and inflate the totals.
    const QList<db::Row> rows = g.select(
        s("select \"Broj\", \"Vrsta_racuna\", \"Sifra partnera\", \"Opis\", \"Sifra_podekonomske_klas\", "
          "coalesce(\"RecFin\", 0), coalesce(\"Otpremnica_broj\", 0), \"Optremnica_magacin\", "
          "(select money_sum(\"Kolicina\" * \"Prodajna_cena_sa_PDV\") from RacStavke where \"RecGla\" = :r), "
          "(select money_sum(\"Kolicina\" * \"Prodajna cena\") from RacStavke where \"RecGla\" = :r), "
          "(select money_sum(\"Ukupna_naknada\") from RacAvans where \"RecGla\" = :r), "
          "(select money_sum(\"Avans_bez_PDV\") from RacAvans where \"RecGla\" = :r) "
          "from RacGlava where \"Record\" = :r"),
        {{s("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    Invoice i;
    i.record = record;
    i.broj = r.value(0).toInt();
    i.advance = r.value(1).toString().trimmed().compare(s("avans"), Qt::CaseInsensitive) == 0;
    i.partner = r.value(2).toString();
    i.opis = r.value(3).toString();
    i.podek = r.value(4).toString();
    i.recFin = r.value(5).toLongLong();
    i.dispatchNo = r.value(6).toLongLong();
    i.dispatchWarehouse = r.value(7).toString();
    // the gross and net amounts less those of the advance invoices deducted on it
    i.svega = money(r.value(8)) - money(r.value(10));
    // With lines of 1200 gross and 1000 net, and advances of 240 gross and 200 net, svega is 960
    // and this is 800. The 160 between them is what the VAT lines have to credit.
    i.svegaBezPdv = money(r.value(9)) - money(r.value(11));
    // The partner is kept in another database than the invoice, hence a query of its own. A
    // partner not found leaves the type empty, and the invoice is then booked with VAT.
    i.tip = p.Stalni->scalar(s("select \"Tip\" from ImenikFirme where \"Sifra\" = :s"), {{s("s"), i.partner}}).toString().trimmed();
    // A customer without VAT owes the net amount, as the invoice says it.
    if (withoutVat(i.tip))
        i.svega = i.svegaBezPdv;
    return i;
}

QString headerOpis(const Invoice& i)
{
    return s("Izlazni racun br. ") + QString::number(i.broj) + (i.advance ? s(" (avans)") : QString());
}

QString kindOf(const Invoice& i, bool withDispatch)
{
    return (i.advance ? s("Izlazni racun (avans)") : s("Izlazni racun")) + (withDispatch ? s(" - otpremnica") : QString());
}

// The VAT of the invoices' lines of one tax: the base of the lines whose
// article's class has the tax, times the rate, to the para (halves to even).
Currency vatOf(TPodaciF& p, const QList<qint64>& invoices, const QString& tax, double rate)
{
    // The base is summed over all the invoices first and rounded once at the end. Two articles of
    // 10.02 at 20 percent give 4.01 (20.04 * 0.2 = 4.008), where rounding each would give 4.00.
    Currency base;
    for (qint64 inv : invoices)
        for (const db::Row& r : p.Godina->select(s("select \"Sifra artikla\", money_sum(\"Kolicina\" * \"Prodajna cena\") "
                                                   "from RacStavke where \"RecGla\" = :r group by 1"),
                                                 {{s("r"), inv}})) {
            // Articles and their classes are in a different database from the invoice lines, so
            // the tax is looked up per article instead of joined. An article without a class
            // yields an empty code, and its base then goes into no tax with a code.
            const QVariant t = p.Firma->scalar(s("select k.\"Sifra_poreza\" from MatRob m, KlasGlava k where m.\"Sifra\" = :a "
                                                 "and k.\"Sifra\" = m.\"Sifra klase\" limit 1"),
                                               {{s("a"), r.value(0)}});
            if (t.toString() == tax)
                base += money(r.value(1));
        }
    // The rate is a percentage: a base of 1000 at 20 gives 1000 * 20 / 100 = 200.
    return core::RoundTo(base * Currency::fromDouble(rate) / Currency::fromUnits(100), -2);
}

// The advance invoices deducted on a final invoice, by their numbers.
QList<qint64> deductedAdvances(db::Database& g, qint64 invoice)
{
    // RacAvans refers to an advance by its number, while vatOf needs records, so the numbers are
    // translated here. An advance named twice comes out once.
    QList<qint64> out;
    for (const db::Row& r : g.select(s("select a.\"Record\" from RacGlava a where a.\"Vrsta_racuna\" = 'avans' and a.\"Broj\" in "
                                       "(select \"Broj_avansnog_racun\" from RacAvans where \"RecGla\" = :r) order by a.\"Record\""),
                                     {{s("r"), invoice}}))
        out.append(r.value(0).toLongLong());
    return out;
}

// The delivery note that goes with the invoice; none when it is not there.
std::optional<qint64> dispatchOf(db::Database& g, const Invoice& i)
{
    if (i.dispatchNo <= 0)
        return std::nullopt;
    // Number and warehouse together identify the note. The fixed order matters because the lines
    // and the link each look the note up for themselves and must arrive at the same row.
    const QVariant r = g.scalar(s("select \"Record\" from MatRobGlava where \"Vrsta dokumenta\" = 'Otpremnica kupcu' and "
                                  "\"Broj\" = :b and \"Sifra magacina\" = :m order by \"Record\" limit 1"),
                                {{s("b"), i.dispatchNo}, {s("m"), i.dispatchWarehouse}});
    return r.isNull() ? std::nullopt : std::optional<qint64>(r.toLongLong());
}

// The customer's debit equals the income credit plus the VAT credits, up to rounding; for a
// customer without VAT it equals the income alone. The two lines of the delivery note balance each
// other and do not touch that sum.
QList<DraftLine> linesOf(TPodaciF& p, const Invoice& i, bool withDispatch)
{
    const QMap<int, QString> scheme = OutgoingInvoiceAccounts(p);
    const QString opis = headerOpis(i);
    QList<DraftLine> out;
    DraftLine customer;
    // Only the type "strana" gets the fixed foreign account. The other customers without VAT stay
    // on row 1 of the scheme.
    customer.konto = i.tip == QLatin1String("strana") ? kForeignCustomer : scheme.value(1);
    customer.dug = i.svega;
    customer.vrstaAnalitike = kPartnerAnalytics;
    customer.proj = i.partner;
    customer.opis = i.opis.isEmpty() ? opis : opis + s(" * ") + i.opis;
    customer.vezni = s("Iz. rac. :") + QString::number(i.broj);
    customer.podek = i.podek;
    out.append(customer);
    DraftLine income;
    // An advance is credited to row 2, the row that paymentLines debits again when the advance is
    // paid.
    income.konto = scheme.value(i.advance ? 2 : 4);
    income.pot = i.svegaBezPdv;
    income.opis = opis;
    income.podek = i.podek;
    out.append(income);
    if (!withoutVat(i.tip)) {
        // An advance invoice itself has nothing deducted from it, so its VAT is taken whole.
        const QList<qint64> advances = i.advance ? QList<qint64>() : deductedAdvances(*p.Godina, i.record);
        for (const db::Row& r : p.Stalni->select(s("select \"Sifra\", \"Procenat\", \"Racun5\", \"Racun6\" from Sifrarnici "
                                                   "where \"Sifrarnik\" = 'Porezi' and \"Procenat\" > 0 order by \"Sifra\""))) {
            const QString tax = r.value(0).toString();
            const double rate = r.value(1).toDouble();
            // The VAT of the deducted advances is computed and rounded apart, then taken off:
            // 200.00 on the final invoice less 40.00 on its advance leaves 160.00 to credit.
            Currency vat = vatOf(p, {i.record}, tax, rate);
            if (!advances.isEmpty())
                vat -= vatOf(p, advances, tax, rate);
            // Skips rates that do not occur on the invoice, and rates whose VAT the advances cover
            // in full.
            if (vat.isZero())
                continue;
            DraftLine l;
            // Each tax has two accounts: Racun6 takes the VAT of an advance, Racun5 that of a
            // final invoice.
            l.konto = r.value(i.advance ? 3 : 2).toString().trimmed();
            l.pot = vat;
            l.opis = opis;
            l.podek = i.podek;
            out.append(l);
        }
    }
    if (withDispatch) {
        // The caller has asked for the note, so a missing one stops the whole draft rather than
        // leaving its lines out unnoticed.
        const std::optional<qint64> dispatch = dispatchOf(*p.Godina, i);
        if (!dispatch)
            throw db::Refused(s("Otpremnica broj %1 magacina \"%2\" ovog racuna nije pronadjena. Prednalog nije napravljen.")
                                  .arg(i.dispatchNo)
                                  .arg(i.dispatchWarehouse));
        // The note is booked at purchase value, not at the invoice's selling price.
        const Currency n = money(p.Godina->scalar(s("select money_sum(\"Nabavna cena\" * \"Kolicina\") from MatRobStavke "
                                                    "where \"RecGla\" = :r"),
                                                  {{s("r"), *dispatch}}));
        const WarehouseAccounts w = AccountsOfWarehouse(p, i.dispatchWarehouse);
        const QString dOpis = s("Otpremnica br. ") + QString::number(i.dispatchNo);
        // Credit first, then debit, with the same amount: 10 pieces bought at 60 give 600 out of
        // w.stock and 600 onto w.kind. Only the stock line carries the warehouse as its analytics.
        for (const bool debit : {false, true}) {
            DraftLine l;
            l.konto = debit ? w.kind : w.stock;
            (debit ? l.dug : l.pot) = n;
            l.opis = dOpis;
            l.izvor = s("04");
            l.podizvor = s("00");
            if (!debit) {
                l.vrstaAnalitike = kWarehouseAnalytics;
                l.proj = i.dispatchWarehouse;
            }
            out.append(l);
        }
    }
    return out;
}

// Debit and credit to the para: the VAT by rate is rounded, the other lines are not.
void refuseUnbalancedToThePara(const QList<DraftLine>& lines)
{
    // A net of 10.03 at 20 percent has a gross of 12.036 but a VAT rounded to 2.01, so debit and
    // credit differ by 0.004; that rounds to zero and passes. A difference of 0.01 is refused, as
    // when a gross price does not fit the rate of the article's class.
    const auto [dug, pot] = ledger::DraftTotals(lines);
    if (!core::RoundTo(dug - pot, -2).isZero())
        throw db::Refused(s("Temeljnica nije u ravnotezi: duguje %1, potrazuje %2, razlika %3. "
                            "Proverite konta knjizenja. Temeljnica nije napravljena.")
                              .arg(core::formatMoney(dug), core::formatMoney(pot), core::formatMoney(dug - pot)));
}

// Shown as a notice when the second reading finds a draft, and thrown when the update of the link
// finds one.
const QString kMadeMeanwhile =
    s("Temeljnica ovog racuna je u medjuvremenu napravljena (na drugom racunaru). Operacija nije izvrsena.");
const QString kPaymentMadeMeanwhile =
    s("Temeljnica ove uplate je u medjuvremenu napravljena (na drugom racunaru). Operacija nije izvrsena.");

// A payment with what it takes of its invoice.
struct Payment {
    // A finRec of 0 means the payment has no draft. The remaining fields after the amount come
    // from the invoice, not from the payment.
    qint64 record = 0, finRec = 0;
    Currency iznos;
    int broj = 0;
    bool advance = false, withDispatch = false;
    QString partner;
};

std::optional<Payment> readPayment(db::Database& g, qint64 record)
{
    // The left join keeps a payment whose invoice is gone, so the two cases can be told apart: no
    // payment gives an empty result, a payment without its invoice is refused.
    const QList<db::Row> rows = g.select(s("select coalesce(u.\"FinRec\", 0), u.\"Iznos\", r.\"Broj\", r.\"Vrsta_racuna\", "
                                           "coalesce(r.\"Otpremnica_broj\", 0), r.\"Sifra partnera\", r.\"Record\" "
                                           "from RacPlacanja u left join RacGlava r on r.\"Record\" = u.\"RecRac\" "
                                           "where u.\"Record\" = :r"),
                                         {{s("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    // the invoice deleted under its payment: nothing to book it against
    if (r.value(6).isNull())
        throw db::Refused(s("Racun ove uplate nije pronadjen. Prednalog nije napravljen."));
    Payment u;
    u.record = record;
    u.finRec = r.value(0).toLongLong();
    u.iznos = money(r.value(1));
    u.broj = r.value(2).toInt();
    u.advance = r.value(3).toString().trimmed().compare(s("avans"), Qt::CaseInsensitive) == 0;
    // It is enough that the invoice names a delivery note; unlike dispatchOf, nothing here checks
    // that the note exists.
    u.withDispatch = r.value(4).toLongLong() > 0;
    u.partner = r.value(5).toString();
    return u;
}

QString paymentOpis(const Payment& u)
{
    return s("Izlazni racun br. ") + QString::number(u.broj) + s(" - knjizenje placanja");
}

// Lines come in pairs of equal debit and credit, so the result balances by itself. An advance
// payment of 500 without a delivery note gives row 2 debit 500, row 3 credit 500, row 3 debit 500
// and income credit 500, leaving the deferral at zero. For a final invoice only the last two
// remain.
QList<DraftLine> paymentLines(TPodaciF& p, const Payment& u, const AccountChoice& income)
{
    const QMap<int, QString> scheme = OutgoingInvoiceAccounts(p);
    const QString deferral = scheme.value(u.withDispatch ? 4 : 3);
    QList<DraftLine> out;
    // The returned reference points into the list and holds only until the next add, which may
    // move the elements. Finish setting a line's fields before adding another.
    const auto add = [&](const QString& konto, bool debit) -> DraftLine& {
        DraftLine l;
        l.konto = konto;
        (debit ? l.dug : l.pot) = u.iznos;
        l.opis = paymentOpis(u);
        out.append(l);
        return out.last();
    };
    if (u.advance) {
        DraftLine& advance = add(scheme.value(2), true);
        advance.vrstaAnalitike = kPartnerAnalytics;
        advance.proj = u.partner;
        add(deferral, false);
    }
    add(deferral, true);
    DraftLine& in = add(income.konto, false);
    in.vrstaAnalitike = income.analyticsKind;
    in.proj = income.analytic;
    if (income.konto != scheme.value(5))
        in.izvor = s("04");
    return out;
}

} // namespace

QMap<int, QString> OutgoingInvoiceAccounts(TPodaciF& p)
{
    // These five keys are also the filter: a scheme row with another number is ignored, so a new
    // row number needs a default here first.
    QMap<int, QString> accounts = {{1, s("122111")}, {2, s("251111")}, {3, s("291311")}, {4, s("291312")}, {5, s("311412")}};
    // A later row of the same number wins.
    for (const db::Row& r : p.Stalni->select(s("select \"Broj\", \"Konto\" from knjizenja where \"Sif vrste knji\" = :k "
                                               "order by \"Record\""),
                                             {{s("k"), kOutgoingInvoiceScheme}}))
        if (accounts.contains(r.value(0).toInt()))
            accounts[r.value(0).toInt()] = r.value(1).toString().trimmed();
    return accounts;
}

QList<DraftLine> OutgoingInvoiceLines(TPodaciF& p, qint64 invoice, bool withDispatch)
{
    // Neither an existing draft nor the balance is checked here, so the lines can be had for an
    // invoice already booked. An unknown invoice gives an empty list; a delivery note asked for
    // but not found still throws.
    const std::optional<Invoice> i = readInvoice(p, invoice);
    return i ? linesOf(p, *i, withDispatch) : QList<DraftLine>();
}

DraftResult MakeOutgoingInvoiceDraft(TPodaciF& p, qint64 invoice, const std::function<bool()>& takeDispatch,
                                     const DraftHooks& hooks)
{
    db::Database& g = *p.Godina;
    // This first reading only decides whether there is anything to do and what to ask. It stays
    // outside the transaction so that none is open while the user thinks.
    const std::optional<Invoice> i = readInvoice(p, invoice);
    if (!i || i->recFin >= 1)
        return {DraftOutcome::NothingDue, {}};
    // the delivery note is taken in when it has no draft of its own and the user wants it
    bool withDispatch = false;
    if (const std::optional<qint64> d = dispatchOf(g, *i))
        if (g.scalar(s("select coalesce(\"RecFin\", 0) from MatRobGlava where \"Record\" = :r"), {{s("r"), *d}})
                .toLongLong() < 1)
            withDispatch = takeDispatch && takeDispatch();
    ui::BusyCursor busy;
    db::Transaction tx(g);
    // Another user may have booked or changed the invoice during the question. The lines and the
    // header are built from this reading, not from the first one.
    const std::optional<Invoice> now = readInvoice(p, invoice);
    if (!now || now->recFin >= 1) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, kindOf(*i, withDispatch)};
    }
    ledger::DraftHeader h;
    h.vrsta = kindOf(*now, withDispatch);
    h.opis = headerOpis(*now);
    h.sifraDokumenta = s("008X3");
    h.afterLine = hooks.afterLine;
    const QList<DraftLine> lines = linesOf(p, *now, withDispatch);
    refuseUnbalancedToThePara(lines);
    // The draft is stored before the links because they need its record number. Until the commit
    // below, a refused link also means that the draft is not kept.
    const qint64 record = ledger::StoreDraft(p, h, lines);
    // The condition on RecFin repeats the check within the update itself: any count other than 1
    // means the link could not be set, and the draft must not stand without it.
    if (g.exec(s("update RacGlava set \"RecFin\" = :h where \"Record\" = :r and coalesce(\"RecFin\", 0) < 1"),
               {{s("h"), record}, {s("r"), invoice}}) != 1)
        throw db::Refused(kMadeMeanwhile);
    // The note gets the same draft number as the invoice. dispatchOf has a value here, since
    // linesOf has already refused a missing note.
    if (withDispatch &&
        g.exec(s("update MatRobGlava set \"RecFin\" = :h where \"Record\" = :r and coalesce(\"RecFin\", 0) < 1"),
               {{s("h"), record}, {s("r"), *dispatchOf(g, *now)}}) != 1)
        throw db::Refused(s("Temeljnica otpremnice ovog racuna je u medjuvremenu napravljena. Operacija nije izvrsena."));
    tx.commit();
    return {DraftOutcome::Made, h.vrsta, record};
}

QList<DraftLine> InvoicePaymentLines(TPodaciF& p, qint64 payment, const AccountChoice& income)
{
    const std::optional<Payment> u = readPayment(*p.Godina, payment);
    return u ? paymentLines(p, *u, income) : QList<DraftLine>();
}

DraftResult MakeInvoicePaymentDraft(TPodaciF& p, qint64 payment, const AskIncomeAccount& ask, const DraftHooks& hooks)
{
    db::Database& g = *p.Godina;
    const std::optional<Payment> u = readPayment(g, payment);
    // The kind is returned even when nothing is done, as this function has just one.
    if (!u || u->finRec != 0)
        return {DraftOutcome::NothingDue, kInvoicePayment};
    AccountChoice income{OutgoingInvoiceAccounts(p).value(5), {}, {}};
    // with a delivery note the income is the scheme's, without a question
    if (!u->withDispatch) {
        // Without a callback the answer counts as cancelled, so nothing is written.
        const std::optional<AccountChoice> chosen = ask ? ask(income.konto) : std::nullopt;
        if (!chosen)
            return {DraftOutcome::Declined, kInvoicePayment};
        income = *chosen;
    }
    ui::BusyCursor busy;
    db::Transaction tx(g);
    // The payment is read again for the same reason as the invoice, while the income account
    // chosen above is kept. An invoice deleted meanwhile makes this reading throw.
    const std::optional<Payment> now = readPayment(g, payment);
    if (!now || now->finRec != 0) {
        ui::interaction().information(kPaymentMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, kInvoicePayment};
    }
    ledger::DraftHeader h;
    h.vrsta = kInvoicePayment;
    h.opis = paymentOpis(*now);
    h.sifraDokumenta = s("008X3");
    h.afterLine = hooks.afterLine;
    const QList<DraftLine> lines = paymentLines(p, *now, income);
    // No rounding allowance is needed as for invoices, because each pair of lines posts the same
    // amount.
    RefuseUnbalanced(lines);
    const qint64 record = ledger::StoreDraft(p, h, lines);
    // Sets the link only where it is still empty; if no row changes, the exception comes before
    // the commit and the stored draft goes with it.
    if (g.exec(s("update RacPlacanja set \"FinRec\" = :h where \"Record\" = :r and coalesce(\"FinRec\", 0) = 0"),
               {{s("h"), record}, {s("r"), payment}}) != 1)
        throw db::Refused(kPaymentMadeMeanwhile);
    tx.commit();
    return {DraftOutcome::Made, h.vrsta, record};
}

} // namespace vouchers
