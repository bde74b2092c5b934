#pragma once
// What the payroll forms print, read once per print: the active firm's header,
// payroll rows with their employee and month's constants (one sheet each), and
// the report data source over them. The layouts read a sheet by column name:
// the payroll row's columns as stored, the employee's fields ("KomNaz1",
// "radgod", "Isplata", ...) and the constants' fields prefixed "K:".
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include "platform/core/Currency.h"
#include "platform/report/Report.h"

class TPodaciF;
namespace db { class Database; class Dataset; }

namespace payroll_reports {

struct FirmHeader {
    QString naziv, adresa, mesto, telefoni, delatnost, pib, maticni, racun;
    QString footer;               // the options record's report footer
};
// The active firm and the footer of the running program (empty without one).
FirmHeader ProgramFirmHeader();

// The title block every payroll layout opens with: the firm's name
// (underlined), the print time, address with place, phones.
void addFirmBlock(report::Band& b, const FirmHeader& f, double width, double top = 0);
// The page footer: the report footer and the page number, ruled above.
report::Band footerBand(const FirmHeader& f, double width, const QString& name = QStringLiteral("PageFooter"));
// "Datum (vreme) štampanja: 05.03.2024 (08:04:09)".
QString printedAtText(const report::Context& c);

// The employee's fields the forms print, read from the permanent-staff
// register at the program's reference date.
using EmployeeFields = QHash<QString, QVariant>;
const QStringList& EmployeeFieldNames();
// The fields of the register's current employee.
EmployeeFields CurrentEmployee(db::Dataset& register_);
// The fields of the employees the register shows, in its order; `keep`
// chooses (all when empty).
QList<EmployeeFields> ReadEmployeeList(db::Dataset& register_,
                                       const std::function<bool(const db::Dataset&)>& keep = {});
// The fields of the given employees (all visible ones when `codes` is empty),
// walking the register once; its cursor is put back.
QHash<QString, EmployeeFields> ReadEmployees(db::Dataset& register_, const QSet<QString>& codes = {});

// One payroll row as a form prints it. A value is looked up among the sheet's
// own values (those the forms compute, and any a caller sets), then the stored
// row, the employee's fields and, for names prefixed "K:", the month's
// constants; the row's column index and the constants are shared by the
// sheets of a print.
struct Sheet {
    QHash<QString, QVariant> values;
    QList<std::pair<QString, QVariant>> deductions;   // "Opis", "Iznos" of ObraunStalOdb
    std::shared_ptr<const QHash<QString, int>> columns;
    QVariantList row;
    EmployeeFields employee;
    std::shared_ptr<const QHash<QString, QVariant>> constants;

    QVariant value(const QString& name) const;
    double number(const QString& column) const { return value(column).toDouble(); }
    core::Currency money(const QString& column) const;
    bool zero(const QString& column) const { return money(column) == core::Currency(); }
};

// The month's constants row of the payroll calculation (not a copy); empty
// when the month has none.
QHash<QString, QVariant> MonthConstants(db::Database& firma, int month, int year);

// Reads payroll rows of ObraunStal as sheets, with their deductions, the
// employee's fields and the month's constants (read once per month).
class SheetReader {
public:
    explicit SheetReader(db::Database& firma);
    // The row `record`; none when it is gone. A row whose month has no
    // constants row is refused with message 2062.
    std::optional<Sheet> read(qint64 record, const EmployeeFields& employee);
    // The sheet of an employee without a row of the month: his fields and the
    // month's constants, the amounts empty.
    Sheet withoutRow(const EmployeeFields& employee, int month, int year);
private:
    std::shared_ptr<const QHash<QString, QVariant>> constants(int month, int year);
    db::Database& m_firma;
    QStringList m_cols;
    std::shared_ptr<const QHash<QString, int>> m_index;
    QString m_rowSql;
    QHash<qint64, std::shared_ptr<const QHash<QString, QVariant>>> m_konst;   // by year * 100 + month
};

// The rows `records` (in that order) as sheets.
QList<Sheet> ReadSheets(db::Database& firma, const QList<qint64>& records,
                        const QHash<QString, EmployeeFields>& employees);

// The sheets of a month and part for the employees in their order: each
// employee's payroll row of year, month and part, or a sheet without one.
// `step` runs after each employee (a progress bar).
QList<Sheet> ReadMonthSheets(db::Database& firma, const QList<EmployeeFields>& staff, int year, int month, int part,
                             const std::function<void()>& step = {});

// The sheets as the master rows of a layout; the current sheet is the one the
// engine last made current.
class SheetSource : public report::DataSource {
public:
    explicit SheetSource(QList<Sheet> sheets) : m_sheets(std::move(sheets)) {}
    int count() const override { return int(m_sheets.size()); }
    QVariant value(int row, const QString& field) const override;
    void setCurrent(int row) override { m_current = row; }
    const Sheet* current() const { return m_current >= 0 && m_current < count() ? &m_sheets[m_current] : nullptr; }
    const QList<Sheet>& sheets() const { return m_sheets; }
private:
    QList<Sheet> m_sheets;
    int m_current = -1;
};

// The current sheet as one row: the data of the lines under a form's header,
// so that each prints once per form in the order declared.
class CurrentSheet : public report::DataSource {
public:
    explicit CurrentSheet(const SheetSource& s) : m_s(s) {}
    int count() const override { return m_s.current() ? 1 : 0; }
    QVariant value(int, const QString& field) const override;
private:
    const SheetSource& m_s;
};

// The current sheet's deductions: "Opis", "Iznos".
class SheetDeductions : public report::DataSource {
public:
    explicit SheetDeductions(const SheetSource& s) : m_s(s) {}
    int count() const override { return m_s.current() ? int(m_s.current()->deductions.size()) : 0; }
    QVariant value(int row, const QString& field) const override;
private:
    const SheetSource& m_s;
};

} // namespace payroll_reports
