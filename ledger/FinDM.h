#pragma once
// The general ledger's data module: the chart of accounts of the year and the
// journal (headers FinDokum, lines FinStavke) with the rules every writer
// goes through, and the services other subsystems call.
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db {
class Dataset;
class DataSource;
class Field;
class Query;
class Table;
}

namespace ledger {

// An account of the chart as the journal rules read it.
struct Account {
    QString naziv;
    QString tip;          // "sinteticki" or "analiticki"
    bool prihod = false;
    bool rashod = false;
    QVariant kurs;        // "Kurs valute", null when none
    QString valuta;
    bool synthetic() const { return tip == QLatin1String("sinteticki"); }
};

struct EntryTotals {
    core::Currency dug;
    core::Currency potrazivanje;
};

class TFinDM : public QObject {
    Q_OBJECT
public:
    // The code last typed into a looked-up field of a journal line ("Sifra_izvora_finan",
    // "Sifra_podizvora_finan") that named nothing in its list and was cleared; empty
    // once a valid code is typed there or the line is stored or given up.
    QString unknownCode(const QString& field) const { return m_unknownCodes.value(field); }
    void forgetUnknownCodes() { m_unknownCodes.clear(); }
    explicit TFinDM(TPodaciF& podaci);
    ~TFinDM() override;

    TPodaciF& podaci;
    db::Table* Konta;
    db::Table* Proj;             // the other analytics, by kind
    db::Query* FinDokum;         // "select * from FinGlava fg" + a second line
    db::DataSource* FinDokumS;
    db::Table* FinStavke;        // lines of the current header
    db::Table* FinDokumTemp;     // second cursor, read by the reversal
    db::DataSource* FinDokumTempS;
    db::Table* FinStavkeTemp;
    db::Query* OtvoreneStavke;   // open items: linked document, kind, analytic, account
    db::Query* OtvStavkeSum;     // open items summed per analytic
    db::Query* Analitike;        // lines of one analytic document; line 4 holds the caller's condition
    db::Query* UpKon1;           // the whole chart with the indented caption KomNaz (account pickers of the reports)
    db::Table* knj = nullptr;    // lines of the posting scheme current in VrsteKnji
    db::DataSource* VrsteKnjiS = nullptr;
    // The accounts of the chart with at least one line with a non-zero amount, in code
    // order: code, name, and the code-and-name text KomNaz1. Its fourth line (index 3)
    // is free for a caller's condition on kon."Konto" ("and (...)").
    db::Query* IzvKarGlKnji;

    // Set only while a reversal copies lines: the account rule then does nothing.
    bool SkipAccountRule = false;
    // Set while an import stores many lines: a stored line only forgets its
    // entry's totals, and the lists that show lines are read again once, by
    // LinesChanged, when the import ends.
    bool DeferLineRefresh = false;
    // Set while a closing draft is posted: its new entry is written in a
    // locked year, as the entries made from closing drafts are changed.
    bool PostingClosingDraft = false;
    // A voucher draft is being posted: its header keeps the draft's document kind
    // as its generator gave it, even one the list of kinds does not hold.
    bool PostingDraft = false;
    // Set while an import writes its lines in one transaction: a rule that
    // refuses a line notes its message number in QuietRefusal and aborts,
    // and the import shows the message once the write is rolled back.
    bool QuietRefusals = false;
    int QuietRefusal = 0;
    // The lines of entry recGla changed: its totals are forgotten and the
    // headers and the analytic and open-item lists are read again.
    void LinesChanged(qint64 recGla);

    // Opens the journal (the headers, and the lines of the current one) when
    // it is closed: the activation of a year leaves it closed, so that a
    // large year's entries are read only once a window shows them. While
    // `shownIn` lives, every later activation opens it again
    // (TPodaciF::OpenWhileShown). False when it did not open (the message
    // was shown).
    bool OpenJournal(QObject* shownIn = nullptr);

    // The account of the chart, read from the table (whatever filter the
    // chart's dataset holds).
    std::optional<Account> account(const QString& konto);
    // Debit and credit of an entry in domestic money (amount x rate), exact.
    EntryTotals totals(qint64 record);
    // Forgets the kept totals (of one entry, or of all with -1).
    void invalidateTotals(qint64 record = -1);

    // Deletes the current header with its lines and clears the back-link of
    // the voucher draft posted into it, all in one transaction. False when a
    // rule refused it (the entry is then whole).
    bool DeleteCurrentEntry();

    // The indented and the plain display text of an account.
    static QString AccountText(const QString& konto, const QString& naziv, bool synthetic, bool sixDigits,
                               bool indent);

private:
    QHash<QString, QString> m_unknownCodes;
    // Names of codes read while an import runs (DeferLineRefresh), by list and
    // code: the lines repeat a few codes, each asked of the firm's file once.
    QHash<std::pair<const db::Dataset*, QString>, QString> m_importCodeNames;
    void installChartRules();
    void installHeaderRules();
    void installLineRules();
    void installDocumentKindRules();
    void installOpenItems();
    void installAnalyticsRules();   // kinds of analytics, projects, posting schemes
    void installCardAccounts();
    void closingKind(db::Dataset& ds);
    QString codeListName(db::Dataset* list, const QString& code);
    enum class StoredEntry { Deleted, Open, Locked };
    StoredEntry storedEntry(const QVariant& record) const;
    bool shownLocked(const QVariant& record) const;
    void refuseLineOfGoneEntry(db::Dataset& ds, bool deleting);

    // Why the entry (or a line of it) may not be written now, read from the
    // file inside the write: deleted or locked elsewhere, or the year locked.
    // Empty when it may.
    QString entryWriteRefusal(const QVariant& record, bool deletingLine, bool header);
    bool yearLockRefuses(const QVariant& record) const;
    void takeNumbersAgain(db::Dataset& ds);
    QVariant nextEntryNumber(const db::Dataset& ds) const;
    QVariant nextKindNumber(const db::Dataset& ds) const;
    bool numberTaken(const db::Dataset& ds, bool byKind) const;

    // What the kept accounts and totals were read from: the year's file and its
    // change stamp. Another file (a firm or year switch) or a commit since
    // (another workstation, another window, this one) drops them.
    void dropStaleCaches();
    QString m_cacheFile;
    std::pair<qint64, qint64> m_cacheStamp{-1, -1};
    QHash<QString, std::optional<Account>> m_accounts;
    // The numbers a new header was given when it was inserted (or its kind
    // chosen), taken again at its post when another workstation stored them meanwhile.
    QVariant m_givenBrojKnjizenja, m_givenBroj;
    // The entry whose lines changed while a line was open: read again when it closes.
    std::optional<qint64> m_staleEntry;
    QHash<qint64, EntryTotals> m_totals;
};

// The ledger's data module of the running program (nullptr before it exists).
TFinDM* FinDM();

} // namespace ledger
