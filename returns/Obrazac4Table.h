#pragma once
// The work table primanjaTrezor of the business year: the rows of the
// Treasury's form 4, one per person, payment line and basis-of-payment code.
// It holds the last fill only: every fill empties it and writes its rows in one
// write transaction; the form 4 workbooks lay it out.
#include <QString>
#include <QVariantList>
#include "platform/core/Currency.h"

namespace db {
class Database;
struct TableDef;
}

namespace returns {

struct PppPdPeriod;

db::TableDef Obrazac4Table();

// StrVrstaPrimanja of the rows from salaries and benefits.
inline constexpr const char* kObrazac4FromPayroll = "plate";

// One row of a form 4 fill.
struct Obrazac4Row {
    QString source = QString::fromLatin1(kObrazac4FromPayroll);   // StrVrstaPrimanja
    qint64 header = 0;             // RecGla: the contract header, 0 for salaries and benefits
    QString identification;        // StrIdentifikacija: the JMBG
    QString name;                  // StrIme
    QString surname;               // StrPrezime
    QString financing;             // StrIF
    QString code;                  // StrOP: the basis of payment
    core::Currency amount;         // DblIznos
    QString month, year;           // StrMesecObr, StrGodObr: the calculation's
    QString treasuryMonth, treasuryYear;   // StrMesecTrezor, StrGodTrezor
};

// A row of the salaries and benefits of the period: the month as two digits, the
// year of the calculation (the year before for December of last year) and the
// active year as the Treasury's.
Obrazac4Row Obrazac4PayrollRow(const PppPdPeriod& period);

// The person of a fill's statement: its JMBG, first name and surname from the
// register's first row of the code and status (:staff); empty texts without one.
QString Obrazac4PersonColumns();
QString Obrazac4PersonJoin(const QString& codeExpression);
// `base` with the person of the statement's row r, whose three columns start at `at`.
Obrazac4Row Obrazac4WithPerson(const Obrazac4Row& base, const QVariantList& r, int at);
// An amount of a statement's row (0 when empty).
core::Currency Obrazac4Money(const QVariant& v);

// Writes a fill's rows into `table` of `db` (primanjaTrezor, or alias."primanjaTrezor"
// of a year attached to another connection), every value bound; used inside the
// caller's write transaction.
class Obrazac4Writer {
public:
    Obrazac4Writer(db::Database& db, QString table);
    void emptyTable();
    void insert(const Obrazac4Row& row);
    // The employer's contributions of `row`'s person, each above 0: 201 the
    // pension, 204 the health, 206 the unemployment rounded to two decimals.
    void insertContributions(Obrazac4Row row, core::Currency pio, core::Currency health, core::Currency unemployment);
    int inserted() const { return m_inserted; }

private:
    db::Database& m_db;
    QString m_table;
    int m_inserted = 0;
};

} // namespace returns
