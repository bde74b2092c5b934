/*
 * Runs the two PPP-PO menu commands: the fill of the active year's data and the export of that
 * data to a workbook. The fill takes its receipt-kind elements from the contract constants through
 * CurrentContractElements, shared with the PPP-PD commands, and tells its outcome. The two are
 * separate commands, so the export does not start a fill itself. Both end quietly when there is no
 * data module.
 */
#include "returns/windows/PppPoCommands.h"

#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPoExport.h"
#include "returns/PppPoFill.h"
#include "returns/windows/PppPdCommands.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/MenuTree.h"

namespace returns {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

} // namespace

void InitPppPoData()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // Comes from the row the contract constants stand on at this moment; elements are empty if
    // that dataset is not open.
    const ContractElements elements = CurrentContractElements();
    {
        // The inner block ends the busy cursor before the success message waits for the user.
        ui::BusyCursor busy;
        try {
            FillPppPo(*p, p->ActivatedYear(), elements);
        } catch (const db::Error& e) {
            ui::interaction().error(u("Doslo je do greske. Kontaktirajte podrsku.\n") + db::userMessage(e) +
                                    u("\nPodaci za PPP-PO su ostali kakvi su bili pre popunjavanja."));
            return;
        }
    }
    ui::interaction().information(u("Operacija uspresno zavrsena"));
}

void ExportPppPoToExcel()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    ui::BusyCursor busy;
    ExportPppPoWorkbook(*p, DefaultPppPoFolder());
}

void InstallPppPoCommands(TGlavnaF& main)
{
    // One item for each of the six submenus; the numbers belong to the component names and start
    // at 1, then skip to 3.
    shell::SetCommands(main,
                       {"Inicijalnopunjenjepodatakaprekreiranjaizvestaja1", "Inicijalnopunjenjepodatakaprekreiranjaizvestaja3",
                        "Inicijalnopunjenjepodatakaprekreiranjaizvestaja4", "Inicijalnopunjenjepodatakaprekreiranjaizvestaja5",
                        "Inicijalnopunjenjepodatakaprekreiranjaizvestaja6", "Inicijalnopunjenjepodatakaprekreiranjaizvestaja7"},
                       [] { InitPppPoData(); });
    shell::SetCommands(main,
                       {"IzvozpodatakaizRulendoauexcel2", "IzvozpodatakaizRulendoauexcel3", "IzvozpodatakaizRulendoauexcel4",
                        "IzvozpodatakaizRulendoauexcel5", "IzvozpodatakaizRulendoauexcel6", "IzvozpodatakaizRulendoauexcel7"},
                       [] { ExportPppPoToExcel(); });
}

} // namespace returns
