#pragma once
// Automatic journal vouchers as a subsystem of the shell: the voucher drafts
// generated from the payroll runs and the benefit calculations
// (vouchers/PayrollDrafts.h) and the window that makes them.
#include "shell/Subsystem.h"

namespace vouchers {

class VouchersSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Temeljnice"); }
    QString helpFolder() const override { return QStringLiteral("vouchers"); }
    void installMenus(TGlavnaF& main) override;
};

} // namespace vouchers
