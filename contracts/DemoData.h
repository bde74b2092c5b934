#pragma once
// What the demo data root holds of the contracts: the contract constants
// (income tax 20 %, pension 24 %, health 10,3 %) and two persons under contract,
// "001" and "002", and the sub-economic class "01" their lines name.
namespace shell {
class DemoFill;
}

namespace contracts {

void FillDemoData(shell::DemoFill& d);

} // namespace contracts
