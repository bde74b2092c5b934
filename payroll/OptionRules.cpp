#include "payroll/PayrollSubsystem.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace payroll {

// The payroll rows shown are those of the active year: its filter follows the
// options record's "Tren akt god".
QList<shell::OptionRule> PayrollOptionRules()
{
    return {{QStringLiteral("Tren akt god"), [](TPodaciF& podaci, db::Field& f) {
                 if (db::Dataset* obr = podaci.DataSet(QStringLiteral("ObracStal"))) {
                     obr->setFilter(QStringLiteral("([godina]=") + QString::number(f.asInteger()) + QLatin1Char(')'));
                     obr->setFiltered(true);
                 }
             }}};
}

} // namespace payroll
