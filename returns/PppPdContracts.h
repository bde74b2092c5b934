#pragma once
// The PPP-PD fill of the payments under contracts (author fees, service and
// engagement contracts, other payments on individual returns) of one payment
// date or payment month, and the list of those contract calculations for
// payment. The fill empties PPP_PD and writes the set 2 in one write
// transaction: the old table stays when anything fails.
#include <QDate>
#include <QString>

class TPodaciF;

namespace returns {

struct ContractPeriod {
    int month = 1;          // the month list's place ("decembar (prosla godina)" gives 13)
    bool byMonth = false;   // "mesecni": by the payment month, else by the payment date
    QDate paymentDate;
    int year = 0;           // the active business year
};

// The receipt-kind elements of the contract constants, by contract kind.
struct ContractElements {
    QString author;       // StrOVPAutor, kind "autor"
    QString work;         // StrOVPDelo, kind "delo"
    QString engagement;   // StrOVPAngazovanje, kind "angazovanje"
    QString of(const QString& kind) const;
};

// Empties PPP_PD and writes one row per contract line of the period whose gross
// is not zero; returns how many. Throws the error that stopped it; then the
// table is as it was.
int FillPppPdContracts(TPodaciF& podaci, const ContractPeriod& period, const ContractElements& elements);

// The list of contracts for payment: a new workbook of the contract
// calculations of the period (every kind but "plate"), saved under a free name
// in `folder` and opened for the user; returns its path.
QString ExportContractsForPayment(TPodaciF& podaci, const ContractPeriod& period, const QString& folder);

} // namespace returns
