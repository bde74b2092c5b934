/*
 * Turns a payroll run part or a benefit calculation into the debit and credit lines of a journal
 * voucher and stores them as the next draft due. Tables of items supply SQL expressions that are
 * summed in one statement, the sums become lines through a working list, and the lines must
 * balance before the write begins. The MakeNext functions deal with the user, then hand over to
 * the Store functions, which test again inside the transaction that the draft is still due.
 * Benefit calculations keep links to their drafts in the firm's database, so it is attached to the
 * year's connection for that write.
 */
#include "vouchers/PayrollDrafts.h"

#include <QHash>
#include <vector>
#include "payroll_reports/PayrollReportsDM.h"
#include "platform/core/Currency.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"
#include "vouchers/PostingSettings.h"

namespace vouchers {

using core::Currency;
using ledger::DraftLine;

namespace {

// The quotes are needed because names such as 9aB or 261 start with a digit and are no plain SQL
// identifiers. A statement that uses these expressions must give its table the alias s.
QString col(const char* c) { return QStringLiteral("s.\"%1\"").arg(QLatin1String(c)); }

// Joins the columns with plus signs and adds no parentheses, so a caller that multiplies the sum
// has to bracket it, as the share expression of item 15 does.
QString cols(std::initializer_list<const char*> c)
{
    QStringList out;
    for (const char* x : c)
        out << col(x);
    return out.join(QLatin1Char('+'));
}

// An amount of the recapitulation split by financing: its budget and its
// own-revenue expression over a payroll row s.
struct Split {
    const char* name;
    QString budget, own;
};

// The gross items, in the order of the payment draft, with their accounts.
struct GrossItem {
    Split split;
    int konto;
};

// Built on the first call and shared after that. The sums, the totals and the payment lines all
// walk this list, so a new item reaches them together; each item adds two payment lines, one per
// financing, and the assert on 34 lines has to follow.
const std::vector<GrossItem>& grossItems()
{
    static const std::vector<GrossItem> items = [] {
        // An item whose budget and own columns differ from its name only by the suffix: "10" reads
        // s."10B" and s."10SO".
        const auto plain = [](const char* name, int konto) {
            return GrossItem{{name, col(QByteArray(name).append('B').constData()),
                              col(QByteArray(name).append("SO").constData())},
                             konto};
        };
        // Item 15 has no split columns, so its amount is divided by the percentage in 7a. Only %1
        // and %2 are filled here; %3 stays open for 100 (budget) or 7a (own). With 1000 in 151 and
        // 152 together and 7a = 25, the budget gets 1000 * 100 / 125 = 800 and the own share 1000
        // * 25 / 125 = 200.
        const QString share = QStringLiteral("(%1) * %3 / (100 + %2)").arg(cols({"151", "152"}), col("7a"));
        return std::vector<GrossItem>{
            plain("ZarKor", 1),
            {{"9", cols({"9B", "9aB", "9bB", "9cB"}), cols({"9SO", "9aSO", "9bSO", "9cSO"})}, 2},
            plain("10", 3),
            plain("11", 4),
            plain("12", 5),
            plain("14", 7),
            {{"15", share.arg(QStringLiteral("100")), share.arg(col("7a"))}, 8},
            plain("GOKor", 9),
            plain("DrzVerKor", 10),
            plain("Bol30Kor", 11),
            plain("POKor", 12),
            plain("Staresinstvo", 1),
            plain("PrekoNorme", 1),
        };
    }();
    return items;
}

// Taxes and contributions of the run.
const std::vector<Split>& liabilityItems()
{
    // PayrollDraftLines looks these names up as written-out text, and a lookup that finds nothing
    // yields a zero amount without an error. A name changed here must be changed there too.
    static const std::vector<Split> items = {
        {"23", col("Budzet_Porez_cur"), col("Sopst_Porez_cur")},
        {"PIO", col("PIO_B"), col("PIO_SO")},
        {"Zdrav", col("Zdrav_B"), col("Zdrav_SO")},
        {"Zapo", col("Zapo_B"), col("Zapo_SO")},
        {"PIOPosl", col("DblPIO_BPosl"), col("DblPIO_SPosl")},
        {"ZapoPosl", col("DblZapo_BPosl"), col("DblZapo_SPosl")},
    };
    return items;
}

// Sums of one statement by name ("BZarKor", "S9", "SUM OF 131_Zdrav", ...).
using Values = QHash<QString, Currency>;

// Lists `names` and `exprs` run in parallel: expression i is selected as column i and stored under
// name i. Both must have the same length and order, or amounts end up under the wrong name.
Values readSums(db::Database& firma, const QStringList& names, const QStringList& exprs, const QString& from,
                const db::Params& params)
{
    QStringList select;
    for (int i = 0; i < names.size(); ++i)
        select << QStringLiteral("money_sum(%1)").arg(exprs[i]);
    const db::Row r = firma.select(QStringLiteral("select ") + select.join(QStringLiteral(", ")) + from, params).value(0);
    Values v;
    // A null sum, as when no row matches, is stored as zero, so later arithmetic needs no null
    // checks.
    for (int i = 0; i < names.size(); ++i)
        v.insert(names[i], r.value(i).isNull() ? Currency() : Currency::fromDouble(r.value(i).toDouble()));
    return v;
}

// The recapitulation of the run's part, permanent staff only: gross items,
// taxes and contributions by financing, and the unsplit deductions.
Values recap(db::Database& firma, const PayrollRunKey& run)
{
    QStringList names, exprs;
    for (const GrossItem& g : grossItems()) {
        // The financing becomes a prefix of the key, B for budget and S for own: item "9" is found
        // later as "B9" and "S9".
        names << QStringLiteral("B") + QLatin1String(g.split.name) << QStringLiteral("S") + QLatin1String(g.split.name);
        exprs << g.split.budget << g.split.own;
    }
    for (const Split& s : liabilityItems()) {
        names << QStringLiteral("B") + QLatin1String(s.name) << QStringLiteral("S") + QLatin1String(s.name);
        exprs << s.budget << s.own;
    }
    // These four have no split and keep their bare names; the expressions below must stay in the
    // same order.
    names << QStringLiteral("SUM OF 131_Zdrav") << QStringLiteral("ObustZar") << QStringLiteral("Sin")
          << QStringLiteral("Samodoprinos");
    exprs << col("131_Zdrav") << col("261") << col("Sin") << col("Samodoprinos");
    // The inner join does the staff filter and also drops payroll rows whose employee number is
    // not found in Zaposleni.
    return readSums(firma, names, exprs,
                    QStringLiteral(" from ObraunStal s join Zaposleni z on z.\"Sifra\" = s.\"Sif zaposlenog\" and "
                                   "z.\"Status\" = 'stalno zaposlen' where s.\"Mesec\" = :m and s.\"Godina\" = :g "
                                   "and s.\"Deo\" = :d"),
                    {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}, {QStringLiteral("d"), run.part}});
}

// The gross items of a part that settles an advance: every row of the month,
// both parts, a row flagged as advanced counting once and another against;
// line 151 alone split, its own share cut to a whole number.
Values weightedGross(db::Database& firma, const PayrollRunKey& run)
{
    // The factor is +1 for a flag of 1 and -1 for a flag of 0. A flagged row of 900 and an
    // unflagged one of 300 thus sum to 600. It binds tighter than a plus sign, hence the
    // parentheses put around each expression below.
    const QString w = QStringLiteral(" * (2 * s.\"Int1DeoAkontacija\" - 1)");
    // For 151 = 1000 and 7a = 7 the quotient is 65.42, so the own share is 65. The budget side is
    // taken as the rest, 935, which keeps the two shares equal to the whole amount for each row.
    const QString own151 = QStringLiteral("cast(s.\"151\" * s.\"7a\" / (100 + s.\"7a\") as integer)");
    QStringList names, exprs;
    // Fills only the gross keys, the same ones recap uses, so the caller can swap one result for
    // the other. Taxes, contributions and deductions are not here and still come from recap.
    for (const GrossItem& g : grossItems()) {
        const bool line15 = QLatin1String(g.split.name) == QLatin1String("15");
        names << QStringLiteral("B") + QLatin1String(g.split.name) << QStringLiteral("S") + QLatin1String(g.split.name);
        exprs << QStringLiteral("(%1)%2").arg(line15 ? col("151") + QStringLiteral(" - ") + own151 : g.split.budget, w)
              << QStringLiteral("(%1)%2").arg(line15 ? own151 : g.split.own, w);
    }
    // There is neither a part condition nor a join with the staff table, unlike recap: the sign of
    // each row decides how it counts.
    return readSums(firma, names, exprs,
                    QStringLiteral(" from ObraunStal s where s.\"Mesec\" = :m and s.\"Godina\" = :g"),
                    {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}});
}

