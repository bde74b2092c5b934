#include "platform/db/SavedQuery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include "platform/db/Errors.h"

namespace db {

QString readSavedQuery(const QString& path, const QString& shown)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || folder.isEmpty() || QFileInfo(target).absolutePath() != folder)
            throw EngineError(QStringLiteral("'%1' leads out of its folder.").arg(shown));
    }
    // Opened without waiting, so that a pipe (one put in the file's place
    // meanwhile too) is seen for what it is instead of waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EngineError(QStringLiteral("Cannot read '%1'.").arg(shown));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EngineError(QStringLiteral("'%1' is not a file.").arg(shown));
    }
    const QString tooLarge = QStringLiteral("'%1' is too large for a saved query.").arg(shown);
    if (st.st_size > kSavedQueryMaxBytes) {
        ::close(fd);
        throw EngineError(tooLarge);
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EngineError(QStringLiteral("Cannot read '%1'.").arg(shown));
    }
    const QByteArray bytes = f.read(kSavedQueryMaxBytes + 1);
    if (bytes.size() > kSavedQueryMaxBytes)
        throw EngineError(tooLarge);
    if (f.error() != QFileDevice::NoError)
        throw EngineError(QStringLiteral("Cannot read '%1'.").arg(shown));
    QString text = QString::fromUtf8(bytes).trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    if (text.isEmpty())
        throw EngineError(QStringLiteral("'%1' holds no statement.").arg(shown));
    return text;
}

} // namespace db
