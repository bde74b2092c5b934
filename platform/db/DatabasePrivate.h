#pragma once
// Internal to platform/db: the state of a db::Database behind its header, the
// SQLite connection and the cache of prepared statements.
#include <functional>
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

    // Prepared statements by their text, reused while the connection lives.
    sqlite3_stmt* takeStatement(const QString& sql);
    void returnStatement(const QString& sql, sqlite3_stmt* st);
    void clearStatements();

    QHash<QString, sqlite3_stmt*> stmtCache;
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