Currency r2(Currency v) { return core::RoundTo(v, -2); }

// Builds the lines of one draft from its working list.
class LineList {
public:
    // Keeps a reference to the accounts, not a copy, so they must outlive the list.
    LineList(const PostingAccounts& accounts, const QString& subSource) : m_acc(accounts), m_sub(subSource) {}
    // Entries are kept even without an account or amount, which lets the callers assert a fixed
    // count; the filtering waits for written(). The chosen sub-source applies to budget lines
    // only, own-revenue lines take 04 with 00.
    void add(int konto, Currency dug, Currency pot, bool budget = true)
    {
        DraftLine l;
        l.konto = m_acc(konto);
        l.dug = dug;
        l.pot = pot;
        l.izvor = budget ? QStringLiteral("01") : QStringLiteral("04");
        l.podizvor = budget ? m_sub : QStringLiteral("00");
        m_all.append(l);
    }
    // The entries with an account and an amount; with `keepZero` every entry.
    QList<DraftLine> written(bool keepZero = false) const
    {
        QList<DraftLine> out;
        // An entry with an amount but no account is dropped too. That leaves its counterpart
        // alone, which RefuseUnbalanced then reports as a difference.
        for (const DraftLine& l : m_all)
            if (keepZero || (!l.konto.isEmpty() && (!l.dug.isZero() || !l.pot.isZero())))
                out.append(l);
        return out;
    }
    int size() const { return int(m_all.size()); }

private:
    const PostingAccounts& m_acc;
    QString m_sub;
    QList<DraftLine> m_all;
};

