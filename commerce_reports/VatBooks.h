#pragma once
// The VAT books of one month or quarter of the business year: the period
// the page's two choosers give, the variants of the books by the page's mode,
// and the printed books, each in two parts: the book of issued invoices
// (form KIR, KIRStr1 and KIRStr2) and the book of received invoices (forms
// KUF and KPR, KPRStr1 and KPRStr2). The books read the year and write
// nothing.
#include <memory>
#include <vector>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include "commerce/VatBookFields.h"
#include "platform/report/Report.h"

namespace commerce_reports {

// ---- the period
struct VatPeriod {
    QDate from, to;
};
const QStringList& MonthEntries();     // "Januar" .. "Decembar"
const QStringList& QuarterEntries();   // "Prvi kvartal" .. "Cetvrti kvartal"
// Of month `index` (0..11), or of quarter `index` (0..3) when `quarters`.
VatPeriod PeriodOf(int year, bool quarters, int index);
// "za februar 2009. godine", "za drugi kvartal 2009. godine".
QString PeriodHeading(const QString& entry, int year);

// ---- the variants, by the text of the page's mode label (empty: hidden)
inline constexpr const char* kIssuedAdvances = "za primljene avanse";
inline constexpr const char* kIssuedKosovo = "za promet sa AP Kosovo i Metohija";
inline constexpr const char* kIssuedMontenegro = "za promet sa Crnom Gorom";
inline constexpr const char* kIssuedExport = "za izvoz dobara";
inline constexpr const char* kReceivedAdvances = "za date avanse";
inline constexpr const char* kReceivedImport = "za uvoz dobara";

// The issued-invoices book's selection: the domestic book (no mode) with the
// retail daily reports, the others without them.
commerce::IssuedBookQuery IssuedQuery(const QString& mode, const VatPeriod& period);
// "konacan", "avans" (za date avanse) or "racun1" (za uvoz dobara).
QString ReceivedKind(const QString& mode);

// ---- the printed books
struct VatBookPrint {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> part1, part2;
    std::vector<report::Report*> parts() const { return {part1.get(), part2.get()}; }
};
// KIR: KIRStr1 (columns 1 to 11) then KIRStr2 (1, 12 to 17); `mode` the sub-mode line.
std::unique_ptr<VatBookPrint> IssuedBookLayout(const QList<commerce::IssuedBookRow>& rows, const QString& mode);
// kpr: KPRStr1 (form KUF, columns 1 to 11) then KPRStr2 (form KPR, 1, 12 to 18).
std::unique_ptr<VatBookPrint> ReceivedBookLayout(const QList<commerce::ReceivedBookRow>& rows, const QString& mode);

} // namespace commerce_reports
