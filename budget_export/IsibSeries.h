#pragma once
// The export's operations on the request register (shell/IsibRegister.h
// declares its tables): the numbering series, completing a generated row,
// the reset of one row, and the lines of the export window's list.
#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace budget_export {

enum DocType { Commitment = 1, Payment = 2 };
// The sources of the register rows.
enum Module { Salaries = 1, Benefits = 5, Transport = 6, FinalInvoices = 10, AdvanceInvoices = 11, NaturalPersons = 20 };

// Next number of the external-id series of a request kind (all modules).
qint64 NextExternalId(db::Database& godina, int docType);
// Next number of the payroll batch series of a request kind (modules 1, 5, 6).
qint64 NextBatchId(db::Database& godina, int docType);
// Next number of the day's files of a request kind: over the payroll
// modules only or over all.
qint64 NextDateNumber(db::Database& godina, int docType, bool payrollOnly, const QDate& today);

// What a saved file made of one register row.
struct Marking {
    qint64 rowId = 0;
    QString batchId;        // six digits
    QString dueDate;        // yyyy-mm-dd
    QStringList externalIds;
};
// Completes the rows of a saved file (Generated, BatchId, DueDate, FilePath,
// DateCreated, DateNumber) and records their external ids under docType.
// Runs in the caller's transaction (the one that drew the series).
void MarkGenerated(db::Database& godina, const QList<Marking>& rows, int docType, const QString& filePath,
                   qint64 dateNumber, const QDate& today);

// True while the row is still to be processed (it exists and Generated is not true).
bool StillToProcess(db::Database& godina, qint64 id);

// Returns a generated row to "to be processed", with its external ids gone;
// false (nothing changed) when a payment request made from it is generated.
bool ResetRequest(db::Database& godina, qint64 id);
inline const char* kResetRefused =
    "Ne mozete obrisati zahteve za preuzimanje obaveze posto su kreirani zahtevi za placanje na osnovu ove obaveze. "
    "Prvo obrisite zahteve za placanje.";

// The list filter of the export window: 0 "za obradu", 1 "obradjeni", 2 "svi".
enum class ListFilter { ToProcess = 0, Processed = 1, All = 2 };
struct ListLine {
    QString text;
    bool generated = false;
};
QList<ListLine> RequestList(db::Database& godina, int docType, int moduleType, ListFilter filter);

// Whether every payroll posting account the payroll writers need is filled
// (Konto1..Konto16, Konto19..Konto30 of the options); value reads one option.
bool PayrollAccountsComplete(const std::function<QString(const QString&)>& option);

} // namespace budget_export
