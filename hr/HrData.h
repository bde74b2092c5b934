#pragma once
// The data rules of the employee records: the staff register Zaposleni and its
// populations, the attendance of the year, the earlier employments and their
// service totals, union memberships, the HR code lists, the loans and the loan
// side of the payroll deductions, the other payments and the defaults of a new
// constants row. Every rule is a dataset event, so it holds for every window,
// picker and import that edits the rows.
#include <QDate>
#include <QHash>
#include <QObject>
#include "hr/ServiceYears.h"
#include "platform/core/Currency.h"

class TPodaciF;

namespace db {
class Dataset;
class DataSource;
class Query;
class Table;
}

namespace hr {

inline constexpr const char* kPermanent = "stalno zaposlen";
inline constexpr const char* kTemporary = "priv i povr zaposlen";
inline constexpr const char* kAuthor = "autor";
inline constexpr const char* kCash = "keš na ruke";

// The kinds of work and absence of an attendance row, in the order offered.
const QStringList& AttendanceKinds();
// The sources of a loan's instalments, in the order offered.
const QStringList& LoanSources();
inline constexpr const char* kPercentOfGross = "Bruto zarade u procentualnom iznosu";

// Registered datasets: "ZaposleniStal", "ZaposleniPP", "ZaposleniAutori",
// "EvidPris", "Staz", "StazSQL", "StazSQLNovi", "Kadr_Zapo_Kred",
// "Kadr_Zapo_Kred_Temp", "HR_Krediti_Zap",
// "TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih".
class TZaposleniDM : public QObject {
    Q_OBJECT
public:
    explicit TZaposleniDM(TPodaciF& podaci);
    ~TZaposleniDM() override;

    db::Table* ZaposleniStal;
    db::DataSource* ZaposleniStalS;
    db::Table* ZaposleniPP;
    db::Table* ZaposleniAutori;
    db::Table* EvidPris;         // attendance of the current employee (Prisustvo, year)
    db::Table* Staz;             // earlier employments of the current employee
    db::Query* StazSQL;          // per-employee sums over all periods
    db::Query* StazSQLNovi;      // the same over the linked periods
    db::Table* Kadr_Zapo_Kred;   // loans
    db::Query* HR_Krediti_Zap;   // deduction history of one employee
    db::Table* tabOstalaPrimanjaStalnoZaposlenih;

    // The month index a new attendance row takes (the attendance window's
    // month choice): its Mesec and the bounds of that month.
    int NewAttendanceMonth = 0;

    // The sums of the earlier employments read again (after a period is stored
    // or deleted, and when the firm opens); the register shows them at once.
    void ReloadServiceSums();

    struct Sums {
        ServiceSums work;      // radgod, radmes, raddan
        ServiceSums pension;   // pengod, penmes, pendan
    };
    // Sums of one employee: all periods or the linked ones; zero without periods.
    Sums ServiceSumsOf(const QString& sifra, bool linkedOnly) const;

    // The service totals of every permanent employee as of the reference date,
    // by code, from one statement (lists and reports of all employees).
    struct Totals {
        Service work;      // raddan, radmes, radgod
        Service pension;   // pendan, penmes, pengod
        Service workAll;   // raddan_stari ... (every period)
    };
    QHash<QString, Totals> AllServiceTotals() const;
    // The statement it reads (":st" the population): per employee its code,
    // employment start and end and the nine sums.
    static QString ServiceSumsStatement();

    // A loan was changed: the loan list is read again once, when the firm's
    // write that changed it ends (a run or a rebuild changes a loan for every
    // instalment it stores), at once outside a transaction.
    void LoansChanged();

private:
    void makeRegister();
    void makeAttendance();
    void makeServicePeriods();
    void makeUnions();
    void makeCodeLists();
    void makeLoans();
    void makeOtherPayments();
    void installKonst();
    void detachYear();

    TPodaciF& podaci;
    QHash<QString, Sums> m_all;
    QHash<QString, Sums> m_linked;
    bool m_loansRefreshPending = false;
};

// The name the register shows: "Ime (Ime oca) Prezime", or "Ime Prezime"
// without a father's name (KomNaz is the code, a blank and this name).
QString EmployeeDisplayName(const QString& ime, const QString& otac, const QString& prezime);

// The module of the run (nullptr before it is made or after it is gone).
TZaposleniDM* ZaposleniDM();

// ---- rules other subsystems attach to their datasets ----

// The loan side of the payroll deductions (ObraunStalOdb): a new row has no
// loan and is not typed by hand; a stored row with a loan lowers the loan's
// remaining amount (in the loan's currency) and, the first time, its remaining
// instalments; a deleted one gives them back. The loan changes in the
// transaction of the row's own write. A row whose loan was deleted meanwhile
// changes no loan (and never makes one).
void InstallDeductionRules(db::Dataset& deductions);
// The same change of a loan by an amount in the home currency: sign -1 when an
// instalment is stored (instalment counts one more paid when countInstalment),
// +1 when it is given back. False (nothing changed) when the loan is gone.
bool ChangeLoan(qint64 loanRecord, core::Currency amount, core::Currency remembered, bool newRow, int sign);
// What ChangeLoan makes of a loan holding `left` (in its own currency, at the
// exchange rate `rate`; 0 for the home currency) and `instalments`.
struct LoanBalance {
    core::Currency left;
    qint64 instalments = 0;
};
LoanBalance ChangedLoan(LoanBalance loan, core::Currency rate, core::Currency amount, core::Currency remembered,
                        bool newRow, int sign);

// What a new constants row holds before anything is typed or copied into it
// (after-insert rule of Konst, installed on it by the module).
void KonstAfterInsert(db::Dataset& konst);

// One attendance row of an employee as the payroll reads it.
struct AttendanceRow {
    int month = 0;
    QString kind;
    QDate start;
    QDate end;          // the first day not counted
    double hours = 0;
    double days = 0;
    bool fromSchedule = false;
    QString part;       // "1. deo", "2. deo", "oba dela"
};
// The attendance rows of an employee for a payroll month of the active year.
// A row whose hours its days cannot hold (stored before they were refused)
// is refused with db::Refused naming the employee and the row.
QList<AttendanceRow> ReadAttendance(const QString& sifra, int month);
// The attendance rows of every employee for a payroll month, by employee
// code, each employee's in the order ReadAttendance reads them (one read for
// a run of many employees). Unchecked: CheckAttendance refuses them as
// ReadAttendance does, when an employee's rows are taken.
QHash<QString, QList<AttendanceRow>> ReadMonthAttendance(int month);
// Throws ReadAttendance's db::Refused for the first of the employee's rows
// whose hours its days cannot hold.
void CheckAttendance(const QString& sifra, const QList<AttendanceRow>& rows);
// Empty when `hours` fit the days [start, end) of an attendance row (0 up to 24
// a day); otherwise the refusal, naming the field by its caption.
QString AttendanceHoursRefusal(double hours, const QDate& start, const QDate& end);

// A loan's total or remaining amount or number of instalments below 0, which
// would pay out a negative instalment and grow the loan: the refusal naming
// the field by its caption, or empty.
QString LoanValuesRefusal(double total, double left, qint64 instalments, qint64 remaining);

} // namespace hr
