/*
 * Connects the payroll window's export commands to the workbook functions. A command that concerns
 * one run first copies the year, month, part and St of the current ObracStal row, and does nothing
 * without such a row; the others start straight away. Either way the export goes through one
 * wrapper that shows the busy cursor and reports progress. InstallWorkbookCommands registers the
 * commands by component name.
 */
#include "payroll/windows/PayrollWorkbookCommands.h"

#include <memory>
#include "payroll/windows/ObracunF.h"
#include "payroll/PayrollDM.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"

namespace payroll {

namespace {

// Runs an export with the hourglass and the progress window captioned `title`.
void withProgress(const QString& title, const std::function<WorkbookResult(const WorkbookProgress&)>& run)
{
    // Declared before the progress window, so it is destroyed after it, also when the export
    // throws.
    ui::BusyCursor busy;
    std::unique_ptr<ui::Progress> progress;
    // The callback refers to locals of this function, so an export may call it only while it runs
    // and must not keep it. The workbook result is dropped here.
    run([&](int done, int total) {
        if (!progress) {
            // The window is created at the first call with a usable total, so an export with
            // nothing to count shows none. Calls (0, 0) and then (1, 40) create it at the second
            // call with 40 steps; a total passed later is ignored.
            if (total < 1)
                return;
            progress = std::make_unique<ui::Progress>(total, *ui::PrenosAnim(), title);
        }
        progress->setPosition(done);
    });
}

} // namespace

std::optional<WorkbookRun> CurrentWorkbookRun()
{
    TPayrollDM* dm = PayrollDM();
    // The order matters: the module must exist and the dataset be open before its rows are tested.
    if (!dm || !dm->ObracStal->active() || dm->ObracStal->isEmpty())
        return std::nullopt;
    const db::Table& r = *dm->ObracStal;
    WorkbookRun run;
    run.year = int(r[QStringLiteral("Godina")].asInteger());
    run.month = int(r[QStringLiteral("Mesec")].asInteger());
    run.part = int(r[QStringLiteral("Deo")].asInteger());
    run.st = QString(r[QStringLiteral("St")].asString()).trimmed();
    return run;
}

void ExcelExecute()
{
    if (const auto run = CurrentWorkbookRun())
        withProgress(QStringLiteral("Obracun plate - excel"), [&](const WorkbookProgress& p) {
            return ExportPayrollWorkbook(*run, DefaultWorkbookPlaces(), p);
        });
}

void ExcelRKExecute()
{
    withProgress(QStringLiteral("Podaci o radnim knjizicama - excel"),
                 [](const WorkbookProgress& p) { return ExportWorkBookData(DefaultWorkbookPlaces(), p); });
}

void CoefficientsExcelExecute()
{
    if (const auto run = CurrentWorkbookRun())
        withProgress(QStringLiteral("Koeficijenti zaposlenih - excel"), [&](const WorkbookProgress& p) {
            return ExportCoefficients(*run, DefaultWorkbookPlaces(), p);
        });
}

void TwelveMonthAverageExecute()
{
    if (const auto run = CurrentWorkbookRun())
        withProgress(QStringLiteral("Dvanaestomesecni prosek za naknade"), [&](const WorkbookProgress& p) {
            return ExportTwelveMonthAverages(*run, DefaultWorkbookPlaces(), p);
        });
}

void AveragesMigrationExecute()
{
    withProgress(QStringLiteral("Migracija podataka o prosecima zaposlenih"),
                 [](const WorkbookProgress& p) { return ExportAveragesForMigration(DefaultWorkbookPlaces(), p); });
}

void RulesDifferenceExecute()
{
    if (const auto run = CurrentWorkbookRun())
        withProgress(QStringLiteral("Razlika izmedju obracuna nakon umanjenja plate"), [&](const WorkbookProgress& p) {
            return ExportRulesDifference(*run, DefaultWorkbookPlaces(), p);
        });
}

void PastWorkListExecute()
{
    withProgress(QStringLiteral("Minuli rad"),
                 [](const WorkbookProgress& p) { return ExportPastWorkList(DefaultWorkbookPlaces(), p); });
}

void InstallWorkbookCommands()
{
    const std::pair<const char*, void (*)()> commands[] = {
        {"Excel", ExcelExecute},
        {"ExcelRK", ExcelRKExecute},
        {"ExportovanjepodatakauKoeficijentizaposlenihexcel1", CoefficientsExcelExecute},
        {"Dvanaestomesecniprosekzanaknade1", TwelveMonthAverageExecute},
        {"OLVAKMigracijapodatakaoprosecimazaposlenih1", AveragesMigrationExecute},
        {"Razlikaizmedjuobracunanakonumanjenjaplate1", RulesDifferenceExecute},
        {"Minuliradzaseptembar2014godine1", PastWorkListExecute},
    };
    // The binding is copied into the lambda because the array ends with this function. The window
    // argument goes unused, since the row is found through PayrollDM.
    for (const auto& [component, run] : commands)
        SetObracunCommand(QString::fromLatin1(component), [run = run](TObracunF&) { run(); });
}

} // namespace payroll
