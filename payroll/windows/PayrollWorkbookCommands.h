#pragma once
// The workbook commands of the payroll window as the window runs them: on the
// payroll row current in ObracStal, with the busy cursor and the progress
// window of the run, the workbook saved in the user's documents and opened.
// A command that needs a run does nothing while the sheet has no payroll row.
#include <optional>
#include "payroll/PayrollWorkbooks.h"

namespace payroll {

// The run of the payroll row current in ObracStal; none when it has no row.
std::optional<WorkbookRun> CurrentWorkbookRun();

void ExcelExecute();                 // "Exportovanje podataka u [Obracun plate] - excel" (F4)
void ExcelRKExecute();               // "... [Podaci o radnim knjizicama] - excel" (F3)
void CoefficientsExcelExecute();     // "... [Koeficijenti zaposlenih] - excel" (F5)
void TwelveMonthAverageExecute();    // "Dvanaestomesecni prosek za naknade"
void AveragesMigrationExecute();     // "OLVAK - Migracija podataka o prosecima zaposlenih"
void RulesDifferenceExecute();       // "Razlika izmedju obracuna nakon umanjenja plate"
void PastWorkListExecute();          // "Minuli rad za septembar 2014. godine"

// Gives the payroll window's pop-up items (and F3, F4, F5) these commands.
void InstallWorkbookCommands();

} // namespace payroll
