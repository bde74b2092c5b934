/*
 * Turns a goods document or a retail outlet's daily report into journal lines and stores them as a
 * voucher draft linked back to its source. The Make functions read the source, get the user's
 * account choice where one is needed, then open a transaction, read the source again, build the
 * lines, store them and set RecFin. Building the lines draws on three databases: p.Godina for
 * documents and quantities, p.Firma for units, warehouse kinds and article classes, p.Stalni for
 * tax rates. The two Lines functions run the same builders without writing. A refusal is thrown as
 * db::Refused before the commit.
 */
#include "vouchers/GoodsDrafts.h"

#include <QHash>
#include "commerce/GoodsDocuments.h"
#include "commerce/GoodsTables.h"
#include "commerce/WorkOrders.h"
#include "commerce/RetailReports.h"
#include "platform/core/Currency.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace vouchers {

using commerce::GoodsKind;
using core::Currency;
using ledger::DraftLine;

namespace {

// A null column counts as zero, so sums over missing prices or values need no test of their own.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// One row of MatRobGlava. The text of the linked kind decides the branch: "bez PDV" leaves out a
// requisition's VAT lines, "maloprodaja" makes an internal issue or receipt a retail charge. Both
// compare trimmed and without regard to case.
struct Document {
    qint64 record = 0, recFin = 0, recGla = 0, documentNo = 0;
    int broj = 0;
    GoodsKind kind = GoodsKind::Trebovanje;
    QString warehouse, partner, linkedKind;
    bool withoutVat() const { return linkedKind.trimmed().compare(QLatin1String("bez PDV"), Qt::CaseInsensitive) == 0; }
    bool retail() const { return linkedKind.trimmed().compare(kRetailLinked, Qt::CaseInsensitive) == 0; }
};

// The kinds drafted here, with their header texts.
struct KindText {
    GoodsKind kind;
    const char *vrsta, *code, *opis;
};
// This table is also the list of kinds that have a draft: readDocument and GoodsDraftKind turn
// away a kind textOf does not find here. A kind added here without its own case in linesOf would
// be booked by the default branch, as a requisition.
const KindText kKinds[] = {
    {GoodsKind::KalkulacijaUlaza, "Kalkulacija ulaza", "015X3", "Knjizenje kalkulacije ulaza br. "},
    {GoodsKind::OtpremnicaKupcu, "Otpremnica kupcu", "016X3", "Knjizenje otpremnice kupcu br. "},
    {GoodsKind::Trebovanje, "Trebovanja", "017X3", "Knjizenje trebovanja br. "},
    {GoodsKind::MedjumagacinskiNalog, "Medjumagacinski nalog", "020X3", "Knjizenje medjumagacinskog naloga br. "},
    // the retail charges; an issue or receipt of production has its own texts (below)
    {GoodsKind::InternaOtpremnica, "Maloprodaja - knjizenje zaduzenja", "025X3", "Po internoj otpremnici br. "},
    {GoodsKind::InternaPrijemnica, "Maloprodaja - knjizenje zaduzenja", "025X3", "Po internoj prijemnici br. "},
};
// textFor picks by position, so the issue must stay first and the receipt second.
const KindText kProduction[] = {
    {GoodsKind::InternaOtpremnica, "Interna otpremnica", "018X3", "Knjizenje interne otpremnice br. "},
    {GoodsKind::InternaPrijemnica, "Interna prijemnica", "019X3", "Knjizenje interne prijemnice br. "},
};
bool internal(GoodsKind k) { return k == GoodsKind::InternaOtpremnica || k == GoodsKind::InternaPrijemnica; }
// The pointer leads into the static table and stays valid; null means that the kind has no draft.
const KindText* textOf(GoodsKind k)
{
    for (const KindText& t : kKinds)
        if (t.kind == k)
            return &t;
    return nullptr;
}

bool internal(GoodsKind k);

// The texts of a document's draft: an internal issue or receipt of production
// has its own, one of retail the retail charge's.
const KindText& textFor(const Document& d)
{
    if (internal(d.kind) && !d.retail())
        return kProduction[d.kind == GoodsKind::InternaOtpremnica ? 0 : 1];
    // The pointer is followed without a test because readDocument returns no document whose kind
    // is absent from kKinds.
    return *textOf(d.kind);
}

std::optional<Document> readDocument(db::Database& g, qint64 record)
{
    // The columns are read by position below, so a new one belongs at the end. A null RecFin or
    // RecGla arrives as 0, which the callers take as no link.
    const QList<db::Row> rows = g.select(
        QStringLiteral("select \"Record\", \"Broj\", \"Vrsta dokumenta\", \"Sifra magacina\", \"Sifra partnera\", "
                       "\"Vrsta veznog dokumenta\", coalesce(\"RecFin\", 0), coalesce(\"RecGla\", 0), "
                       "coalesce(\"Broj dokumenta\", 0) from MatRobGlava "
                       "where \"Record\" = :r"),
        {{QStringLiteral("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    const commerce::GoodsKindInfo* info = commerce::KindOfText(r.value(2).toString());
    // An unknown kind text and a known kind without a draft end the same way as a missing record,
    // so callers test a single condition.
    if (!info || !textOf(info->kind))
        return std::nullopt;
    Document d;
    d.record = r.value(0).toLongLong();
    d.broj = r.value(1).toInt();
    d.kind = info->kind;
    d.warehouse = r.value(3).toString();
    d.partner = r.value(4).toString();
    d.linkedKind = r.value(5).toString();
    d.recFin = r.value(6).toLongLong();
    d.recGla = r.value(7).toLongLong();
    d.documentNo = r.value(8).toLongLong();
    return d;
}

// A unit of RadJed with the accounts its lines book on.
struct Unit {
    // Delivery notes, inter-warehouse orders and requisitions credit stock when goods leave a
    // warehouse; input calculations, the receiving side of an order and internal documents book on
    // konto0. kindAccount is the other side of these entries.
    QString code, konto0, stock, kindAccount;
    QString ispr1, ispr2;   // an outlet's corrections for the margin and the VAT in its prices
};

// Needs two hits, the unit in RadJed and its warehouse kind in Sifrarnici, and throws when either
// is missing. During a Make call this happens inside the open transaction, before anything is
// stored.
Unit unitOf(TPodaciF& p, const QString& code)
{
    const QList<db::Row> rows = p.Firma->select(QStringLiteral("select \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\", "
                                                               "\"Konto0ispr1\", \"Konto0ispr2\" from RadJed where \"Sifra\" = :s limit 1"),
                                                {{QStringLiteral("s"), code}});
    if (rows.isEmpty())
        throw db::Refused(QStringLiteral("Organizaciona jedinica \"%1\" nije u sifrarniku organizacionih jedinica. "
                                         "Prednalog nije napravljen.").arg(code));
    const db::Row& r = rows.first();
    const QString kind = r.value(1).toString().trimmed();
    // The fields are filled in declaration order. konto0 goes in twice, as itself and as the
    // default stock account, and kindAccount stays empty until the second lookup.
    Unit u{code, r.value(2).toString().trimmed(), r.value(2).toString().trimmed(), {}, r.value(3).toString().trimmed(),
           r.value(4).toString().trimmed()};
    // a materials warehouse of these kinds keeps its stock on the correction account
    if (r.value(0).toString().trimmed().compare(commerce::unit_kind::Materials, Qt::CaseInsensitive) == 0 &&
        (kind == QLatin1String("001X3") || kind == QLatin1String("002X3")))
        u.stock = r.value(3).toString().trimmed();
    const QList<db::Row> k = p.Firma->select(QStringLiteral("select \"Racun1\" from Sifrarnici where \"Sifrarnik\" = "
                                                            "'Vrste magacina' and \"Sifra\" = :s limit 1"),
                                             {{QStringLiteral("s"), kind}});
    if (k.isEmpty())
        throw db::Refused(QStringLiteral("Vrsta magacina \"%1\" organizacione jedinice \"%2\" nije u sifrarniku vrsta "
                                         "magacina. Prednalog nije napravljen.").arg(kind, code));
    u.kindAccount = k.first().value(0).toString().trimmed();
    return u;
}

// The examples below use one document of 10 pieces bought at 80 and sold at 100 without and 120
// with VAT: n = 800, p = 1000, s = 1200, so the margin p - n is 200 and the VAT s - p is 200.
struct Sums {
    Currency n, p, s;   // purchase value, selling value without and with VAT
    Currency m;         // the work order's material cost a receipt of production carries
};

Sums sumsOf(db::Database& g, qint64 record)
{
    // An aggregate without group by gives one row even when the document has no lines, so first()
    // has a row to take.
    const db::Row r = g.select(QStringLiteral("select money_sum(\"Nabavna cena\" * \"Kolicina\"), "
                                              "money_sum(\"Prodajna cena\" * \"Kolicina\"), "
                                              "money_sum(\"Prodajna_cena_sa_PDV\" * \"Kolicina\"), money_sum(\"fNabCen_RNMat\") from MatRobStavke "
                                              "where \"RecGla\" = :r"),
                               {{QStringLiteral("r"), record}})
                         .first();
    return {money(r.value(0)), money(r.value(1)), money(r.value(2)), money(r.value(3))};
}

// The VAT of a requisition per rate of "Porezi" (in the list's order, rates
// above 0 with a sum), each rounded to the para: the rate's account Racun7
// and the amount. The tax of a line is the class of its article.
QList<std::pair<QString, Currency>> vatSplit(TPodaciF& p, qint64 record)
{
    // Collects the VAT under the tax code first, because many articles can share one rate and the
    // rounding must fall on the rate's total, not on each article.
    QHash<QString, Currency> byTax;
    QHash<QString, QString> taxOfArticle;
    // Lines are summed per article in the year's database; the tax code then comes from the firm's
    // database, article by article. For the 10 pieces above the article brings 10 * (120 - 100) =
    // 200.
    for (const db::Row& r : p.Godina->select(QStringLiteral("select \"Sifra artikla\", money_sum(\"Kolicina\" * "
                                                            "(\"Prodajna_cena_sa_PDV\" - \"Prodajna cena\")) from MatRobStavke "
                                                            "where \"RecGla\" = :r group by 1"),
                                             {{QStringLiteral("r"), record}})) {
        const QString article = r.value(0).toString();
        const QList<db::Row> tax = p.Firma->select(QStringLiteral("select k.\"Sifra_poreza\" from MatRob m, KlasGlava k where "
                                                                  "m.\"Sifra\" = :a and k.\"Sifra\" = m.\"Sifra klase\" limit 1"),
                                                   {{QStringLiteral("a"), article}});
        // An article without a class adds to no rate. Its VAT is then in the expense line but in
        // no VAT line, and RefuseUnbalanced has to judge the difference.
        if (!tax.isEmpty())
            byTax[tax.first().value(0).toString()] += money(r.value(1));
    }
    QList<std::pair<QString, Currency>> out;
    // value() gives a zero amount for a code no article used, so that rate makes no line.
    for (const db::Row& r : p.Stalni->select(QStringLiteral("select \"Sifra\", \"Racun7\" from Sifrarnici where \"Sifrarnik\" = "
                                                            "'Porezi' and \"Procenat\" > 0 order by \"Sifra\"")))
        if (const Currency vat = core::RoundTo(byTax.value(r.value(0).toString()), -2); !vat.isZero())
            out.append({r.value(1).toString().trimmed(), vat});
    return out;
}

// Gathers the lines of one draft, all with the same description and financing source. Callers that
// need other analytics than a warehouse's change out.last() straight after add, before the next
// line goes in.
class Lines {
public:
    Lines(const QString& opis, const QString& izvor, const QString& podizvor) : m_opis(opis), m_izvor(izvor), m_podizvor(podizvor) {}
    // A debit (`debit`) or credit line; with `unit`, the warehouse analytics of that unit.
    void add(bool debit, const QString& konto, Currency amount, const QString& unit = {})
    {
        DraftLine l;
        l.konto = konto;
        (debit ? l.dug : l.pot) = amount;
        l.opis = m_opis;
        l.izvor = m_izvor;
        l.podizvor = m_podizvor;
        if (!unit.isEmpty()) {
            l.vrstaAnalitike = kWarehouseAnalytics;
            l.proj = unit;
        }
        out.append(l);
    }
    QList<DraftLine> out;

private:
    QString m_opis, m_izvor, m_podizvor;
};

// First argument of Lines::add: D puts the amount in dug, P in pot.
constexpr bool D = true, P = false;

// The header and each of the lines carry this same text; requisition 12 gives "Knjizenje
// trebovanja br. 12".
QString opisOf(const Document& d) { return QString::fromLatin1(textFor(d).opis) + QString::number(d.broj); }

// The production unit of an internal issue or receipt: its work order's.
Unit productionUnitOf(TPodaciF& p, const Document& d)
{
    // LinkedWorkOrder takes a header record, so one is put together from the fields already read.
    commerce::GoodsHeader h;
    h.kind = commerce::KindInfo(d.kind).text;
    h.recGla = d.recGla;
    h.documentNo = d.documentNo;
    h.warehouse = d.warehouse;
    h.link = d.linkedKind;
    const std::optional<qint64> w = commerce::LinkedWorkOrder(*p.Godina, h);
    const QVariant unit = w ? p.Godina->scalar(QStringLiteral("select \"Sifra proizvodne jedinice\" from RadNalGlava "
                                                              "where \"Record\" = :r"),
                                               {{QStringLiteral("r"), *w}})
                            : QVariant();
    // Catches both a work order that was not found and one whose production unit is empty, since
    // either leaves no unit to book on.
    if (unit.toString().isEmpty())
        throw db::Refused(QStringLiteral("Radni nalog broj %1 ovog dokumenta nije u popisu radnih naloga. "
                                         "Prednalog nije napravljen.").arg(d.documentNo));
    return unitOf(p, unit.toString());
}

// Builds the lines from the document's current rows on each call and stores nothing. Each case
// adds pairs or groups that balance among themselves; req is used for a requisition alone.
QList<DraftLine> linesOf(TPodaciF& p, const Document& d, const RequisitionChoice& req)
{
    const bool requisition = d.kind == GoodsKind::Trebovanje;
    // A requisition carries the financing source chosen with its accounts, the other kinds the
    // fixed "04" and "00".
    Lines l(opisOf(d), requisition ? req.izvor : QStringLiteral("04"), requisition ? req.podizvor : QStringLiteral("00"));
    const Sums sums = sumsOf(*p.Godina, d.record);
    const Unit w = unitOf(p, d.warehouse);
    switch (d.kind) {
    // Goods come in at purchase value: konto0 is debited 800 with the warehouse as analytics, the
    // kind account credited 800.
    case GoodsKind::KalkulacijaUlaza:
        l.add(D, w.konto0, sums.n, w.code);
        l.add(P, w.kindAccount, sums.n);
        break;
    // The reverse of the input calculation, but taken from the stock account, which differs from
    // konto0 for some materials warehouses.
    case GoodsKind::OtpremnicaKupcu:
        l.add(P, w.stock, sums.n, w.code);
        l.add(D, w.kindAccount, sums.n);
        break;
    case GoodsKind::MedjumagacinskiNalog: {
        // For this kind the partner column holds the code of the receiving unit, so it must be in
        // RadJed like the warehouse itself.
        const Unit target = unitOf(p, d.partner);
        l.add(P, w.stock, sums.n, w.code);
        // The two kind accounts face each other: 800 debited at the sender and 800 credited at the
        // receiver. When both units share a kind account the two entries cancel out on it.
        l.add(D, w.kindAccount, sums.n);
        l.add(P, target.kindAccount, sums.n);
        l.add(D, target.konto0, sums.n, target.code);
        break;
    }
    case GoodsKind::InternaOtpremnica:
    case GoodsKind::InternaPrijemnica: {
        if (!d.retail()) {
            // production: the material goes to the work order's unit, the product comes from it
            const Unit unit = productionUnitOf(p, d);
            // An issue moves purchase value in two pairs: out of the warehouse against its kind
            // account, and onto the unit's konto0 against the unit's kind account.
            if (d.kind == GoodsKind::InternaOtpremnica) {
                l.add(P, w.konto0, sums.n, w.code);
                l.add(D, w.kindAccount, sums.n);
                l.add(D, unit.konto0, sums.n, w.code);
                l.add(P, unit.kindAccount, sums.n);
            } else {
                l.add(D, w.konto0, sums.n, w.code);
                l.add(P, w.kindAccount, sums.n);
                // The unit is relieved of the material cost m, not of the product's value n, and
                // each pair balances by itself. With no material cost the receipt keeps its first
                // two lines.
                if (!sums.m.isZero()) {
                    l.add(P, unit.konto0, sums.m, w.code);
                    l.add(D, unit.kindAccount, sums.m);
                }
            }
            break;
        }
        // the outlet is charged at retail value A with its margin B - C and VAT A - B; a receipt takes them back
        const Unit outlet = unitOf(p, d.partner);
        const bool issue = d.kind == GoodsKind::InternaOtpremnica;
        // A receipt keeps the outlet's lines on the same sides with negative amounts, while the
        // two warehouse lines swap debit and credit through the issue flag.
        const auto sign = [issue](Currency v) { return issue ? v : -v; };
        l.add(!issue, w.konto0, sums.n, w.code);
        l.add(issue, w.kindAccount, sums.n);
        // An issue debits the outlet 1200 and credits margin 200, VAT 200 and the kind account
        // 800; a receipt writes -1200 against -200, -200 and -800.
        l.add(D, outlet.konto0, sign(sums.s), outlet.code);
        l.add(P, outlet.ispr1, sign(sums.p - sums.n), outlet.code);
        l.add(P, outlet.ispr2, sign(sums.s - sums.p), outlet.code);
        l.add(P, outlet.kindAccount, sign(sums.n));
        break;
    }
    // Reached by requisitions alone, as the other kinds in kKinds have their own case. With VAT it
    // debits the expense 1200 and credits VAT 200 and income 1000; the purchase value of 800 is
    // booked in either case.
    default:
        if (!d.withoutVat()) {
            // the selling values are taken to the para like the VAT lines, so the draft balances to it
            l.add(D, req.accounts.expense, core::RoundTo(sums.s, -2));
            // Must come before the VAT lines are added, while the expense line is still the last
            // one.
            l.out.last().vrstaAnalitike = req.accounts.analyticsKind;
            l.out.last().proj = req.accounts.analytic;
            for (const auto& [konto, vat] : vatSplit(p, d.record))
                l.add(P, konto, vat);
            l.add(P, req.accounts.income, core::RoundTo(sums.p, -2));
        }
        l.add(P, w.stock, sums.n, w.code);
        l.add(D, w.kindAccount, sums.n);
        break;
    }
    return l.out;
}

// Shown as a message when the second read finds a draft, and thrown when the link update changes
// no row.
const QString kMadeMeanwhile = QStringLiteral(
    "Temeljnica ovog dokumenta je u medjuvremenu napravljena (na drugom racunaru). Operacija nije izvrsena.");

struct Report {
    qint64 record = 0, recFin = 0;
    int broj = 0;
    QString outlet;
    Currency retailValue;
};

std::optional<Report> readReport(db::Database& g, qint64 record)
{
    const QList<db::Row> rows = g.select(QStringLiteral("select \"Broj_dnevnog_isecka\", \"Sifra_maloprodajnog_obj\", "
                                                        "\"Iznos_maloprodajna_cena\", coalesce(\"RecFin\", 0) from MpRac "
                                                        "where \"Record\" = :r"),
                                         {{QStringLiteral("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    // The select's order is not the struct's: the link is column 3, the number 0, the outlet 1 and
    // the retail value 2.
    return Report{record, r.value(3).toLongLong(), r.value(0).toInt(), r.value(1).toString(), money(r.value(2))};
}

QString dischargeOpis(const Report& r) { return QStringLiteral("Po dnevnom izvestaju br. ") + QString::number(r.broj); }

// With a retail value of 1200 and VAT of 200: konto0 is credited and the kind account debited
// 1200, then the VAT account credited and ispr2 debited 200, then the kind account debited and the
// income account credited -200. Each side comes to 1200 and the kind account ends at 1000.
QList<DraftLine> dischargeLines(TPodaciF& p, const Report& r, const AccountChoice& income)
{
    Lines l(dischargeOpis(r), QStringLiteral("04"), QStringLiteral("00"));
    const Unit outlet = unitOf(p, r.outlet);
    const Currency vat = commerce::ReportVat(*p.Godina, r.record);
    l.add(P, outlet.konto0, r.retailValue);
    l.add(D, outlet.kindAccount, r.retailValue);
    l.add(P, kRetailVatAccount, vat);
    l.add(D, outlet.ispr2, vat);
    l.add(D, outlet.kindAccount, -vat);
    l.add(P, income.konto, -vat);
    // The chosen analytics belong to the income line, so it has to be the last one added.
    l.out.last().vrstaAnalitike = income.analyticsKind;
    l.out.last().proj = income.analytic;
    return l.out;
}

} // namespace

// Does not look at RecFin, so it also gives the lines of a report that already has a draft. A
// missing report gives an empty list.
QList<DraftLine> RetailDischargeLines(TPodaciF& p, qint64 report, const AccountChoice& income)
{
    const std::optional<Report> r = readReport(*p.Godina, report);
    return r ? dischargeLines(p, *r, income) : QList<DraftLine>();
}

DraftResult MakeRetailDischargeDraft(TPodaciF& p, qint64 report, const AskAccount& ask, const DraftHooks& hooks)
{
    static const QString vrsta = QStringLiteral("Maloprodaja - knjizenje razduzenja");
    db::Database& g = *p.Godina;
    const std::optional<Report> r = readReport(g, report);
    if (!r || r->recFin > 0)
        return {DraftOutcome::NothingDue, vrsta};
    // Asked before the transaction opens, so that no write is held while the user decides. An
    // empty ask counts as a cancelled one.
    const std::optional<AccountChoice> income = ask ? ask() : std::nullopt;
    if (!income)
        return {DraftOutcome::Declined, vrsta};
    ui::BusyCursor busy;
    ledger::DraftHeader h;
    h.vrsta = vrsta;
    h.sifraDokumenta = QStringLiteral("025X3");
    h.opis = dischargeOpis(*r);
    h.afterLine = hooks.afterLine;
    db::Transaction tx(g);
    const std::optional<Report> now = readReport(g, report);
    // Leaves without a commit, before anything was stored.
    if (!now || now->recFin > 0) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, vrsta};
    }
    const QList<DraftLine> lines = dischargeLines(p, *now, *income);
    RefuseUnbalanced(lines);
    const qint64 record = ledger::StoreDraft(p, h, lines);
    // The condition repeats the test on RecFin in the update itself: a link below 1 counts as
    // empty, and exactly one row must change. Otherwise the throw comes before the commit and the
    // stored draft is not kept.
    if (g.exec(QStringLiteral("update MpRac set \"RecFin\" = :h where \"Record\" = :r and coalesce(\"RecFin\", 0) < 1"),
               {{QStringLiteral("h"), record}, {QStringLiteral("r"), report}}) != 1)
        throw db::Refused(kMadeMeanwhile);
    tx.commit();
    return {DraftOutcome::Made, vrsta, record};
}

// Goes through unitOf so that callers get the same stock account rule and the same refusals as the
// drafts.
WarehouseAccounts AccountsOfWarehouse(TPodaciF& p, const QString& code)
{
    const Unit u = unitOf(p, code);
    return {u.konto0, u.stock, u.kindAccount};
}

bool GoodsDraftKind(const QString& documentKind)
{
    const commerce::GoodsKindInfo* info = commerce::KindOfText(documentKind);
    return info && textOf(info->kind);
}

// Ignores an existing link; a document that is missing or of a kind without a draft gives an empty
// list.
QList<DraftLine> GoodsDraftLines(TPodaciF& p, qint64 document, const RequisitionChoice& requisition)
{
    const std::optional<Document> d = readDocument(*p.Godina, document);
    return d ? linesOf(p, *d, requisition) : QList<DraftLine>();
}

DraftResult MakeGoodsDraft(TPodaciF& p, qint64 document, const AskRequisition& ask, const DraftHooks& hooks)
{
    db::Database& g = *p.Godina;
    const std::optional<Document> d = readDocument(g, document);
    // The kind text stays empty here, because without a document there is none to name.
    if (!d)
        return {DraftOutcome::NothingDue, {}};
    const KindText& text = textFor(*d);
    const QString vrsta = QString::fromLatin1(text.vrsta);
    // Tested before the existing draft, so an order with RecGla set gets the message even when
    // RecFin is filled.
    if (d->kind == GoodsKind::MedjumagacinskiNalog && d->recGla != 0) {
        ui::interaction().information(kOrderFromIssue);
        return {DraftOutcome::Declined, vrsta};
    }
    if (d->recFin > 0)
        return {DraftOutcome::NothingDue, vrsta};
    RequisitionChoice req;
    // The callback is told whether the document is without VAT, in which case linesOf does not use
    // the expense and income accounts. For the other kinds req keeps its defaults.
    if (d->kind == GoodsKind::Trebovanje) {
        const std::optional<RequisitionChoice> chosen = ask ? ask(d->warehouse, d->withoutVat()) : std::nullopt;
        if (!chosen)
            return {DraftOutcome::Declined, vrsta};
        req = *chosen;
    }
    ui::BusyCursor busy;
    ledger::DraftHeader h;
    h.vrsta = vrsta;
    h.sifraDokumenta = QString::fromLatin1(text.code);
    h.opis = opisOf(*d);
    h.afterLine = hooks.afterLine;
    db::Transaction tx(g);
    // read inside the write: the lines as they are now, and a draft another workstation made meanwhile
    const std::optional<Document> now = readDocument(g, document);
    if (!now || now->recFin > 0) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, vrsta};
    }
    // Built from the second read, so the lines follow the document as it stands inside the
    // transaction.
    const QList<DraftLine> lines = linesOf(p, *now, req);
    RefuseUnbalanced(lines);
    const qint64 record = ledger::StoreDraft(p, h, lines);
    if (g.exec(QStringLiteral("update MatRobGlava set \"RecFin\" = :h where \"Record\" = :r and coalesce(\"RecFin\", 0) < 1"),
               {{QStringLiteral("h"), record}, {QStringLiteral("r"), document}}) != 1)
        throw db::Refused(kMadeMeanwhile);
    tx.commit();
    return {DraftOutcome::Made, vrsta, record};
}

} // namespace vouchers
