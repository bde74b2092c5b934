#pragma once
// The monthly payroll run of the permanent staff and the delete of the latest
// run, as rules without widgets: the payroll window calls them with the values
// of the new-payroll dialog and shows their progress and refusals.
//
// A run is one write transaction of the firm database with the year database
// attached: the check that the period is not calculated yet, the constants
// copy, every payroll row with its deductions and old-rules twin, and the two
// request-register rows. It commits whole or leaves nothing.
#include <functional>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include "platform/db/Errors.h"

namespace payroll {

// A refusal of a payroll command with the number of its message (0: a message
// of its own); nothing was written.
class RunRefused : public db::Refused {
public:
    RunRefused(int number, const QString& message) : db::Refused(message), m_number(number) {}
    int number() const { return m_number; }
private:
    int m_number;
};

// The run was stopped by the calculation of one employee (and undone whole).
class RunStopped : public db::Refused {
public:
    RunStopped(const QString& employee, const QString& message) : db::Refused(message), m_employee(employee) {}
    const QString& employee() const { return m_employee; }
private:
    QString m_employee;
};

// The period the new-payroll dialog proposes for a month: its start and the
// ends it offers ("Akontacija", the 16th, the 1st of the next month; or only
// the 1st of the next month once the first half is calculated).
struct PeriodProposal {
    int month = 0;             // the month asked for, or the next one after message 2060
    bool refusedMonth = false; // the month asked for is calculated to its end (message 2060)
    QDate monthStart;
    QDate start;               // S
    QStringList ends;          // as offered, dates as "dd.MM.yyyy"
};
PeriodProposal ProposePeriod(int month, int year, bool allowExistingMonth = false);

// The values of the new-payroll dialog.
struct RunParams {
    int month = 0;                    // 0 December of the year before, 1..12
    double ownPercent = 0;            // "Sopstveni izvori (procenat):" -> 7a
    double ownAmount = 0;             // "Sopstveni izvori (iznos):"
    int holidayHours = 0;             // "Broj sati drz. ili ver. praznika:" -> 121s, a multiple of 8
    QDate paymentDate;                // "Datum isplate:"
    std::optional<QDate> mrDate;      // "Datum MR:" when ticked
    QDate start;                      // "...od:"
    QStringList ends;                 // the ends offered
    QString chosenEnd;                // the end chosen (or typed)
};

struct RunResult {
    int rows = 0;                     // payroll rows inserted
    qint64 commitmentId = 0;          // the register rows (0 when no row was inserted)
    qint64 paymentId = 0;
};

// The inclusion of an employee with employment start b and end k (may be
// invalid) in a run of the period [s, e).
bool IncludedInRun(const QDate& b, const QDate& k, const QDate& s, const QDate& e);

// Runs the month for every active permanent employee of the register dataset
// ZaposleniStal (in its order). progress(done, total) is called after each
// employee. Throws RunRefused (2062 no constants, 2082 period calculated, an
// end not offered, holiday hours not a multiple of 8) before anything is
// written, or the error that stopped the run after everything was undone. The
// run flags of the payroll module are cleared on every path.
RunResult RunMonthlyPayroll(const RunParams& params, const std::function<void(int, int)>& progress = {});

// The latest run of the active year: the largest month and its largest part.
struct RunKey {
    int month = 0;
    int part = 0;
};
std::optional<RunKey> LatestRun();

// Throws RunRefused 2066 when a row of the run has payment orders, 2064 when a
// payroll voucher draft of the run exists.
void CheckRunDeletable(const RunKey& run);

// Deletes the run's payroll rows with their deductions (loan instalments given
// back to their loans) and union dues, their twins and the run's own two
// request-register rows with their external identifiers, in one transaction;
// the checks of CheckRunDeletable are made again inside it. Returns the rows deleted.
int DeletePayrollRun(const RunKey& run, const std::function<void(int, int)>& progress = {});

} // namespace payroll
