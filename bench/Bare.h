#pragma once
// The bare twins of the benchmarks: the same rows written or read with the
// SQLite C API alone (a statement prepared once, values bound, one
// transaction), nothing of the program's layers. A twin writes into a file of
// its own whose tables have the program's columns and indexes (not its
// triggers: those are the program's rules), opened as the data layer opens its
// files (a rollback journal, full sync, the same page cache), so that the
// commit costs both sides alike.
#include <sqlite3.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include "platform/db/Database.h"
#include "platform/db/SqlUtil.h"
#include "platform/db/Values.h"

namespace bare {

[[noreturn]] inline void fail(sqlite3* h, const char* what)
{
    std::fprintf(stderr, "bare twin: %s: %s\n", what, sqlite3_errmsg(h));
    std::abort();
}

inline void exec(sqlite3* h, const char* sql)
{
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(h, sql);
}

// money_sum as a twin's statements of the program need it: each value at four
// decimals, added exactly.
inline void addMoneySum(sqlite3* h)
{
    const auto step = [](sqlite3_context* ctx, int, sqlite3_value** v) {
        if (sqlite3_value_type(v[0]) == SQLITE_NULL)
            return;
        auto* acc = static_cast<sqlite3_int64*>(sqlite3_aggregate_context(ctx, 2 * sizeof(sqlite3_int64)));
        acc[0] += std::llround(sqlite3_value_double(v[0]) * 10000.0);
        acc[1] = 1;
    };
    const auto finish = [](sqlite3_context* ctx) {
        auto* acc = static_cast<sqlite3_int64*>(sqlite3_aggregate_context(ctx, 0));
        if (!acc || !acc[1])
            sqlite3_result_null(ctx);
        else
            sqlite3_result_double(ctx, double(acc[0]) / 10000.0);
    };
    sqlite3_create_function(h, "money_sum", 1, SQLITE_UTF8, nullptr, nullptr, step, finish);
}

// The collation "serbian" as the data layer orders texts by it (the Serbian
// alphabet through QCollator, letter case deciding only between otherwise
// equal texts, then the bytes), for a twin's copies of indexes that name it.
inline void addSerbianCollation(sqlite3* h)
{
    struct Collator {
        std::unique_ptr<QCollator> c;
        QCollator& get()
        {
            if (!c) {
                c = std::make_unique<QCollator>(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
                c->setCaseSensitivity(Qt::CaseSensitive);
            }
            return *c;
        }
    };
    const auto compare = [](void* state, int n1, const void* a, int n2, const void* b) {
        const QString s1 = QString::fromUtf8(static_cast<const char*>(a), n1);
        const QString s2 = QString::fromUtf8(static_cast<const char*>(b), n2);
        if (const int r = static_cast<Collator*>(state)->get().compare(s1, s2))
            return r;
        if (const int r = std::memcmp(a, b, size_t(qMin(n1, n2))))
            return r;
        return n1 - n2;
    };
    sqlite3_create_collation_v2(h, "serbian", SQLITE_UTF8, new Collator, compare,
                                [](void* state) { delete static_cast<Collator*>(state); });
}

// Binds a statement's named parameters (":m") from the program's values: texts
// as texts, the rest as integers.
inline void bindNamed(sqlite3_stmt* st, const db::Params& params)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const QVariant v = params.value(QString::fromUtf8(sqlite3_bind_parameter_name(st, i) + 1));
        if (v.typeId() == QMetaType::QString)
            sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(st, i, v.toLongLong());
    }
}

// The program's own connection of a database, for a twin that reads its file.
inline sqlite3* handleOf(const db::Database& d) { return db::nativeHandle(d); }

// Processor time of this thread (what other work on the machine disturbs least).
inline double cpuSeconds(const std::function<void()>& f)
{
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
}

// Counts the commits of a connection while it lives (one write, one commit).
class CommitCounter {
public:
    // the data layer sets no commit hook of its own
    explicit CommitCounter(const db::Database& d) : m_h(handleOf(d)) { sqlite3_commit_hook(m_h, &CommitCounter::count, this); }
    ~CommitCounter() { sqlite3_commit_hook(m_h, nullptr, nullptr); }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;
    long long commits() const { return m_commits; }

private:
    static int count(void* self)
    {
        ++static_cast<CommitCounter*>(self)->m_commits;
        return 0;
    }
    sqlite3* m_h;
    long long m_commits = 0;
};

