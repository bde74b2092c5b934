#pragma once
// Paths: the rules build Windows-style paths ("<root>\Firma1\godina2024NK");
// on Linux every piece is resolved against what exists, without regard to case.
#include <QString>
#include <QStringList>

namespace core {

// Folder of the executable, unless a test or tool has set another one.
QString programFolder();
void setProgramFolder(const QString& folder);

// Joins pieces with '/', taking '\' and '/' inside any piece as separators;
// join("/data", "\\Firma1\\", "godina2024NK") -> "/data/Firma1/godina2024NK".
QString joinPath(const QString& base, const QString& p1, const QString& p2 = {},
                 const QString& p3 = {}, const QString& p4 = {});

// Maps a path written with either separator to the existing file or folder whose
// pieces match without regard to case ("/DATA/firma1/GODINA2024nk/Opcije.db" ->
// "/data/Firma1/godina2024NK/opcije.db"). Pieces that do not exist are kept as
// written, so the result can be used to create them.
QString resolvePath(const QString& path);

// Folder names of the data root.
QString firmFolderName(int firm);                                   // "Firma1"
QString yearFolderName(int year, const QString& suffix = {});       // "godina2024NK"

} // namespace core
