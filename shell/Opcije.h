#pragma once
// The options record: its values for a fresh installation, and its fields,
// whose changes run the rules the subsystems declare on them
// (Subsystem::optionRules: the payroll rows follow the active year, the
// posting accounts accept only analytic accounts of the active year's chart).
#include <QString>
#include <QVariant>

class TPodaciF;

namespace shell {

// Attaches the field events of the options record (dataset Opcije): each
// runs the declared rules of its field (TPodaciF::OptionChanged).
void InstallOptionRules(TPodaciF& podaci);

// Values of a new options record (a fresh installation): those the declared
// columns of Opcije start with (db::TableDef::initially).
QVariantMap DefaultOptions();

} // namespace shell
