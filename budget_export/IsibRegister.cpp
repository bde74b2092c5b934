/*
 * Describes the two register tables as schema objects and registers both for the year database,
 * without touching any rows.
 */
#include "budget_export/IsibRegister.h"

namespace budget_export {

// DueDate holds the yyyy-mm-dd text of a Marking: ten characters whose text order is also date
// order, which suits the sorting in RequestList. The 255 of FilePath matches the cut MarkGenerated
// makes, so the two have to change together.
db::TableDef XmlExportIsibTable()
{
    return db::TableDef::named(QStringLiteral("XmlExportIsib"))
        .autoInc(QStringLiteral("Id"))
        .alpha(QStringLiteral("BatchId"), 12)
        .logical(QStringLiteral("Generated"))
        .integer(QStringLiteral("DocType"))
        .integer(QStringLiteral("ModuleType"))
        .integer(QStringLiteral("RefId"))
        .integer(QStringLiteral("RefSalY"))
        .integer(QStringLiteral("RefSalM"))
        .integer(QStringLiteral("RefSalP"))
        .integer(QStringLiteral("RefSalSt"))
        .alpha(QStringLiteral("DueDate"), 10)
        .alpha(QStringLiteral("FilePath"), 255)
        .alpha(QStringLiteral("FileName"), 50)
        .alpha(QStringLiteral("Description"), 255)
        .date(QStringLiteral("DateCreated"))
        .integer(QStringLiteral("DateNumber"))
        .integer(QStringLiteral("ComId"))
        .integer(QStringLiteral("ModuleSubType"))
        .index(QStringLiteral("Ref"), {QStringLiteral("ModuleType"), QStringLiteral("RefSalY"),
                                       QStringLiteral("RefSalM"), QStringLiteral("RefSalP")});
}

// XmlExportIsibId holds the Id of a row in XmlExportIsib, and one request can own several rows
// here. The index serves the lookups and deletes by that column.
db::TableDef XmlExportIsibExternalIdsTable()
{
    return db::TableDef::named(QStringLiteral("XmlExportIsibExternalIds"))
        .autoInc(QStringLiteral("Id"))
        .integer(QStringLiteral("DocType"))
        .alpha(QStringLiteral("ExternalId"), 255)
        .integer(QStringLiteral("XmlExportIsibId"))
        .index(QStringLiteral("Req"), {QStringLiteral("XmlExportIsibId")});
}

void RegisterIsibTables()
{
    db::registerTable(db::DatabaseKind::Godina, XmlExportIsibTable());
    db::registerTable(db::DatabaseKind::Godina, XmlExportIsibExternalIdsTable());
}

} // namespace budget_export
