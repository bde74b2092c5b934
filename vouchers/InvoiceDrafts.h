#pragma once
// The journal-voucher drafts of incoming invoices: a final invoice (the
// supplier's liability with its deductible VAT and the advances it settles),
// its payment, the payment of an advance invoice, all final invoices paid in
// a range of dates in one draft, and the daily order of incoming invoices.
// Each draft is one write of the year with the links of its invoices (and
// order), each set only where still empty.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include "ledger/VoucherDrafts.h"
#include "vouchers/PayrollDrafts.h"

class TPodaciF;

namespace vouchers {

// An account with its analytics, as the dialog "Konto rashoda" gives it.
struct AccountChoice {
    QString konto, analyticsKind, analytic;
};
using AskAccount = std::function<std::optional<AccountChoice>()>;

inline const QString kIncomingInvoice = QStringLiteral("Ulazni racun");
inline const QString kIncomingRange = QStringLiteral("Ulazni racun (od-do)");
inline const QString kIncomingPayment = QStringLiteral("Ulazni racun - knjizenje placanja");
inline const QString kAdvancePayment = QStringLiteral("Ulazni racun (za date avanse) - knjizenje placanja");
inline const QString kDailyOrder = QStringLiteral("Dnevni nalog za ulazni racun");

// The draft the invoice is due for, by its kind, links and payment date:
// an advance invoice paid and not booked: kAdvancePayment; a final invoice
// not booked: kIncomingInvoice, booked and paid but its payment not booked:
// kIncomingPayment; otherwise empty.
QString DueIncomingDraft(TPodaciF& podaci, qint64 invoice);

// The lines of the draft `kind` of the invoice (kIncomingInvoice,
// kIncomingPayment, kAdvancePayment; the payments with the account chosen).
QList<ledger::DraftLine> IncomingInvoiceLines(TPodaciF& podaci, qint64 invoice, const QString& kind,
                                              const AccountChoice& account = {});

// The main button on an incoming invoice: its due draft (none: nothing), the
// account asked for a payment (cancelled: nothing), the draft and the link.
DraftResult MakeIncomingInvoiceDraft(TPodaciF& podaci, qint64 invoice, const AskAccount& ask,
                                     const DraftHooks& hooks = {});
// One draft of every final invoice not booked whose payment date lies from
// `from` to `to`, by ascending payment date; none: nothing written, said so.
DraftResult MakeIncomingRangeDraft(TPodaciF& podaci, const QDate& from, const QDate& to, const DraftHooks& hooks = {});

// The draft of the daily order: the invoices of the order not booked singly
// meanwhile; none left: nothing written, said so.
DraftResult MakeDailyOrderDraft(TPodaciF& podaci, qint64 order, const DraftHooks& hooks = {});
// Deletes the order while it has no draft, releasing its invoices, in one
// write; false when it has one (nothing done).
bool DeleteDailyOrder(TPodaciF& podaci, qint64 order);

} // namespace vouchers
