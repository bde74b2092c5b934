#pragma once
// Form OZ of payroll rows (layout `ObrOZ_BS`): per row a form on a new
// landscape page of two columns, the hours of the period by kind, the salary
// build-up from the price of work to the amount paid, tax and contributions
// with their rates and the deductions; with own sources shown, the amounts
// split into a budget and an own-sources column beside the total.
#include <memory>
#include "payroll_reports/Sheets.h"

namespace payroll_reports {

struct OzOptions {
    QString title = QStringLiteral("Obracun sredstava za isplatu zarada i drugih primanja zaposlenih");
    bool showOwnSources = false;   // "sa sopstvenim izvorima"
    // The advance statement (`Akontacija_BS`): its own title, the advance's
    // share of each kind of hours beside the hours, its own service rule.
    bool advance = false;
    // Without own sources, periods before September 2014 print the service
    // years counted the older way; the forms of all employees never do.
    bool olderServiceCount = true;
};

// The layout with the sheets it prints.
struct OzReport {
    std::unique_ptr<SheetSource> sheets;
    std::unique_ptr<CurrentSheet> line;
    std::unique_ptr<SheetDeductions> deductions;
    std::unique_ptr<report::Report> report;
    // The sums of the budget and own-sources parts of lines 15, 20 and 21 of
    // the form being laid out.
    core::Currency supplementsBudget, supplementsOwn, compensationsBudget, compensationsOwn, earningsBudget,
        earningsOwn;
};

// The top of a form OZ header: print time, "Obrazac OZ", the firm with its
// address, phones, activity, tax and registration numbers and account, and
// the title (element "QRLabelNaslov") at top 104.
void addOzFirmHead(report::Band& h, const FirmHeader& firm, const QString& title);

// The closing band of a form OZ: the payment way ("Isplata") and the
// signature box of the responsible person.
void addPaymentAndSignature(report::Band& end);

std::unique_ptr<OzReport> ObrOzBsReport(QList<Sheet> sheets, const FirmHeader& firm, const OzOptions& o);

// Whether a sheet prints the service years counted the older way: without own
// sources, for periods before September 2014.
bool OldServiceYears(int year, int month, bool showOwnSources);
// The same for the advance statement: all periods but September and October 2014.
bool OldServiceYearsAdvance(int year, int month, bool showOwnSources);

} // namespace payroll_reports
