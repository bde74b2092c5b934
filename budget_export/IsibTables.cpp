// The request register of the business year: the commitment and payment
// requests that the salary, benefit, transport, invoice and contract rules
// register, and the external identifiers of a request.
#include "budget_export/BudgetExportSubsystem.h"
#include "platform/db/Schema.h"

namespace budget_export {

// Registers the two tables of the request register for the year database. A row of XmlExportIsib
// gets its BatchId, DueDate, FilePath, DateCreated and DateNumber when MarkGenerated completes it,
// and ResetRequest empties the same columns again.
void BudgetExportSubsystem::declareTables()
{
    // On a payment request ComId holds the Id of the commitment row it was made from, and
    // ResetRequest searches by it. The Ref index begins with ModuleType and DocType, the pair
    // RequestList selects by.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(QStringLiteral("XmlExportIsib"))
                          .autoInc(QStringLiteral("Id"))
                          .integer(QStringLiteral("DocType"))
                          .integer(QStringLiteral("ModuleType"))
                          .integer(QStringLiteral("ModuleSubType"))
                          .integer(QStringLiteral("RefId"))
                          .integer(QStringLiteral("RefSalY"))
                          .integer(QStringLiteral("RefSalM"))
                          .integer(QStringLiteral("RefSalP"))
                          .integer(QStringLiteral("RefSalSt"))
                          .alpha(QStringLiteral("Description"), 255)
                          .integer(QStringLiteral("ComId"))
                          .logical(QStringLiteral("Generated"))
                          .alpha(QStringLiteral("BatchId"), 100)
                          .date(QStringLiteral("DueDate"))
                          .alpha(QStringLiteral("FilePath"), 255)
                          .alpha(QStringLiteral("FileName"), 255)
                          .dateTime(QStringLiteral("DateCreated"))
                          .integer(QStringLiteral("DateNumber"))
                          .index(QStringLiteral("Ref"), {QStringLiteral("ModuleType"), QStringLiteral("DocType"),
                                                         QStringLiteral("RefId")}));
    // The link to a request is the plain number in XmlExportIsibId. No cascade is declared here;
    // ResetRequest deletes these rows itself, and the index covers that search.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(QStringLiteral("XmlExportIsibExternalIds"))
                          .autoInc(QStringLiteral("Id"))
                          .integer(QStringLiteral("XmlExportIsibId"))
                          .alpha(QStringLiteral("ExternalId"), 100)
                          .index(QStringLiteral("Isib"), {QStringLiteral("XmlExportIsibId")}));
}

} // namespace budget_export
