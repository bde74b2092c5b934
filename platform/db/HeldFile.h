#pragma once
// A database file held still while its bytes are read: a read transaction on a
// connection of its own keeps every writer, of this process or another
// workstation, from changing the file until the object is gone, so what is read
// is one committed state, byte for byte. An archiver reads the file through it
// instead of first writing a copy.
//
// The bytes are read through the connection's own file handle: opening and
// closing another handle on the file would drop this process's locks on it.
#include <memory>
#include <QString>

namespace db {

class HeldFile {
public:
    // Opens the file and begins the read transaction, waiting for a writer as
    // long as any connection waits; a journal a crashed writer left is rolled
    // back first. Throws EngineError when the file
    // cannot be opened, is not a database or is a symbolic link.
    explicit HeldFile(const QString& databaseFile);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The database's bytes: its pages, without anything past them.
    qint64 size() const { return m_size; }
    // A file in write-ahead mode holds committed pages outside its own bytes:
    // they cannot be read from it alone.
    bool writeAhead() const { return m_writeAhead; }
    // Reads n bytes at offset (within size()); false when the file ends
    // before them or cannot be read.
    bool read(qint64 offset, char* into, qint64 n);

private:
    struct Handle;
    std::unique_ptr<Handle> d;
    qint64 m_size = 0;
    bool m_writeAhead = false;
};

} // namespace db