// A statement prepared once and finalized with the object.
class Statement {
public:
    Statement(sqlite3* h, const QString& sql) : m_h(h)
    {
        const QByteArray s = sql.toUtf8();
        if (sqlite3_prepare_v2(h, s.constData(), int(s.size()), &m_st, nullptr) != SQLITE_OK)
            fail(h, s.constData());
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_st; }

    void bindInt(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    void bindDouble(int i, double v) { sqlite3_bind_double(m_st, i, v); }
    void bindNull(int i) { sqlite3_bind_null(m_st, i); }
    void bindText(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(m_st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void bindDate(int i, const QDate& d)
    {
        if (!d.isValid())
            return bindNull(i);
        char b[16];
        const int n = std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        sqlite3_bind_text(m_st, i, b, n, SQLITE_TRANSIENT);
    }
    // A value as a statement of the program would give it (numbers, texts, dates).
    void bind(int i, const QVariant& v)
    {
        if (v.isNull() || !v.isValid())
            return bindNull(i);
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return bindInt(i, v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: return bindDouble(i, v.toDouble());
        case QMetaType::QDate: return bindDate(i, v.toDate());
        default: return bindText(i, v.toString());
        }
    }
    // Named parameters (":name") from a map of the program's parameters.
    void bindNamed(const QVariantMap& params)
    {
        for (auto it = params.begin(); it != params.end(); ++it) {
            const QByteArray name = ':' + it.key().toUtf8();
            if (const int i = sqlite3_bind_parameter_index(m_st, name.constData()))
                bind(i, it.value());
        }
    }
    // Steps a write to its end and resets the statement for the next row.
    void run()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            fail(m_h, sqlite3_sql(m_st));
        sqlite3_reset(m_st);
    }
    // Steps a read: true while a row is ready; reset at the end.
    bool next()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(m_h, sqlite3_sql(m_st));
        sqlite3_reset(m_st);
        return false;
    }

private:
    sqlite3* m_h;
    sqlite3_stmt* m_st = nullptr;
};

// Every row of a statement read with the C API on a connection (the
// program's own of `d`, its SQL functions registered), each column taken by
// its storage class; the number of rows.
inline qint64 selectAll(sqlite3* h, const QString& sql, const db::Params& params = {})
{
    Statement st(h, sql);
    st.bindNamed(params);
    qint64 n = 0;
    const int cols = sqlite3_column_count(st.get());
    while (st.next()) {
        ++n;
        for (int c = 0; c < cols; ++c)
            switch (sqlite3_column_type(st.get(), c)) {
            case SQLITE_INTEGER: n += sqlite3_column_int64(st.get(), c) & 0; break;
            case SQLITE_FLOAT: n += qint64(sqlite3_column_double(st.get(), c)) & 0; break;
            case SQLITE_TEXT: n += sqlite3_column_bytes(st.get(), c) & 0; break;
            default: break;
            }
    }
    return n;
}
inline qint64 selectAll(const db::Database& d, const QString& sql, const db::Params& params = {})
{
    return selectAll(handleOf(d), sql, params);
}

// Every row of a statement kept as a program printing or showing it would:
// numbers as numbers, texts as texts; the number of rows.
inline qint64 keepAll(sqlite3* h, const QString& sql, const QVariantMap& params = {})
{
    Statement st(h, sql);
    st.bindNamed(params);
    struct Cell {
        double number = 0;
        QString text;
    };
    std::vector<std::vector<Cell>> rows;
    const int n = sqlite3_column_count(st.get());
    while (st.next()) {
        std::vector<Cell>& row = rows.emplace_back(n);
        for (int c = 0; c < n; ++c)
            switch (sqlite3_column_type(st.get(), c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: row[c].number = sqlite3_column_double(st.get(), c); break;
            case SQLITE_TEXT:
                row[c].text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c)),
                                                sqlite3_column_bytes(st.get(), c));
                break;
            default: break;
            }
    }
    return qint64(rows.size());
}

