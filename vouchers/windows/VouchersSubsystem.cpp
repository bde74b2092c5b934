#include "vouchers/VouchersSubsystem.h"

#include "shell/windows/GlavnaF.h"

namespace vouchers {

void VouchersSubsystem::installMenus(TGlavnaF&)
{
}

} // namespace vouchers
