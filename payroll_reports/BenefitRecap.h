#pragma once
// The recapitulation of the benefits a run pays on behalf of other payers
// (maternity leave, sick leave over 30 days at the reduced rate and at 100 %):
// the gross, tax and net at the month's rates, the contributions and the
// amount to be refunded.
#include <QHash>
#include <QString>
#include <memory>
#include "payroll_reports/Sheets.h"
#include "platform/core/Exact.h"

namespace db { class Database; }

namespace payroll_reports {

struct BenefitRecap {
    core::Num poro, bol30, bol100;                    // the benefits
    core::Num poroPio, poroZdrav, poroZapo, bol30Pio, bol30Zdrav, bol30Zapo, bol100Pio, bol100Zdrav, bol100Zapo;
    core::Num tax, net, refund;
};
// The run's rows of permanent staff; `constants` the month's constants row
// ("Porez na dohodak", "PIO", "Zdravstvo", "Zaposljavanje" in percent).
BenefitRecap ComputeBenefitRecap(db::Database& firma, int year, int month, int part,
                                 const QHash<QString, QVariant>& constants);

struct BenefitRecapReport {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
std::unique_ptr<BenefitRecapReport> BenefitRecapLayout(const BenefitRecap& r, const FirmHeader& firm,
                                                       const QString& title, const QString& period);

} // namespace payroll_reports
