#pragma once
// What the fixed-asset layouts share: reading rows with the firm's register
// and the permanent lists attached, the report frame, headings, amount cells
// and the sums of printed amounts.
#include <functional>
#include <vector>
#include <QStringList>
#include "assets/AssetReports.h"
#include "platform/db/Database.h"

namespace assets::parts {

// The firm's register attached as osfirma and the permanent code lists as
// osstalni (where their folders are given) while it lives, let go of afterwards.
class Attached {
public:
    explicit Attached(const ReportSources& s);
    ~Attached();
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    db::Database& year() { return m_year; }

private:
    db::Database& m_year;
};

// The rows of a statement over the year, the firm's register attached as
// osfirma and the permanent code lists as osstalni while it runs.
QList<db::Row> rowsOf(const ReportSources& s, const QString& sql, const db::Params& p = {});
// The same, each row handed over as it is read.
void eachRow(const ReportSources& s, const QString& sql, const db::Params& p, const std::function<void(const db::Row&)>& row);
QDate dateOf(const QVariant& v);
core::Currency moneyOf(const QVariant& v);
// The amount as printed, as a number for a row.
double printedValue(const QVariant& v);
// A computed amount at four decimals (nearest).
core::Currency amountOf(double v);

AssetReport makeReport(const QString& name, bool landscape, const QString& title);
report::TableSource& addData(AssetReport& a, const QStringList& columns);
double widthOf(const report::Report& r);

extern const QString kMoney;      // "#,##0.00"
extern const QString kQuantity;   // "#,##0.##"
report::Element money(const QString& field, double x, double w);
report::Element head(const QString& text, double x, double w, bool right = false);
// The printed text of a running total.
report::Element totalOf(const QString& total, double x, double w);
// A running sum of what a column prints: the amounts as printed, added up.
void addPrintedSum(report::Report& r, const QString& name, const QString& on, const QString& column,
                   const QString& resetAt = QString());
report::Band title(const Heading& h, double width, double height);
// Column headings after the title on the first page and at the top of every further page.
void headings(report::Report& r, double width, std::vector<report::Element> heads, double height = 34);
report::Band summaryLine(double width, double height = 22);

} // namespace assets::parts
