#pragma once
// The payroll rows as datasets with their rules: ObracStal over ObraunStal (the
// regular calculation runs in its before-post, the deductions are rebuilt in its
// after-post), the old-rules twins tblObracStalPoStarom and the deductions
// ObraunStalOdb; the flags with which the payroll commands steer the rules; the
// copy of a month's constants each calculation keeps. QtCore only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include "payroll/PayrollCalc.h"

class TPodaciF;
namespace db {
class DataSource;
class Dataset;
class Database;
class Table;
}

namespace payroll {

class FieldCache;

// The year database attached to the firm's connection (alias "isibgod") for
// the life of the object: a write transaction of the firm then takes the
// year file's write lock as well, so what a check reads there (a payroll
// voucher draft) no other workstation changes until the write commits.
// Attaches nothing when the year is attached already (whoever attached it
// lets it go) or when no year is open. It lets go by releasing the year
// (db::Database::release), so the next write takes it again as it is. The engine refuses to attach inside a
// transaction: made while the firm's connection is in one without the year,
// it throws db::Refused (AttachFirstText) before anything of the write, which
// the caller's transaction then rolls back. Make it before the transaction.
class YearAttached {
public:
    explicit YearAttached(TPodaciF& podaci);
    ~YearAttached();
    YearAttached(const YearAttached&) = delete;
    YearAttached& operator=(const YearAttached&) = delete;
    static QString AttachFirstText();
    static const QString& Alias();
    // alias."table": a table of the attached year in a statement of the firm
    static QString Table(const char* table);
    static bool IsAttached(const db::Database& firma);

private:
    QPointer<db::Database> m_firma;   // set when this object attached the year
};

class TPayrollDM : public QObject {
    Q_OBJECT
public:
    explicit TPayrollDM(TPodaciF& podaci);
    ~TPayrollDM() override;

    db::Table* ObracStal;
    db::DataSource* ObracStalS;
    db::Table* tblObracStalPoStarom;
    db::Table* ObraunStalOdb;

    // ---- flags of the payroll commands (all clear at start)
    bool SkipPayrollCalculation = false;   // the next post stores the row unchanged
    bool PayrollCorrection = false;        // posts run CalculatePayrollCorrection instead
    bool RefreshPayrollInputs = false;     // the next calculation re-reads hours and copies the constants
    bool PayrollRunActive = false;         // a run or repeat: the twelve-month average is computed
    bool NewRowsRun = false;               // a run inserting one part's new rows in one write (the kept inputs hold)
    qint64 RunKonstRecord = 0;             // the constants copy of a run, stored in new rows
    bool UseManualTwelveMonthAverage = false;
    double ManualTwelveMonthAverage = 0;
    bool SecondPartWithoutOwnSources = false;
    bool RebuildPayrollDeductions = false; // the next after-post rebuilds the row's deductions
    bool HoldNotes = false;                // a note for the user waits for TellPending (a command's commit)
    // A run's new twins go through their dataset (append, post) instead of by
    // statement (insertTwinOf): both store the same row (tests hold them so).
    bool TwinsThroughDataset = false;
    // A run reads its employees' inputs one employee at a time, as the post of
    // a single row does, instead of once for all (ReadRunInputs): both store
    // the same rows (tests hold them so).
    bool RunInputsPerEmployee = false;
    double DialogOwnAmount = 0;            // "Sopstveni izvori (iznos):" of the new-payroll dialog
    // The correction variant; posts with PayrollCorrection set refuse while it is empty.
    std::function<void(db::Dataset&)> CalculatePayrollCorrection;
    // Replaces or completes an employee's inputs (the register's calculated fields
    // that another module computes); empty: the register's own values.
    std::function<void(const QString& code, Values& employee)> employeeOverride;

    // ---- services
    // The regular calculation of the current ObracStal row (its before-post).
    void CalculatePayroll();
    // The old-rules calculation of the current twin row.
    void CalculatePayrollOldRules();
    // Hours of the current row of ds (ObracStal or the twin) from attendance.
    bool ReadAttendanceHours(db::Dataset& ds, const QString& code, int month, const QDate& periodStart,
                             const QDate& periodEnd, int part);
    // Copies the payroll constants row konstRecord (marked as a copy) and returns the copy's Record.
    qint64 DuplicateKonst(qint64 konstRecord);
    // Record of the month's own constants row (never a copy); 0 when there is none.
    qint64 MonthKonstRecord(int month, int year) const;
    // Rebuilds the deductions of the current ObracStal row (unions, loans, the government measure).
    void RebuildDeductions();

