#pragma once
// Sessions and databases. A database is a folder; its tables live in one SQLite
// file inside it (Database::fileName()). Rollback journal and a busy timeout let
// several workstations share one folder.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include "platform/db/Schema.h"
#include "platform/db/Values.h"

namespace db {

class Dataset;
struct DatabasePrivate;


// A row of a result read by Database::select, values in column order.
using Row = QVariantList;

// What a statement from outside the program (a saved query file) may take:
// see Database::selectUntrusted.
struct QueryLimits {
    QString source;                     // named in the messages: the file or files
    int timeLimitMs = 60000;            // stopped when it runs longer
    qint64 rowLimit = 1000000;          // refused when it returns more rows (memory stays bounded)
    std::function<bool()> cancelled;    // polled while it runs; true stops it (the user's Cancel)
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(const QString& name, QObject* parent = nullptr);
    QString name() const { return m_name; }
    // The protected-table password of the installation. The files are not
    // encrypted; the layer only checks that it is set before a database of this
    // session connects (see Database::requirePassword). Never shown or logged.
    void setPassword(const QString& password) { m_password = password; }
    bool hasPassword() const { return !m_password.isEmpty(); }
private:
    QString m_name;
    QString m_password;
};

// How Database::open treats the folder's file.
enum class OpenMode {
    Existing,   // the file must exist and hold a database; its schema is brought up to date
    Create,     // a missing or empty file becomes a new database (the data-root tool,
                // a new firm or year, tests); only those who make databases use it
    ReadOnly,   // another folder's database, for checks: read only, its schema left alone
};

class Database : public QObject {
    Q_OBJECT
public:
    Database(const QString& name, DatabaseKind kind, Session* session = nullptr, QObject* parent = nullptr);
    ~Database() override;

    static QString fileName();            // "rulendo.sqlite"
    static int busyTimeoutMs();           // how long a statement waits for another process's lock
    // The most a connection caches of its file's pages, in KiB (the
    // benchmarks' bare twins open their files alike).
    static constexpr int pageCacheKiB = 2048;
    // Tests only: a shorter wait for connections opened afterwards (0 restores the default).
    static void setBusyTimeoutMsForTests(int ms);

    QString name() const;   // "Root", "Stalni", "Firma", "Godina"
    DatabaseKind kind() const;
    Session* session() const;

    // The folder ("path=" parameter). Changing it disconnects first.
    void setFolder(const QString& folder);
    QString folder() const;
    QString filePath() const;

    // Connecting opens the folder's file and brings its schema up to the
    // declarations of kind(): missing tables, columns and indexes are added,
    // text columns widened to their declaration; a unique index the rows break
    // is left out (schemaWarnings()). A missing or empty file is an error naming it, unless mode is Create; the
    // folder must exist. Returns false and sets lastError() on failure. open()
    // is the same but throws EngineError.
    bool connect(OpenMode mode = OpenMode::Existing);
    void open(OpenMode mode = OpenMode::Existing);
    // Closes every dataset of this database, detaches attached folders.
    void disconnect();
    bool isConnected() const;
    QString lastError() const;
    // What the last connect could not bring up to the declarations while the
    // database opened all the same (a unique index its rows break, with the
    // values they share). Also written as warnings (qWarning).
    QStringList schemaWarnings() const;
    // When set, connect() fails unless the session has a password.
    void setRequirePassword(bool on);
    bool isReadOnly() const;
    // When cleared, connect() leaves the file's schema as it is (a database of
    // any folder opened by the user, whatever its kind); set by default.
    void setApplySchemaOnConnect(bool on);
    // When cleared, the file's own schema is not trusted (a file of the user's
    // choosing): what its views, triggers, defaults and checks run may call
    // only functions that can do no harm (SQLite's innocuous ones and the
    // program's own, which all are), no other function and no virtual table.
    // Takes effect at the next connect; set by default.
    void setTrustedSchema(bool on);

