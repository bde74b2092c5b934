/*
 * Walks the subsystem list to collect table declarations and then to build the data modules. The
 * activation callbacks keep plain pointers to the subsystems and to podaci, so these must live as
 * long as the callbacks can run.
 */
#include "shell/Subsystem.h"

#include "platform/core/Invariant.h"
#include "platform/db/Schema.h"
#include "shell/PodaciF.h"
#include "shell/Tables.h"

namespace shell {

void DeclareTables(const SubsystemList& subsystems)
{
    {
        // The shell's tables come first because subsystems add columns to them; the block ends
        // this owner before the next begins.
        db::DeclaringOwner owner(QStringLiteral("Shell"));
        RegisterShellTables();
    }
    // Counted after the shell's tables, so the check below concerns only conflicts the subsystems
    // bring.
    RULENDO_DEBUG_ONLY(const qsizetype conflicts = db::declarationConflicts().size();)
    for (Subsystem* s : subsystems) {
        db::DeclaringOwner owner(s->name());
        s->declareTables();
    }
    // Each table has one owner and one layout.
    RULENDO_INVARIANT(db::declarationConflicts().size() == conflicts, "a table declared by two owners or twice apart");
}

std::vector<std::unique_ptr<QObject>> CreateDataModules(TPodaciF& podaci, const SubsystemList& subsystems)
{
    std::vector<std::unique_ptr<QObject>> modules;
    // A loop of its own, so that the first subsystem's modules already find what the last one
    // declared.
    for (Subsystem* s : subsystems) {
        podaci.DeclareCodeLists(s->codeLists());
        podaci.DeclareDatasets(s->datasets());
        podaci.DeclareCodeUses(s->codeUses());
        podaci.DeclareNewYearEmptiedTables(s->newYearEmptiedTables());
        podaci.DeclareChartTables(s->chartTables());
        podaci.DeclareOptionRules(s->optionRules());
        podaci.DeclareFirmCodePicks(s->firmCodePicks());
        podaci.DeclareRefreshedModules(s->refreshedModules());
    }
    for (Subsystem* s : subsystems) {
        for (std::unique_ptr<QObject>& m : s->createDataModules(podaci))
            modules.push_back(std::move(m));
        TPodaciF* p = &podaci;
        podaci.afterFirmYearActivated.append([s, p] { s->firmYearActivated(*p); });
    }
    return modules;
}

} // namespace shell
