#pragma once
// The invoice pages of the report window: "2" the outgoing invoice, "26" the
// advance invoice and "41" the incoming invoice current in its grid, each with
// its title kept in step with the current row; opened from the invoicing menu
// and (2, 26) by F10 of the invoice windows.
#include <QString>

class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace commerce_reports {

ledger::TIzvestaji1F* OpenInvoicePrint(TGlavnaF& main, const QString& caption);
ledger::TIzvestaji1F* OpenAdvanceInvoicePrint(TGlavnaF& main, const QString& caption);

ledger::TIzvestaji1F* OpenIncomingInvoicePrint(TGlavnaF& main);   // page "41"

void PrintInvoice(ledger::TIzvestaji1F& w);          // page "2"
void PrintIncomingInvoice(ledger::TIzvestaji1F& w);  // page "41"
void PrintAdvanceInvoice(ledger::TIzvestaji1F& w);   // page "26"

void InstallInvoiceCommands(TGlavnaF& main);

} // namespace commerce_reports
