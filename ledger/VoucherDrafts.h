#pragma once
// Voucher drafts of the year: headers TemG (temglava) and lines TemS
// (temstavke), their numbering, display fields and the deletion that releases
// the source documents made into a draft.
#include <functional>
#include <optional>
#include <utility>
#include <QDate>
#include <QObject>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"
#include <QVariant>

class TPodaciF;
namespace db {
class Database;
class DataSource;
class Table;
}

namespace ledger {

// Kinds of drafts made by the ledger itself.
inline const QString kClosing47 = QStringLiteral("Zatvarnja klase 4 i 7");
inline const QString kClosing5689 = QStringLiteral("Zatvarnja klase 5, 6, 8 i 9");
inline const QString kClosing0123 = QStringLiteral("Zatvarnja klase 0, 1, 2 i 3");
inline const QString kOpeningBalance = QStringLiteral("Pocetno stanje");
inline const QString kTransferOpening = QString::fromUtf8("Početno stanje");
inline const QString kTransferTurnover = QStringLiteral("Prenos prometa finansijskih kartica");
inline const QString kStornoYear = QStringLiteral("Storniranje godine");

// The operation name of a journal import (ui::ReentryGuard): while it runs,
// no draft is posted from another window of the program.
inline const QString kJournalImportOperation = QStringLiteral("UvozStavkiDnevnika");

// Declares temglava and temstavke (Godina) and the link columns of the source
// documents that a draft deletion releases.
void RegisterVoucherDraftTables();

// The year lock's source: the year holds the draft of the closing of classes
// 5, 6, 8 and 9 (kClosing5689).
bool YearHoldsClosingDraft(const TPodaciF& podaci);
// The same read through `on` of its table `temglava` (the year's, or
// alias."temglava" of a year attached to `on`): inside a write of `on` the
// answer holds until that write commits.
bool HoldsClosingDraft(db::Database& on, const QString& temglava);

// A line of a voucher draft another subsystem generates.
struct DraftLine {
    QString konto, vrsta, opis, proj, vrstaAnalitike, tabela, filteri, izvor, podizvor, podek;
    QString vezni;   // VezniDokument: the linked document's number
    core::Currency dug, pot;
    double kurs = 1;
};
// Stores a generated voucher draft of the active year: the header through the
// draft dataset (numbered inside the write by its rule), then its lines.
// Runs in the caller's transaction of the year (makes one when there is none),
// so a source document's link set in that transaction commits with the
// draft or not at all. Returns the header's Record.
qint64 StoreDraft(TPodaciF& podaci, const QString& vrsta, const QString& opis, const QString& sifraDokumenta,
                  const QDate& datumKnj, const QList<DraftLine>& lines);
// The header of a generated draft, with the period of a payroll or benefit
// draft (Deo, Mesec, Godina; empty when not given).
struct DraftHeader {
    QString vrsta, opis, sifraDokumenta;
    QDate datumKnj;
    std::optional<int> deo, mesec, godina;
    // Tests: runs inside the write after each line is stored (its index).
    std::function<void(int)> afterLine;
};
qint64 StoreDraft(TPodaciF& podaci, const DraftHeader& header, const QList<DraftLine>& lines);
// The totals of the lines, debit and credit.
std::pair<core::Currency, core::Currency> DraftTotals(const QList<DraftLine>& lines);

class TTemDM : public QObject {
    Q_OBJECT
public:
    explicit TTemDM(TPodaciF& podaci);
    ~TTemDM() override;

    TPodaciF& podaci;
    db::Table* TemG;         // the headers, "TemG"
    db::DataSource* TemGS;
    db::Table* TemS;         // lines of the current header

    // Deletes the current draft: refuses a posted one (2042), releases the
    // source documents by key, deletes the lines and the header, all in one
    // transaction, then recomputes the year lock. False when refused or when
    // there is no draft.
    bool DeleteCurrentDraft();
    // The year lock from the drafts of the active year.
    void RecomputeYearLock();
    // The year lock at this moment: set here, or a draft of the closing of
    // classes 5, 6, 8 and 9 stored (here or on another workstation). Read from
    // the file only when it changed since the last read; a lock found there is
    // taken over by this program (new windows open locked).
    bool YearLockedNow();
    // The next YearLockedNow reads the file again.
    void ForgetYearLock();
    // Whether the journal entry was posted from a closing draft (the entries
    // that stay changeable in a locked year).
    bool IsClosingEntry(const QVariant& entry) const;
    // The draft as the file holds it: "" when it may still be posted, else
    // why not (posted or deleted meanwhile).
    QString DraftPostingRefusal(qint64 draft) const;
    // Refreshes the source datasets a deletion may have released.
    void RefreshSources();

    // ---- posting into the journal ----
    // The option BlnStorno is set and the journal holds an entry not locked.
    bool UnlockedEntriesBlockPosting() const;
    // The user name of the signed-in user.
    QString SignedInUser() const;
    // True when typed is the signed-in user's password or the supervisor's.
    bool PostingPasswordAccepted(const QString& typed) const;
    // The posting date the dialog proposes for the current draft.
    QDate ProposedPostingDate() const;
    // The accounts of a draft's lines that the chart of the year does not
    // hold (an empty account shows as ""), sorted; empty when all are there.
    QStringList AccountsMissingFromChart(qint64 draft) const;
    // The refusal that names them ("... nema u kontnom planu: 123456, 999999").
    static QString MissingAccountsMessage(const QStringList& accounts);
    // Posts the current unposted draft: a journal entry dated `date` with the
    // draft's document kind, its lines copied by one statement and the draft
    // linked to the entry, all in one transaction. Returns the entry's Record.
    qint64 PostCurrentDraft(const QDate& date);
    // Tests: runs inside the posting's transaction, after the lines are copied.
    std::function<void()> beforePostingCommit;

private:
    qint64 m_lockStamp = -1;
    bool m_lockStored = false;
    void installHeaderRules();
    void installLineRules();
    void releaseBackLinks(qint64 key, const QString& vrsta);
};

TTemDM* TemDM();

} // namespace ledger
