/*
 * Runs the M4 and M4K workbook exports and the PIO-rate fill against the shared data module,
 * turning database errors into messages. Both exports go through one helper that checks the
 * template, then calls the exporter passed to it. The fill writes to the database instead, so it
 * first checks that the year is open. Without a data module each command ends silently.
 */
#include "returns/windows/M4Commands.h"

#include <functional>
#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Address.h"
#include "returns/M4PioRates.h"
#include "returns/M4Workbook.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace returns {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// The workbook of `file`, its template checked first; every failure told.
void export_(const char* file, const std::function<QString(TPodaciF&, const PppPdPlaces&)>& make, const QString& none)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const PppPdPlaces places = DefaultM4Places();
    if (const QString missing = M4TemplateMissing(places, file); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    try {
        // Destroyed before either handler runs, so an error message is not shown while it is
        // alive.
        ui::BusyCursor busy;
        if (make(*p, places).isEmpty())
            ui::interaction().information(none);
    } catch (const db::Error& e) {
        ui::interaction().error(db::userMessage(e));
    } catch (const workbook::Error& e) {
        ui::interaction().error(e.message());
    }
}

} // namespace

void PrintM4(const QString& employee)
{
    // The message is built before the helper tests the data module, hence the null check on the
    // year here.
    export_(kM4Template, [&](TPodaciF& p, const PppPdPlaces& places) { return ExportM4Workbook(p, employee, places); },
            u("Zaposleni \"%1\" nema obračunatih zarada u %2. godini: obrazac M4 nije popunjen.")
                .arg(employee)
                .arg(PodaciF() ? PodaciF()->ActivatedYear() : 0));
}

void PrintM4K(bool allUnits, const QString& workUnit)
{
    export_(kM4KTemplate,
            [&](TPodaciF& p, const PppPdPlaces& places) {
                // No value means every unit, and workUnit is then ignored; an empty workUnit with
                // allUnits false is still passed as a unit.
                return ExportM4KWorkbook(p, allUnits ? std::nullopt : std::optional<QString>(workUnit), places);
            },
            QString());
}

void FillM4PioRatesCommand()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    if (p->YearClosed()) {
        ui::interaction().error(u("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena). Obracun zarada nije menjan."));
        return;
    }
    try {
        ui::BusyCursor busy;
        FillM4PioRates(*p);
    } catch (const db::Error& e) {
        ui::interaction().error(u("Doslo je do greske. Kontaktirajte podrsku.\n") + db::userMessage(e));
    }
}

void InstallM4Commands(TGlavnaF& main)
{
    // The data module is looked up on each run, not at installation.
    shell::SetCommands(main, {"InicijalnopopunjavanjepodatakazaM41"}, [] { FillM4PioRatesCommand(); });
}

} // namespace returns
