/*
 * Builds voucher drafts in the active year's database: closings per group of account classes, an
 * opening balance taken from last year's closing, a copy of another year's journal and a reversal
 * of the whole journal. Posted data is read from finglava and finstavke, and drafts are written to
 * temglava and temstavke. Each maker runs inside inYearTransaction, where storeHeader creates the
 * header and insertLine hangs the lines on its Record. Where another year is read, its folder is
 * attached before the transaction begins and detached after it ends. The opening balance relies on
 * an earlier step: the source year must still hold its closing draft for classes 0 to 3.
 */
#include "ledger/YearEnd.h"

#include <QFileInfo>
#include "ledger/VoucherDrafts.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace ledger {

namespace {

using core::Currency;

// The SQL texts below spell this alias out as "izvor.", so a change here has to be made in them as
// well.
const QString kAlias = QStringLiteral("izvor");

// Account codes are compared as text in a half-open range: from "4" to "5" takes "4" and "432100"
// but not "5". Class 9 ends at ":", the character that follows "9" in ASCII.
struct Pass {
    const char* from;      // first class of the pass
    const char* to;        // the class after the last
    const char* except;    // an account the pass leaves alone
    const char* balance;   // balancing account, none for classes 0 to 3
};

// Every line column a draft line is written with, in one statement.
const QString kInsertLine = QStringLiteral(
    "INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Vrsta stavke\", \"Dug\", \"Potrazivanje\", \"Opis\", "
    "\"Kurs\", \"SifProj\", \"SifVrstaAnalitike\", \"VezniDokument\", \"Sifra_izvora_finan\", "
    "\"Sifra_podizvora_finan\", \"Sifra_podekonomske_klas\", \"Datum_Stari\", \"Konto_Stari\") VALUES "
    "(:g, :konto, :vrsta, :dug, :pot, :opis, :kurs, :proj, :van, :vez, :izv, :podizv, :podek, :dstari, :kstari)");

// One draft line before it is stored. Fields left untouched stay invalid variants and zero
// amounts, and the rate stays 1, so a maker fills in only what its source has.
struct Line {
    QVariant konto, vrsta, opis, proj, van, vez, izv, podizv, podek, dstari, kstari;
    QVariant kurs = 1.0;
    Currency dug, pot;
};

// Writes straight to the table and not through the drafts dataset, so an open dataset shows the
// line only after refreshDrafts.
void insertLine(db::Database& g, qint64 header, const Line& l)
{
    g.exec(kInsertLine, {{QStringLiteral("g"), header},
                         {QStringLiteral("konto"), l.konto},
                         {QStringLiteral("vrsta"), l.vrsta},
                         {QStringLiteral("dug"), l.dug.toDouble()},
                         {QStringLiteral("pot"), l.pot.toDouble()},
                         {QStringLiteral("opis"), l.opis},
                         {QStringLiteral("kurs"), l.kurs},
                         {QStringLiteral("proj"), l.proj},
                         {QStringLiteral("van"), l.van},
                         {QStringLiteral("vez"), l.vez},
                         {QStringLiteral("izv"), l.izv},
                         {QStringLiteral("podizv"), l.podizv},
                         {QStringLiteral("podek"), l.podek},
                         {QStringLiteral("dstari"), l.dstari},
                         {QStringLiteral("kstari"), l.kstari}});
}

// Stores a draft header through the shared dataset, so that it is numbered
// by its rule; returns its Record.
qint64 storeHeader(TPodaciF& p, const QString& kind, const QString& document)
{
    // Without the drafts module nothing can be numbered. The throw leaves through
    // inYearTransaction, which undoes whatever was already written.
    TTemDM* tem = TemDM();
    if (!tem)
        throw db::Error(QStringLiteral("Temeljnice nisu dostupne"));
    db::Table& g = *tem->TemG;
    if (!g.active())
        p.OpenDataSet(g);
    g.append();
    // The kind in "Vrsta" is the key by which ClosingDraftExists, CheckOpeningBalance and
    // openingBalanceMade later find a draft.
    g[QStringLiteral("Vrsta")] = kind;
    g[QStringLiteral("Opis")] = kind;
    g[QStringLiteral("Sifra dokumenta")] = document;
    g.post();
    // Read only after post, when the header is stored. The caller puts this value into RecGla of
    // every line.
    return g[QStringLiteral("Record")].asInteger();
}

// Called after a commit and also after a rollback, because in both cases the open datasets may
// show rows that differ from the tables. Datasets that are closed stay closed.
void refreshDrafts(TPodaciF& p)
{
    if (TTemDM* tem = TemDM(); tem && tem->TemG->active())
        tem->TemG->refresh();
    if (db::Dataset* s = p.DataSet(QStringLiteral("TemS")); s && s->active())
        s->refresh();
}

// Runs f in one transaction of the year; a failure rolls everything back and
// puts the year lock back as it was.
template <class F>
auto inYearTransaction(TPodaciF& p, F&& f)
{
    // Remembered before f runs, since the closing of classes 0 to 3 sets the flag from inside f.
    const bool lock = p.Program().yearClosed;
    try {
        // The transaction lives inside the try block, so unwinding destroys it before the handler
        // below runs, and refreshDrafts there reads the tables after the rollback.
        db::Transaction tx(*p.Godina);
        // An f that finds the work already done returns early without writing, and the commit then
        // closes an empty transaction.
        auto result = f();
        tx.commit();
        refreshDrafts(p);
        if (TTemDM* tem = TemDM())
            tem->ForgetYearLock();   // a closing draft made here is read at the next write
        return result;
    } catch (...) {
        p.Program().yearClosed = lock;
        refreshDrafts(p);
        throw;
    }
}

// Attaches a folder of another year for the lifetime of the object.
class Attached {
public:
    // If attach throws, the object was never constructed and the destructor does not run, so there
    // is no detach of an alias that was not attached.
    Attached(db::Database& d, const QString& folder) : m_d(d) { m_d.attach(kAlias, folder); }
    ~Attached()
    {
        // An exception leaving a destructor would end the program, so a failed detach is
        // swallowed.
        try {
            m_d.detach(kAlias);
        } catch (...) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
private:
    db::Database& m_d;
};

// copyLines reads these columns by position, 0 for the account up to 12 for the header's date.
// Credit (2) stands before debit (3), so a reordering here must be repeated there.
const char* const kJournalLineColumns =
    "s.\"Sifra konta\", s.\"Vrsta stavke\", s.\"Potrazivanje\", s.\"Dug\", s.\"Opis\", s.\"Kurs\", s.\"SifProj\", "
    "s.\"VezniDokument\", s.\"SifVrstaAnalitike\", s.\"Sifra_izvora_finan\", s.\"Sifra_podizvora_finan\", "
    "s.\"Sifra_podekonomske_klas\", g.\"Datum\"";

// Copies journal lines (read with kJournalLineColumns) into a draft.
void copyLines(db::Database& d, qint64 header, const QList<db::Row>& rows, bool negate, qint64& done, qint64 total,
               const StepFn& step)
{
    // done belongs to the caller, so the count runs on across several calls: 3 opening lines and
    // 10 others report 1 to 13 of 13.
    for (const db::Row& r : rows) {
        Line l;
        l.konto = r.value(0);
        l.vrsta = r.value(1);
        l.pot = Currency::fromDouble(r.value(2).toDouble());
        l.dug = Currency::fromDouble(r.value(3).toDouble());
        // The sides are not swapped. A debit of 100 becomes a debit of -100, so the turnover of
        // each side is cancelled too and not just the balance.
        if (negate) {
            l.pot = -l.pot;
            l.dug = -l.dug;
        }
        l.opis = r.value(4);
        l.kurs = r.value(5);
        l.proj = r.value(6);
        l.vez = r.value(7);
        l.van = r.value(8);
        l.izv = r.value(9);
        l.podizv = r.value(10);
        l.podek = r.value(11);
        // The copy keeps the date of its source entry and the account it came from, so both remain
        // known if the draft's own date or account is changed.
        l.dstari = r.value(12);
        l.kstari = r.value(0);
        insertLine(d, header, l);
        // Calling an empty std::function throws, so the callback is tested first; callers may
        // leave it out.
        if (step)
            step(++done, total);
    }
}

} // namespace

// The same text is written into a draft's header and searched for later, so changing it would hide
// drafts that already exist. A value outside the enum gives an empty text.
QString ClosingKindText(ClosingKind kind)
{
    switch (kind) {
    case ClosingKind::Classes47: return kClosing47;
    case ClosingKind::Classes5689: return kClosing5689;
    case ClosingKind::Classes0123: return kClosing0123;
    }
    return {};
}

// Counts draft headers only; the posted journal is not looked at.
bool ClosingDraftExists(TPodaciF& p, ClosingKind kind)
{
    return p.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"Vrsta\" = :v"),
                            {{QStringLiteral("v"), ClosingKindText(kind)}})
               .toLongLong() > 0;
}

