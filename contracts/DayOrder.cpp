/*
 * Lists the final incoming invoices payable on a day and gathers the chosen ones under a new DnNal
 * row. The list pairs each record id with its display text; the ids handed back are tested again
 * inside the write transaction, by the same conditions except the payment date. The DnNal column
 * of an invoice row is the link, so the total is summed from it and a linked invoice drops out of
 * the next listing.
 */
#include "contracts/DayOrder.h"

#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"

namespace contracts {

namespace {

using core::Currency;

// A null date gives an empty text, so the entry keeps its captions and separators.
QString dateText(const QVariant& v) { return v.isNull() ? QString() : core::formatDate(v.toDate()); }

} // namespace

QList<IncomingInvoiceEntry> InvoicesForDayOrder(db::Database& godina, const QDate& paymentDate)
{
    const QList<db::Row> rows = godina.select(
        QStringLiteral("SELECT \"Record\", \"Broj_ulaznog_racuna\", \"Datum_racuna\", \"Iznos_za_uplatu\", "
                       "\"Datum_dospeca\" FROM UlazRacGla WHERE \"Vrsta\" = 'konacan' AND \"DnNal\" IS NULL "
                       "AND \"RecFin_rac\" IS NULL AND \"Datum_placanja\" = :d ORDER BY \"Record\""),
        {{QStringLiteral("d"), paymentDate}});
    QList<IncomingInvoiceEntry> list;
    list.reserve(rows.size());
    for (const db::Row& r : rows) {
        const QString amount = r[3].isNull() ? QString() : core::formatMoney(Currency::fromDouble(r[3].toDouble()));
        list.append({r[0].toLongLong(), QStringLiteral("Rac. br. %1 | Dat.rn: %2 | Din: %3| Datum dospeca: %4")
                                            .arg(r[1].toString(), dateText(r[2]), amount, dateText(r[4]))});
    }
    return list;
}

DayOrderResult MakeDayOrder(db::Database& godina, const QDate& date, const QList<qint64>& records)
{
    if (records.isEmpty())
        throw db::Refused(QStringLiteral("Niste čekirali nijedan ulazni račun. Dnevni prednalog nije formiran."));
    DayOrderResult r;
    // A throw before the commit at the end drops the new DnNal row together with the links made so
    // far.
    db::Transaction tx(godina);
    // The number is taken inside the write, so two workstations never share it.
    godina.exec(QStringLiteral("INSERT INTO DnNal (\"Broj\", \"Datum\") "
                               "SELECT coalesce(max(\"Broj\"), 0) + 1, :d FROM DnNal"),
                {{QStringLiteral("d"), date}});
    r.record = godina.lastInsertRowId();
    const db::Params order{{QStringLiteral("n"), r.record}};
    r.number = godina.scalar(QStringLiteral("SELECT \"Broj\" FROM DnNal WHERE \"Record\" = :n"), order).toLongLong();
    // exec returns the rows changed, so an invoice taken since the listing adds 0; a record
    // repeated in the list adds 1 the first time and 0 after that, its DnNal being set already.
    for (qint64 invoice : records)
        r.invoices += godina.exec(QStringLiteral("UPDATE UlazRacGla SET \"DnNal\" = :n WHERE \"Record\" = :r "
                                                 "AND \"Vrsta\" = 'konacan' AND \"DnNal\" IS NULL AND \"RecFin_rac\" IS NULL"),
                                  {{QStringLiteral("n"), r.record}, {QStringLiteral("r"), invoice}});
    if (r.invoices == 0)
        throw db::Refused(QStringLiteral("Čekirani ulazni računi su u međuvremenu uvršteni u dnevni nalog ili "
                                         "proknjiženi. Dnevni prednalog nije formiran."));
    // Summed over the linked rows, not over `records`, so invoices that were left out do not
    // count; a null amount counts as 0.
    const QVariant sum = godina.scalar(
        QStringLiteral("SELECT money_sum(coalesce(\"Iznos_za_uplatu\", 0)) FROM UlazRacGla WHERE \"DnNal\" = :n"), order);
    r.total = Currency::fromDouble(sum.toDouble());
    const double stored = db::moneyToStore(r.total, QStringLiteral("Duguje"));
    godina.exec(QStringLiteral("UPDATE DnNal SET \"Dug\" = :t, \"Potr\" = :t WHERE \"Record\" = :n"),
                {{QStringLiteral("t"), stored}, {QStringLiteral("n"), r.record}});
    tx.commit();
    return r;
}

} // namespace contracts
