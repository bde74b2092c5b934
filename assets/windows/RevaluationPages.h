#pragma once
// The fixed-asset captions of page "7" of the general ledger's report window:
// the document of a fixed asset (posting, depreciation or revaluation
// document by its kind) and the revaluation forms REV-3, REV-4, REV-5 and the
// revaluation by account.
#include <QString>

class TGlavnaF;

namespace ledger {
class TIzvestaji1F;
}

namespace assets {

// The window of the caption on page 7, its controls made for that caption.
ledger::TIzvestaji1F* OpenRevaluationPage(TGlavnaF& main, const QString& caption);
// "Ispis" ("Sredstva u funkciji") and "Sredstva u pripremi" of the page.
void PrintRevaluationPage(ledger::TIzvestaji1F& w, bool inPreparation);
// The hidden menu items of the forms.
void InstallRevaluationCommands(TGlavnaF& main);

} // namespace assets
