#pragma once
// The Treasury form 4 commands of the menus: the fills from salaries, benefits
// and contracts with their period dialog (the shared entry dialog frmHelperUnos),
// the three workbooks of what the last fill left, and the repair of the
// contracts' calculation dates. A fill that fails
// leaves the work table as it was and says so.
class TGlavnaF;

namespace returns {

enum class Obrazac4Layout;

// "Obrazac 4 (poslednji popunjeni)", "... bez sumiranja ...", "... rekapitulacija ...":
// what the last fill left, in a copy of the template.
void ExportObrazac4(Obrazac4Layout layout);

// "Automatsko popunjvanje plata": month, part and "ukljuci 199".
void AskObrazac4SalaryFill();
// "Automatsko popunjvanje porodiljsko odsustvo", "... bolovanja preko 30 dana": the month.
void AskObrazac4MaternityFill();
void AskObrazac4SickLeaveFill();
// "Automatsko popunjavanje ugovora": the month of payment.
void AskObrazac4ContractFill();
// "Inicijalno popunjavanje datuma placanja kod  ugovora": the headers of the
// contract kind the contract list shows; "Operacija uspesno zavrsena." after.
void FillContractPaymentDatesCommand();

// Installs the commands of the form 4 items of every menu that holds them.
void InstallObrazac4Commands(TGlavnaF& main);

} // namespace returns
