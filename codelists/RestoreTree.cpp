/*
 * Writes restored files below a root in two stages: makeStaging gives a locked scratch folder to
 * read them into, and putInPlace then moves them to their targets by rename. Folders below the
 * root are reached through walkDown, which steps from descriptor to descriptor, and names are
 * judged by lookAt before they are replaced. Refusals travel as RestoreRefused exceptions, which
 * putInPlace catches to roll back before passing them on. The Staging objects must outlive
 * putInPlace, because replaced files wait in them until the end. removeStaleStaging clears folders
 * left by runs that ended early, recognising them by name, owner, mark file and lock.
 */
#include "codelists/RestoreTree.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include "codelists/BackupFile.h"

namespace codelists::restore {

// Adds a slash only when the folder has none at its end: "/data" and "a" give "/data/a", while the
// root "/" gives "/a" and not "//a".
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QByteArray encoded(const QString& name) { return QFile::encodeName(name); }

// Closes what is held before taking fd, so the argument must not be the descriptor already held.
// Without an argument it only closes.
void Fd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

// The entries of an open folder, "." and ".." left out.
QStringList entriesOf(int dirFd)
{
    QStringList out;
    // Opening "." again gives a descriptor with its own read position. closedir closes that one,
    // so the caller's dirFd stays open and can be listed again.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened looks to the callers like an empty one.
    if (fd < 0)
        return out;
    // On success the stream takes over fd, so it is closed by hand only when fdopendir fails.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return out;
    }
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            out << QFile::decodeName(e->d_name);
    }
    ::closedir(d);
    return out;
}

} // namespace

