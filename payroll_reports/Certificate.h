#pragma once
// The certificate of an employee's average net pay over a number of past
// months ending with his latest closed payroll month, for a bank or another
// office: one paragraph with the amounts in figures and the months in words.
#include <QString>
#include <memory>
#include <utility>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace payroll_reports {

struct PeriodEnd {
    int month = 0, year = 0;   // 0 and 0: the employee has no closed month
};
// The month and year of the employee's latest row that closes its month (its
// part is the month's number of parts); hand-entered M4 rows do not count.
PeriodEnd LatestClosedMonth(db::Database& firma, const QString& employee);
// The n months back from the end, as (month, year): M, M - 1, ..., 1, 0 (the
// December of the year before), then 11, 10, ... of the year before.
std::vector<std::pair<int, int>> CertificateMonths(const PeriodEnd& end, int n);

struct CertificateInput {
    QString employee, employeeName, workPlace;
    QString firmName;
    QString monthsTyped;       // the number of months as typed
    int months = 0;
    QString purpose;
};
struct Certificate {
    core::Currency total, average;
    QString text, purpose;
};
// Sums "25" of every part of the months; the average divides by all the
// months, with rows or without. None for 0 months.
std::optional<Certificate> ComputeCertificate(db::Database& firma, const CertificateInput& in);

struct CertificateFirm {
    FirmHeader header;
    QString ziroRacun, web, email, seat;
};
struct CertificateReport {
    std::unique_ptr<report::Report> report;
};
// A5 landscape: the letterhead, the title, the text, the purpose, the seat and
// the date, the signature.
std::unique_ptr<CertificateReport> CertificateLayout(const Certificate& c, const CertificateFirm& firm,
                                                     const QString& title);

} // namespace payroll_reports
