#pragma once
// The prints of one outgoing invoice (`Rac`) and one advance invoice
// (`Profakt`): the current header of the invoices' data module with its lines,
// deducted advances and VAT per rate, the firm, the totals under the lines as
// the sums of the lines as printed, and the amount payable in words.
#include <QString>
#include <memory>
#include "commerce_reports/LayoutFrame.h"

namespace commerce { class TRacuniDM; }

namespace commerce_reports {

// The title the page keeps in step with its current invoice: "Račun broj: "
// (or "Konacni račun broj: " with advances deducted) and the number padded to
// four digits; "Avansni račun broj: " likewise; "Ulazni racun broj: " and the
// incoming invoice's number as it is.
QString InvoiceTitle(qint64 broj, bool advancesDeducted);
QString AdvanceInvoiceTitle(qint64 broj);
QString IncomingInvoiceTitle(const QString& broj);

// "Slovima: " and the words of the whole part; " i NN/100" when there is a fraction.
QString AmountInWords(core::Currency amount);

// The layouts over the current header of RacD (`Rac`) or ProfD (`Profakt`),
// with the firm's activity code, account and tax number of the running program.
std::unique_ptr<GoodsLayout> Rac(commerce::TRacuniDM& dm, const PrintHeading& firm, const QString& title);
std::unique_ptr<GoodsLayout> Profakt(commerce::TRacuniDM& dm, const PrintHeading& firm, const QString& title);

} // namespace commerce_reports
