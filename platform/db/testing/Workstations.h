#pragma once
// Two workstations on one data root, for tests: the other workstation has a
// session and a connection of its own to the folder of a database of this one,
// as a second computer has. It can write at the very moment this workstation
// takes its write lock (after every check this one made before it), or hold
// the write lock as a long write of another computer does.
//
//     db::testing::OtherWorkstation other(*podaci.Godina);
//     other.atNextWriteOf(*podaci.Godina, [](db::Database& g) {
//         g.exec("UPDATE temglava SET RecFin = 99 WHERE Record = 1");   // posted there first
//     });
//     EXPECT_THROW(tem->PostCurrentDraft(date), db::Refused);           // refused here
#include <functional>
#include <memory>
#include <QString>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace db::testing {

class OtherWorkstation {
public:
    // A connection to the folder of `here`, of the same kind (its schema is
    // brought up to the same declarations).
    explicit OtherWorkstation(const Database& here);
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    Database& db() { return *m_db; }
    int exec(const QString& sql, const Params& params = {}) { return m_db->exec(sql, params); }
    QVariant scalar(const QString& sql, const Params& params = {}) { return m_db->scalar(sql, params); }

    // Runs step on this workstation's connection once, right before `here`
    // takes the write lock of its next transaction. Pending when the object
    // goes, it is dropped.
    void atNextWriteOf(Database& here, std::function<void(Database&)> step);
    // Runs step on this workstation's connection once, right after a
    // statement of `here` that reads rows has read its last (outside a transaction its
    // read of the file is over then): between two statements of one read.
    // A step that cannot write then (the file is read in one transaction)
    // throws; the exception is kept for takeError().
    void afterNextReadOf(Database& here, std::function<void(Database&)> step);
    // The error the last step of afterNextReadOf threw (empty: none), taken.
    QString takeError();
    // Changes the stored row of the current record of `table` (a table of this
    // folder) as another computer would, while the dataset goes on showing what
    // it read: a re-check inside a write of it is then one line to test.
    //     other.changeRowOf(*ugovoriGl, {{"RecFin", 7}});   // booked there
    //     EXPECT_THROW(ugovoriGl->deleteRecord(), db::Refused);
    void changeRowOf(const Dataset& table, const Params& values);
    void deleteRowOf(const Dataset& table);
    // Takes the write lock of the folder and keeps it until releaseWriteLock()
    // (or the end of the object): a long write of another computer.
    void holdWriteLock();
    void releaseWriteLock();

private:
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Database> m_db;
    Database* m_watched = nullptr;
    Database* m_reading = nullptr;
    QString m_error;
    bool m_holding = false;
};

} // namespace db::testing
