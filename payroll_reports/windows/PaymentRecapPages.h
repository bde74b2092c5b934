#pragma once
// Pages "45", "46" and "47" of the report window "Rekapitulacija zarada po
// nacinu isplate" / "Rekapitulacija poreza za uplatu": the net pay by payment
// method, the net-pay specification of a bank and payment mode (also of one
// work unit, on page "30"), the tax for payment by municipality and the
// recapitulation of unpaid leave with health insurance. The payer's accounts
// come from the payer-account dialog.
#include <QString>

class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

inline constexpr const char* kNetSpecificationByUnit = "Specifikacija isplate NETO zarada RJ";

void PrintNetRecapByPaymentMethod(ledger::TIzvestaji1F& w);   // "Ispis" of page 45
void PrintNetSpecification(ledger::TIzvestaji1F& w);          // "Ispis" of page 46
void PrintNetSpecificationBySector(ledger::TIzvestaji1F& w);  // page 30, variant by work unit
void PrintTaxRecap(ledger::TIzvestaji1F& w);                  // "Ispis" of page 47

// The payer's accounts last entered in the dialog (the contributions for
// payment print them without showing it), the dialog put back afterwards.
QString LastPayerAccount(bool budget);

void InstallPaymentRecapCommands(TGlavnaF& main);

} // namespace payroll_reports
