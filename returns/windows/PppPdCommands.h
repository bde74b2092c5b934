#pragma once
// The PPP-PD commands of the menus: the period dialogs (the shared entry dialog
// frmHelperUnos), the fills and the workbook. Each command shows its refusals
// and failures itself; a fill that fails leaves the work table as it was.
#include "returns/PppPdContracts.h"

class TGlavnaF;

namespace returns {

// The contract constants' receipt-kind elements, from the row they stand on.
ContractElements CurrentContractElements();

// "PPP PD Plate": month, payment date, part and "ukljuci naknade".
void AskPppPdSalaryFill();
// "PPP PD Porodiljsko odsustvo" and "PPP PD Bolovanje preko 30 dana".
void AskPppPdMaternityFill();
void AskPppPdSickLeaveFill();
// "PPP PD Ugovori": payment date, or the payment month with "mesecni".
void AskPppPdContractFill();

// Installs the commands of the PPP-PD items of every menu that holds them.
void InstallPppPdCommands(TGlavnaF& main);

} // namespace returns
