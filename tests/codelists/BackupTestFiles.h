#pragma once
// Files and databases the backup tests archive and compare.
#include <gtest/gtest.h>
#include <random>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include "platform/db/Database.h"

namespace backup_test {

inline QByteArray randomBytes(int n, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(rng() & 0xff);
    return b;
}

inline const QDateTime kStamp{QDate(2024, 3, 5), QTime(14, 30, 44)};

inline void writeFile(const QString& path, const QByteArray& data, const QDateTime& time = kStamp)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.flush();
    f.setFileTime(time, QFileDevice::FileModificationTime);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under a folder with its content, for "nothing was written".
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(QDir(folder).relativeFilePath(p), readFile(p));
    }
    return out;
}

// A database of the data layer at folder/rulendo.sqlite with `rows` rows of
// `textLength` letters in stavke (x, t).
inline void makeDatabase(const QString& folder, int rows, int textLength = 300)
{
    db::Session session(QStringLiteral("Radna"));
    QDir().mkpath(folder);
    db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    g.setFolder(folder);
    ASSERT_TRUE(g.connect(db::OpenMode::Create));
    g.exec(QStringLiteral("CREATE TABLE stavke (x INTEGER, t TEXT)"));
    g.beginTransaction();
    for (int i = 0; i < rows; ++i)
        g.exec(QStringLiteral("INSERT INTO stavke VALUES (:i, :t)"), {{"i", i}, {"t", QString(textLength, QChar('a' + i % 26))}});
    g.commit();
    g.disconnect();
}

} // namespace backup_test
