#include "shell/Opcije.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "shell/PodaciF.h"

namespace shell {

void InstallOptionRules(TPodaciF& podaci)
{
    db::Table& o = *podaci.Opcije;
    // Every declared option runs the rules the subsystems keep on it
    // (Subsystem::optionRules: the active year shows its payroll rows, the
    // posting accounts take only analytic accounts).
    const auto changed = [&podaci](db::Field& f) { podaci.OptionChanged(f); };
    if (const db::TableDef* t = db::declaredTable(db::DatabaseKind::Root, QStringLiteral("Opcije")))
        for (const db::FieldDef& f : t->fields)
            o.addField(f.name, f.type, f.size).onChange = changed;
}

QVariantMap DefaultOptions()
{
    // What the declared columns start with: the shell's and those its
    // subsystems add (db::TableDef::initially).
    QVariantMap values;
    if (const db::TableDef* t = db::declaredTable(db::DatabaseKind::Root, QStringLiteral("Opcije")))
        for (const db::FieldDef& f : t->fields)
            if (f.initial.isValid())
                values.insert(f.name, f.initial);
    return values;
}

} // namespace shell
