/*
 * Opens three databases under one data root, each inside its own transaction, lets a caller's
 * function write to them and then commits. FillDemo drives the order: the constructor opens the
 * databases and begins the transactions, fill writes through insertMissing or codeListRow, and
 * commit ends it. When an exception leaves that path first, the destructor undoes what is still
 * uncommitted.
 */
#include "shell/DemoFill.h"

#include <optional>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"

namespace shell {

// Members are destroyed in reverse order, so the transactions, declared last, end before the
// databases they refer to. This also covers a constructor that throws halfway, where ~DemoFill
// does not run.
struct DemoFill::Open {
    db::Database stalni{QStringLiteral("DemoFillStalne"), db::DatabaseKind::Stalni};
    db::Database firma{QStringLiteral("DemoFillFirma"), db::DatabaseKind::Firma};
    db::Database godina{QStringLiteral("DemoFillGodina"), db::DatabaseKind::Godina};
    std::optional<db::Transaction> txStalni, txFirma, txGodina;
};

DemoFill::DemoFill(const QString& dataRoot, int firm, int year) : m_open(std::make_unique<Open>()), m_year(year)
{
    const QString firmFolder = core::joinPath(dataRoot, core::firmFolderName(firm));
    m_open->stalni.setFolder(core::joinPath(dataRoot, QStringLiteral("Stalne")));
    m_open->firma.setFolder(firmFolder);
    m_open->godina.setFolder(core::joinPath(firmFolder, core::yearFolderName(year)));
    for (db::Database* d : {&m_open->stalni, &m_open->firma, &m_open->godina})
        d->open(db::OpenMode::Existing);
    m_open->txStalni.emplace(m_open->stalni);
    m_open->txFirma.emplace(m_open->firma);
    m_open->txGodina.emplace(m_open->godina);
}

DemoFill::~DemoFill()
{
    // the transactions roll back before their databases close
    m_open->txGodina.reset();
    m_open->txFirma.reset();
    m_open->txStalni.reset();
}

db::Database& DemoFill::stalni() { return m_open->stalni; }
db::Database& DemoFill::firma() { return m_open->firma; }
db::Database& DemoFill::godina() { return m_open->godina; }

// Three separate commits: if a later one throws, the earlier ones have already been made.
void DemoFill::commit()
{
    m_open->txStalni->commit();
    m_open->txFirma->commit();
    m_open->txGodina->commit();
}

// key must be at least 1, or the WHERE clause is empty. With key 2 and three columns, the count
// compares :p0 and :p1 and the insert binds :p0 to :p2. A null key value never equals anything in
// SQL, so such a row would count as missing on each run.
bool DemoFill::insertMissing(db::Database& d, const QString& table, const DemoRow& row, int key)
{
    QStringList where, cols, marks;
    db::Params params;
    for (int i = 0; i < row.size(); ++i) {
        const QString p = QStringLiteral("p%1").arg(i);
        params.insert(p, row[i].second);
        cols << QStringLiteral("\"%1\"").arg(row[i].first);
        marks << QLatin1Char(':') + p;
        if (i < key)
            where << QStringLiteral("\"%1\" = :%2").arg(row[i].first, p);
    }
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where.join(QStringLiteral(" AND "))),
                 params)
            .toLongLong() > 0)
        return false;
    d.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
               .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           params);
    return true;
}

bool DemoFill::codeListRow(db::Database& d, const QString& list, const DemoRow& row, int key)
{
    // The list name goes in front, so key 1 becomes 2 and the same code may stand in two lists.
    DemoRow r{{QStringLiteral("Sifrarnik"), list}};
    r += row;
    return insertMissing(d, QStringLiteral("Sifrarnici"), r, key + 1);
}

bool FillDemo(const QString& dataRoot, int firm, int year, const std::function<void(DemoFill&)>& fill, QString* error)
{
    try {
        DemoFill d(dataRoot, firm, year);
        fill(d);
        d.commit();
    } catch (const db::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace shell
