#pragma once
// The journal-voucher drafts of a contract calculation (ugovoriGl): for each
// kind (author fees, service contracts, engagement contracts) the draft of
// the calculation, which books the accrued cost against the persons and the
// taxes and contributions, and the draft of its payment, which moves the
// accrued cost onto the cost accounts of the calculation's lines. Each is one
// write of the year: the header, its lines and the calculation's link
// (RecFin, RecFin2) set only where it is still empty.
#include <QList>
#include <QString>
#include <array>
#include "ledger/VoucherDrafts.h"
#include "vouchers/PayrollDrafts.h"

class TPodaciF;
namespace db { class Database; }

namespace vouchers {

enum class ContractKind { Author, Service, Engagement };

// The kind's value of VrstaUgovora: "autor", "delo", "angazovanje".
QString ContractKindCode(ContractKind kind);

// The five accounts of the kind in the contract constants (KonstAutori):
// accrued cost, income tax, PIO, health, net payments.
std::array<QString, 5> ContractAccounts(TPodaciF& podaci, ContractKind kind);

// The lines of the calculation's draft (payment: of its payment) as written.
QList<ledger::DraftLine> ContractDraftLines(TPodaciF& podaci, ContractKind kind, qint64 calculation, bool payment);

// The draft of the calculation (payment: of its payment): the accounts
// (message 2063), the link (made: nothing, no message), then the draft and the
// link in one write; a draft that does not balance is refused.
DraftResult MakeContractDraft(TPodaciF& podaci, ContractKind kind, qint64 calculation, bool payment,
                              const DraftHooks& hooks = {});

} // namespace vouchers
