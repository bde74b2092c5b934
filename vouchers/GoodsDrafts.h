#pragma once
// The journal-voucher drafts of goods documents: the input calculation, the
// delivery note to a customer, the requisition (with or without VAT), the
// inter-warehouse order and the charge of a retail outlet by an internal
// issue or receipt; and the discharge of an outlet by its daily report. Each
// draft is one write of the year: the source's link RecFin read again and set
// only where still empty, the header and its lines, together or not at all.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include "ledger/VoucherDrafts.h"
#include "vouchers/InvoiceDrafts.h"
#include "vouchers/PayrollDrafts.h"
#include "vouchers/PostingSettings.h"

class TPodaciF;

namespace vouchers {

// Asks the requisition's accounts for its warehouse (the dialog "Trebovanje"
// over trebovanja.ini); none when cancelled.
using AskRequisition = std::function<std::optional<RequisitionChoice>(const QString& warehouse, bool withoutVat)>;

// The analytics kind of a line booked on a warehouse's account.
inline const QString kWarehouseAnalytics = QStringLiteral("005X3");

// A warehouse's accounts: its unit account (Konto0), its stock account and its
// kind account; refused when the unit or its kind is not in its list.
struct WarehouseAccounts {
    QString konto0, stock, kind;
};
WarehouseAccounts AccountsOfWarehouse(TPodaciF& p, const QString& code);
// The dispatcher's refusal of an inter-warehouse order made from a warehouse issue.
inline const QString kOrderFromIssue = QStringLiteral("Prednalog se kreira na osnovu izlaza iz magacina.\nOperacija otkazana");

// The linked-document kind of an internal issue or receipt of a retail outlet.
inline const QString kRetailLinked = QStringLiteral("maloprodaja");
// The account of the VAT of a retail discharge.
inline const QString kRetailVatAccount = QStringLiteral("245247");

// True when the document's kind has a draft here (Kalkulacija ulaza,
// Otpremnica kupcu, Trebovanje, Medjumagacinski nalog, Interna otpremnica,
// Interna prijemnica).
bool GoodsDraftKind(const QString& documentKind);

// The lines of the document's draft; a requisition's with the accounts and
// financing chosen. Refused (db::Refused) when a unit or its warehouse kind
// is not in its list.
QList<ledger::DraftLine> GoodsDraftLines(TPodaciF& podaci, qint64 document, const RequisitionChoice& requisition = {});

// The command on the current document: a document with a draft is passed
// over (NothingDue); a requisition asks its accounts (cancelled: Declined,
// nothing written); then the draft and the link in one write.
DraftResult MakeGoodsDraft(TPodaciF& podaci, qint64 document, const AskRequisition& ask, const DraftHooks& hooks = {});

// The discharge of a retail outlet by its daily report (MpRac): a report with
// a draft is passed over; the income account asked ("Konto prihoda",
// cancelled: Declined, nothing written); then the draft and the link.
QList<ledger::DraftLine> RetailDischargeLines(TPodaciF& podaci, qint64 report, const AccountChoice& income);
DraftResult MakeRetailDischargeDraft(TPodaciF& podaci, qint64 report, const AskAccount& ask, const DraftHooks& hooks = {});

} // namespace vouchers
