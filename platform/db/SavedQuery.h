#pragma once
// The statement of a saved query: a .sql file beside the data, used as a view
// or as part of a read. It is read only when it is a plain file of its own
// folder and of a statement's size.
#include <QString>

namespace db {

// A saved query is a statement of some lines: a file past this is no query.
inline constexpr qint64 kSavedQueryMaxBytes = 1 << 20;

// The file's statement, trimmed and without its closing ';'. Refuses (an
// EngineError naming `shown`), before a byte is read: a symbolic link that
// leads out of the file's folder, what is no plain file (a named pipe, which
// would be waited on for ever; a folder), a file past kSavedQueryMaxBytes
// (never more is read, however the file grows meanwhile); then a file that
// cannot be read or holds no statement. What was checked is opened without
// following a link: a link put in its place meanwhile is not followed.
QString readSavedQuery(const QString& path, const QString& shown);

} // namespace db