QString money(Currency c) { return core::formatMoney(c); }

} // namespace

bool SubSourceAccepted(const QString& text)
{
    // Comparing with the trimmed text turns away surrounding spaces, which the number conversion
    // alone would let through: "03" passes, " 3", "7" and an empty text do not.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && text.trimmed() == text && n >= 1 && n <= 6;
}

QString DuePayrollDraft(db::Database& godina, const PayrollRunKey& run)
{
    // The accrual is asked about first, so if it is gone while the payment still exists, the
    // accrual is due again.
    if (!payroll_reports::RunHasDraft(godina, kPayrollAccrual, run.month, run.part, run.year))
        return kPayrollAccrual;
    if (!payroll_reports::RunHasDraft(godina, kPayrollPayment, run.month, run.part, run.year))
        return kPayrollPayment;
    return {};
}

QList<DraftLine> PayrollDraftLines(db::Database& firma, const PayrollRunKey& run, const PostingAccounts& accounts,
                                   const QString& subSource, bool payment)
{
    // Part 2 of a run with an advance takes its gross items from the weighted sums of the whole
    // month, while everything else still comes from the run's own part.
    const Values plain = recap(firma, run);
    const Values gross = run.settlesAdvance() ? weightedGross(firma, run) : plain;
    // Amounts are rounded one by one before they are added, so the totals below equal the sum of
    // the lines as written. Rounding only the total could leave it a para away from them.
    const auto v = [&plain](const QString& name) { return r2(plain.value(name)); };
    const auto g = [&gross](const char* side, const char* name) {
        return r2(gross.value(QLatin1String(side) + QLatin1String(name)));
    };
    // The health contribution with that of unpaid leave is rounded once, in
    // the lines and in the budget total alike, so the blocks balance.
    const Currency zdrav131 = r2(plain.value(QStringLiteral("BZdrav")) + plain.value(QStringLiteral("SUM OF 131_Zdrav")));
    // Totals for budget and own revenue: the rounded gross items plus the PIOPosl, ZapoPosl and
    // health amounts. Account 30 carries them, as a debit in the accrual and a credit in the
    // payment.
    Currency tb, ts;
    for (const GrossItem& it : grossItems()) {
        tb += g("B", it.split.name);
        ts += g("S", it.split.name);
    }
    tb += v(QStringLiteral("BZapoPosl")) + zdrav131 + v(QStringLiteral("BPIOPosl"));
    ts += v(QStringLiteral("SZapoPosl")) + v(QStringLiteral("SZdrav")) + v(QStringLiteral("SPIOPosl"));

    LineList list(accounts, subSource);
    const Currency none;
    if (!payment) {
        for (const bool budget : {true, false}) {
            const QString s = budget ? QStringLiteral("B") : QStringLiteral("S");
            const Currency total = budget ? tb : ts;
            const Currency tax = v(s + QStringLiteral("23")), pio = v(s + QStringLiteral("PIO")),
                           zdrav = v(s + QStringLiteral("Zdrav")), zapo = v(s + QStringLiteral("Zapo")),
                           pioPosl = v(s + QStringLiteral("PIOPosl")), zapoPosl = v(s + QStringLiteral("ZapoPosl"));
            // On the budget side account 15 takes the health amount with 131_Zdrav included, while
            // account 22 takes it without. The two are therefore subtracted separately from the
            // remainder on account 25.
            const Currency zdravLine = budget ? zdrav131 : zdrav;
            list.add(30, total, none, budget);
            list.add(13, none, tax, budget);
            list.add(14, none, pio, budget);
            list.add(15, none, zdravLine, budget);
            list.add(16, none, zapo, budget);
            // The remainder after all other credits of the block, so the block balances by
            // construction. With a total of 1200 and credits of 100, 140, 60, 10, 100, 50 and 10,
            // it is 730. Any credit added to the block must be subtracted here as well.
            list.add(25, none, total - tax - pio - zdravLine - zapo - pioPosl - zdrav - zapoPosl, budget);
            list.add(20, none, pioPosl, budget);
            list.add(22, none, zdrav, budget);
            list.add(24, none, zapoPosl, budget);
        }
        // Each deduction is booked as a debit and a credit of the same amount, so it leaves the
        // balance unchanged as long as both accounts are entered or both are empty.
        for (const auto& [debit, credit, name] : {std::tuple{28, 29, "ObustZar"}, std::tuple{26, 27, "Sin"},
                                                  std::tuple{44, 45, "Samodoprinos"}}) {
            const Currency amount = v(QLatin1String(name));
            list.add(debit, amount, none);
            list.add(credit, none, amount);
        }
        // Nine lines for each financing and three pairs of deductions, counted before empty
        // entries are left out.
        Q_ASSERT(list.size() == 24);
    } else {
        for (const bool budget : {true, false}) {
            const char* side = budget ? "B" : "S";
            // One credit of the total against the very amounts it was summed from: 13 gross items
            // and 3 contributions. With the credit that makes 17 lines per financing, 34 in all.
            list.add(30, none, budget ? tb : ts, budget);
            for (const GrossItem& it : grossItems())
                list.add(it.konto, g(side, it.split.name), none, budget);
            list.add(19, v(QLatin1String(side) + QStringLiteral("PIOPosl")), none, budget);
            list.add(21, budget ? zdrav131 : v(QStringLiteral("SZdrav")), none, budget);
            list.add(23, v(QLatin1String(side) + QStringLiteral("ZapoPosl")), none, budget);
        }
        Q_ASSERT(list.size() == 34);
    }
    return list.written();
}