// Each pass sums the posted journal per group, drafts a line on the opposite side for every group
// with a balance, and then one line on the balancing account. Passes read finstavke and write
// temstavke, so no pass sees lines drafted by an earlier one.
ClosingResult MakeClosingDraft(TPodaciF& p, ClosingKind kind, const StepFn& step)
{
    static const Pass p47[] = {{"4", "5", nullptr, "321111"}, {"7", "8", nullptr, "321111"}};
    // In classes 6 and 9 the balancing account lies inside the range being closed. It is excluded
    // there, otherwise its own balance would be reversed in the same pass that books the result on
    // it.
    static const Pass p5689[] = {{"5", "6", nullptr, "321111"},
                                 {"6", "7", "699999", "699999"},
                                 {"8", "9", nullptr, "321111"},
                                 {"9", ":", "999999", "999999"}};
    static const Pass p0123[] = {{"0", "4", nullptr, nullptr}};
    const Pass* passes = kind == ClosingKind::Classes47 ? p47 : kind == ClosingKind::Classes5689 ? p5689 : p0123;
    // Must equal the length of the array chosen above, as the pointer no longer carries it.
    const int count = kind == ClosingKind::Classes47 ? 2 : kind == ClosingKind::Classes5689 ? 4 : 1;
    const bool budget = kind != ClosingKind::Classes0123;
    db::Database& d = *p.Godina;

    return inYearTransaction(p, [&] {
        ClosingResult result;
        QStringList missing;   // balancing accounts the chart does not hold
        // Asked before the question, asked again where no other workstation
        // can make the same draft until this one commits.
        if (ClosingDraftExists(p, kind)) {
            result.alreadyMade = true;
            return result;
        }
        result.draft = storeHeader(p, ClosingKindText(kind), QStringLiteral("011X3"));
        // Set inside the transaction so that a failure in any later step makes inYearTransaction
        // put the old value back.
        if (kind == ClosingKind::Classes0123)
            p.Program().yearClosed = true;
        // The order of these columns fixes the indexes used when the rows are read. Classes 4 to 9
        // are split further by three financing columns, so their amounts begin at column 7 and not
        // 4.
        const QString groups =
            budget ? QStringLiteral("s.\"Sifra konta\", s.\"SifVrstaAnalitike\", s.\"SifProj\", s.\"VezniDokument\", "
                                    "s.\"Sifra_izvora_finan\", s.\"Sifra_podizvora_finan\", s.\"Sifra_podekonomske_klas\"")
                   : QStringLiteral("s.\"Sifra konta\", s.\"SifVrstaAnalitike\", s.\"SifProj\", s.\"VezniDokument\"");
        for (int i = 0; i < count; ++i) {
            const Pass& pass = passes[i];
            db::Params params{{QStringLiteral("lo"), QString::fromLatin1(pass.from)},
                              {QStringLiteral("hi"), QString::fromLatin1(pass.to)}};
            QString except;
            // The condition and its parameter are added together, so the statement and its bound
            // values match in passes without an exception.
            if (pass.except) {
                except = QStringLiteral(" AND s.\"Sifra konta\" <> :ex");
                params.insert(QStringLiteral("ex"), QString::fromLatin1(pass.except));
            }
            // The grouping columns fill %1 in both the select list and GROUP BY. HAVING drops
            // balanced groups, and coalesce turns a sum with no values into 0 so that the
            // comparison still works.
            const QList<db::Row> rows = d.select(
                QStringLiteral("SELECT %1, coalesce(money_sum(s.\"Dug\"), 0), coalesce(money_sum(s.\"Potrazivanje\"), 0) "
                               "FROM finstavke s WHERE s.\"Sifra konta\" >= :lo AND s.\"Sifra konta\" < :hi%2 "
                               "GROUP BY %1 HAVING coalesce(money_sum(s.\"Dug\"), 0) <> "
                               "coalesce(money_sum(s.\"Potrazivanje\"), 0)")
                    .arg(groups, except),
                params);
            const int amounts = budget ? 7 : 4;
            // The balance and the progress count start again with each pass, so the callback sees
            // 1 to the number of rows once per pass.
            Currency r;
            qint64 done = 0;
            for (const db::Row& row : rows) {
                const Currency dug = Currency::fromDouble(row.value(amounts).toDouble());
                const Currency pot = Currency::fromDouble(row.value(amounts + 1).toDouble());
                if (step)
                    step(++done, rows.size());
                // The query compares unrounded sums, so a tiny difference can get this far. It
                // gets no line and is also kept out of r, which therefore matches the lines
                // written.
                if (core::RoundTo(dug - pot, -2).isZero())
                    continue;
                Line l;
                l.konto = row.value(0);
                l.van = row.value(1);
                l.proj = row.value(2);
                l.vez = row.value(3);
                if (budget) {
                    l.izv = row.value(4);
                    l.podizv = row.value(5);
                    l.podek = row.value(6);
                }
                // The difference goes to the smaller side, so the amount is positive: debit 500
                // and credit 200 give a credit of 300, while debit 200 and credit 500 give a debit
                // of 300.
                if (pot < dug)
                    l.pot = dug - pot;
                else
                    l.dug = pot - dug;
                l.vrsta = QVariant();
                l.opis = QVariant();
                insertLine(d, result.draft, l);
                // r is the credit minus the debit drafted so far. Lines with a credit of 300 and a
                // debit of 100 leave 200.
                r += l.pot - l.dug;
            }
            // The balancing line carries no analytics: with those of the last
            // group, the posted closing would leave a false open item.
            if (pass.balance && !r.isZero()) {
                const QString konto = QString::fromLatin1(pass.balance);
                // Missing accounts are collected and reported together after the last pass. Two
                // passes can share 321111, so a code is added only once.
                if (!d.scalar(QStringLiteral("SELECT 1 FROM konta WHERE \"Konto\" = :k"), {{QStringLiteral("k"), konto}})
                         .isValid() &&
                    !missing.contains(konto))
                    missing << konto;
                Line l;
                l.konto = konto;
                // A surplus of credit is balanced by a debit: with r = 200 the line gets a debit
                // of 200, and the pass adds up to 300 on both sides.
                if (r > Currency())
                    l.dug = r;
                else
                    l.pot = -r;
                insertLine(d, result.draft, l);
            }
            // Overwritten by each pass, so the caller gets the figure of the last one. For classes
            // 0 to 3 there is a single pass and no balancing line, so it is the whole remainder.
            result.balance = r;
        }
        // The whole closing is rolled back: a balancing line on an account
        // missing from the chart would be posted unseen.
        if (!missing.isEmpty())
            throw db::Error(QStringLiteral("Zakljucno knjizenje nije napravljeno: konta za ravnotezu nema u kontnom planu: %1.\n"
                                           "Dodajte ih u kontni plan pa ponovo pokrenite zatvaranje.")
                                .arg(missing.join(QStringLiteral(", "))));
        return result;
    });
}