// Rows as a file holds them, each value a copy of what was stored.
class Rows {
public:
    Rows() = default;
    Rows(Rows&& o) noexcept : columns(std::move(o.columns)), m_rows(std::move(o.m_rows)) {}
    ~Rows()
    {
        for (auto& r : m_rows)
            for (sqlite3_value* v : r)
                sqlite3_value_free(v);
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    QStringList columns;
    size_t size() const { return m_rows.size(); }
    const std::vector<sqlite3_value*>& at(size_t i) const { return m_rows[i]; }
    void append(std::vector<sqlite3_value*> r) { m_rows.push_back(std::move(r)); }

private:
    std::vector<std::vector<sqlite3_value*>> m_rows;
};

// Every row of `table` in the file of `h` (optionally those of a where clause).
inline Rows readRows(sqlite3* h, const QString& table, const QString& where = {})
{
    Rows out;
    Statement st(h, QStringLiteral("SELECT * FROM \"%1\" %2").arg(table, where));
    const int n = sqlite3_column_count(st.get());
    for (int c = 0; c < n; ++c)
        out.columns << QString::fromUtf8(sqlite3_column_name(st.get(), c));
    while (st.next()) {
        std::vector<sqlite3_value*> r(size_t(n), nullptr);
        for (int c = 0; c < n; ++c)
            r[size_t(c)] = sqlite3_value_dup(sqlite3_column_value(st.get(), c));
        out.append(std::move(r));
    }
    return out;
}

// The INSERT of every column of `columns` into `table`, with '?' marks.
inline QString insertOf(const QString& table, const QStringList& columns)
{
    QStringList cols, marks;
    for (const QString& c : columns) {
        cols << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// A database file of the twin's own.
class File {
public:
    File()
    {
        const QByteArray path = m_dir.filePath(QStringLiteral("bare.sqlite")).toUtf8();
        if (sqlite3_open_v2(path.constData(), &m_h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail(m_h, "open");
        sqlite3_busy_timeout(m_h, 10000);
        addSerbianCollation(m_h);
        exec(m_h, "PRAGMA journal_mode=DELETE");
        exec(m_h, "PRAGMA synchronous=FULL");
        exec(m_h, ("PRAGMA cache_size=-" + QByteArray::number(db::Database::pageCacheKiB)).constData());
    }
    ~File() { sqlite3_close_v2(m_h); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    sqlite3* handle() const { return m_h; }

    // Table `table` of the file of `from` made here empty, with its columns and
    // indexes as declared there (its triggers left out).
    void cloneTable(sqlite3* from, const QString& table)
    {
        Statement st(from, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND "
                                          "type IN ('table', 'index') AND sql IS NOT NULL ORDER BY type = 'index'"));
        st.bindText(1, table);
        std::vector<QByteArray> sqls;
        while (st.next())
            sqls.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        if (sqls.empty())
            fail(from, qPrintable(QStringLiteral("no table ") + table));
        for (const QByteArray& s : sqls)
            exec(m_h, s.constData());
    }
    void empty(const QString& table) { exec(m_h, qPrintable(QStringLiteral("DELETE FROM \"%1\"").arg(table))); }

    // The rows inserted into `table` by one prepared statement in one transaction.
    void insert(const QString& table, const Rows& rows)
    {
        exec(m_h, "BEGIN IMMEDIATE");
        insertInTransaction(table, rows);
        exec(m_h, "COMMIT");
    }
    void insertInTransaction(const QString& table, const Rows& rows)
    {
        Statement ins(m_h, insertOf(table, rows.columns));
        const int n = int(rows.columns.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::vector<sqlite3_value*>& row = rows.at(r);
            for (int c = 0; c < n; ++c)
                sqlite3_bind_value(ins.get(), c + 1, row[size_t(c)]);
            ins.run();
        }
    }

private:
    QTemporaryDir m_dir;
    sqlite3* m_h = nullptr;
};

// The write statements a connection runs while this lives, each as the engine
// ran it (its bound values written into its text); a trigger's own statements
// are left out (the twin's tables have none).
class WriteRecorder {
public:
    explicit WriteRecorder(sqlite3* h) : m_h(h) { sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &WriteRecorder::trace, this); }
    ~WriteRecorder() { sqlite3_trace_v2(m_h, 0, nullptr, nullptr); }
    WriteRecorder(const WriteRecorder&) = delete;
    WriteRecorder& operator=(const WriteRecorder&) = delete;
    const std::vector<QByteArray>& statements() const { return m_statements; }

private:
    static int trace(unsigned, void* self, void* p, void* x)
    {
        auto* st = static_cast<sqlite3_stmt*>(p);
        const char* text = static_cast<const char*>(x);
        if ((text && text[0] == '-' && text[1] == '-') || sqlite3_stmt_readonly(st))
            return 0;
        if (char* e = sqlite3_expanded_sql(st)) {
            static_cast<WriteRecorder*>(self)->m_statements.emplace_back(e);
            sqlite3_free(e);
        }
        return 0;
    }
    sqlite3* m_h;
    std::vector<QByteArray> m_statements;
};

// The recorded writes run again with the C API: the tables they write copied
// with their rows into a file of their own, each statement prepared once, all
// in one transaction per run (so they write the same rows as the program did;
// the program's transaction statements are left to the twin's own). A run's
// inserts are taken back by undoInserts, so that the next run inserts again.
// The copies are made before the recorded writes ran: tablesOf a recording of
// an earlier write of the same kind names them.
class Replay {
public:
    // The tables the statements write, in the order they are met.
    static QStringList tablesOf(const std::vector<QByteArray>& statements)
    {
        QStringList tables;
        for (const QByteArray& s : statements) {
            const QString t = targetOf(s);
            if (!t.isEmpty() && !tables.contains(t, Qt::CaseInsensitive))
                tables << t;
        }
        return tables;
    }
    Replay(sqlite3* from, const QStringList& tables)
    {
        for (const QString& t : tables) {
            m_file.cloneTable(from, t);
            m_file.insert(t, readRows(from, t));
        }
    }
    void prepare(const std::vector<QByteArray>& statements)
    {
        for (const QByteArray& s : statements) {
            const QString table = targetOf(s);
            if (table.isEmpty())
                continue;   // the twin's own transaction stands for the program's
            m_statements.push_back(std::make_unique<Statement>(m_file.handle(), QString::fromUtf8(s)));
            m_inserts.push_back(s.trimmed().left(6).toUpper() == "INSERT"
                                    ? std::make_unique<Statement>(m_file.handle(),
                                                                  QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(table))
                                    : nullptr);
        }
    }
    size_t size() const { return m_statements.size(); }
    void run()
    {
        exec(m_file.handle(), "BEGIN IMMEDIATE");
        m_inserted.clear();
        for (size_t i = 0; i < m_statements.size(); ++i) {
            m_statements[i]->run();
            if (m_inserts[i])
                m_inserted.emplace_back(i, sqlite3_last_insert_rowid(m_file.handle()));
        }
        exec(m_file.handle(), "COMMIT");
    }
    // The rows the last run inserted deleted again (outside the timing), so
    // that the next run's inserts take the same numbers.
    void undoInserts()
    {
        exec(m_file.handle(), "BEGIN IMMEDIATE");
        for (const auto& [i, rowid] : m_inserted) {
            m_inserts[i]->bindInt(1, rowid);
            m_inserts[i]->run();
        }
        exec(m_file.handle(), "COMMIT");
    }

private:
    // The table a write statement writes; empty for a transaction's own
    // statements; anything else stops the twin.
    static QString targetOf(const QByteArray& statement)
    {
        static const QRegularExpression control(QStringLiteral(R"re(^\s*(?:BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\b)re"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression target(
            QStringLiteral(R"re(^\s*(?:INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM)\s+"?(\w+))re"),
            QRegularExpression::CaseInsensitiveOption);
        const QString text = QString::fromUtf8(statement);
        if (control.match(text).hasMatch())
            return {};
        const QRegularExpressionMatch m = target.match(text);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "bare twin: not a write of one table: %s\n", statement.constData());
            std::abort();
        }
        return m.captured(1);
    }
    File m_file;
    std::vector<std::unique_ptr<Statement>> m_statements;
    std::vector<std::unique_ptr<Statement>> m_inserts;   // the delete of each insert's row
    std::vector<std::pair<size_t, sqlite3_int64>> m_inserted;
};

} // namespace bare
