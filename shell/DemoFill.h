#pragma once
// Filling a demo firm's business year beyond its templates: the permanent data,
// the firm's and the year's databases open for writing, each in one
// transaction, and rows written only where their key is not there yet, so that
// the data-root tool run again changes nothing.
#include <functional>
#include <memory>
#include <utility>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace shell {

// A row to write: its columns and values, the key columns first.
using DemoRow = QList<std::pair<QString, QVariant>>;

class DemoFill {
public:
    DemoFill(const QString& dataRoot, int firm, int year);   // throws db::Error
    ~DemoFill();   // what was not committed is rolled back
    DemoFill(const DemoFill&) = delete;
    DemoFill& operator=(const DemoFill&) = delete;

    db::Database& stalni();
    db::Database& firma();
    db::Database& godina();
    int year() const { return m_year; }

    // Inserts row into table unless a row with the values of its first `key`
    // columns is there. Returns whether it was inserted.
    static bool insertMissing(db::Database& d, const QString& table, const DemoRow& row, int key = 1);
    // The same for a code list of Sifrarnici: "Sifrarnik" = list is the first key.
    static bool codeListRow(db::Database& d, const QString& list, const DemoRow& row, int key = 1);

    void commit();

private:
    struct Open;
    std::unique_ptr<Open> m_open;
    int m_year;
};

// Opens the databases of firm `firm` and year `year`, runs fill and commits
// what it wrote; false with *error when a database fails (nothing of that
// database is kept).
bool FillDemo(const QString& dataRoot, int firm, int year, const std::function<void(DemoFill&)>& fill,
              QString* error = nullptr);

} // namespace shell
