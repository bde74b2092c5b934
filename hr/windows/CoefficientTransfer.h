#pragma once
// The coefficient transfer of the personnel module: the work places'
// coefficients copied into the employees' base coefficients, or the payroll
// rows of all years brought to the old coefficient before a change date and to
// the current one from it on (taken from the work places or from the employees).
#include <QDate>

class TGlavnaF;

namespace hr {

enum class CoefficientOperation {
    WorkPlaceToEmployees,    // "Prenos koeficijenata iz popisa radnih mesta u popis stalno zaposlenih"
    PayrollFromWorkPlaces,   // "Azuriranje ... u obracunima, iz popisa radnih mesta"
    PayrollFromEmployees,    // "Azuriranje ... u obracunima, iz popisa stalno zaposlenih"
};

// Runs one operation over the employees of the register as it is filtered.
// Operation 1 stores employee by employee and stops at one the register
// refuses (false); the payroll updates are one transaction.
bool TransferCoefficients(CoefficientOperation op, const QDate& changeDate = {});

// The menu command: the chooser, the change date, the operation.
void AutomaticCoefficientTransfer(TGlavnaF& main);

} // namespace hr
