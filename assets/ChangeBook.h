#pragma once
// The state that the change documents of a book build in a year's database,
// kept by statements: reading an asset's state row, adding a posted line to it,
// taking a deleted line out again, and the order of the bookings (a later
// change of an asset stops the deletion of an earlier one). Callers run these
// inside the write of the line or header, so the line and the state change
// together or not at all.
#include <QDate>
#include <QList>
#include <QString>
#include "assets/ChangeRules.h"

namespace db {
class Database;
}

namespace assets {

// A line of a change document as the state sees it.
struct BookedLine {
    qint64 record = 0;
    qint64 recGla = 0;
    QString code;
    LineChange change;
    QString place, newPlace;
    bool activates = false;
    QDate activationDate;
};

// A header: its date, posting number and change kind.
struct BookedHeader {
    bool exists = false;
    QDate date;
    qint64 brojKnjizenja = 0;
    QString kind;
};

class ChangeBook {
public:
    ChangeBook(db::Database& year, Book book);

    Book book() const { return m_book; }
    const BookTables& tables() const { return m_t; }

    AssetState State(const QString& code) const;
    BookedHeader Header(qint64 recGla) const;
    QList<BookedLine> Lines(qint64 recGla) const;

    // Adds a posted line to its asset's state row (made when missing); the
    // disposal date of the verdict is written with it. An emptied row goes
    // unless the kind keeps it.
    void Apply(const BookedHeader& header, const BookedLine& line, const Verdict& verdict) const;
    // The same on the state row as read inside the write (a batch's).
    void ApplyTo(AssetState& state, const BookedHeader& header, const BookedLine& line, const Verdict& verdict) const;
    // Takes a line out of its asset's state again (the line itself is the
    // caller's to delete).
    void Reverse(const BookedHeader& header, const BookedLine& line) const;

    // Another line of the asset in a document later than the header.
    bool LaterChangeOf(const QString& code, const BookedHeader& header) const;
    // A document later than this one holding any asset of its lines.
    bool LaterChangeOfDocument(qint64 recGla) const;
    // Reverses and deletes every line of the header, from the first; the
    // header stays for its caller.
    void ReverseDocument(qint64 recGla) const;

private:
    void store(AssetState& s, const QString& kind) const;
    QDate latestDateOfOthers(const QString& code, const QString& kind, qint64 recGla) const;

    db::Database& m_db;
    Book m_book;
    const BookTables& m_t;
    // the statements of a line's way into the state, made once
    QString m_selectState, m_updateState, m_insertState, m_deleteState;
};

} // namespace assets
