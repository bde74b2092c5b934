#include "assets/Osf.h"

#include <utility>
#include "platform/db/Dataset.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace {

shell::CodeListTable* makeList(TPodaciF& podaci, QObject* owner, const QString& module, db::Database* db,
                               const QString& name, const QString& list)
{
    auto* t = new shell::CodeListTable(db, name, list, owner);
    podaci.RegisterDataset(module + QLatin1Char('.') + name, t);
    return t;
}

// Closes the module's datasets and takes them out of the central registry.
void releaseDatasets(QObject* module, const QString& prefix)
{
    if (TPodaciF* p = PodaciF())
        for (db::Dataset* ds : module->findChildren<db::Dataset*>())
            p->RegisterDataset(prefix + QLatin1Char('.') + ds->objectName(), nullptr);
    for (db::Dataset* ds : module->findChildren<db::Dataset*>())
        ds->close();
}
} // namespace

TOSF* OSF() { return static_cast<TOSF*>(shell::CurrentProgram().Module(QStringLiteral("TOSF"))); }

TOSF::TOSF(TPodaciF& podaci, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("OSF"));
    const QString m = QStringLiteral("TOSF");
    for (const auto& [name, list] : {std::pair{"TipOS", "Tipovi OS"},
                                     {"IzvorOS", "Izvori OS"},
                                     {"VrstePrOS", "Vrste promena OS"},
                                     {"VrstePrSI", "Vrste promena SI"},
                                     {"AmorGrupe", "Amortizacione grupe"},
                                     {"PopisnaMesta", "Popisna mesta"}})
        shell::InstallCodeListRules(
            *makeList(podaci, this, m, podaci.Stalni, QString::fromLatin1(name), QString::fromLatin1(list)), 0);
    shell::InstallCodeListRules(*makeList(podaci, this, m, podaci.Firma, QStringLiteral("Inventar"), QStringLiteral("Inventar")), 0);
    auto* rev = new shell::CodeListTable(podaci.Firma, QStringLiteral("RevStope"), QStringLiteral("Konstante"), this,
                                         QStringLiteral("rev"));
    podaci.RegisterDataset(QStringLiteral("TOSF.RevStope"), rev);
    shell::InstallCodeListRules(*rev, 0);
    podaci.Program().SetModule(QStringLiteral("TOSF"), this);
}

TOSF::~TOSF()
{
    shell::Program::Forget(this);
    releaseDatasets(this, QStringLiteral("TOSF"));
}