    // Schema.
    void applySchema();                            // declarations of kind()
    void ensureTable(const TableDef& def);         // create or add missing columns/indexes
    void ensureTriggers(const TableDef& def);      // make missing declared triggers, then their fills
    bool tableExists(const QString& table) const;  // case-insensitive, views included
    // Declaration of a table: the registry's for kind(), else one given to ensureTable.
    std::optional<TableDef> tableDef(const QString& table) const;
    QStringList tableNames() const;
    QStringList columnNames(const QString& table) const;
    void dropTable(const QString& table);

    // Statements with bound named parameters (":Godina"). exec returns the
    // number of rows changed; scalar the first column of the first row (null
    // when none); select all rows. All throw EngineError/KeyViolation.
    int exec(const QString& sql, const Params& params = {});
    // exec of a statement whose parameters are ? marks, bound in their order
    // (a row of many columns written by statement: no name looked up)
    int execValues(const QString& sql, const QVariantList& values);
    QVariant scalar(const QString& sql, const Params& params = {});
    QList<Row> select(const QString& sql, const Params& params = {});
    // The same rows one at a time, each read into one buffer that the next row
    // overwrites: a long list is walked without holding it all.
    void forEachRow(const QString& sql, const Params& params, const std::function<void(const Row&)>& row);
    qint64 lastInsertRowId() const;
    // Lets go of the file pages the connection holds in its cache and does not
    // use (they are read again from the file when needed): what the start-up
    // read is not kept for the whole session.
    void releaseCachedPages();
    // The prepared statements the connection keeps for reuse (not in use
    // now, at most kKeptStatements): how many and the engine's memory they
    // hold; whether the statement of a text is among them.
    static constexpr int kKeptStatements = 200;
    struct KeptStatements {
        int count = 0;
        qint64 bytes = 0;
    };
    KeptStatements keptStatements() const;
    bool keepsStatement(const QString& sql) const;
    // A statement that comes from outside the program (a saved query file):
    // prepared under an authorizer that denies every write, ATTACH, DETACH,
    // PRAGMA and transaction control, run only when the engine holds it
    // read-only, and stopped when limits.cancelled says so or it outlasts the
    // time limit. Throws QueryRefused with a message naming limits.source.
    QList<Row> selectUntrusted(const QString& sql, const Params& params, const QueryLimits& limits);
    // The same read one row at a time, as forEachRow walks it (the row
    // overwritten by the next): its limits as above, the row limit counting
    // the rows handed over, so a caller that keeps them stays bounded.
    void forEachUntrusted(const QString& sql, const Params& params, const QueryLimits& limits,
                          const std::function<void(const Row&)>& row);

    // MAX(field)+1 of a table, 1 when no row (matches). extraWhere is a complete
    // where clause ("where Sifrarnik = :s") whose values are bound from params.
    // For a number that two workstations must never share, use
    // Field::assignNextKey, which takes it again inside the insert's transaction.
    qint64 nextKey(const QString& table, const QString& field,
                   const QString& extraWhere = {}, const Params& params = {});

    // Attaches the database of another folder under an alias (statements then
    // name its tables alias."Table"). The folder is resolved without regard to
    // case; attaching an alias again replaces it.
    void attach(const QString& alias, const QString& folder);
    void detach(const QString& alias);
    // Lets go of an attached database without detaching it: the next attach
    // of the same file under the alias takes it as it is (a detach makes the
    // engine prepare every statement of the connection again). It is detached
    // before any other write of this connection begins, so that write locks
    // only its own files, and by detachReleased().
    void release(const QString& alias);
    void detachReleased();
    QStringList attachedAliases() const;   // those released not among them

    // Copies a table from the database of another folder into this one,
    // replacing a table of that name here (layout, indexes and rows), in one
    // transaction. Used where whole tables move between folders (templates).
    void copyTableFrom(const QString& sourceFolder, const QString& table);
    // A consistent copy of this database into a new file (backups), taken while
    // other workstations may be writing.
    void saveCopyTo(const QString& filePath);
    // The same for a database file that no Database of this process has to
    // have connected (archiving a whole data root): the file is opened read-only,
    // its schema left alone. Throws EngineError when it cannot be read or the
    // copy exists or cannot be written.
    static void saveCopyOfFile(const QString& databaseFile, const QString& copyPath);

