#pragma once
// The payment orders of a benefit calculation (sick leave over 30 days, its
// city and 100% variants, maternity leave): net per bank, the tax and
// contribution orders, loans, union dues and the deductions under government
// measures; their deletion and specification.
#include <QDate>
#include <QString>
#include "payments/PayrollOrders.h"

class TPodaciF;

namespace payments {

// A benefit calculation as its list shows it.
struct BenefitCalculation {
    qint64 record = 0;
    QString kind;      // StrVrsta
    int month = 0, year = 0, part = 0;
    QString komNaz;    // the period in words
    QString period() const;   // "month/year/part"
};

struct BenefitOrderChoice {
    QString payerAccount;      // proposed from the setting BenefitPayerAccount
    QString creditReference;
    QDate date;
    bool leaveBlank = false;
};

// The batch kind (Vrsta, as stored) of a benefit kind; empty for another kind.
QString BenefitBatchKind(const QString& strVrsta);

// Marks the calculation and makes its batches N, T, L, U and G in one
// transaction of the year with the firm's data attached; the mark is tested
// again there. Refused (nothing written) for a kind that is none of the four
// or a month without payroll constants.
OrdersOutcome GenerateBenefitPaymentOrders(TPodaciF& podaci, const BenefitCalculation& calc,
                                           const BenefitOrderChoice& choice);
// Deletes the calculation's batches of its kind with their orders and clears
// its mark, in one transaction. False when nothing was marked.
bool DeleteBenefitPaymentOrders(TPodaciF& podaci, const BenefitCalculation& calc);

} // namespace payments
