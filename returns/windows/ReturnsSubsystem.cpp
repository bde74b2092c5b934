#include "returns/ReturnsSubsystem.h"

#include "platform/db/Schema.h"
#include "returns/PppPdTable.h"

namespace returns {

void ReturnsSubsystem::declareTables()
{
    db::registerTable(db::DatabaseKind::Godina, PppPdTable());
}

} // namespace returns
