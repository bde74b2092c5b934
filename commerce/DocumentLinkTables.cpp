// The link columns of goods documents, invoices, their payments and the day
// orders of incoming invoices that hold the voucher draft made from them.
#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsTables.h"
#include "commerce/IncomingInvoices.h"
#include "commerce/RetailReports.h"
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
    RegisterRetailReportTables();   // MpRac with RecFin
    RegisterInvoiceTables();   // outgoing invoices and their payments, with RecFin and FinRec
    // Incoming invoices, with RecFin_rac, RecFin_pla and the day order DnNal.
    RegisterIncomingInvoiceTables();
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