QString PreviousYearFolder(TPodaciF& p)
{
    const int firm = p.Option(QStringLiteral("Tren akt fir br")).toInt();
    const int year = p.Option(QStringLiteral("Tren akt god")).toInt();
    for (const QString& suffix : {QStringLiteral("NK"), QString()}) {
        const QString f = p.YearFolder(firm, year - 1, suffix);
        // The folder must also exist on disk; a path that leads nowhere falls through to the next
        // suffix.
        if (!f.isEmpty() && QFileInfo(f).isDir())
            return f;
    }
    return {};
}

namespace {
// The journal holds an opening-balance entry, or the year a draft "Pocetno stanje".
bool openingBalanceMade(TPodaciF& p)
{
    // The document kinds come from the firm's database and the entries from the year's, so the
    // codes are looked up one by one instead of joined.
    const QList<db::Row> kinds = p.Firma->select(
        QStringLiteral("SELECT \"Sifra\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Dokument glavna knjige' AND "
                       "\"Pocetno_stanje\" IS TRUE"));
    for (const db::Row& k : kinds)
        if (p.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM finglava WHERE \"Sifra dokumenta\" = :s"),
                             {{QStringLiteral("s"), k.value(0)}})
                .toLongLong() > 0)
            return true;
    return p.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"Vrsta\" = :v"),
                            {{QStringLiteral("v"), kOpeningBalance}})
               .toLongLong() > 0;
}
} // namespace

