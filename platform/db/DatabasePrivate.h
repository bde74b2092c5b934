#pragma once
// Internal to platform/db: the state of a db::Database behind its header, the
// SQLite connection and the cache of prepared statements.
#include <functional>
#include <list>
#include <memory>
#include <sqlite3.h>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace db {

struct TableShape;
struct KeptFilter;

struct DatabasePrivate {
    DatabasePrivate(const QString& n, DatabaseKind k, Session* s) : name(n), kind(k), session(s), schema(&Schema::current()) {}

    static DatabasePrivate& of(const Database& database) { return *database.d; }

    // Prepared statements not in use, by their text, reused while the
    // connection lives: at most Database::kKeptStatements, the one given back longest
    // ago let go first (a statement in use belongs to its user and is not
    // counted). No limit of bytes: the payroll run's working set on the
    // firm's file is about a hundred statements of 2.4 MB (tables of many
    // columns), and a smaller limit prepares them again at every employee.
    sqlite3_stmt* takeStatement(const QString& sql);
    void returnStatement(const QString& sql, sqlite3_stmt* st);
    void releaseKeptStatements();
    void clearStatements();

    struct KeptStatement {
        QString sql;
        sqlite3_stmt* st;
        qint64 bytes;
    };
    std::list<KeptStatement> keptStatements;   // the most recently given back first
    QHash<QString, std::list<KeptStatement>::iterator> stmtCache;
    qint64 keptStatementBytes = 0;   // the engine's memory of keptStatements
    int statementsNotKept = 0;       // StatementsNotKept alive: a statement given back is let go
    // Whether a unique index of a table covers a set of its columns (a search
    // over them stops at its match), by "schema.table@version:columns" (the
    // schema version the table was opened at, so that an index another
    // workstation made or dropped is asked about again); emptied with the
    // statements and whenever the schema is applied.
    QHash<QString, bool> uniqueOver;
    // What tables are read with (Sources.h), by the name a dataset gives in
    // lower case; each checked against the schema versions at every use, and
    // emptied with the statements, whenever the schema is applied and at an attach.
    QHash<QString, std::shared_ptr<const TableShape>> tableShapes;
    QHash<QString, std::shared_ptr<const KeptFilter>> filters;   // compiled filters by their text (Sources.cpp)
    // How many rows (and bytes of text) a restricted table's read with values
    // brought the last time, by its statement: room made for them at once.
    struct EarlyRows {
        int rows = 0;
        size_t bytes = 0;
    };
    QHash<QString, EarlyRows> earlyRows;
    QHash<QString, TableDef> ownDefs;   // by lower-case name
    QString name;
    DatabaseKind kind;
    Session* session;
    Schema* schema;   // the declarations connect() applies: the current ones when made
    QString folder;
    QString lastError;
    QString openedPath;   // the file the open connection holds
    QStringList schemaWarnings;
    sqlite3* db = nullptr;
    int txDepth = 0;
    bool txLost = false;        // the engine rolled the open transaction back
    int triggerHolds = 0;       // holdTriggersOf not yet released: the file's triggers do not fire
    bool applySchemaOnConnect = true;
    bool trustedSchema = true;   // cleared: the file's schema calls no harmful function
    bool requirePassword = false;
    bool readOnly = false;
    QStringList attached;
    // The file of each attached database and its identity when attached, by
    // alias in lower case; those its user let go of (Database::release) are
    // reused by the next attach of the same file, and detached before any
    // other write begins.
    struct AttachedFile {
        QString file;
        QByteArray identity;
    };
    QHash<QString, AttachedFile> attachedFiles;
    QSet<QString> released;
    QList<Dataset*> datasets;
    QList<std::function<void()>> transactionEndTasks;   // whenTransactionEnds
    // Tests (testing::OtherWorkstation::afterNextReadOf): runs once when a
    // statement of this connection that reads rows has read its last.
    std::function<void()> afterReadForTests;
};

} // namespace db
