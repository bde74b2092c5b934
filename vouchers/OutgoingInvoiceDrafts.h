#pragma once
// The draft of an outgoing invoice, final or advance ("Izlazni racun",
// "Izlazni racun (avans)"): the customer, the income and the VAT by rate on
// the accounts of posting scheme "018X3", and, when the user takes it in
// (message 1020), the delivery note that goes with the invoice
// ("... - otpremnica"), linked to the same draft. One write: the links are
// set only where they are still empty, checked again inside it.
#include <QMap>
#include <functional>

#include "ledger/VoucherDrafts.h"
#include "vouchers/PayrollDrafts.h"

class TPodaciF;

namespace vouchers {

inline const QString kOutgoingInvoiceScheme = QStringLiteral("018X3");
inline const QString kOutgoingInvoicesCaption = QStringLiteral("Pravljenje prednaloga - racuni veleprodaje");

// The accounts of scheme "018X3" by row (1 customer, 2 advance income,
// 3 and 4 deferrals, 5 payment income), the defaults where a row is missing.
QMap<int, QString> OutgoingInvoiceAccounts(TPodaciF& p);

// The draft's lines; withDispatch adds the delivery note's two lines.
QList<ledger::DraftLine> OutgoingInvoiceLines(TPodaciF& p, qint64 invoice, bool withDispatch);

// "Pravljenje prednaloga" on an invoice: nothing when its draft exists;
// takeDispatch is asked (message 1020) when its delivery note has none.
DraftResult MakeOutgoingInvoiceDraft(TPodaciF& p, qint64 invoice, const std::function<bool()>& takeDispatch,
                                     const DraftHooks& hooks = {});

} // namespace vouchers
