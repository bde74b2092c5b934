#pragma once
// Backup archives of the program's own format (*.rlk): a header (title, total
// size, file count) and one entry per file (name, DOS date, a run of chunks).
// Every chunk holds at most 16384 bytes of the file, deflated as one zlib
// stream of its own, or stored as it is when the stream does not fit in 16384
// bytes. All integers are 32-bit little-endian; names are Windows-1250 bytes.
// A chain of volumes continues a file in the next volume after an entry
// "NEXT:DISK" + three digits.
//
// Chunks are independent, so they are compressed and inflated on all cores and
// written in order; a backup packs all its files as one stream of chunks.
// Database files of the data layer are archived in one committed state (read
// under a read lock, or from a consistent copy), never from the bytes of a
// file another workstation writes.
//
// A backup refuses, before it writes anything, a file whose name the code page
// cannot hold and two files the layout would store alike. The header's total
// and count and the file-ID list give exactly what is stored.
//
// A restore writes only inside its target: with a target folder under it, with
// none under one of AllowedRoots. Below the target it follows no symbolic link:
// every folder is opened one name at a time without following links, at every
// step, and a link in the way is refused by name. It first restores into a
// fresh staging folder inside the target (or each root), checks the archive
// against what its header and file list declare, and moves the files into
// place only when the whole archive was read and checked; a file that cannot
// be put in place undoes the files moved before it. So a broken, hostile or
// truncated archive, a stopped restore or a killed process leave the files as
// they were.
#include <functional>
#include <stdexcept>
#include <QString>
#include <QDateTime>
#include <QStringList>

class QFile;

namespace codelists {

enum class BackupMode { bmAll, bmIncremental };
enum class CompressionLevel { clFastest, clNone, clDefault, clMax };
enum class RestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// Error codes of a run (LastError()).
enum BackupErrorCode {
    beNone = 0,
    beCannotReadFile = 1,        // a file to archive cannot be read; a file to restore cannot be written
    beOverwriteFailed = 2,
    beCannotReadArchive = 3,     // the archive ends early or cannot be read
    beCannotWriteArchive = 4,
    beInvalidArchive = 5,        // not an archive of this format, or a chunk beyond its bounds
    beCompression = 6,
    beFileIdList = 7,
    beUnsafeName = 8,            // an archived name that would write outside the target
    beUnstorableName = 9,        // a file name with letters the archive's code page does not have
    beSameName = 10,             // two files the archive would store under one name
    beTooManyVolumes = 11,       // more volumes than three digits number
    beIncomplete = 12,           // the archive holds less than it declares
    beSymbolicLink = 13,         // a symbolic link where a restore would write or delete
};
QString BackupErrorText(int code);

// Raised to the caller: a header that cannot be read ("Cannot read archive"), a
// run without its mark outside a restored file ("Invalid archive type"), files
// that cannot be listed or exceed the 32-bit sizes.
class BackupException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// DOS packed date and time (date in the high 16 bits) of a local time, and back.
qint32 ToDosDateTime(const QDateTime& local);
QDateTime FromDosDateTime(qint32 dos);

// Names as the archive stores them: letters A to Z lower-cased, nothing else.
QString LowerAZ(const QString& text);

class TBackupFile {
public:
    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile&) = delete;
    TBackupFile& operator=(const TBackupFile&) = delete;

    static QString Version() { return QStringLiteral("5.00"); }

    QString BackupTitle;
    BackupMode Mode() const { return m_mode; }
    // Incremental also sets SetArchiveFlag.
    void SetBackupMode(BackupMode mode);
    CompressionLevel Compression = CompressionLevel::clDefault;
    RestoreMode Restoring = RestoreMode::rmAll;
    qint64 MaxSize = 0;             // volume size; 0: one file
    bool SetArchiveFlag = false;
    bool RestoreFullPath = false;   // with a target folder: the whole archived path under it
    bool SaveFileID = false;
    // Folders a restore without a target folder may write into (the data root
    // and the program folder); an archived path outside them is refused.
    QStringList AllowedRoots;
    int Threads = 0;                // 0: every core

    // Progress by bytes, 0..100; cont = false stops.
    std::function<void(const QString& fileName, int percent, bool& cont)> OnProgress;
    // Volume diskId is needed; without a handler the user is asked.
    std::function<void(int diskId, bool& cont)> OnNeedDisk;
    // Before a file is restored: the target can be changed and the decision overridden.
    std::function<void(QString& fileName, qint32 archivedDate, bool& doRestore)> OnRestoreFile;
    // After a file's data is written, while it is still open.
    std::function<void(QString& fileName, QFile& file)> OnFileRestored;
    // An error of a run; without a handler a message box shows the text.
    std::function<void(int error, const QString& text)> OnError;

    // Lists the files of the masks ("<folder>/*.* /s" recursively, "<folder>/opcije.*")
    // and writes the archive; true when it was completed.
    bool Backup(const QStringList& fileList, const QString& archiveName);
    // Restores the archive into targetFolder, or to the archived paths when it
    // is empty; true when the archive was read to its end without error, not
    // stopped, and its files were put in place. False at once when the archive
    // does not exist.
    bool Restore(const QString& archiveName, const QString& targetFolder);
    void Stop() { m_running = false; }

    bool Running() const { return m_running; }
    bool Busy() const { return m_busy; }
    int LastError() const { return m_error; }
    QString LastErrorText() const { return m_errorText; }
    qint64 TotalBytes() const { return m_total; }
    qint64 ProcessedBytes() const { return m_processed; }
    QString CurrentFile() const { return m_current; }
    int FilesDone() const { return m_filesDone; }
    int ThreadsUsed() const;

    // The files the masks select, in archive order (lower-case full paths).
    QStringList ListFiles(const QStringList& fileList, const QString& archiveName) const;

private:
    friend struct BackupWriter;
    friend struct RestoreReader;
    void progress(const QString& file);
    void fail(int code, const QString& detail = {});
    void reportError();
    bool needDisk(int disk);

    BackupMode m_mode = BackupMode::bmAll;
    bool m_running = false;
    bool m_busy = false;
    int m_error = 0;
    QString m_errorText;
    qint64 m_total = 0;
    qint64 m_processed = 0;
    QString m_current;
    int m_filesDone = 0;
    qint64 m_lastEvents = 0;
};

} // namespace codelists
