#pragma once
// The form 4 fill from the contracts with natural persons paid in a month: up to
// four rows per contract line (net with the deduction, income tax, pension
// contribution, service tax), all with the basis-of-payment code the contract
// constants give the contract's kind. It replaces primanjaTrezor in one write
// transaction: the old rows stay when anything fails. And the one-off repair
// of the contract headers without a payment month and a calculation date.
#include <QString>

class TPodaciF;

namespace returns {

// StrVrstaPrimanja of the rows from contracts.
inline constexpr const char* kObrazac4FromContracts = "automatskoNaknade";

// Empties primanjaTrezor and writes the rows of the contract lines whose
// header's payment month (IntMesePlacanja) is `month` (the month list's place:
// "decembar (prosla godina)" is 13, which no header has); returns how many.
// Throws the error that stopped it, and then nothing of it is stored.
int FillObrazac4Contracts(TPodaciF& podaci, int month);

// The statement the fill reads; apart for the benchmark's twin.
QString Obrazac4ContractSql();

// Gives every contract header of `kind` (every header when empty) that has
// neither a payment month nor a calculation date its payment date as its
// calculation date, in one write; returns how many it changed. Refused in a
// locked year (checked again inside the write): throws db::Refused.
int FillContractPaymentDates(TPodaciF& podaci, const QString& kind);

} // namespace returns
