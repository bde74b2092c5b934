#pragma once
// The payment orders of a payroll run: net pay per bank, taxes and
// contributions, union dues, the local-community levy, loans and the
// deductions under government measures, split between the budget and own
// sources; and the deletion of a run's orders.
#include <QDate>
#include <QString>

class TPodaciF;

namespace payments {

// A payroll run as the list of runs shows it.
struct PayrollRunKey {
    int month = 0;
    int year = 0;
    int part = 0;
    QString st;   // the run's kind marker
    // "month/year/part", the Period of its batches
    QString period() const;
};

// What the user gave in the payer-account dialog.
struct PayrollOrderChoice {
    QString budgetAccount;     // payer's account for budget funds
    QString ownAccount;        // for own-source funds
    QString creditReference;   // "Poziv na broj:", written into most orders
    QString subEconomic = QStringLiteral("00");
    QDate date;
    bool leaveBlank = false;   // "Ostavi prazno": no date, no place
};

enum class OrdersOutcome { Made, AlreadyMade, Empty };

// The dialog's preset accounts: the firm's budget and own-source accounts.
PayrollOrderChoice PayrollOrderDefaults(TPodaciF& podaci);

// Marks the run and makes its batches and orders, kinds A to J, in one
// transaction of the year with the firm's database attached: the run's mark
// is tested again there (AlreadyMade when another workstation made its
// orders meanwhile). Zero orders are removed from the batches just made, and
// those batches left without orders. Refused (db::Refused, nothing written)
// when the payroll constants have no row of the run's month.
OrdersOutcome GeneratePayrollPaymentOrders(TPodaciF& podaci, const PayrollRunKey& run,
                                           const PayrollOrderChoice& choice);

// Deletes the run's payroll batches ("stalno zaposleni" of its period) with
// their orders and clears the run's mark, in one transaction. False when the
// run has no orders (its mark is not set).
bool DeletePayrollPaymentOrders(TPodaciF& podaci, const PayrollRunKey& run);

// True when the run's rows carry the mark.
bool PayrollRunHasOrders(TPodaciF& podaci, const PayrollRunKey& run);

} // namespace payments
