#pragma once
// Error kinds of the data layer. Callers tell them apart by type:
//   Abort                - a refusing check; silent, the operation did not happen.
//                          Not an Error: a handler of engine errors lets it pass
//                          on to the caller, which stays silent.
//   Refused              - a check made inside a write's transaction refused it;
//                          its message is the user's (an Error, so it is shown)
// Errors of the engine, all derived from Error:
//   KeyViolation         - a unique index or key refused the row ("Key violation.")
//   RequiredFieldMissing - a required field is null ("Field 'X' must have a value.")
//   EngineError          - anything else the engine refused (SQL errors, missing
//                          fields or tables, locks that outlasted the busy timeout)
//   QueryRefused         - an EngineError: a statement from a file that may not
//                          run (writes, ATTACH, PRAGMA) or was stopped
#include <exception>
#include <stdexcept>
#include <QString>

namespace db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

// Thrown by a handler (before-post, before-delete, before-edit...) to stop the
// operation without a message. The dataset keeps the record as it was. A root of
// its own, so that `catch (const db::Error&)` never takes it; a handler that must
// also end an abort catches Abort by name.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// A check made inside the write transaction refused the write (another
// workstation changed what the check reads since the record was keyed). The
// transaction is rolled back; the message tells the user what was not stored.
class Refused : public Error {
public:
    explicit Refused(const QString& message) : Error(message) {}
};

class KeyViolation : public Error {
public:
    explicit KeyViolation(const QString& detail = {})
        : Error(detail.isEmpty() ? QStringLiteral("Key violation.")
                                 : QStringLiteral("Key violation.\n") + detail) {}
};

class RequiredFieldMissing : public Error {
public:
    explicit RequiredFieldMissing(const QString& fieldName)
        : Error(QStringLiteral("Field '%1' must have a value.").arg(fieldName)), m_field(fieldName) {}
    const QString& fieldName() const { return m_field; }
private:
    QString m_field;
};

class EngineError : public Error {
public:
    explicit EngineError(const QString& message, int code = 0) : Error(message), m_code(code) {}
    int code() const { return m_code; }   // SQLite result code, 0 when not from SQLite
private:
    int m_code;
};

// A statement from outside the program that the layer would not run to its end
// (it writes, attaches, sets a pragma, or was stopped); the message says why.
class QueryRefused : public EngineError {
public:
    explicit QueryRefused(const QString& message, int code = 0) : EngineError(message, code) {}
};

// The text a user reads for an error of the layer: a duplicate key and a full
// disk say in Serbian what was not stored (the table and the fields, as the
// engine names them), never the engine's text with its statement; any other
// error keeps its message.
QString userMessage(const Error& e);

// The original's Abort procedure: stops the running operation silently.
[[noreturn]] inline void abort() { throw Abort(); }

} // namespace db
