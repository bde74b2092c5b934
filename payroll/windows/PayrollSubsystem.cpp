#include "payroll/PayrollSubsystem.h"
#include "payroll/windows/NovObraF.h"

#include "hr/BenefitDM.h"
#include "payroll/windows/KonstanteF.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollTables.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "shell/PodaciF.h"

namespace payroll {

void PayrollSubsystem::declareTables()
{
    RegisterPayrollTables();
}

std::vector<std::unique_ptr<QObject>> PayrollSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TM4DodDM>(podaci));
    modules.push_back(std::make_unique<TPayrollDM>(podaci));
    // the benefit runs keep a copy of the month's constants and show it
    auto services = std::make_unique<hr::BenefitPayrollServices>(podaci.Program());
    services->duplicateKonst = [](qint64 konst) {
        TPayrollDM* dm = PayrollDM();
        if (!dm)
            throw db::Refused(QStringLiteral("Modul obracuna zarada nije otvoren."));
        return dm->DuplicateKonst(konst);
    };
    services->showKonst = [](qint64 konst) { ShowStoredKonstante(konst); };
    modules.push_back(std::move(services));
    return modules;
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> PayrollSubsystem::datasets() const
{
    // the payroll rows show the active year's rows
    const auto yearRows = [](TPodaciF& p, db::Dataset& ds) {
        if (!ds.active())
            return;
        ds.setFilter(QStringLiteral("([Godina]=%1)").arg(p.Option(QStringLiteral("Tren akt god")).toLongLong()));
        ds.setFiltered(true);
    };
    return {{QStringLiteral("ObracStal"), 180, yearRows},
            {QStringLiteral("tblObracStalPoStarom"), 190, yearRows},
            {QStringLiteral("ObraunStalOdb"), 240},
            {QStringLiteral("TdmDorvDataModule.tabM4Dod"), 1900}};
}

void PayrollSubsystem::started(TGlavnaF&, TPodaciF&)
{
    // The new-payroll dialog lives from the start to the end.
    NovObraF();
}

} // namespace payroll
