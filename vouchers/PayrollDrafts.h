#pragma once
// The journal-voucher drafts of the payroll runs (accrual "Obracun zarada",
// payment "Isplata zarada") and of the benefit calculations (accrual
// "Obracun naknada", payment "Isplata naknada"). Each draft is one write
// transaction of the year: the check that it is still due, the header and
// its lines, and for a benefit calculation its link (RecTem, RecTemIsp) in
// the firm's table, together or not at all.
#include <QList>
#include <QString>
#include <functional>
#include "ledger/VoucherDrafts.h"

class TPodaciF;
namespace db { class Database; }

namespace vouchers {

class PostingAccounts;

inline const QString kPayrollAccrual = QStringLiteral("Obracun zarada");
inline const QString kPayrollPayment = QStringLiteral("Isplata zarada");
inline const QString kBenefitAccrual = QStringLiteral("Obracun naknada");
inline const QString kBenefitPayment = QStringLiteral("Isplata naknada");

inline const QString kSubSourceTitle = QStringLiteral("Unesite podizvor finansiranja");
inline const QString kSubSourcePrompt = QStringLiteral("Podizvor finansiranja");
inline const QString kBadSubSource = QStringLiteral("Nije dobar format podizvora finansiranja (01,02,03,04,05,06)");

// The financing sub-source typed for a draft: a whole number from 1 to 6
// ("3" and "03" both; kept as typed).
bool SubSourceAccepted(const QString& text);

// One payroll run part of the run list.
struct PayrollRunKey {
    int month = 0, part = 1, year = 0;
    QString st;   // "2" with part 2: the part that settles an advance
    bool settlesAdvance() const { return part == 2 && st.trimmed() == QLatin1String("2"); }
};

// The draft due for the run: the accrual while none exists, then the
// payment; empty when both exist.
QString DuePayrollDraft(db::Database& godina, const PayrollRunKey& run);

// The lines of the run's accrual or payment draft as they are written: every
// entry of the working list with an account and an amount, in list order.
// The recapitulation's values are rounded to the para (halves to even).
QList<ledger::DraftLine> PayrollDraftLines(db::Database& firma, const PayrollRunKey& run,
                                           const PostingAccounts& accounts, const QString& subSource, bool payment);

// A benefit calculation's header (ObracunPrimanjaNaknadeGlavna).
struct BenefitCalcKey {
    qint64 record = 0;
    QString kind;
    int month = 0, part = 1, year = 0;
};
// The accrual (6 lines, zero amounts kept) or payment draft (4 lines, zero
// amounts left out) of the calculation.
QList<ledger::DraftLine> BenefitDraftLines(db::Database& firma, const BenefitCalcKey& calc,
                                           const PostingAccounts& accounts, const QString& subSource, bool payment);
// The draft due for the calculation by its links; empty when both exist.
QString DueBenefitDraft(TPodaciF& podaci, qint64 calculation);

struct DraftHooks {
    // Tests: runs inside the write after each line is stored.
    std::function<void(int)> afterLine;
};

enum class DraftOutcome {
    Made,          // the draft is stored
    NothingDue,    // both drafts exist: nothing is done, nothing said
    MadeMeanwhile, // another workstation stored it since the check: nothing written
    Declined,      // a missing account, a bad sub-source or nothing to book: said, nothing written
};
struct DraftResult {
    DraftOutcome outcome = DraftOutcome::Declined;
    QString kind;       // the draft's Vrsta
    qint64 record = 0;  // its header's Record when made
};

// Refuses (db::Refused) lines whose debit and credit differ, naming both
// totals and the difference; and lines of no amount at all.
void RefuseUnbalanced(const QList<ledger::DraftLine>& lines);

// Stores the draft `kind` of the run, checked again inside the write.
DraftResult StorePayrollDraft(TPodaciF& podaci, const PayrollRunKey& run, const QString& kind,
                              const QString& subSource, const DraftHooks& hooks = {});
// "Pravljenje temeljnice" on a run: the accounts (message 2063), the due
// draft (none: nothing), the sub-source asked, then the draft stored.
DraftResult MakeNextPayrollDraft(TPodaciF& podaci, const PayrollRunKey& run, const DraftHooks& hooks = {});

// The same for a benefit calculation (its link set in the same write).
DraftResult StoreBenefitDraft(TPodaciF& podaci, const BenefitCalcKey& calc, const QString& kind,
                              const QString& subSource, const DraftHooks& hooks = {});
// "Pravljenje temeljnice " on a calculation: the accounts (2063), the
// sub-source asked, the due draft (none: nothing), the draft stored.
DraftResult MakeNextBenefitDraft(TPodaciF& podaci, const BenefitCalcKey& calc, const DraftHooks& hooks = {});

} // namespace vouchers
