// Posting a voucher draft into the general-ledger journal.
#include "ledger/Analytics.h"
#include "ledger/FinDM.h"
#include "ledger/LedgerTables.h"
#include "ledger/VoucherDrafts.h"
#include "platform/core/Invariant.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/Passwords.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// Journal line columns filled from the draft line of the same name: all but
// the closing fields, which a draft line does not have.
QStringList copiedColumns()
{
    QStringList cols;
    for (const char* c : kJournalLineColumns)
        if (qstrcmp(c, "Vrsta dokumenta za zatv.") != 0 && qstrcmp(c, "Rec zatv trans") != 0)
            cols << QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"');
    return cols;
}

// Document kinds of contract drafts: their prepared posting date is proposed.
const char* const kContractKinds[] = {"001AH", "002UD", "003UA", "001AHI", "002AHI", "003AHI"};

void refreshIfOpen(TPodaciF& p, const char* name)
{
    if (db::Dataset* ds = p.DataSet(QString::fromLatin1(name)); ds && ds->active())
        ds->refresh();
}

void leaveEditStates(db::Dataset& h, db::Dataset& g)
{
    for (db::Dataset* ds : {&h, &g})
        if (ds->state() != db::DataSetState::Browse && ds->state() != db::DataSetState::Inactive)
            ds->cancel();
}

} // namespace

bool TTemDM::UnlockedEntriesBlockPosting() const
{
    if (!podaci.Option(QStringLiteral("BlnStorno")).toBool())
        return false;
    return podaci.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM finglava WHERE \"BlnZavrsen\" IS NOT TRUE"))
               .toLongLong() > 0;
}

QString TTemDM::SignedInUser() const
{
    const QString name = podaci.Option(QStringLiteral("Trenutno aktivni korisnik")).toString();
    return podaci.Root
        ->scalar(QStringLiteral("SELECT \"Korisnicko ime\" FROM Korisnici WHERE \"Korisnicko ime\" = :n"),
                 {{QStringLiteral("n"), name}})
        .toString();
}

bool TTemDM::PostingPasswordAccepted(const QString& typed) const
{
    const QString name = podaci.Option(QStringLiteral("Trenutno aktivni korisnik")).toString();
    const QList<db::Row> rows =
        podaci.Root->select(QStringLiteral("SELECT \"Sifra\" FROM Korisnici WHERE \"Korisnicko ime\" = :n"),
                            {{QStringLiteral("n"), name}});
    if (!rows.isEmpty() && shell::PasswordMatches(typed, rows.first().value(0).toString()))
        return true;
    return shell::PasswordMatches(typed, podaci.Option(QStringLiteral("US")).toString());
}

QDate TTemDM::ProposedPostingDate() const
{
    const QString kind = TemG->fieldByName(QStringLiteral("Sifra dokumenta")).asString();
    const db::Field& prepared = TemG->fieldByName(QStringLiteral("DatumKnj"));
    for (const char* k : kContractKinds)
        if (kind == QLatin1String(k) && !prepared.isNull())
            return prepared.asDate();
    return QDate::currentDate();
}

QStringList TTemDM::AccountsMissingFromChart(qint64 draft) const
{
    QStringList missing;
    for (const db::Row& r : podaci.Godina->select(
             QStringLiteral("SELECT DISTINCT coalesce(s.\"Sifra konta\", '') FROM temstavke s WHERE s.\"RecGla\" = :d "
                            "AND NOT EXISTS (SELECT 1 FROM konta k WHERE k.\"Konto\" = s.\"Sifra konta\") ORDER BY 1"),
             {{QStringLiteral("d"), draft}}))
        missing << r.value(0).toString();
    return missing;
}

QString TTemDM::MissingAccountsMessage(const QStringList& accounts)
{
    QStringList shown;
    for (const QString& a : accounts)
        shown << (a.isEmpty() ? QStringLiteral("(bez konta)") : a);
    return QStringLiteral("Temeljnica ima stavke na kontima kojih nema u kontnom planu: %1.\n"
                          "Dodajte ih u kontni plan pa ponovo pokrenite knjizenje. Nista nije proknjizeno.")
        .arg(shown.join(QStringLiteral(", ")));
}