// The name under which a folder holds name: as it is, or else an entry that
// differs only in case (archived names are lower case, the data's folders are
// not); name itself when there is none.
QString existingName(int dirFd, const QString& name)
{
    struct stat st;
    if (::fstatat(dirFd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    // An exact match has already won. Among entries that differ only in case, the first one the
    // folder lists is taken, so "konto.dbf" may give "KONTO.DBF".
    for (const QString& e : entriesOf(dirFd))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return name;
}



Walked walkDown(int rootFd, const QString& rootPath, const QStringList& folders, QStringList* made)
{
    Walked w;
    // A second descriptor of the root, so that w.fd can be replaced and closed on the way down
    // while the caller's rootFd stays open.
    w.fd.reset(::openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    w.path = rootPath;
    if (!w.fd.valid())
        throw RestoreRefused{beCannotReadFile, rootPath};
    QString rel;
    for (const QString& piece : folders) {
        const QString name = existingName(w.fd.get(), piece);
        const QString path = joined(w.path, name);
        // The path below the root with the names as found: folders "a" and "b" give "a", then
        // "a/b". putInPlace needs this form to find a made folder again when it undoes.
        rel = rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
        struct stat st;
        if (::fstatat(w.fd.get(), encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only ENOENT means missing. Any other error, such as a folder without search
            // permission, must not lead to making a folder.
            if (errno != ENOENT)
                throw RestoreRefused{beCannotReadFile, path};
            // The result names the first missing folder and has an invalid fd, so callers that
            // pass no list must test the fd before using it.
            if (!made) {
                w.fd.reset();
                w.path = path;
                return w;
            }
            if (::mkdirat(w.fd.get(), encoded(name).constData(), 0777) != 0)
                throw RestoreRefused{beCannotReadFile, path};
            // Recorded as soon as the folder exists, so the caller's list is right even if a later
            // piece throws.
            made->append(rel);
        } else if (S_ISLNK(st.st_mode)) {
            throw RestoreRefused{beSymbolicLink, path};
        } else if (!S_ISDIR(st.st_mode)) {
            throw RestoreRefused{beCannotReadFile, path + QStringLiteral(" (a file where a folder is needed)")};
        }
        Fd next(::openat(w.fd.get(), encoded(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The name was a folder a moment ago, so ELOOP or ENOTDIR means it was exchanged between
        // the check and the opening. Both are reported as a link, since either can be the answer
        // to a link opened with these flags.
        if (!next.valid())
            throw RestoreRefused{errno == ELOOP || errno == ENOTDIR ? beSymbolicLink : beCannotReadFile, path};
        // The parent is closed only now, because the next folder had to be opened relative to it.
        w.fd = std::move(next);
        w.path = path;
    }
    return w;
}


Found lookAt(int dirFd, const QString& name, const QString& path)
{
    struct stat st;
    if (::fstatat(dirFd, encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only ENOENT makes the name free and gives exists = false; other errors are refused, so
        // that an unreadable entry is not taken for a missing one.
        if (errno != ENOENT)
            throw RestoreRefused{beCannotReadFile, path};
        return {};
    }
    if (S_ISLNK(st.st_mode))
        throw RestoreRefused{beSymbolicLink, path};
    if (S_ISDIR(st.st_mode))
        throw RestoreRefused{beCannotReadFile, path + QStringLiteral(" (a folder)")};   // never replaced by a file
    return {true, qint64(st.st_mtime)};
}

namespace {

// Removes everything inside an open folder without following a link: links
// are removed as names, folders are opened without following and emptied.
void removeInside(int dirFd, int depth = 0)
{
    // Each level keeps its folder open, so the limit bounds both recursion and open descriptors.
    // What lies deeper stays, and so do the folders above it, because AT_REMOVEDIR removes only
    // empty ones.
    if (depth > 64)
        return;
    // entriesOf has read the whole list before the first removal, so removing entries does not
    // disturb the listing.
    for (const QString& e : entriesOf(dirFd)) {
        const QByteArray n = encoded(e);
        struct stat st;
        if (::fstatat(dirFd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            Fd sub(::openat(dirFd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.valid())
                removeInside(sub.get(), depth + 1);
            ::unlinkat(dirFd, n.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(dirFd, n.constData(), 0);
        }
    }
}

// makeStaging writes this name and removeStaleStaging demands it. If it changes, folders marked
// with the former name are no longer cleared.
const char kStagingMark[] = ".rlk-staging";

} // namespace


// Does nothing without a valid fd, so the destructor may follow an explicit call. The folder is
// emptied through its own descriptor, then removed by name from the root. The mark is released
// last, which keeps the lock until the work is done.
void Staging::remove()
{
    if (!fd.valid())
        return;
    removeInside(fd.get());
    fd.reset();
    ::unlinkat(rootFd.get(), encoded(name).constData(), AT_REMOVEDIR);
    mark.reset();
}

std::unique_ptr<Staging> makeStaging(const QString& root, const QString& prefix)
{
    auto s = std::make_unique<Staging>();
    s->root = root;
    // The result needs no test, because the open that follows fails if the root could not be made.
    QDir().mkpath(root);
    s->rootFd.reset(::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!s->rootFd.valid())
        throw RestoreRefused{beCannotReadFile, root};
    // 26 + 26 + 10 = 62 characters, the bound used in the draw below. isStagingName accepts the
    // same set, so the two must change together or leftovers will not be recognised.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && !s->fd.valid(); ++attempt) {
        QString name = prefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        // mkdirat fails on a name that exists in any form, a link included, so success means the
        // folder is new. Mode 0700 keeps it to this user. A taken name leads to another draw, up
        // to 100 times; other errors end the loop.
        if (::mkdirat(s->rootFd.get(), encoded(name).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        s->name = name;
        s->fd.reset(::openat(s->rootFd.get(), encoded(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!s->fd.valid())
        throw RestoreRefused{beCannotReadFile, joined(root, prefix + QStringLiteral("*"))};
    // The lock belongs to this open mark and lasts until it is closed. The system also drops it
    // when the process dies, which is how removeStaleStaging tells an abandoned folder from one in
    // use. A refusal here destroys s, and its destructor removes the folder.
    s->mark.reset(::openat(s->fd.get(), kStagingMark, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!s->mark.valid() || ::flock(s->mark.get(), LOCK_EX | LOCK_NB) != 0)
        throw RestoreRefused{beCannotReadFile, joined(root, s->name)};
    return s;
}

namespace {

// A name makeStaging gives: the prefix and six letters or digits.
bool isStagingName(const QString& name, const QString& prefix)
{
    // With the prefix ".rlk-restore-" of 13 characters only names of 19 pass, such as
    // ".rlk-restore-aB3xY9". The explicit ranges below leave out letters beyond ASCII.
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The latest change of an open folder or of what it holds (one level), in
// seconds since the epoch; links are looked at, never followed.
qint64 lastChangeIn(int dirFd, const struct stat& own)
{
    // The folder's own time covers entries added, removed or renamed in it, and is the answer for
    // an empty folder. Writing into an existing file shows only in that file's time.
    qint64 newest = qint64(own.st_mtime);
    for (const QString& e : entriesOf(dirFd)) {
        struct stat st;
        if (::fstatat(dirFd, encoded(e).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            newest = std::max(newest, qint64(st.st_mtime));
    }
    return newest;
}

} // namespace

// Removes the staging folders a stopped or killed run left in a root: only
// real folders (not links) of this user that hold the program's mark, unlocked
// (no run is using them) and unchanged for unchangedForSecs; anything else of
// that name stays as it is.
void removeStaleStaging(const QString& root, const QString& prefix, qint64 unchangedForSecs)
{
    Fd rootFd(::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return;
    for (const QString& e : entriesOf(rootFd.get())) {
        if (!isStagingName(e, prefix))
            continue;
        const QByteArray n = encoded(e);
        struct stat st;
        if (::fstatat(rootFd.get(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)
            || st.st_uid != ::geteuid())
            continue;
        Fd dir(::openat(rootFd.get(), n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dir.valid())
            continue;
        Fd mark(::openat(dir.get(), kStagingMark, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat ms;
        // LOCK_NB makes a folder in use fail at once instead of waiting for its run to end. A lock
        // gained here is held to the end of this round, so two cleaners do not empty the same
        // folder together.
        if (!mark.valid() || ::fstat(mark.get(), &ms) != 0 || !S_ISREG(ms.st_mode)
            || ::flock(mark.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // With 3600 seconds asked, a last change at 1000 and the clock at 4000, the age is 3000
        // and the folder stays. Zero skips the test.
        if (unchangedForSecs > 0 && QDateTime::currentSecsSinceEpoch() - lastChangeIn(dir.get(), st) < unchangedForSecs)
            continue;
        removeInside(dir.get());
        ::unlinkat(rootFd.get(), n.constData(), AT_REMOVEDIR);
    }
}


bool setDosTime(int fd, qint32 dos)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    // The first entry is the access time, which UTIME_OMIT leaves as it is; only the second, the
    // modification time, is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(FromDosDateTime(dos).toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    return ::futimens(fd, times) == 0;
}

namespace {

// Copies a staged file into a folder on another device under a temporary
// name, then puts it in place under name.
bool copyAcross(int fromDir, const QString& from, int toDir, const QString& name, qint32 date)
{
    Fd src(::openat(fromDir, encoded(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // "konto.dbf" is written as ".konto.dbf.rlk-part" in the target's own folder, so the last
    // rename stays on one device and replaces the target in one step. A leftover of that name goes
    // first, because O_EXCL would fail on it.
    const QByteArray tmp = encoded(QStringLiteral(".") + name + QStringLiteral(".rlk-part"));
    ::unlinkat(toDir, tmp.constData(), 0);
    Fd dst(::openat(toDir, tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!src.valid() || !dst.valid())
        return false;
    std::vector<char> chunk(1 << 20);
    for (;;) {
        const ssize_t n = ::read(src.get(), chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // write may take fewer bytes than offered, so the rest of the chunk is offered again from
        // where it stopped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(dst.get(), chunk.data() + done, size_t(n - done));
            if (w <= 0) {
                ::unlinkat(toDir, tmp.constData(), 0);
                return false;
            }
            done += w;
        }
    }
    // The date is set before the rename, so the file does not appear under its final name with the
    // time of copying.
    if (!setDosTime(dst.get(), date) || ::renameat(toDir, tmp.constData(), toDir, encoded(name).constData()) != 0) {
        ::unlinkat(toDir, tmp.constData(), 0);
        return false;
    }
    return true;
}

} // namespace

// Puts the staged files in place. Every folder is made and every name checked
// first; then each file replaces its target, the replaced file kept aside
// until all are in place. A failure undoes what was done and names the file.
void putInPlace(QList<Staged>& staged)
{
    struct Done {
        int index;
        QString keptIn;      // the replaced file's name where it was kept ("" when there was none)
        bool keptInStaging;
    };
    QList<QPair<Staging*, QString>> madeFolders;
    QList<Done> done;
    // Walks from the root anew for each use instead of keeping a descriptor per file, so the links
    // are checked again each time and the number of open descriptors does not grow with the list.
    auto walkTo = [](const Staged& s, QStringList* made) {
        return walkDown(s.staging->rootFd.get(), s.staging->root, s.place.folders, made);
    };
    auto undo = [&] {
        // Backwards, because two staged files may share a target: the first keeps the original as
        // "o0", the second keeps the first as "o1". Undoing the second and then the first ends
        // with the original. A refusal skips only its own step.
        for (qsizetype k = done.size() - 1; k >= 0; --k) {
            const Staged& s = staged[done[k].index];
            try {
                Walked w = walkTo(s, nullptr);
                if (!w.fd.valid())
                    continue;
                const QByteArray n = encoded(s.place.name);
                // Nothing was kept, so the name was free before and whatever was put there is
                // removed. Otherwise the kept file is renamed back over the new one.
                if (done[k].keptIn.isEmpty())
                    ::unlinkat(w.fd.get(), n.constData(), 0);
                else
                    ::renameat(done[k].keptInStaging ? s.staging->fd.get() : w.fd.get(),
                               encoded(done[k].keptIn).constData(), w.fd.get(), n.constData());
            } catch (const RestoreRefused&) {
            }
        }
        // A parent is recorded before its child, so going backwards removes "a/b" before "a". A
        // folder that has gained other content is not empty and therefore stays.
        for (qsizetype k = madeFolders.size() - 1; k >= 0; --k) {
            const QStringList pieces = madeFolders[k].second.split(QLatin1Char('/'));
            Staging* st = madeFolders[k].first;
            try {
                Walked w = walkDown(st->rootFd.get(), st->root, pieces.mid(0, pieces.size() - 1), nullptr);
                if (w.fd.valid())
                    ::unlinkat(w.fd.get(), encoded(pieces.last()).constData(), AT_REMOVEDIR);
            } catch (const RestoreRefused&) {
            }
        }
    };
    try {
        for (const Staged& s : staged) {
            QStringList made;
            // walkTo may have made some folders before it or lookAt refuses. They are recorded
            // before the exception goes on, or undo would not know of them.
            try {
                Walked w = walkTo(s, &made);
                lookAt(w.fd.get(), s.place.name, s.target);
            } catch (...) {
                for (const QString& m : made)
                    madeFolders.append({s.staging, m});
                throw;
            }
            for (const QString& m : made)
                madeFolders.append({s.staging, m});
        }
        for (int i = 0; i < staged.size(); ++i) {
            const Staged& s = staged[i];
            Walked w = walkTo(s, nullptr);
            if (!w.fd.valid())
                throw RestoreRefused{beCannotReadFile, s.target};
            const QByteArray name = encoded(s.place.name);
            Done d{i, {}, false};
            if (lookAt(w.fd.get(), s.place.name, s.target).exists) {
                // The index runs over the whole list, so the third file's predecessor becomes "o2"
                // and names cannot clash even when several files share a staging folder.
                d.keptIn = QStringLiteral("o%1").arg(i);
                d.keptInStaging = true;
                if (::renameat(w.fd.get(), name.constData(), s.staging->fd.get(), encoded(d.keptIn).constData()) != 0) {
                    // EXDEV means the target's folder is on another device, such as a mount below
                    // the root, where a rename from or to staging is impossible. The old file then
                    // waits beside its target, "konto.dbf" as ".konto.dbf.rlk-old".
                    if (errno != EXDEV)
                        throw RestoreRefused{beCannotReadFile, s.target};
                    d.keptIn = QStringLiteral(".") + s.place.name + QStringLiteral(".rlk-old");
                    d.keptInStaging = false;
                    if (::renameat(w.fd.get(), name.constData(), w.fd.get(), encoded(d.keptIn).constData()) != 0)
                        throw RestoreRefused{beCannotReadFile, s.target};
                }
            }
            // Recorded before the new file arrives: if the next step fails, the old file has
            // already been moved away and undo must bring it back.
            done.append(d);
            // Copying is tried only for EXDEV. The date is passed only to the copy, since a rename
            // keeps the staged file's own time.
            if (::renameat(s.staging->fd.get(), encoded(s.file).constData(), w.fd.get(), name.constData()) != 0
                && (errno != EXDEV || !copyAcross(s.staging->fd.get(), s.file, w.fd.get(), s.place.name, s.date)))
                throw RestoreRefused{beCannotReadFile, s.target};
        }
    } catch (const RestoreRefused&) {
        undo();
        throw;
    }
    // In place: the files kept aside beside their targets go (those in the
    // staging folders go with them).
    for (const Done& d : done) {
        if (d.keptIn.isEmpty() || d.keptInStaging)
            continue;
        // All files are in place by now, so a refusal here leaves a kept file behind rather than
        // failing the restore.
        try {
            Walked w = walkTo(staged[d.index], nullptr);
            if (w.fd.valid())
                ::unlinkat(w.fd.get(), encoded(d.keptIn).constData(), 0);
        } catch (const RestoreRefused&) {
        }
    }
}


} // namespace codelists::restore
