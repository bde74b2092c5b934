#pragma once
// What the demo data root holds of the employee records: a bank, qualifications,
// work places (one of half a working day), a municipality and an organisational
// unit, three permanent employees (one part-time, one repaying a loan) and a
// few days of annual leave in the current month.
namespace shell {
class DemoFill;
}

namespace hr {

void FillDemoData(shell::DemoFill& d);

} // namespace hr
