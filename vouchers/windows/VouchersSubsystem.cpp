#include "vouchers/VouchersSubsystem.h"

#include "shell/windows/GlavnaF.h"
#include "vouchers/windows/PlatTemF.h"

namespace vouchers {

void VouchersSubsystem::installMenus(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    // the voucher commands of the payroll and benefits menus
    m->SetCommand(QStringLiteral("Pravljenjetemeljnica1"), [m] { OpenPayrollDrafts(*m); });
    m->SetCommand(QStringLiteral("Pravljenjetemeljnicaporodiljkoibolovanjepreko30dana1"), [m] { OpenBenefitDrafts(*m); });
}

} // namespace vouchers
