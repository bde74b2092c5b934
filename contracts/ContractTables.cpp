// The contract calculations' links to the voucher drafts of the calculation
// and of its payment.
#include "contracts/ContractsSubsystem.h"
#include "platform/db/Schema.h"

namespace contracts {

void ContractsSubsystem::declareTables()
{
    if (!db::declaredTable(db::DatabaseKind::Godina, QStringLiteral("ugovoriGl")))
        db::registerTable(db::DatabaseKind::Godina, db::TableDef::named(QStringLiteral("ugovoriGl"))
                                                        .autoInc()
                                                        .integer(QStringLiteral("RecFin"))
                                                        .integer(QStringLiteral("RecFin2"))
                                                        .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")})
                                                        .index(QStringLiteral("RecFin2"), {QStringLiteral("RecFin2")}));
}

} // namespace contracts
