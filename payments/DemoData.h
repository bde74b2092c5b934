#pragma once
// What the demo data root holds of the cash desk: the cash desk "B01" on the
// cash account 121311 of the demo chart, and two change kinds, "001" a receipt
// for services (income 742111) and "002" a payout for office material
// (expense 426111), so that a sheet with both balances into a voucher draft.
namespace shell {
class DemoFill;
}

namespace payments {

void FillDemoData(shell::DemoFill& d);

} // namespace payments
