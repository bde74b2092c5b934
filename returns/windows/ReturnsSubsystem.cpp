/*
 * Registers the PPP-PD and form 4 work tables with the database layer, both under the Godina kind.
 */
#include "returns/ReturnsSubsystem.h"

#include "platform/db/Schema.h"
#include "returns/Obrazac4Table.h"
#include "returns/PppPdTable.h"

namespace returns {

void ReturnsSubsystem::declareTables()
{
    db::registerTable(db::DatabaseKind::Godina, PppPdTable());
    db::registerTable(db::DatabaseKind::Godina, Obrazac4Table());
}

} // namespace returns