qint64 TTemDM::PostCurrentDraft(const QDate& date)
{
    TFinDM* fin = FinDM();
    if (!fin)
        throw db::EngineError(QStringLiteral("The journal is not available."));
    db::Query& h = *fin->FinDokum;
    if (!h.sql().value(1).isEmpty())
        h.setSqlLine(1, QString());
    fin->OpenJournal();
    h.setFiltered(false);
    h.setFilter(QString());

    const qint64 draft = TemG->fieldByName(QStringLiteral("Record")).asInteger();
    const bool closing = TemG->fieldByName(QStringLiteral("Vrsta")).asString().contains(QStringLiteral("Zatvarnja "));
    if (ui::ReentryGuard::isRunning(kJournalImportOperation))
        throw db::Refused(QStringLiteral("U toku je uvoz stavki u dnevnik glavne knjige. Temeljnica nije proknjizena."));
    qint64 entry = 0;
    struct ClosingFlag {
        TFinDM& fin;
        ~ClosingFlag() { fin.PostingClosingDraft = false; fin.PostingDraft = false; }
    } closingFlag{*fin};
    try {
        // The entry is numbered inside this transaction, so a workstation
        // posting at the same time waits and takes the next number. What the
        // window checked before it asked for the password is checked again
        // here, where no other workstation can change it until the commit.
        db::Transaction tx(*podaci.Godina);
        // A line on an account missing from the chart is never posted silently.
        if (const QStringList missing = AccountsMissingFromChart(draft); !missing.isEmpty())
            throw db::Error(MissingAccountsMessage(missing));
        QString refusal = DraftPostingRefusal(draft);
        if (refusal.isEmpty() && !closing && YearLockedNow())
            refusal = QStringLiteral("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena).");
        if (refusal.isEmpty() && UnlockedEntriesBlockPosting())
            refusal = QStringLiteral("U glavnoj knjizi postoji nalog koji nije zakljucan (zavrsen).");
        if (!refusal.isEmpty())
            throw db::Refused(refusal + QStringLiteral(" Temeljnica nije proknjizena."));
        fin->PostingClosingDraft = closing;
        fin->PostingDraft = true;   // the entry keeps the draft's kind (an empty one is refused as missing)
        h.append();
        h[QStringLiteral("Datum")].setValue(date);
        h[QStringLiteral("Sifra dokumenta")] = TemG->fieldByName(QStringLiteral("Sifra dokumenta")).asString();
        h.post();
        entry = h[QStringLiteral("Record")].asInteger();

        // The link by key, on the condition that the draft is still unposted:
        // it must change exactly the one row.
        const int linked = podaci.Godina->exec(
            QStringLiteral("UPDATE temglava SET \"RecFin\" = :e, \"DatumKnj\" = :d, \"FinKnj\" = :b "
                           "WHERE \"Record\" = :k AND coalesce(\"RecFin\", 0) <= 0"),
                            {{QStringLiteral("e"), entry},
                             {QStringLiteral("d"), h[QStringLiteral("Datum")].value()},
                             {QStringLiteral("b"), h[QStringLiteral("Broj knjizenja")].value()},
                             {QStringLiteral("k"), draft}});
        if (linked != 1)
            throw db::Refused(QStringLiteral("Temeljnica je u medjuvremenu proknjizena (na drugom racunaru). "
                                             "Temeljnica nije proknjizena."));

        const QString list = copiedColumns().join(QStringLiteral(", "));
        podaci.Godina->exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", %1) SELECT :e, %1 FROM temstavke "
                                           "WHERE \"RecGla\" = :d ORDER BY \"Record\"")
                                .arg(list),
                            {{QStringLiteral("e"), entry}, {QStringLiteral("d"), draft}});
        // Lines made by the program carry their kind's table and filter, as keyed ones do.
        FillAnalyticCopies(*podaci.Godina, *podaci.Firma, QStringLiteral("\"RecGla\" = :e"), {{QStringLiteral("e"), entry}});
        // The posted draft names its entry, and the entry holds the draft's
        // lines with the same weighted totals.
        RULENDO_DEBUG_ONLY({
            const auto sums = [&](const char* table, qint64 rec) {
                return podaci.Godina->select(QStringLiteral("SELECT COUNT(*), money_sum(\"Dug\" * coalesce(\"Kurs\", 1)), "
                                                            "money_sum(\"Potrazivanje\" * coalesce(\"Kurs\", 1)) "
                                                            "FROM %1 WHERE \"RecGla\" = :r")
                                                 .arg(QString::fromLatin1(table)),
                                             {{QStringLiteral("r"), rec}});
            };
            RULENDO_INVARIANT(podaci.Godina->scalar(QStringLiteral("SELECT \"RecFin\" FROM temglava WHERE \"Record\" = :k"),
                                                    {{QStringLiteral("k"), draft}})
                                      .toLongLong() == entry,
                              "a posted draft names its entry");
            RULENDO_INVARIANT(sums("finstavke", entry) == sums("temstavke", draft),
                              "a posted entry holds its draft's lines and totals");
            RULENDO_INVARIANT(EntryTotalsMatchLines(*podaci.Godina, entry), "an entry's kept totals equal its lines");
        })
        if (beforePostingCommit)
            beforePostingCommit();
        tx.commit();
    } catch (const db::Refused&) {
        // Posted or deleted elsewhere meanwhile: the list shows it so.
        leaveEditStates(h, *TemG);
        TemG->refresh();
        throw;
    } catch (...) {
        // Nothing of the posting stays: the rollback re-read the rows, and
        // the header and the draft leave their edit states.
        leaveEditStates(h, *TemG);
        throw;
    }
    fin->invalidateTotals(entry);
    refreshIfOpen(podaci, "FinSQL");
    // The journal shows the new entry: its row (the sums its lines keep) and its
    // lines are read again, not the whole year's entries.
    if (h.active() && !h.isEmpty() && h[QStringLiteral("Record")].asInteger() == entry)
        h.refreshRecord();
    else
        refreshIfOpen(podaci, "FinDokum");
    refreshIfOpen(podaci, "Analitike");
    refreshIfOpen(podaci, "OtvoreneStavke");
    // the posted draft's row now names its entry
    if (TemG->active() && !TemG->isEmpty() && TemG->fieldByName(QStringLiteral("Record")).asInteger() == draft)
        TemG->refreshRecord();
    else
        TemG->refresh();
    return entry;
}

} // namespace ledger