// The first obstacle decides the number: 2084 for an empty folder name or an engine error, 2085
// when the source year has no closing draft for classes 0 to 3, 2086 when the balance is already
// open. Other exceptions pass through. The alias is released on return, so a later call can attach
// it again.
int CheckOpeningBalance(TPodaciF& p, const QString& folder)
{
    if (folder.isEmpty())
        return 2084;
    try {
        Attached prev(*p.Godina, folder);
        if (p.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM izvor.temglava WHERE \"Vrsta\" = :v"),
                             {{QStringLiteral("v"), kClosing0123}})
                .toLongLong() == 0)
            return 2085;
        if (openingBalanceMade(p))
            return 2086;
    } catch (const db::EngineError&) {
        return 2084;
    }
    return 0;
}

namespace {
// Reads last year's closing from its drafts, not from its journal. Ordering by Record keeps the
// lines in the order they were written.
const QString kOpeningLines = QStringLiteral(
    "SELECT s.\"Sifra konta\", s.\"SifProj\", s.\"SifVrstaAnalitike\", s.\"VezniDokument\", s.\"Dug\", "
    "s.\"Potrazivanje\" FROM izvor.temstavke s JOIN izvor.temglava g ON g.\"Record\" = s.\"RecGla\" "
    "WHERE g.\"Vrsta\" = :v ORDER BY s.\"Record\"");
}

