#pragma once
// Payroll reports as a subsystem of the shell: the run list of the report
// pages, form OZ of one payroll row and the pay lists of a run, each a page of
// the report window opened from the payroll menu "Izvestaji".
#include "shell/Subsystem.h"

namespace payroll_reports {

class PayrollReportsSubsystem : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Izvestaji zarada"); }
    QString helpFolder() const override { return QStringLiteral("payroll_reports"); }
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& podaci) override;
    void installMenus(TGlavnaF& main) override;
};

} // namespace payroll_reports
