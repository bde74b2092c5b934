#pragma once
// The payment orders of a contract calculation (author fees, service
// contracts, also for the boards' fees, engagement contracts): one net order
// per person, one order of the taxes and contributions, one order per person
// of the deduction under government measures; their deletion.
#include <QDate>
#include <QString>
#include "payments/PayrollOrders.h"

class TPodaciF;

namespace payments {

// A contract calculation as its list shows it; kind is the contract kind of
// its lines ("autor", "delo", "angazovanje").
struct ContractCalculation {
    qint64 number = 0;   // Broj obracuna
    QString kind;
    QDate paymentDate;   // Datum isplate
    QString source;      // SifraIzvoraFinan
};

struct ContractOrderChoice {
    QString payerAccount;      // by the financing source: the firm's budget, own or special-purpose account
    QString debitReference;    // generated in the dialog
    QString creditReference;
    bool boards = false;       // "UOINO": fees of the management and supervisory boards (service contracts)
};

// The batch kind of a contract kind ("autorski honorar", ...), empty for another.
QString ContractBatchKind(const QString& kind);
// The payer account the dialog proposes for the calculation's source.
QString ContractPayerAccount(TPodaciF& podaci, const QString& source);
// The firm-data check of the dialog: the message when the firm record has
// none of its accounts and codes, else empty.
QString ContractFirmProblem(TPodaciF& podaci);

// Marks the calculation and makes its three batches with their orders in one
// transaction (the mark tested again there). Empty: the calculation has no
// lines, nothing is made. Refused when the contract constants are missing and
// the calculation has taxes to pay.
OrdersOutcome GenerateContractPaymentOrders(TPodaciF& podaci, const ContractCalculation& calc,
                                            const ContractOrderChoice& choice);
// Deletes the calculation's batches of its kind with their orders and clears
// its mark, in one transaction. False when it has no orders (no mark).
bool DeleteContractPaymentOrders(TPodaciF& podaci, const ContractCalculation& calc);

} // namespace payments