namespace {

// Matches by the start of the text, so the wording that follows does not matter; any other kind is
// booked as maternity leave.
bool sickLeave(const QString& kind)
{
    // the three sick-leave kinds over 30 days (city share included) book on
    // the sick-leave accounts, maternity leave on its own
    return kind.startsWith(QStringLiteral("Bolovanja preko 30 dana"));
}

} // namespace

QList<DraftLine> BenefitDraftLines(db::Database& firma, const BenefitCalcKey& calc, const PostingAccounts& accounts,
                                   const QString& subSource, bool payment)
{
    static const char* const names[] = {"Cur_Porodiljsko", "Cur_Bolovanje_65", "Cur_Bolovanje_100",
                                        "CurDodatak_za_minuli_rad", "Porez", "PIO", "PIOPoslo", "Zdrav", "Zapo",
                                        "KorOsn"};
    QStringList n, e;
    for (const char* x : names) {
        n << QLatin1String(x);
        e << col(x);
    }
    // All rows of the calculation are summed; a calculation without rows gives zeros throughout.
    const Values v = readSums(firma, n, e,
                              QStringLiteral(" from ObracunPrimanjaNaknadeStavke s where s.\"IntRecord_Glava\" = :r"),
                              {{QStringLiteral("r"), calc.record}});
    const auto a = [&v](const char* x) { return v.value(QLatin1String(x)); };
    // Zdrav and Zapo enter the total once but are credited twice in the accrual, so the remainder
    // there takes them off doubled. Take benefits of 1000, PIOPoslo 120, Zdrav 60, Zapo 10 and
    // KorOsn 0: t is 1190. With Porez 100 and PIO 140 the remainder is 1190 - 100 - 140 - 120 -
    // 140 = 690, and the credits 690, 100, 260, 120 and 20 add up to 1190 again.
    const Currency t = a("Cur_Porodiljsko") + a("Cur_Bolovanje_65") + a("Cur_Bolovanje_100") +
                       a("CurDodatak_za_minuli_rad") + a("PIOPoslo") + a("Zdrav") + a("Zapo") - a("KorOsn");
    const bool sick = sickLeave(calc.kind);
    LineList list(accounts, subSource);
    const Currency none;
    if (!payment) {
        list.add(38, t, none);
        list.add(sick ? 34 : 39, none,
                 t - a("Porez") - a("PIO") - a("PIOPoslo") - (a("Zdrav") + a("Zapo")) * 2);
        list.add(33, none, a("Porez"));
        list.add(35, none, a("PIO") + a("PIOPoslo"));
        list.add(36, none, a("Zdrav") * 2);
        list.add(37, none, a("Zapo") * 2);
        return list.written(true);
    }
    // Two pairs of t, 31 or 32 against 38 and 40 against 41, so each side totals twice t.
    list.add(38, none, t);
    list.add(sick ? 31 : 32, t, none);
    list.add(40, t, none);
    list.add(41, none, t);
    return list.written();
}

