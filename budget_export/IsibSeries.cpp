/*
 * Draws the next numbers, records a finished generation on the register rows, undoes it, and words
 * the rows for the list. There is no separate counter: a number is the highest stored one plus
 * one, so the next draw sees what MarkGenerated wrote and no longer sees what ResetRequest
 * cleared. Drawing and marking therefore belong in one transaction of the caller. The Generated
 * flag ties the rest together: StillToProcess tests it, MarkGenerated sets it, ResetRequest clears
 * it and RequestList filters by it.
 */
#include "budget_export/IsibSeries.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace budget_export {

namespace {

using db::Params;

// The maximum over no rows is null, so an empty series begins at 1; a stored maximum of 41 gives
// 42.
qint64 maxPlusOne(const QVariant& v) { return v.isNull() ? 1 : v.toLongLong() + 1; }

// The series hold decimal texts; read as numbers, so that 1000000 follows 999999.
const char* kPayrollModules = "\"ModuleType\" in (1, 5, 6)";

} // namespace

// Null and blank identifiers are left out of the cast. Deleted ones no longer count: with 56 and
// 57 stored, a reset of the request that holds 57 makes 57 the next number again.
qint64 NextExternalId(db::Database& godina, int docType)
{
    return maxPlusOne(godina.scalar(QStringLiteral("select max(cast(\"ExternalId\" as integer)) from XmlExportIsibExternalIds "
                                                   "where \"DocType\" = :t and trim(coalesce(\"ExternalId\", '')) <> ''"),
                                    {{QStringLiteral("t"), docType}}));
}

// Only payroll rows are read, so batch numbers stored on rows of other modules do not move this
// series.
qint64 NextBatchId(db::Database& godina, int docType)
{
    return maxPlusOne(godina.scalar(QStringLiteral("select max(cast(\"BatchId\" as integer)) from XmlExportIsib "
                                                   "where \"DocType\" = :t and %1 and trim(coalesce(\"BatchId\", '')) <> ''")
                                        .arg(QLatin1String(kPayrollModules)),
                                    {{QStringLiteral("t"), docType}}));
}

// Only rows whose DateCreated equals today are read, so the numbering starts again at 1 each day.
// The rows of one file share its number: after file 1 has marked five rows, the next file gets 2,
// not 6.
qint64 NextDateNumber(db::Database& godina, int docType, bool payrollOnly, const QDate& today)
{
    return maxPlusOne(godina.scalar(QStringLiteral("select max(\"DateNumber\") from XmlExportIsib where \"DocType\" = :t "
                                                   "and \"DateCreated\" = :d%1")
                                        .arg(payrollOnly ? QStringLiteral(" and ") + QLatin1String(kPayrollModules)
                                                         : QString()),
                                    {{QStringLiteral("t"), docType}, {QStringLiteral("d"), today}}));
}

// Identifiers are added without removing earlier ones of the same row, so a row is meant to come
// here once between two resets. An empty list changes nothing.
void MarkGenerated(db::Database& godina, const QList<Marking>& rows, int docType, const QString& filePath,
                   qint64 dateNumber, const QDate& today)
{
    for (const Marking& m : rows) {
        godina.exec(QStringLiteral("update XmlExportIsib set \"BatchId\" = :b, \"DueDate\" = :due, \"FilePath\" = :p, "
                                   "\"Generated\" = 1, \"DateCreated\" = :d, \"DateNumber\" = :n where \"Id\" = :i"),
                    {{QStringLiteral("b"), m.batchId},
                     {QStringLiteral("due"), m.dueDate},
                     {QStringLiteral("p"), filePath.left(255)},
                     {QStringLiteral("d"), today},
                     {QStringLiteral("n"), dateNumber},
                     {QStringLiteral("i"), m.rowId}});
        for (const QString& ext : m.externalIds)
            godina.exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"DocType\", \"ExternalId\", "
                                       "\"XmlExportIsibId\") values (:t, :e, :i)"),
                        {{QStringLiteral("t"), docType}, {QStringLiteral("e"), ext}, {QStringLiteral("i"), m.rowId}});
    }
}

// The test "is not true" also accepts a null flag. A row that was deleted in the meantime is
// counted as 0 and gives false.
bool StillToProcess(db::Database& godina, qint64 id)
{
    return godina.scalar(QStringLiteral("select count(*) from XmlExportIsib where \"Id\" = :i and "
                                        "\"Generated\" is not true"),
                         {{QStringLiteral("i"), id}})
               .toInt() > 0;
}

bool ResetRequest(db::Database& godina, qint64 id)
{
    return db::inTransaction(godina, [&] {
        const Params p{{QStringLiteral("i"), id}};
        // A payment row keeps the Id of its commitment in ComId. The check stands before the first
        // write, so a refusal has nothing to undo.
        if (godina.scalar(QStringLiteral("select count(*) from XmlExportIsib where \"ComId\" = :i and \"Generated\" is true"), p)
                .toInt() > 0)
            return false;
        godina.exec(QStringLiteral("delete from XmlExportIsibExternalIds where \"XmlExportIsibId\" = :i"), p);
        // DateNumber goes to 0, but the null DateCreated alone already takes the row out of
        // NextDateNumber.
        godina.exec(QStringLiteral("update XmlExportIsib set \"BatchId\" = null, \"Generated\" = 0, \"DueDate\" = null, "
                                   "\"FilePath\" = null, \"DateCreated\" = null, \"DateNumber\" = 0 where \"Id\" = :i"),
                    p);
        // Also reached when no row has this id, so true means not refused rather than a row was
        // changed.
        return true;
    });
}

