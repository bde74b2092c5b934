// The daily cash-desk sheets' link to the voucher draft made from them.
#include "payments/PaymentsSubsystem.h"
#include "platform/db/Schema.h"

namespace payments {

void RegisterCashDeskLinkTables()
{
    if (!db::declaredTable(db::DatabaseKind::Godina, QStringLiteral("blagglava")))
        db::registerTable(db::DatabaseKind::Godina, db::TableDef::named(QStringLiteral("blagglava"))
                                                        .autoInc()
                                                        .integer(QStringLiteral("FinRec"))
                                                        .index(QStringLiteral("FinRec"), {QStringLiteral("FinRec")}));
}

} // namespace payments
