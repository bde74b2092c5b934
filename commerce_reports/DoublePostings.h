#pragma once
// The lists of voucher numbers under which inter-warehouse orders were posted
// a second time (commerce/DoublePostedOrders.h): `MedjNalogFin`, the ledger
// entries, and `MedjNalogTem`, the voucher drafts; a row per order.
#include <memory>
#include <QList>
#include "commerce/DoublePostedOrders.h"
#include "commerce_reports/LayoutFrame.h"

namespace commerce_reports {

// `inLedger`: MedjNalogFin with the entry's number first; else MedjNalogTem.
std::unique_ptr<GoodsLayout> DoublePostingLayout(const QList<commerce::DoublePostedOrder>& rows, bool inLedger,
                                                 const PrintHeading& firm);

} // namespace commerce_reports
