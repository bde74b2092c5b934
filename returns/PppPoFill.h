#pragma once
// The PPP-PO data of a business year: PPP_PD is emptied and filled anew with
// what every person was paid in the year and what was withheld, from four
// sources, each its own set: 7 the salaries with the maternity and sick-leave
// benefits (one row per person and source), 3 the contract lines of every kind
// but "ppp", 2 the lines of kind "ppp", 6 the other payments to permanent
// staff. 6 and 7 are income from employment, 2 and 3 income outside it.
// The whole fill is one write transaction: when anything fails nothing of it
// is stored and the table keeps its previous rows.
#include <QString>
#include "returns/PppPdContracts.h"

class TPodaciF;

namespace db {
class Database;
}

namespace returns {

inline constexpr int kSetPoPppContracts = 2;   // contracts of kind "ppp"
inline constexpr int kSetPoContracts = 3;      // contracts of the other kinds
inline constexpr int kSetPoOther = 6;          // other payments to permanent staff
inline constexpr int kSetPoEmployees = 7;      // salaries, maternity and sick-leave benefits

// The sets an employment row belongs to (6 and more).
inline bool PppPoEmployment(int set) { return set >= kSetPoOther; }

// How many rows each source wrote.
struct PppPoCounts {
    int salaries = 0;
    int benefits = 0;
    int contracts = 0;
    int pppContracts = 0;
    int otherPayments = 0;
    int total() const { return salaries + benefits + contracts + pppContracts + otherPayments; }
};

// The receipt-kind elements of the benefit rows: the payroll constants row of
// the year (its January, else its first month that has a row), read by
// statement so that no dataset moves. Empty codes when the year has none.
struct BenefitElements {
    bool found = false;
    QString maternity;   // StrOVPPor
    QString sickLeave;   // StrOVPBolPeko30
};
BenefitElements PppPoBenefitElements(db::Database& firma, int year);

// Empties PPP_PD and writes the PPP-PO rows of `year`. `contractElements` are
// the contract constants' elements by kind, for lines whose header has no
// code of its own. Throws the error that stopped it; then the table is as it
// was.
PppPoCounts FillPppPo(TPodaciF& podaci, int year, const ContractElements& contractElements);

// The grouped statements the fill reads (per person of the payroll, per
// person of a benefit kind, per contract line, per other payment), apart for
// the benchmark's twin.
QString PppPoSalarySql();
QString PppPoBenefitSql();
QString PppPoContractSql(bool ppp);
QString PppPoOtherPaymentSql();

} // namespace returns
