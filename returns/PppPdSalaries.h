#pragma once
// The PPP-PD fills of the permanent staff: from the payroll of a month (both
// parts, part 1 or part 2, with or without the month's maternity and sick-leave
// benefits) and from the benefits alone. Each replaces the set 1 of PPP_PD in
// one write transaction: the old set stays when anything fails.
#include <QDate>
#include <QString>
#include "platform/db/Values.h"

class TPodaciF;

namespace returns {

// The period a PPP-PD dialog gives.
struct PppPdPeriod {
    int month = 1;                   // 1..12; "decembar (prosla godina)" is 12 ...
    bool previousDecember = false;   // ... with this set
    QDate paymentDate;
    int year = 0;                    // the active business year

    // The month the payroll, attendance and benefit tables keep it under (0 for
    // December of the previous year).
    int payrollMonth() const { return previousDecember ? 0 : month; }
    // The year the return names: the year before for December of the previous year.
    int periodYear() const { return previousDecember ? year - 1 : year; }
    QString monthText() const { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }
    int daysOfMonth() const { return QDate(year, month, 1).daysInMonth(); }
};

// The receipt-kind elements of the payroll constants row of the period.
struct PayrollElements {
    QString salary;      // StrOVPZarada
    QString maternity;   // StrOVPPor
    QString sickLeave;   // StrOVPBolPeko30
};

enum class SalaryFill {
    BothParts,   // "Oba dela ili plata iz jednog dela"
    Part1,       // "Prvi deo"
    Part2,       // "Drugi deo"
    Maternity,   // "PPP PD Porodiljsko odsustvo": maternity rows alone
    SickLeave,   // "PPP PD Bolovanje preko 30 dana": sick-leave rows alone
};

// Whether the return of a fill is marked as the final payment of the month.
inline bool FinalPayment(SalaryFill f) { return f != SalaryFill::Part1; }

// Replaces the set 1 of PPP_PD with the rows of the fill; returns how many it
// wrote. includeBenefits ("ukljuci naknade") adds the benefit rows to the
// salary rows of both parts and of part 2. Throws the error that stopped it;
// then nothing of it is stored.
int FillPppPdSalaries(TPodaciF& podaci, const PppPdPeriod& period, SalaryFill fill, bool includeBenefits,
                      const PayrollElements& elements);

// The one statement a fill reads: per person of the payroll (or per payroll row
// of a part 1) the sums, the hours row, the attendance of the benefit kinds, the
// part-1 row, the person and the first benefit line of each kind; its values.
// Apart for the benchmark's twin, which runs the same statement bare.
QString PppPdSalarySql(SalaryFill fill, const QString& attendanceTable);
db::Params PppPdSalaryParams(const PppPdPeriod& period);

// The attendance kinds and benefit kinds the fills read.
inline constexpr const char* kMaternityAttendance = "Porodiljsko odsustvo";
inline constexpr const char* kSickAttendance = "Bolovanje preko 30 dana";
inline constexpr const char* kSickAttendanceFull = "Bolovanje preko 30 dana (100% naknada)";
inline constexpr const char* kMaternityBenefit = "Porodiljsko bolovanja";
inline constexpr const char* kSickBenefitPrefix = "Bolovanja preko 30 dana";

} // namespace returns
