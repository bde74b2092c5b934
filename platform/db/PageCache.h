#pragma once
// What a connection's page cache holds (its size is Database::pageCacheKiB;
// Database::releaseCachedPages lets go of what it does not use).
#include <QtGlobal>

namespace db {

class Database;

// The bytes of file pages the connection's cache holds now (0 when it is not connected).
qint64 cachedPageBytes(const Database& db);

} // namespace db
