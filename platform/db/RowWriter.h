#pragma once
// Many rows written by one statement (the lines of a run, inside its
// transaction): prepared once for the writer's life, each value bound by its
// '?' place and type, no QVariant and no parameter name per value. Values are
// checked as fields check them: an amount or number beyond its field's range
// is refused with db::Refused naming the column by its caption.
#include <memory>
#include <QDate>
#include <QString>
#include "platform/core/Currency.h"

namespace db {

class Database;
class Prepared;

class RowWriter {
public:
    // Prepares the statement (taken from the connection's cache and given back
    // when the writer ends); throws EngineError as exec does. The writer
    // lives within the life of its database (a scope of the writing code).
    RowWriter(Database& db, const QString& sql);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Places count from 1. A value stays bound until it is bound again.
    void null(int place);
    void integer(int place, qint64 v);
    // A number column (hours, rates): beyond ±10^15, or not a number, refused.
    void number(int place, double v, const QString& caption);
    // A money column, stored as a money field stores it (four decimals);
    // beyond ±549.755.813.887,9999 refused.
    void money(int place, const core::Currency& v, const QString& caption);
    // The text as exec binds it, as it is (a null text as an empty one).
    void text(int place, const QString& v);
    // The text as a text field of `width` characters stores it: blank is
    // null, a longer one cut to its first `width` characters (0: any length).
    void fieldText(int place, const QString& v, int width);
    // ISO text; an invalid date is null.
    void date(int place, const QDate& d);
    void logical(int place, bool v) { integer(place, v ? 1 : 0); }

    // Runs the statement with the values bound: the rows it changed. Throws
    // as exec does (KeyViolation, EngineError); inside a transaction the
    // engine rolled back by itself, refused as every write is.
    int run();
    // The row id of the row the last run inserted.
    qint64 lastInsertRowId() const;

private:
    Database& m_db;
    QString m_sql;
    std::unique_ptr<Prepared> m_st;
};

} // namespace db