// Uses the same query as MakeOpeningBalanceDraft, so the number agrees with the total reported
// there while the source draft is unchanged.
qint64 OpeningBalanceLineCount(TPodaciF& p, const QString& folder)
{
    Attached prev(*p.Godina, folder);
    return p.Godina->select(kOpeningLines, {{QStringLiteral("v"), kClosing0123}}).size();
}

qint64 MakeOpeningBalanceDraft(TPodaciF& p, const QString& folder, const StepFn& step)
{
    Attached prev(*p.Godina, folder);
    // The rows are held in memory before the transaction starts, and prev, declared earlier, is
    // destroyed after the transaction has ended.
    const QList<db::Row> rows = p.Godina->select(kOpeningLines, {{QStringLiteral("v"), kClosing0123}});
    return inYearTransaction(p, [&]() -> qint64 {
        if (openingBalanceMade(p))   // opened meanwhile elsewhere
            return 0;
        const qint64 header = storeHeader(p, kOpeningBalance, QStringLiteral("012X3"));
        qint64 done = 0;
        for (const db::Row& r : rows) {
            Line l;
            l.konto = r.value(0);
            l.proj = r.value(1);
            l.van = r.value(2);
            l.vez = r.value(3);
            // Debit and credit change places, which undoes the closing: an account with a debit
            // balance of 300 was closed by a credit of 300 and opens here with a debit of 300.
            l.pot = Currency::fromDouble(r.value(4).toDouble());
            l.dug = Currency::fromDouble(r.value(5).toDouble());
            l.vrsta = QStringLiteral("Izvod");
            l.opis = QString::fromUtf8("Otvaranje početnog stanja");
            insertLine(*p.Godina, header, l);
            if (step)
                step(++done, rows.size());
        }
        return header;
    });
}

