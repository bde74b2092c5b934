#pragma once
// The request register of the budget information system export (year
// database): one row per commitment (DocType 1) or payment request (DocType 2)
// of a source run or document, and the external identifiers a generated file
// gave a request. The register's tables are datasets of the central data
// module, so they live with the shell, where every source module reaches them:
// the payroll run, the benefit and transport calculations, incoming invoices
// and contract calculations add and remove their requests through
// AddRequests and RemoveRequests; the budget export (budget_export/, listed
// after its sources) declares the tables and completes the rows.
#include <QString>
#include <QVariant>
#include "platform/db/Schema.h"

namespace db {
class Database;
}

namespace shell {

db::TableDef XmlExportIsibTable();
db::TableDef XmlExportIsibExternalIdsTable();

// Registers both under the year database.
void RegisterIsibTables();

// The source a request is made for (ModuleType and the reference columns);
// a null value is a column the source does not set.
struct RequestSource {
    int moduleType = 0;          // 1 payroll run, 5 benefit run, 6 transport, 20 contract
    QVariant moduleSubType = {}; // the benefit's kind, the contract's kind
    QVariant refId = {};         // the source's header record
    QVariant year = {};          // RefSalY
    QVariant month = {};         // RefSalM
    QVariant part = {};          // RefSalP: the run's part
    QVariant parts = {};         // RefSalSt: the run's number of parts
    QVariant description = {};
};

struct RequestIds {
    qint64 commitment = 0;
    qint64 payment = 0;
};

// Adds the source's commitment and its payment request (ComId naming the
// commitment), in one transaction of db (within the caller's, when one is
// open). db is the year database, or a database the year is attached to under
// yearAlias.
RequestIds AddRequests(db::Database& db, const RequestSource& source, const QString& yearAlias = {});

// Removes the source's first commitment and first payment request with their
// external ids, in one transaction of db: the requests whose ModuleType and
// every set reference column equal the source's. The number removed.
int RemoveRequests(db::Database& db, const RequestSource& source, const QString& yearAlias = {});

} // namespace shell
