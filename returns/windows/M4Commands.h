#pragma once
// The M4 commands: the PIO-rate fill of the menu "ObrM4", and the two
// workbooks that the buttons "Ispis" of the statutory forms window's pages "9"
// (M4) and "10" (M4K) run. A failure is told with its own text.
#include <QString>

class TGlavnaF;

namespace returns {

// "Ispis" of page "9": the M4 of the permanent employee the grid stands on.
void PrintM4(const QString& employee);
// "Ispis" of page "10": the M4K of every work unit, or of the one the grid stands on.
void PrintM4K(bool allUnits, const QString& workUnit);
// "Inicijalno popunjavanje podataka za M4": no message when it succeeds.
void FillM4PioRatesCommand();

void InstallM4Commands(TGlavnaF& main);

} // namespace returns
