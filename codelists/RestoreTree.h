#pragma once
// The restore's writes below its target, by descriptor: every folder is opened
// one name at a time without following a symbolic link, so that a link planted
// anywhere below the target, before or during the restore, is never followed
// but refused by its path. Files are read into a fresh staging folder of the
// target and put in place all together or not at all.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace codelists::restore {

// A restore that cannot go on: the archive's error code and what it names.
struct RestoreRefused {
    int code;
    QString detail;
};

inline const QString kStagingPrefix = QStringLiteral(".rlk-restore-");
// A backup's consistent copies of databases, beside the archive.
inline const QString kSnapshotPrefix = QStringLiteral(".rlk-snapshot-");

QString joined(const QString& folder, const QString& name);
QByteArray encoded(const QString& name);

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_fd = std::exchange(o.m_fd, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1);
private:
    int m_fd;
};

// The name under which an open folder holds name: as it is, or else an entry
// that differs only in case (archived names are lower case, the data's
// folders are not); name itself when there is none.
QString existingName(int dirFd, const QString& name);

// Where a file goes: the folders below its root and its name.
struct Place {
    QStringList folders;
    QString name;
};

// A folder below a root, reached one name at a time: each step is checked
// without following a link and opened so that a link put there since is not
// followed either. A link is refused by its path, a file where a folder must
// be by its path. With made, missing folders are made and their paths below
// the root recorded there; without, a missing folder gives an invalid fd.
struct Walked {
    Fd fd;
    QString path;   // with the names as found
};
Walked walkDown(int rootFd, const QString& rootPath, const QStringList& folders, QStringList* made);

// What is at a name of an open folder, checked without following a link: a
// link or a folder is refused by its path.
struct Found {
    bool exists = false;
    qint64 mtime = 0;   // seconds since the epoch
};
Found lookAt(int dirFd, const QString& name, const QString& path);

// A fresh staging folder of a root (the prefix, ".rlk-restore-", and six
// random characters) with the mark that the program made it, locked while the
// restore runs; removed with what it holds, without following a link, when it
// goes.
struct Staging {
    QString root;
    Fd rootFd;
    QString name;
    Fd fd;
    Fd mark;
    int next = 0;

    ~Staging() { remove(); }
    void remove();
};
std::unique_ptr<Staging> makeStaging(const QString& root, const QString& prefix = kStagingPrefix);

// Removes the staging folders (the prefix and six letters or digits) a
// stopped or killed run left in a root: only real folders (not links) of this
// user that hold the program's mark, unlocked (no run is using them) and, with
// unchangedForSecs, with nothing in them changed for that long. Anything else
// of that name stays.
void removeStaleStaging(const QString& root, const QString& prefix = kStagingPrefix, qint64 unchangedForSecs = 0);

// Sets a file's modification time to a DOS date and time.
bool setDosTime(int fd, qint32 dos);

// A file read into a staging folder and where it goes.
struct Staged {
    Staging* staging;
    QString file;      // its name in the staging folder
    Place place;
    QString target;    // for messages
    qint32 date;
};

// Puts the staged files in place. Every folder is made and every name checked
// first; then each file replaces its target, the replaced file kept aside
// until all are in place. A failure undoes what was done and is thrown.
void putInPlace(QList<Staged>& staged);

} // namespace codelists::restore