    // Posts the current ObracStal row (its deduction rebuild included) and then its
    // old-rules twin, inserted when the row was new, recalculated otherwise: all in
    // one transaction of the firm database; a failure leaves both tables, the
    // deductions and the loans as they were. withTwin false leaves the twin as it is.
    void PostPayroll(bool withTwin = true);
    // Deletes the current ObracStal row with its deductions (loans given back) and its twin.
    void DeletePayrollRow();
    // Shows the note a post left for the user (a row deleted for want of hours).
    void TellPending() { tellPending(); }
    // Throws db::Refused (messages 2066, 2064) when the payroll row `record` has
    // payment orders or its month and part a payroll voucher draft. Inside a
    // write of the firm with the year attached (YearAttached) both are read
    // under the write lock of both files.
    void CheckRowOpen(const QVariant& record);
    // A voucher draft of the payroll ("Obracun zarada", "Isplata zarada") for
    // the month, part and year: read through the firm's connection when the
    // year is attached to it, else through the year's own.
    bool PayrollDraftExists(const QVariant& month, const QVariant& part, const QVariant& year) const;

    TPodaciF& podaci() const { return m_podaci; }

    // A run's inputs read once for all its employees: the register's stored
    // values, the union memberships, the month's attendance, the earlier part
    // of the month, the twelve months before it and the first part's sums and
    // earlier gross of the rows and the twins, each by one statement ordered by
    // employee; a calculation of a new row of the run's month, year and part
    // (st: its "St") then takes its employee's share of each. Read inside the
    // run's write (NewRowsRun set, the firm's transaction open), which writes
    // none of them (its rows are of one part, later than the parts read);
    // they go with ForgetRunInputs, the end of the write or a change of the
    // file from outside.
    void ReadRunInputs(int month, int year, int part, const QString& st);
    void ForgetRunInputs();

    // Every data field of the current record of ds as named values, and the
    // values a calculation set written back (the pair rules and calculated
    // fields held back while writing).
    Values RowValues(const db::Dataset& ds) const;
    void WriteRowValues(db::Dataset& ds, const Values& row);

private:
    friend class CorrectionRules;
    void installRowRules();
    void installTwinRules();
    void installDeductionRules();
    void calculate(db::Table& ds, bool oldRules);
    // employee: the employee's values read for the same calculation (read here when null)
    CalcInput inputsFor(const Values& row, bool oldRules, qint64 record, qint64 regularRecord,
                        const Values* employee = nullptr) const;
    bool readAttendanceHours(db::Dataset& ds, const Values& employee, const QString& code, int month,
                             const QDate& periodStart, const QDate& periodEnd, int part);
    Values employeeValues(const QString& code) const;
    // the register's stored values of an employee completed with the work place's schedule and shares
    void completeEmployee(Values& e) const;
    struct RunInputs;
    // the run's inputs for a row of the month, year and part; null when they do not hold
    const RunInputs* runInputs(int month, int year, int part) const;
    Values konstValues(qint64 record) const;
    // the record of the month's constants a calculation needs (2062 without it)
    qint64 requiredMonthKonst(int month, int year) const;
    // the engine's calculation of a row with the constants of konstRecord, its
    // arithmetic faults refused with their message
    CalcResult calculateWith(Values& row, CalcInput in, qint64 konstRecord);
    Values calcOptions() const;   // the options a calculation reads
    QStringList unionsOf(const QString& code) const;   // the employee's union memberships
    void calcFields(db::Dataset& ds);
    void rebuildDeductionsOf(db::Dataset& row);
    void holdYearForWrite();
    void releaseYearForWrite();
    void writeFirstPartMark(db::Dataset& ds, bool oldRules);
    void writeFirstPartMark(const QString& code, qint64 month, qint64 year, bool oldRules);
    // The hours of a row into `row` (its layout's slots): false when the period leaves none.
    bool hoursOf(Values& row, const Values& employee, const QString& code, int month, const QVariant& year,
                 const QVariant& record, const QDate& periodStart, const QDate& periodEnd, int part);
    // The old-rules twin of the regular row just inserted, calculated and stored by statement.
    void insertTwinOf(const db::Dataset& regular);

