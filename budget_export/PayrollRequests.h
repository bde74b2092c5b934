#pragma once
// The payroll dialect of the budget information system's requests: the
// commitment request (VERSION "1.0prcom") and the payment request
// ("1.0prpay") of a salary run, a benefit calculation or a transport
// calculation, and the lines and payments the workbook previews lay out.
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "budget_export/IsibExport.h"
#include "platform/core/Currency.h"

namespace budget_export {

// A register row as the writers read it.
struct RegisterRow {
    qint64 id = 0;
    int docType = 0, moduleType = 0;
    QVariant refId, year, month, part, parts, subType, comId;
    QString batchId;
    bool generated = false;
};
std::optional<RegisterRow> ReadRow(db::Database& godina, qint64 id);

// One line of a commitment request: its account, amount and kind.
struct CommitmentLine {
    QString account;
    core::Currency amount;
    bool liability = false;
};
struct CommitmentLines {
    QList<CommitmentLine> lines;   // the lines written, expenditure first
    core::Currency total;          // BATCH_AMOUNT and DOC_AMOUNT
};
// The lines of the row's calculation (salaries, benefits or transport).
CommitmentLines PayrollCommitmentLines(const ExportContext& c, const RegisterRow& row);
// The statement of a salary month's recap (the own and budget share of each
// quantity, one row): of one part (:p), or of all parts weighted; :g, :m.
QString SalaryRecapStatement(bool onePart);

// One payment of a payment request.
struct PaymentLine {
    core::Currency amount;          // as written (hundredths)
    QString payee, account, code, model, reference, purpose, liability;
    QString expense;                // the expense account the preview shows ("KONTO")
    QString previewPayee, previewModel;   // where the preview shows otherwise
};
// The payments of the row's calculation, in document order; bop is the
// dialog's "BOP poreske uprave:".
QList<PaymentLine> PayrollPayments(const ExportContext& c, const RegisterRow& row, const QString& bop);

// The writers of the export window's "Generisi XML fajl" for sources 1, 5, 6.
void WritePayrollCommitment(const ExportContext& c, int moduleType, const QStringList& selectedLines);
void WritePayrollPayment(const ExportContext& c, int moduleType, const QStringList& selectedLines);

// The checks of the payroll writers' selection: exactly one line and the
// posting accounts complete; shows the message and returns false otherwise.
bool PayrollSelectionOk(const ExportContext& c, const QStringList& selectedLines);

// The commitment row a payment request of the row needs (step "commitment
// prerequisite"): nothing when there is none, else its BatchId as stored.
std::optional<QString> CommitmentBatchOf(db::Database& godina, const RegisterRow& payment);

inline const char* kNoneSelected = "Niste selektovali nijednu stavku";
inline const char* kOneRunOnly = "Ne mozete obraditi vise od jednog obracuna plate. Kreirajte jedan po jedan XML fajl.";
inline const char* kAccountsMissing = "Neki konto potreban za eksport u xml nije unesen u konfiguraciju plata.";
inline const char* kCommitmentMissing = "Nije generisan Xml za preuzimanje obaveze za ovaj obracun. Operacija otkazana";
inline const char* kProcessedMeanwhile = "Zahtev je u medjuvremenu obradjen na drugom racunaru. Fajl nije snimljen.";

} // namespace budget_export
