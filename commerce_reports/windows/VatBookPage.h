#pragma once
// Page "56" of the report window in its VAT-book modes: the books of issued
// and received invoices, their workbooks, the purchase overviews by VAT
// article (workbooks only) and the total turnover report. The title label
// (Label243) names the report, the mode label (Label244) its variant; the
// two choosers give the month or quarter of the business year.
#include <QString>

class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

void PrintVatBook(ledger::TIzvestaji1F& w);      // "Ispis" (BitBtn61)
void ExportVatBook(ledger::TIzvestaji1F& w);     // "Excel" (BitBtn25)
void PrintTotalTurnover(ledger::TIzvestaji1F& w);
// Where the workbooks are handed over: the folder "Knjige PDV" of the program folder.
QString VatOutputFolder();

void InstallVatBookCommands(TGlavnaF& main);

} // namespace commerce_reports
