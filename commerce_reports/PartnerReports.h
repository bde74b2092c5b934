#pragma once
// The partner layouts: the open items of a kind of partner with their
// payments and running balance (`OtvStavkeDrelk`), the balances per partner
// (`SaldaKupDobDrelk`) and the card of one partner over a period
// (`KarKupDob`), each over the rows of the ledger's partner queries.
#include <QDate>
#include <memory>
#include "commerce_reports/LayoutFrame.h"
#include "ledger/PartnerQueries.h"

namespace commerce_reports {

// "domaće dobavljače", "strane dobavljače", "domaće kupce", "strane kupce".
QString PartnerKindText(ledger::SavedOpenItems kind);
bool IsCustomers(ledger::SavedOpenItems kind);

// Open items: per invoice of a partner its line "Dug" and a line "Upl" for
// each payment beside it, the balance after them ("  Otvoreno" or
// "Zatvoreno"); a new partner starts with its block and the captions.
std::unique_ptr<GoodsLayout> OtvStavkeDrelk(const QList<ledger::OpenItemRow>& rows, ledger::SavedOpenItems kind,
                                            const PrintHeading& firm, const QString& title);

// Balances: per partner the invoiced and paid sums and their saldo, and their totals.
std::unique_ptr<GoodsLayout> SaldaKupDobDrelk(const QList<ledger::SavedBalanceRow>& rows, ledger::SavedOpenItems kind,
                                              const QDate& from, const QDate& to, const PrintHeading& firm,
                                              const QString& title);

// The card of one partner: its invoices and payments by date, their totals
// and "Saldo:" (customers: payments less invoices; suppliers the other way).
std::unique_ptr<GoodsLayout> KarKupDob(const QList<ledger::PartnerCardRow>& rows, ledger::PartnerSide side,
                                       const QString& partner, const QDate& from, const QDate& to,
                                       const PrintHeading& firm, const QString& title);

} // namespace commerce_reports