namespace {

// The words are in the case that follows "Obracun" in the list line. Any other subtype gives an
// empty string, and the line then names no kind of benefit.
QString benefitWord(const QString& subType)
{
    if (subType == QLatin1String("1"))
        return QStringLiteral("bolovanja preko 30 dana");
    if (subType == QLatin1String("2"))
        return QStringLiteral("bolovanja preko 30 dana (grad)");
    if (subType == QLatin1String("3"))
        return QStringLiteral("bolovanja preko 30 dana (100%)");
    if (subType == QLatin1String("4"))
        return QStringLiteral("porodiljskog odsustva");
    return {};
}

} // namespace

// Each text begins with "ID=", the row's Id and a comma, because IdsOfLines later reads the Id
// back from the selected lines. A change to that opening has to be made in IdOfLine too. The
// latest due dates come first.
QList<ListLine> RequestList(db::Database& godina, int docType, int moduleType, ListFilter filter)
{
    QString where = QStringLiteral("\"DocType\" = :t and \"ModuleType\" = :m");
    // A null flag counts as still to process, so the first two filters share out all rows between
    // them and All adds no condition.
    if (filter == ListFilter::ToProcess)
        where += QStringLiteral(" and \"Generated\" is not true");
    else if (filter == ListFilter::Processed)
        where += QStringLiteral(" and \"Generated\" is true");
    const Params p{{QStringLiteral("t"), docType}, {QStringLiteral("m"), moduleType}};
    QList<ListLine> out;
    godina.forEachRow(
        QStringLiteral("select \"Id\", \"BatchId\", \"Generated\", \"RefSalY\", \"RefSalM\", \"RefSalP\", \"RefSalSt\", "
                       "\"DueDate\", \"FilePath\", \"Description\", \"ModuleSubType\" from XmlExportIsib where %1 "
                       "order by \"DueDate\" desc, \"Id\"")
            .arg(where),
        p, [&](const db::Row& r) {
            const QString id = r.value(0).toString();
            const auto s = [&r](int i) { return r.value(i).toString(); };
            // Any value other than 1, null included, is worded as the second part. Only the salary
            // and benefit lines use it.
            const QString payment = s(6) == QLatin1String("1") ? QStringLiteral("Isplata iz 1 dela")
                                                                : QStringLiteral("Isplata iz 2 dela");
            QString text;
            switch (moduleType) {
            case Salaries:
                text = QStringLiteral("ID=%1, Obracun zarade za godinu: %2, mesec: %3, deo: %4, %5")
                           .arg(id, s(3), s(4), s(5), payment);
                break;
            case Benefits:
                text = QStringLiteral("ID=%1, Obracun %2 za godinu: %3, mesec: %4, deo: %5, %6")
                           .arg(id, benefitWord(s(10)), s(3), s(4), s(5), payment);
                break;
            case Transport:
                text = QStringLiteral("ID=%1, Obracun prevoza za godinu: %2, mesec: %3").arg(id, s(3), s(4));
                break;
            // Other modules show the stored Description. The arg call with several arguments
            // replaces them in one pass, so a percent sign and digit inside the description are
            // not taken for a place to fill.
            default: text = QStringLiteral("ID=%1, %2").arg(id, s(9));
            }
            const bool generated = r.value(2).toBool();
            if (generated) {
                QStringList ids;
                // A generated row without a batch number still gets the info part, only with no
                // identifiers in it.
                if (!s(1).isEmpty())
                    for (const db::Row& e : godina.select(QStringLiteral("select \"ExternalId\" from XmlExportIsibExternalIds "
                                                                         "where \"XmlExportIsibId\" = :i and \"DocType\" = :t "
                                                                         "order by \"Id\""),
                                                          {{QStringLiteral("i"), r.value(0)}, {QStringLiteral("t"), docType}}))
                        ids << e.value(0).toString();
                text += QStringLiteral(" |  Xml info -  Batch Id: %1, Eksterni Id: %2, Datum: %3, Fajl: %4")
                            .arg(s(1), ids.join(QStringLiteral(", ")), s(7), s(8));
            }
            out.append({text, generated});
        });
    return out;
}

// Stops at the first blank account; a value of spaces alone counts as blank. With 17 and 18 passed
// over, 28 accounts have to be filled.
bool PayrollAccountsComplete(const std::function<QString(const QString&)>& option)
{
    for (int i = 1; i <= 30; ++i) {
        if (i == 17 || i == 18)
            continue;
        if (option(QStringLiteral("Konto%1").arg(i)).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace budget_export
