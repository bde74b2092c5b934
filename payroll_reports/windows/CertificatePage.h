#pragma once
// Page "38" of the report window: the certificate of average net pay of the
// employee chosen in its grid over the number of past months given.
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace payroll_reports {

void PrintCertificate(ledger::TIzvestaji1F& w);   // "Ispis" (BitBtn41)

void InstallCertificateCommands(TGlavnaF& main);

} // namespace payroll_reports
