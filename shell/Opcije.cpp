#include "shell/Opcije.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace shell {

void InstallOptionRules(TPodaciF& podaci)
{
    db::Table& o = *podaci.Opcije;
    // The fields that subsystems keep rules on (Subsystem::optionRules): the
    // active year (the payroll rows shown) and the posting accounts.
    const auto changed = [&podaci](db::Field& f) { podaci.OptionChanged(f); };
    o.addField(QStringLiteral("Tren akt god"), db::FieldType::Long).onChange = changed;
    for (int i = 1; i <= 43; ++i)
        o.addField(QStringLiteral("Konto%1").arg(i), db::FieldType::Alpha, 20).onChange = changed;
}

QVariantMap DefaultOptions()
{
    return {
        {QStringLiteral("Podsetnih backup"), true},
        {QStringLiteral("Broj dana backup"), 7},
        {QStringLiteral("Kratki saveti"), true},
        {QStringLiteral("Administator"), false},
        {QStringLiteral("Sestocifreno"), false},
        {QStringLiteral("Mal"), false},
        {QStringLiteral("Naknade_prosek"), false},
        {QStringLiteral("Zarade_Akont"), false},
        {QStringLiteral("blnKorBrutoNeto"), false},
        {QStringLiteral("blnVestralaImport"), false},
        {QStringLiteral("BlnOvPlate"), false},
        {QStringLiteral("BlnStorno"), false},
    };
}

} // namespace shell