// Looks for an amount first, because an empty or all-zero list has equal totals and would pass the
// balance test. The lines are examined singly since amounts of opposite sign can also total zero.
void RefuseUnbalanced(const QList<DraftLine>& lines)
{
    const auto [dug, pot] = ledger::DraftTotals(lines);
    bool any = false;
    for (const DraftLine& l : lines)
        any = any || !l.dug.isZero() || !l.pot.isZero();
    if (!any)
        throw db::Refused(QStringLiteral("Obracun nema iznosa za knjizenje. Temeljnica nije napravljena."));
    if (dug != pot)
        throw db::Refused(QStringLiteral("Temeljnica nije u ravnotezi: duguje %1, potrazuje %2, razlika %3. "
                                         "Proverite konta knjizenja. Temeljnica nije napravljena.")
                              .arg(money(dug), money(pot), money(dug - pot)));
}

namespace {

const QString kMadeMeanwhile = QStringLiteral(
    "Temeljnica je u medjuvremenu napravljena ili obrisana (na drugom racunaru). Operacija nije izvrsena.");

// The reply is left in `sub` even when it is turned away, so the caller may use it only after
// true.
bool askSubSource(QString& sub)
{
    sub = ui::interaction().inputBox(kSubSourceTitle, kSubSourcePrompt, QStringLiteral("01"));
    if (SubSourceAccepted(sub))
        return true;
    ui::interaction().information(kBadSubSource);
    return false;
}

} // namespace

