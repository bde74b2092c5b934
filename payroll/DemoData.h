#pragma once
// What the demo data root holds of the payroll: the constants of the current
// month (price of work, tax and contribution rates, the non-taxable amount),
// and in the program folder's options the lowest and highest contribution bases.
#include <QVariantMap>

namespace shell {
class DemoFill;
}

namespace payroll {

void FillDemoData(shell::DemoFill& d);
// The options of the demo's program folder: the lowest and highest bases.
QVariantMap DemoOptions();

} // namespace payroll
