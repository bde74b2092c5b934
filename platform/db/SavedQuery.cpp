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
    QString opened = path;
    if (info.isSymLink()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || folder.isEmpty() || QFileInfo(target).absolutePath() != folder)
            throw EngineError(QStringLiteral("'%1' leads out of its folder.").arg(shown));
        opened = target;   // the file the link was found to lead to
    }
    // Opened without waiting, so that a pipe (one put in the file's place
    // meanwhile too) is seen for what it is instead of waited on; and without
    // following a link, so that one put in the place of what was checked
    // meanwhile leads nowhere.
    const int fd = ::open(QFile::encodeName(opened).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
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
