#pragma once
// Year-end closings, the opening balance and the year-transition tools: each
// makes voucher drafts of the active year in one transaction, so a failure
// leaves the year as it was.
#include <functional>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"

class TPodaciF;

namespace ledger {

// Told after each record: records done and the number to do.
using StepFn = std::function<void(qint64 done, qint64 total)>;

enum class ClosingKind { Classes47, Classes5689, Classes0123 };
// The kind text of the closing's draft ("Zatvarnja klase 4 i 7" ...).
QString ClosingKindText(ClosingKind kind);

struct ClosingResult {
    qint64 draft = 0;
    core::Currency balance;   // classes 0 to 3: what is left unbalanced
    // A draft of the kind was found inside the closing's transaction (made
    // meanwhile elsewhere): nothing was made (message 2079).
    bool alreadyMade = false;
};
// True when a draft of the closing's kind exists in the active year.
bool ClosingDraftExists(TPodaciF& podaci, ClosingKind kind);
// Makes the closing draft: one line reversing every balance of the classes,
// and for classes 4 to 9 a line balancing each pass on its account.
ClosingResult MakeClosingDraft(TPodaciF& podaci, ClosingKind kind, const StepFn& step = {});

// The previous year's folder of the active firm: the "NK" folder when it
// exists, else the plain one; empty when neither exists.
QString PreviousYearFolder(TPodaciF& podaci);
// 0 when the opening balance can be made from `folder`, else the number of
// the message that refuses it (2084, 2085, 2086).
int CheckOpeningBalance(TPodaciF& podaci, const QString& folder);
// Number of lines the opening balance will read.
qint64 OpeningBalanceLineCount(TPodaciF& podaci, const QString& folder);
// The opening-balance draft from the previous year's closing of classes 0 to 3.
// 0, with nothing made, when the opening balance was found open inside the
// draft's transaction (made meanwhile elsewhere: message 2086).
qint64 MakeOpeningBalanceDraft(TPodaciF& podaci, const QString& folder, const StepFn& step = {});

// The folder of another year of the active firm (no suffix); empty when none.
QString TransferSourceFolder(TPodaciF& podaci, int year);
// Copies the journal of the folder into the drafts "Početno stanje" (entries
// of kind "012X3", made only when there are any) and "Prenos prometa
// finansijskih kartica"; returns the drafts made.
QList<qint64> TransferJournal(TPodaciF& podaci, const QString& folder, const StepFn& step = {});
// One draft reversing every journal line of the active year.
qint64 StornoYear(TPodaciF& podaci, const StepFn& step = {});

} // namespace ledger