    TPodaciF& m_podaci;
    db::Database* m_firma;
    void tellPending();
    void checkCache() const;
    void clearCaches() const;
    friend class PostKeepsCache;
    FieldCache& fieldsOf(const db::Dataset& ds) const;

    Values m_lastKonst;   // the month's constants of the last calculation
    bool m_inPost = false;        // inside PostPayroll: a note waits for the commit
    bool m_rowDeleted = false;    // the hours rule deleted the row being posted
    QString m_pendingNote;
    // the year attached for a write that began outside a transaction (a bare
    // post of a row or a deduction), held until the record is posted or cancelled
    std::unique_ptr<YearAttached> m_writeYear;
    // the first part's "Osn2" mark a second part's calculation left for its
    // write (the row's or the twin's), written inside that write
    struct FirstPartMark {
        int osn2;
        QString code;
        int month, year;
        bool oldRules;
    };
    std::optional<FirstPartMark> m_firstPartMark;
    // the statement of insertTwinOf: the slots of the twin's columns and its text
    struct TwinInsert {
        const ValueLayout* layout = nullptr;
        std::vector<int> columns;   // the slots of the twin's columns
        QString sql;
    } m_twinInsert;
    // the constants rows and the register's stored values as the file held them
    mutable std::pair<qint64, qint64> m_cacheStamp{-1, -1};
    mutable bool m_cacheInRun = false;   // read inside the write of a NewRowsRun
    // inside a PostPayroll of its own transaction, which writes none of what is
    // kept: the caches stay across its writes (PostKeepsCache)
    mutable bool m_cacheInPost = false;
    mutable QHash<qint64, Values> m_konstCache;
    mutable QHash<qint64, qint64> m_monthKonstCache;   // month * 10000 + year -> the month's constants row
    mutable QHash<QString, Values> m_employeeCache;
    mutable QHash<QString, std::optional<Values>> m_placeCache;   // work places by code (none: not in the list)
    mutable QHash<QString, QStringList> m_unionsCache;   // union codes by employee
    // the last employee with the register's own fields over the stored values
    // (a post reads them four times, for the row and the twin, hours and pay)
    struct RegisterOverlay {
        QString code;
        std::vector<std::optional<Num>> fields;
        Values merged;
    };
    mutable std::optional<RegisterOverlay> m_registerOverlay;
    mutable QHash<QString, Num> m_earlierPaid;
    mutable std::unique_ptr<RunInputs> m_runInputs;   // ReadRunInputs
    // fields by name of the datasets the rules write (this module's and Konst)
    mutable std::map<const db::Dataset*, std::unique_ptr<FieldCache>> m_fieldCaches;   // RanijeIsplaceno by employee, year, month and part
};

// Holds back the calculated fields of the payroll rows and their twins (the
// grid's names and sums) while the rules write them: no rule of a post reads
// them, and every value a calculation writes would compute them all again.
// Counted; they follow once when the last holder ends.
class CalculatedFieldsHeld {
public:
    explicit CalculatedFieldsHeld(TPayrollDM& dm);
    ~CalculatedFieldsHeld();
    CalculatedFieldsHeld(const CalculatedFieldsHeld&) = delete;
    CalculatedFieldsHeld& operator=(const CalculatedFieldsHeld&) = delete;
private:
    TPayrollDM& m_dm;
};

// The payroll data module of the running program, when there is one.
TPayrollDM* PayrollDM();

// The first day of a payroll month (0: December of the year before) and of the month after it.
QDate PayrollMonthStart(int month, int year);
QDate PayrollNextMonthStart(int month, int year);
// The working hours of a payroll month: eight a day from Monday to Friday.
int MonthWorkingHours(int month, int year);
// Empty when `hours` of state and religious holidays fit the month (0 up to its
// working hours); otherwise the refusal, naming the field by its caption.
QString HolidayHoursRefusal(int month, int year, double hours, const QString& caption);

} // namespace payroll
