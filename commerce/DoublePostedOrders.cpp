/*
 * Finds inter-warehouse orders that point to another document and yet have a voucher draft. One
 * query serves both public lists; a flag decides whether the draft must also have reached the
 * ledger, which changes the join, the last column and the sort order together.
 */
#include "commerce/DoublePostedOrders.h"

#include "commerce/GoodsTables.h"
#include "ledger/RowValues.h"
#include "platform/db/Database.h"

namespace commerce {

namespace {

// The inner joins do the selecting: an order without its draft drops out, and with inLedger so
// does a draft without a ledger entry. Without inLedger the seventh column is a literal NULL, so
// the positions read below hold for both forms.
QList<DoublePostedOrder> read(db::Database& godina, bool inLedger)
{
    // An order keyed by hand has no RecGla (or 0): it is never listed.
    const QString sql = QStringLiteral(
        "SELECT m.\"Record\", m.\"Broj\", m.\"Datum\", m.\"Sifra magacina\", t.\"Broj\", t.\"Opis\", %1 "
        "FROM MatRobGlava m JOIN temglava t ON t.\"Record\" = m.\"RecFin\" %2"
        "WHERE m.\"Vrsta dokumenta\" = :vrsta AND m.\"RecGla\" <> m.\"Record\" AND m.\"RecGla\" > 0 "
        "AND m.\"RecFin\" > 0 ORDER BY %3 m.\"Record\"")
                            .arg(inLedger ? QStringLiteral("f.\"Broj knjizenja\"") : QStringLiteral("NULL"),
                                 inLedger ? QStringLiteral("JOIN finglava f ON f.\"Record\" = t.\"RecFin\" ")
                                          : QString(),
                                 inLedger ? QStringLiteral("f.\"Broj knjizenja\", ")
                                          : QStringLiteral("t.\"Broj\", "));
    QList<DoublePostedOrder> rows;
    for (const db::Row& r :
         godina.select(sql, {{QStringLiteral("vrsta"), KindInfo(GoodsKind::MedjumagacinskiNalog).text}})) {
        DoublePostedOrder o;
        o.record = r.value(0).toLongLong();
        o.broj = r.value(1).toLongLong();
        o.datum = ledger::dateOf(r.value(2));
        o.magacin = ledger::str(r.value(3));
        o.brojPrednaloga = r.value(4).toLongLong();
        o.opis = ledger::str(r.value(5));
        // Left unset for a NULL, so a missing entry number is not mistaken for number 0.
        if (!r.value(6).isNull())
            o.brojKnjizenja = r.value(6).toLongLong();
        rows << o;
    }
    return rows;
}

} // namespace

QList<DoublePostedOrder> MedjNalogFin(db::Database& godina) { return read(godina, true); }

// Posted drafts are listed here too, since nothing in this form tests the ledger.
QList<DoublePostedOrder> MedjNalogTem(db::Database& godina) { return read(godina, false); }

} // namespace commerce