    // Saved queries used as tables: a view named after the file (without
    // extension) whose statement is the file's text. Returns the view name.
    QString createViewFromFile(const QString& sqlFile);
    void createView(const QString& name, const QString& select);
    // Every *.sql of the folder as a view; returns their names.
    QStringList createViewsFromFolder();

    // Transactions; nested calls become savepoints. Prefer db::Transaction.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Runs f once when the outermost transaction of this connection ends,
    // committed or rolled back (at once outside a transaction): work that
    // needs the outcome rather than each step of it, as a list read again
    // once after a run of many rows. A task that throws is logged and skipped.
    void whenTransactionEnds(std::function<void()> f);
    // Inside a write transaction: the triggers of the file stop firing for
    // this connection's statements (the engine's SQLITE_DBCONFIG_ENABLE_TRIGGER)
    // until releaseTriggers(), or at the latest until the outermost
    // transaction ends. Per row a trigger costs the engine a statement journal
    // and the layer a reading back of the row; a bulk writer of `table` that
    // writes nothing else while they are held makes good what they keep
    // itself, with one statement in the same transaction. Held only when every
    // trigger of the file is one declared for `table`, as declared: false
    // (nothing held) otherwise. Holds nest. Other connections fire them as
    // ever. db::TriggersHeld (Transaction.h) is the scoped form.
    bool holdTriggersOf(const QString& table);
    void releaseTriggers();
    bool triggersHeld() const;
    // A read-only connection to the database of another folder whose file
    // stays as read until this connection's outermost transaction ends: no
    // other workstation commits to it meanwhile (its commit waits, as for a
    // long read). A check of uses kept in other files, made inside a delete's
    // write, so holds when the delete commits. (Files attached to this
    // connection would do the same, but a connection holds at most ten and a
    // data root has a folder per firm and year.) Only inside a transaction;
    // nullptr when the folder has no database file; EngineError when the file
    // cannot be read.
    Database* readHeldUntilTransactionEnds(const QString& folder);
    // True while the datasets of a database re-read their rows after a
    // rollback: a detail whose master is re-read then keeps a record being
    // edited instead of posting it (it re-reads its own rows as well).
    static bool rereadingAfterRollback();
    // Runs right before this connection takes the write lock of an outermost
    // transaction. Tests use it to let another workstation write at that very
    // moment, after every check made before the transaction.
    std::function<void()> beforeWriteLock;
    // Changes when anything was committed to the file since the last call
    // returned the same value: by another connection (another workstation or
    // window) or by this one. A cheap check for caching what the file holds.
    std::pair<qint64, qint64> changeStamp() const;

    // Datasets register themselves so that disconnect() can close them.
    void registerDataset(Dataset* ds);
    void unregisterDataset(Dataset* ds);

signals:
    void connectedChanged(bool connected);

private:
    // The connection, its statement cache and the rest of the state live in
    // the private class (DatabasePrivate.h, internal to the layer), so that
    // neither SQLite nor a change of the state reaches this header's users.
    friend struct DatabasePrivate;
    friend class Stmt;
    void ensureConnected() const;
    void refreshDatasetsAfterRollback();
    void runTransactionEndTasks();
    // Throws when the engine has rolled back the open transaction by itself (a
    // full disk, an I/O error, out of memory): its later writes must not commit
    // on their own.
    void requireLiveTransaction();
    QString widenColumns(const QString& table, const QList<QPair<QString, int>>& widths);
    void schemaWarning(const QString& text);
    void endLostLevel();
    std::unique_ptr<DatabasePrivate> d;
};

// While it lives, a statement given back to one of these connections is let
// go instead of kept for reuse (those kept before stay): a burst of reads made
// once each (a firm's and year's activation, some 170 datasets opened) leaves
// neither its statements nor the heap they took behind. Nests.
class StatementsNotKept {
public:
    explicit StatementsNotKept(std::initializer_list<Database*> databases);
    ~StatementsNotKept();
    StatementsNotKept(const StatementsNotKept&) = delete;
    StatementsNotKept& operator=(const StatementsNotKept&) = delete;

private:
    QList<Database*> m_databases;
};

} // namespace db
