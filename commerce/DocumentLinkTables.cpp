// The link columns of goods documents, invoices, their payments and the day
// orders of incoming invoices that hold the voucher draft made from them.
#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsTables.h"
#include "platform/db/Schema.h"

namespace commerce {

namespace {

using db::DatabaseKind;
using db::TableDef;

void declareOnce(const TableDef& def)
{
    if (!db::declaredTable(DatabaseKind::Godina, def.name))
        db::registerTable(DatabaseKind::Godina, def);
}

} // namespace

void RegisterDocumentLinkTables()
{
    RegisterGoodsTables();   // the goods headers, with RecFin
    declareOnce(TableDef::named(QStringLiteral("MpRac"))
                    .autoInc()
                    .integer(QStringLiteral("RecFin"))
                    .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")}));
    RegisterInvoiceTables();   // outgoing invoices and their payments, with RecFin and FinRec
    // Incoming invoices: what the daily pre-order of their payments reads, and the links.
    declareOnce(TableDef::named(QStringLiteral("UlazRacGla"))
                    .autoInc()
                    .alpha(QStringLiteral("Vrsta"), 20)
                    .alpha(QStringLiteral("Broj_ulaznog_racuna"), 50)
                    .date(QStringLiteral("Datum_racuna"))
                    .date(QStringLiteral("Datum_dospeca"))
                    .date(QStringLiteral("Datum_placanja"))
                    .money(QStringLiteral("Iznos_za_uplatu"))
                    .integer(QStringLiteral("DnNal"))
                    .integer(QStringLiteral("RecFin_rac"))
                    .integer(QStringLiteral("RecFin_pla"))
                    .index(QStringLiteral("RecFin_rac"), {QStringLiteral("RecFin_rac")})
                    .index(QStringLiteral("RecFin_pla"), {QStringLiteral("RecFin_pla")})
                    .index(QStringLiteral("DnNal"), {QStringLiteral("DnNal")}));
    declareOnce(TableDef::named(QStringLiteral("DnNal"))
                    .autoInc()
                    .integer(QStringLiteral("Broj"))
                    .date(QStringLiteral("Datum"))
                    .money(QStringLiteral("Dug"))
                    .money(QStringLiteral("Potr"))
                    .integer(QStringLiteral("RecFin"))
                    .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")}));
}

} // namespace commerce
