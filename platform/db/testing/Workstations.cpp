/*
 * Plays a second computer on the same database folder. It opens a session and connection of its
 * own there and disturbs the database under test through two hooks, one run before that database
 * takes its write lock and one after it has read. Both hooks point back to this object, so the
 * destructor removes those still pending. Further methods change or delete the row a dataset
 * shows, or hold the write lock in an open transaction until it is rolled back.
 */
#include "platform/db/testing/Workstations.h"

#include "platform/db/DatabasePrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/Filter.h"

namespace db::testing {

OtherWorkstation::OtherWorkstation(const Database& here)
    : m_session(std::make_unique<Session>(QStringLiteral("Druga radna stanica")))
    , m_db(std::make_unique<Database>(here.name(), here.kind(), m_session.get()))
{
    m_db->setFolder(here.folder());
    m_db->open();
}

OtherWorkstation::~OtherWorkstation()
{
    // A hook left behind would run on a destroyed object. The database it hangs on must therefore
    // outlive this one while a step is pending.
    if (m_watched)
        m_watched->beforeWriteLock = nullptr;
    if (m_reading)
        DatabasePrivate::of(*m_reading).afterReadForTests = nullptr;
    releaseWriteLock();
}

void OtherWorkstation::atNextWriteOf(Database& here, std::function<void(Database&)> step)
{
    m_watched = &here;
    here.beforeWriteLock = [this, &here, step = std::move(step)] {
        // The hook is cleared before the step runs (the step may write here
        // too); what it needs is copied first, as clearing it ends the lambda.
        OtherWorkstation* self = this;
        Database* watched = &here;
        auto run = step;
        watched->beforeWriteLock = nullptr;
        self->m_watched = nullptr;
        run(*self->m_db);
    };
}

void OtherWorkstation::afterNextReadOf(Database& here, std::function<void(Database&)> step)
{
    m_reading = &here;
    DatabasePrivate::of(here).afterReadForTests = [this, step = std::move(step)] {
        m_reading = nullptr;
        try {
            step(*m_db);
        } catch (const Error& e) {
            m_error = e.message();
        }
    };
}

QString OtherWorkstation::takeError()
{
    return std::exchange(m_error, QString());
}

namespace {

// The table and row id of the current record of a table dataset.
std::pair<QString, qint64> storedRowOf(const Dataset& ds)
{
    const auto* t = qobject_cast<const Table*>(&ds);
    // The bookmark's id serves as the rowid in the statements below, so a record without a valid
    // bookmark cannot be addressed.
    if (!t || !t->active() || t->isEmpty() || !t->bookmark().isValid())
        throw EngineError(QStringLiteral("%1: no stored row to change").arg(ds.objectName()));
    return {t->tableName(), t->bookmark().id};
}

} // namespace

void OtherWorkstation::changeRowOf(const Dataset& table, const Params& values)
{
    const auto [name, id] = storedRowOf(table);
    QStringList sets;
    Params bound;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        // Parameters are numbered, so a column name need not be a valid parameter name: RecFin = 7
        // becomes :v0 with v0 bound to 7.
        sets << quoteIdent(it.key()) + QStringLiteral(" = :v%1").arg(i);
        bound.insert(QStringLiteral("v%1").arg(i), it.value());
    }
    bound.insert(QStringLiteral("id"), id);
    if (m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :id").arg(quoteIdent(name), sets.join(QStringLiteral(", "))),
                   bound) != 1)
        throw EngineError(QStringLiteral("%1: the row is no longer stored").arg(name));
}

void OtherWorkstation::deleteRowOf(const Dataset& table)
{
    const auto [name, id] = storedRowOf(table);
    m_db->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :id").arg(quoteIdent(name)), {{QStringLiteral("id"), id}});
}

void OtherWorkstation::holdWriteLock()
{
    if (m_holding)
        return;
    m_db->beginTransaction();
    m_holding = true;
}

void OtherWorkstation::releaseWriteLock()
{
    if (!m_holding)
        return;
    // Cleared first, so that a rollback that throws is not tried again by the destructor.
    m_holding = false;
    m_db->rollback();
}

} // namespace db::testing