DraftResult StorePayrollDraft(TPodaciF& p, const PayrollRunKey& run, const QString& kind, const QString& subSource,
                              const DraftHooks& hooks)
{
    const bool payment = kind == kPayrollPayment;
    // The lines are computed and checked before the transaction opens, so a refusal here has
    // nothing to undo and the write stays short.
    const QList<DraftLine> lines = PayrollDraftLines(*p.Firma, run, PostingAccounts(p), subSource, payment);
    RefuseUnbalanced(lines);
    ledger::DraftHeader h;
    h.vrsta = kind;
    h.sifraDokumenta = payment ? QStringLiteral("014X3") : QStringLiteral("000A");
    h.opis = (payment ? QStringLiteral("Knjizenje isplate zarada za mesec ") : QStringLiteral("Knjizenje zarada za mesec ")) +
             payroll_reports::MonthName(run.month) + QStringLiteral(" (%1. deo)").arg(run.part);
    h.deo = run.part;
    h.mesec = run.month;
    h.godina = run.year;
    h.afterLine = hooks.afterLine;
    db::Database& g = *p.Godina;
    db::Transaction tx(g);
    // The caller's check ran before the user was asked for the sub-source, and another workstation
    // may have stored or deleted a draft since. Repeating it inside the transaction keeps the same
    // draft from being made twice. This return leaves without a commit.
    if (DuePayrollDraft(g, run) != kind) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, kind};
    }
    const qint64 record = ledger::StoreDraft(p, h, lines);
    tx.commit();
    return {DraftOutcome::Made, kind, record};
}

DraftResult MakeNextPayrollDraft(TPodaciF& p, const PayrollRunKey& run, const DraftHooks& hooks)
{
    // An empty result means Declined, the default outcome; the user has already been told why. A
    // run with nothing due ends before the sub-source is asked.
    if (!RequiredAccountsPresent(PostingAccounts(p), PayrollRequiredAccounts()))
        return {};
    const QString due = DuePayrollDraft(*p.Godina, run);
    if (due.isEmpty())
        return {DraftOutcome::NothingDue, {}};
    ui::BusyCursor busy;
    QString sub;
    if (!askSubSource(sub))
        return {DraftOutcome::Declined, due};
    return StorePayrollDraft(p, run, due, sub, hooks);
}

namespace {

const QString kFirmAlias = QStringLiteral("vfirma");

// The firm's database attached to the year's connection for one write of both.
class FirmAttached {
public:
    // A refusal is thrown before the attach, and a constructor that throws never reaches the
    // destructor, so there is no detach without an attach.
    explicit FirmAttached(TPodaciF& p) : m_year(*p.Godina)
    {
        if (!p.Firma || !p.Firma->isConnected() || !p.Godina->isConnected())
            throw db::Refused(QStringLiteral("Firma i poslovna godina nisu otvorene."));
        m_year.attach(kFirmAlias, p.Firma->folder());
    }
    ~FirmAttached()
    {
        // An exception leaving a destructor would end the program, so a failed detach is
        // swallowed.
        try {
            m_year.detach(kFirmAlias);
        } catch (...) {
        }
    }
    // A copy would detach the same alias a second time.
    FirmAttached(const FirmAttached&) = delete;
    FirmAttached& operator=(const FirmAttached&) = delete;

private:
    db::Database& m_year;
};

// The due benefit draft read through `on`, whose table of the headers is `glava`.
QString dueBenefit(db::Database& on, const QString& glava, qint64 calculation)
{
    // Counts the drafts that the links really lead to instead of testing the links for null. A
    // link whose draft was deleted counts 0, so that draft falls due again. The table name goes
    // into the text because SQL cannot bind it as a parameter.
    const db::Row r = on.select(QStringLiteral("select (select count(*) from temglava t where t.\"Record\" = n.\"RecTem\"), "
                                               "(select count(*) from temglava t where t.\"Record\" = n.\"RecTemIsp\") "
                                               "from %1 n where n.\"Record\" = :r")
                                    .arg(glava),
                                {{QStringLiteral("r"), calculation}})
                          .value(0);
    // The calculation's header no longer exists: nothing is due.
    if (r.isEmpty())
        return {};
    if (r.value(0).toLongLong() == 0)
        return kBenefitAccrual;
    if (r.value(1).toLongLong() == 0)
        return kBenefitPayment;
    return {};
}

} // namespace

