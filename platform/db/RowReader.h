#pragma once
// The rows of a statement read one at a time, each column taken straight from
// the engine in the form the caller asks for (integer, double, money, UTF-8
// bytes, text, date), without a QVariant per cell: for long reads whose
// columns the caller knows (the rows of a file being written).
#include <memory>
#include <optional>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include "platform/core/Currency.h"
#include "platform/db/Values.h"

namespace db {

class Database;
class Stmt;
struct QueryLimits;

class RowReader {
public:
    // Prepares the statement (from the connection's cache) and binds params as
    // Database::select does; throws EngineError as it does.
    RowReader(Database& db, const QString& sql, const Params& params = {});
    // A statement from outside the program (a saved query file), prepared,
    // refused, stopped and limited as Database::selectUntrusted says (each a
    // QueryRefused naming limits.source), watched while the reader lives:
    // limits outlive it, and a connection runs one such read at a time.
    RowReader(Database& db, const QString& sql, const Params& params, const QueryLimits& limits);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Steps to the next row: false at the end (and after it). Errors throw as select's.
    bool next();
    int columnCount() const;

    // The current row's columns, as the engine converts them (a null is 0,
    // an empty text, an invalid date; isNull tells it apart).
    bool isNull(int col) const;
    // The column's value is stored as an integer, or as a text (asked before
    // any conversion of that column of the row).
    bool isInteger(int col) const;
    bool isText(int col) const;
    qint64 integer(int col) const;
    double number(int col) const;
    // The number, none when the column is null: both at the cost of one.
    std::optional<double> optionalNumber(int col) const;
    // A money column as a money field reads it: the amount to the fourth
    // decimal of the stored double (of an integer, that many units).
    core::Currency money(int col) const;
    // The text's UTF-8 bytes, valid until the next row (or the reader's end).
    QByteArrayView utf8(int col) const;
    QString text(int col) const;
    // A stored ISO date (yyyy-MM-dd); invalid when null or not a date.
    QDate date(int col) const;
    // The value as Database::select gives it.
    QVariant value(int col) const;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;   // an untrusted read's (declared first: it ends last)
    std::unique_ptr<Stmt> m_st;
    bool m_ended = false;
};

} // namespace db
