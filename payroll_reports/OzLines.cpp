/*
 * Builds the printed lines of the plainer OZ layouts. A layout starts from `frameOf`, which wires
 * the sheets, the current-sheet source and an empty two-column report into one `OzReport`; `Lines`
 * then appends bands to that report in call order, which is also their order on the form. Amounts
 * and nets are looked up when a band prints, so the same bands serve sheet after sheet.
 */
#include "payroll_reports/OzLines.h"

#include "payroll_reports/ObrOZCustom.h"
#include "platform/core/Locale.h"

namespace payroll_reports::ozlines {

using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

Band& Lines::line(std::function<bool(const Context&)> shown)
{
    // The running counter gives the bands the names L1, L2 and so on, distinct within one `Lines`.
    Band b = band(BandKind::SubDetail, QStringLiteral("L") + QString::number(++n), kLine);
    b.data = oz.line.get();
    if (shown)
        b.beforePrint = [shown = std::move(shown)](Context& c) { return shown(c); };
    return r.add(std::move(b));
}

Band& Lines::amount(const QString& no, const QString& caption, const QString& col, bool net, bool hideWhenZero,
                    double netX)
{
    // The test reads the column at print time; without hiding, an empty function leaves
    // `beforePrint` unset.
    Band& b = line(hideWhenZero ? std::function<bool(const Context&)>(
                                      [col](const Context& c) { return c.money(col) != core::Currency(); })
                                : std::function<bool(const Context&)>());
    b.add(label(no).at(kNoX, 1, kNoW, 13).font(7));
    b.add(label(caption).at(kCapX, 1, kCapW, 13).font(7).wrap());
    if (!col.isEmpty())
        b.add(field(col, kMoney).at(kGrossX, 1, kAmountW, 13).font(7).right());
    // Net is gross times one minus the row's factor: 1000 with a factor of 0.3 prints 700.00.
    if (net)
        b.add(expr([col](const Context& c) {
                  return core::formatMoney(
                      core::Currency::fromDouble(c.value(col).toDouble() * (1 - NetFactor(currentValues(c)))));
              }).at(netX, 1, kAmountW, 13).font(7).right());
    return b;
}

void Lines::hours(const QString& no, const QString& caption, const QString& col)
{
    Band& b = line();
    b.add(label(no).at(kNoX, 1, kNoW, 13).font(7));
    b.add(label(caption).at(kCapX, 1, kCapW, 13).font(7).wrap());
    if (!col.isEmpty())
        b.add(field(col, kMoney).at(kGrossX, 1, kAmountW, 13).font(7).right());
}

void Lines::heading(const char* left, const char* net, const char* gross)
{
    Band& b = line();
    b.height = 18;
    b.add(frame().at(0, 0, kColumn, 18));
    b.add(label(u(left)).at(kCapX + 40, 3, 200, 13).font(7, true));
    if (net)
        b.add(label(u(net)).at(kNetX, 3, kAmountW, 13).font(7, true).right());
    b.add(label(u(gross)).at(kGrossX, 3, kAmountW, 13).font(7, true).right());
}

QHash<QString, QVariant> Lines::currentValues(const Context& c)
{
    QHash<QString, QVariant> v;
    // These keys must cover what `NetFactor` reads from the hash.
    for (const char* k : {"23", "24", "MinRad22"})
        v.insert(QString::fromLatin1(k), c.value(QString::fromLatin1(k)));
    return v;
}

std::unique_ptr<OzReport> frameOf(QList<Sheet> sheets, const QString& name)
{
    auto oz = std::make_unique<OzReport>();
    // The sheets come first because the line and deduction sources are built on them.
    oz->sheets = std::make_unique<SheetSource>(std::move(sheets));
    oz->line = std::make_unique<CurrentSheet>(*oz->sheets);
    oz->deductions = std::make_unique<SheetDeductions>(*oz->sheets);
    oz->report = std::make_unique<Report>(name);
    oz->report->title = u("Obrazac OZ");
    oz->report->page.orientation = QPageLayout::Landscape;
    oz->report->page.columns = 2;
    oz->report->data = oz->sheets.get();
    return oz;
}

} // namespace payroll_reports::ozlines