QString TransferSourceFolder(TPodaciF& p, int year)
{
    const QString f = p.YearFolder(p.Option(QStringLiteral("Tren akt fir br")).toInt(), year, QString());
    return !f.isEmpty() && QFileInfo(f).isDir() ? f : QString();
}

QList<qint64> TransferJournal(TPodaciF& p, const QString& folder, const StepFn& step)
{
    Attached source(*p.Godina, folder);
    // This arg fills %1 and leaves %2, which the two selects below fill with their own condition.
    const QString select = QStringLiteral("SELECT %1 FROM izvor.finstavke s JOIN izvor.finglava g ON g.\"Record\" = "
                                          "s.\"RecGla\" WHERE %2 ORDER BY g.\"Record\", s.\"Record\"")
                               .arg(QLatin1String(kJournalLineColumns));
    const QList<db::Row> opening =
        p.Godina->select(select.arg(QStringLiteral("g.\"Sifra dokumenta\" = '012X3'")));
    // IS NOT also accepts entries without a document kind. With <> they would compare as NULL and
    // appear in neither list.
    const QList<db::Row> others =
        p.Godina->select(select.arg(QStringLiteral("g.\"Sifra dokumenta\" IS NOT '012X3'")));
    return inYearTransaction(p, [&] {
        QList<qint64> made;
        const qint64 total = opening.size() + others.size();
        qint64 done = 0;
        if (!opening.isEmpty()) {
            made << storeHeader(p, kTransferOpening, QStringLiteral("012X3"));
            copyLines(*p.Godina, made.last(), opening, false, done, total, step);
        }
        // This draft is made even when there are no other entries, so the returned list has at
        // least one element and the turnover draft is its last.
        made << storeHeader(p, kTransferTurnover, QStringLiteral("101PP"));
        copyLines(*p.Godina, made.last(), others, false, done, total, step);
        return made;
    });
}

qint64 StornoYear(TPodaciF& p, const StepFn& step)
{
    // Reads the active year's own journal, so no folder is attached. The drafted lines go to other
    // tables and the posted entries stay as they are.
    const QList<db::Row> rows = p.Godina->select(
        QStringLiteral("SELECT %1 FROM finstavke s JOIN finglava g ON g.\"Record\" = s.\"RecGla\" "
                       "ORDER BY g.\"Record\", s.\"Record\"")
            .arg(QLatin1String(kJournalLineColumns)));
    return inYearTransaction(p, [&] {
        const qint64 header = storeHeader(p, kStornoYear, QStringLiteral("100ST"));
        qint64 done = 0;
        copyLines(*p.Godina, header, rows, true, done, rows.size(), step);
        return header;
    });
}

} // namespace ledger
