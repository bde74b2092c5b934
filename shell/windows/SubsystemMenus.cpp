#include "shell/windows/SubsystemMenus.h"

#include "shell/windows/GlavnaF.h"

namespace shell {

void InstallMenus(TGlavnaF& main, const SubsystemList& subsystems)
{
    for (Subsystem* s : subsystems)
        s->installMenus(main);
}

QList<KomponRow> ComponentRows(const TGlavnaF& main, const SubsystemList& subsystems)
{
    QList<KomponRow> rows;
    for (const ComponentInfo& c : main.Components())
        rows.append({c.caption, c.tip, c.name, c.modul});
    for (Subsystem* s : subsystems)
        for (const FormInfo& f : s->forms())
            rows.append({f.caption, QStringLiteral("TForm"), f.name, f.modul});
    return rows;
}

} // namespace shell
