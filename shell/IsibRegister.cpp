/*
 * Declares the two request tables of the year database and adds or removes a source's pair of
 * requests there. AddRequests and RemoveRequests both take their columns from referenceOf, so a
 * request is found again by the same values it was written with. Each does its work in one
 * transaction, so a failure between two statements leaves no half of a pair behind.
 */
#include "shell/IsibRegister.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace shell {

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

db::TableDef XmlExportIsibExternalIdsTable()
{
    // XmlExportIsibId holds the Id of a row in XmlExportIsib. RemoveRequests deletes by it, which
    // the index serves.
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

} // namespace shell

namespace shell {

namespace {

// The alias is written without quotes, so it must be a plain SQL identifier: alias g gives
// g."XmlExportIsib".
QString tableIn(const QString& yearAlias, const char* table)
{
    const QString t = QLatin1Char('"') + QLatin1String(table) + QLatin1Char('"');
    return yearAlias.isEmpty() ? t : yearAlias + QLatin1Char('.') + t;
}

// The reference columns the source sets, with their values.
QList<QPair<QString, QVariant>> referenceOf(const RequestSource& s)
{
    QList<QPair<QString, QVariant>> out{{QStringLiteral("ModuleType"), s.moduleType}};
    // The pointers refer into s and are used only within this call; out receives copies of the
    // values.
    const QPair<const char*, const QVariant*> columns[] = {
        {"ModuleSubType", &s.moduleSubType}, {"RefId", &s.refId}, {"RefSalY", &s.year},
        {"RefSalM", &s.month},               {"RefSalP", &s.part}, {"RefSalSt", &s.parts}};
    for (const auto& [column, value] : columns)
        if (!value->isNull())
            out.append({QString::fromLatin1(column), *value});
    return out;
}

} // namespace

RequestIds AddRequests(db::Database& db, const RequestSource& source, const QString& yearAlias)
{
    QList<QPair<QString, QVariant>> values = referenceOf(source);
    if (!source.description.isNull())
        values.append({QStringLiteral("Description"), source.description});
    // Placeholder c0 is DocType and the rest count from c1. With module type 6, year 2020 and
    // month 3 set, a payment for commitment 41 binds c0=2, c1=6, c2=2020, c3=3 and c4=41.
    const auto insert = [&](int docType, qint64 commitment) {
        QStringList columns{QStringLiteral("\"DocType\"")};
        QStringList names{QStringLiteral(":c0")};
        db::Params params{{QStringLiteral("c0"), docType}};
        QList<QPair<QString, QVariant>> all = values;
        // The commitment itself is inserted with 0 here, which leaves its ComId unset.
        if (commitment > 0)
            all.append({QStringLiteral("ComId"), commitment});
        for (int i = 0; i < all.size(); ++i) {
            const QString name = QStringLiteral("c%1").arg(i + 1);
            columns.append(QLatin1Char('"') + all[i].first + QLatin1Char('"'));
            names.append(QLatin1Char(':') + name);
            params.insert(name, all[i].second);
        }
        db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(tableIn(yearAlias, "XmlExportIsib"), columns.join(QStringLiteral(", ")),
                         names.join(QStringLiteral(", "))),
                params);
        // Read right after the insert, before the next one replaces the value.
        return db.lastInsertRowId();
    };
    return db::inTransaction(db, [&] {
        RequestIds ids;
        // The commitment goes first because the payment request stores its id.
        ids.commitment = insert(1, 0);
        ids.payment = insert(2, ids.commitment);
        return ids;
    });
}

int RemoveRequests(db::Database& db, const RequestSource& source, const QString& yearAlias)
{
    // Only the columns the source sets are compared, so a source with fewer values matches more
    // rows. The description takes no part.
    QStringList where{QStringLiteral("\"DocType\" = :t")};
    db::Params params;
    const QList<QPair<QString, QVariant>> reference = referenceOf(source);
    for (int i = 0; i < reference.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        where.append(QLatin1Char('"') + reference[i].first + QStringLiteral("\" = :") + name);
        params.insert(name, reference[i].second);
    }
    // Of several matching requests the one with the lowest Id is taken, so one call removes at
    // most one of each DocType.
    const QString select = QStringLiteral("select \"Id\" from %1 where %2 order by \"Id\" limit 1")
                               .arg(tableIn(yearAlias, "XmlExportIsib"), where.join(QStringLiteral(" and ")));
    return db::inTransaction(db, [&] {
        int removed = 0;
        for (int docType : {1, 2}) {
            // Only :t changes between the two passes. The payment is looked up by its own
            // reference values, not through ComId, so it is removed even when no commitment was
            // found.
            params.insert(QStringLiteral("t"), docType);
            const QVariant id = db.scalar(select, params);
            if (id.isNull())
                continue;
            // External ids go before the request they point to, while its id is at hand.
            db.exec(QStringLiteral("delete from %1 where \"XmlExportIsibId\" = :i")
                        .arg(tableIn(yearAlias, "XmlExportIsibExternalIds")),
                    {{QStringLiteral("i"), id}});
            db.exec(QStringLiteral("delete from %1 where \"Id\" = :i").arg(tableIn(yearAlias, "XmlExportIsib")),
                    {{QStringLiteral("i"), id}});
            ++removed;
        }
        return removed;
    });
}

} // namespace shell
