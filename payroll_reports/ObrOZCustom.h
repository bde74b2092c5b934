#pragma once
// The custom variants of form OZ: `ObrOZ`, form OZ with net values (beside
// each gross amount of the salary build-up its net of the row's tax and
// contributions), and `ObrOZNaknade`, the statement of the maternity and long
// sick-leave compensations paid on behalf of another payer. A4 landscape, two
// columns, one form per page, over sheets as form OZ reads them.
#include "payroll_reports/ObrOZ.h"

namespace payroll_reports {

// The row's share of tax and contributions in its gross pay: ("23" + "24") /
// "MinRad22", 0 when "MinRad22" is 0.
double NetFactor(const QHash<QString, QVariant>& sheet);

std::unique_ptr<OzReport> ObrOzNetoReport(QList<Sheet> sheets, const FirmHeader& firm, const QString& title);
std::unique_ptr<OzReport> ObrOzNaknadeReport(QList<Sheet> sheets, const FirmHeader& firm);

} // namespace payroll_reports
