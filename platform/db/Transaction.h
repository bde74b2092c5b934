#pragma once
// RAII write transaction: begun at construction (an immediate write lock, or a
// savepoint inside an outer transaction), rolled back by the destructor unless
// commit() ran. A failure anywhere in the block therefore undoes all its rows.
#include <utility>
#include "platform/db/Database.h"

namespace db {

class Transaction {
public:
    explicit Transaction(Database& db) : m_db(&db) { m_db->beginTransaction(); }
    ~Transaction() {
        if (m_db) {
            try { m_db->rollback(); } catch (...) {}
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() { Database* d = std::exchange(m_db, nullptr); d->commit(); }
    void rollback() { Database* d = std::exchange(m_db, nullptr); d->rollback(); }
    bool active() const { return m_db != nullptr; }

private:
    Database* m_db;
};

// Database::holdTriggersOf for a scope inside a transaction: the triggers of
// the file do not fire, when they could be held, until the scope ends.
class TriggersHeld {
public:
    TriggersHeld(Database& db, const QString& table) : m_db(&db), m_held(db.holdTriggersOf(table)) {}
    ~TriggersHeld()
    {
        if (m_held)
            m_db->releaseTriggers();
    }
    TriggersHeld(const TriggersHeld&) = delete;
    TriggersHeld& operator=(const TriggersHeld&) = delete;
    bool held() const { return m_held; }

private:
    Database* m_db;
    bool m_held;
};

// Runs f in one transaction: commits when it returns, rolls back and rethrows
// when it throws.
template <class F>
auto inTransaction(Database& db, F&& f) {
    Transaction t(db);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        t.commit();
    } else {
        auto r = f();
        t.commit();
        return r;
    }
}

} // namespace db