QString DueBenefitDraft(TPodaciF& p, qint64 calculation)
{
    // Attached only for this query; the alias is free again by the time StoreBenefitDraft attaches
    // it.
    FirmAttached attached(p);
    return dueBenefit(*p.Godina, kFirmAlias + QStringLiteral(".ObracunPrimanjaNaknadeGlavna"), calculation);
}

DraftResult StoreBenefitDraft(TPodaciF& p, const BenefitCalcKey& calc, const QString& kind, const QString& subSource,
                              const DraftHooks& hooks)
{
    const bool payment = kind == kBenefitPayment;
    const QList<DraftLine> lines = BenefitDraftLines(*p.Firma, calc, PostingAccounts(p), subSource, payment);
    RefuseUnbalanced(lines);
    ledger::DraftHeader h;
    h.vrsta = kind;
    h.sifraDokumenta = QStringLiteral("000A");
    h.opis = QStringLiteral("Knjizenje naknada za mesec %1 (%2. deo)").arg(calc.month).arg(calc.part);
    h.deo = calc.part;
    h.mesec = calc.month;
    h.godina = calc.year;
    h.afterLine = hooks.afterLine;
    db::Database& g = *p.Godina;
    // Declared before the transaction, so it is destroyed after it: the transaction has ended when
    // the firm's database is detached.
    FirmAttached attached(p);
    const QString glava = kFirmAlias + QStringLiteral(".ObracunPrimanjaNaknadeGlavna");
    db::Transaction tx(g);
    if (dueBenefit(g, glava, calc.record) != kind) {
        ui::interaction().information(kMadeMeanwhile);
        return {DraftOutcome::MadeMeanwhile, kind};
    }
    const qint64 record = ledger::StoreDraft(p, h, lines);
    // The link is what marks the draft as made, so it must change exactly one header row. Any
    // other count throws before the commit, and the stored draft does not remain without its link.
    if (g.exec(QStringLiteral("update %1 set \"%2\" = :t where \"Record\" = :r")
                   .arg(glava, payment ? QStringLiteral("RecTemIsp") : QStringLiteral("RecTem")),
               {{QStringLiteral("t"), record}, {QStringLiteral("r"), calc.record}}) != 1)
        throw db::Refused(QStringLiteral("Obracun naknade je u medjuvremenu obrisan. Temeljnica nije napravljena."));
    tx.commit();
    return {DraftOutcome::Made, kind, record};
}

DraftResult MakeNextBenefitDraft(TPodaciF& p, const BenefitCalcKey& calc, const DraftHooks& hooks)
{
    if (!RequiredAccountsPresent(PostingAccounts(p), BenefitRequiredAccounts()))
        return {};
    // Unlike the payroll path, the sub-source is asked before the due draft is looked up, so the
    // question also appears when nothing is due.
    QString sub;
    if (!askSubSource(sub))
        return {};
    const QString due = DueBenefitDraft(p, calc.record);
    if (due.isEmpty())
        return {DraftOutcome::NothingDue, {}};
    ui::BusyCursor busy;
    return StoreBenefitDraft(p, calc, due, sub, hooks);
}

} // namespace vouchers
