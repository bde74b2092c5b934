#pragma once
// The draft of an outgoing invoice, final or advance ("Izlazni racun",
// "Izlazni racun (avans)"): the customer, the income and the VAT by rate on
// the accounts of posting scheme "018X3", and, when the user takes it in
// (message 1020), the delivery note that goes with the invoice
// ("... - otpremnica"), linked to the same draft. One write: the links are
// set only where they are still empty, checked again inside it. And the
// draft of a payment received against such an invoice.
#include <QMap>
#include <functional>

#include "ledger/VoucherDrafts.h"
#include "vouchers/InvoiceDrafts.h"
#include "vouchers/PayrollDrafts.h"

class TPodaciF;

namespace vouchers {

inline const QString kOutgoingInvoiceScheme = QStringLiteral("018X3");
inline const QString kOutgoingInvoicesCaption = QStringLiteral("Pravljenje prednaloga - racuni veleprodaje");
inline const QString kInvoicePaymentsCaption = QStringLiteral("Pravljenje prednaloga - uplate po racunima veleprodaje");
inline const QString kInvoicePayment = QStringLiteral("Izlazni racun - knjizenje placanja");

// The accounts of scheme "018X3" by row (1 customer, 2 advance income,
// 3 and 4 deferrals, 5 payment income), the defaults where a row is missing.
QMap<int, QString> OutgoingInvoiceAccounts(TPodaciF& p);

// The draft's lines; withDispatch adds the delivery note's two lines.
QList<ledger::DraftLine> OutgoingInvoiceLines(TPodaciF& p, qint64 invoice, bool withDispatch);

// "Pravljenje prednaloga" on an invoice: nothing when its draft exists;
// takeDispatch is asked (message 1020) when its delivery note has none.
DraftResult MakeOutgoingInvoiceDraft(TPodaciF& p, qint64 invoice, const std::function<bool()>& takeDispatch,
                                     const DraftHooks& hooks = {});

// Asks the income account of a payment ("Konto prihoda"), offering the
// scheme's row 5; none when cancelled.
using AskIncomeAccount = std::function<std::optional<AccountChoice>(const QString& offered)>;

// The payment's lines, all of its amount: an advance invoice's payment moves
// the advance (row 2, the customer's analytics) to the deferral account
// first; then the deferral (row 3 without a delivery note, row 4 with one)
// against the income, which carries source "04" only when it is not row 5.
QList<ledger::DraftLine> InvoicePaymentLines(TPodaciF& p, qint64 payment, const AccountChoice& income);

// "Pravljenje prednaloga" on a payment: nothing when its draft exists; the
// income account asked only for an invoice without a delivery note
// (cancelled: Declined, nothing written); then the draft and the payment's
// FinRec in one write, the link checked again inside it.
DraftResult MakeInvoicePaymentDraft(TPodaciF& p, qint64 payment, const AskIncomeAccount& ask, const DraftHooks& hooks = {});

} // namespace vouchers
