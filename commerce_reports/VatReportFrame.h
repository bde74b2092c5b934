#pragma once
// The title block of the portrait prints of the VAT reports (the incoming
// invoice, the total turnover): the firm's name underlined at the left, the
// print date and time at the right, the seat's address and place, the phones.
#include "codelists/IzvSifF.h"
#include "platform/report/Report.h"

namespace commerce_reports {

// Adds the block at the top of `b`; the height it takes.
double AddFirmBlock(report::Band& b, const codelists::PrintHeading& firm, double width);
// "Datum (vreme) štampanja: 05.03.2024 (08:04:09)".
QString PrintedAt(const report::Context& c);

} // namespace commerce_reports
