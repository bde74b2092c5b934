#pragma once
// The count file of the outside counting program and its reconciliation: the
// file read and checked whole (Windows-1250, any line ends, 17 values in
// apostrophes), its readings matched with the register and the year's state
// into the year table Ostrel, the five views of the differences, the
// unresolved readings matched again, and the marked differences booked as
// change documents.
#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TOSF;
class TPodaciF;
namespace db {
class Table;
}

namespace assets {

// The fields of one line, cut as the counting program writes them: up to
// the pair apostrophe-comma, apostrophes removed; the rest (at most 255
// characters) is the last field.
QStringList SplitCountLine(const QString& line);

// One reading: fields 1 to 6 and 9 to 17 of a line of 17 fields (7 and 8
// are not read); the whole numbers null when empty.
struct CountReading {
    int line = 0;
    QString kod, naziv, oLoc, nLoc, oMT, nMT, osoba, opis, ostalo, grupa, opisRashod;
    std::optional<qint32> komisija, dodano, ocitano, rashod;
};

// A file read whole and checked before anything is written.
struct CountFile {
    QList<CountReading> readings;
    int lines = 0;           // lines of the file
    QStringList errors;      // "Red 12: ..." (the first 50; badLines counts all)
    int badLines = 0;
    QString failure;         // the file could not be read, or is past the limits
    bool ok() const { return failure.isEmpty() && badLines == 0; }
    QString report() const;  // what the user is told when it is not ok
};
// Bounds: a file past 64 MB or a line past 8,192 bytes is refused; so is a
// file in UTF-8 with a letter past ASCII (the counting program writes Windows-1250).
constexpr qint64 kMaxCountFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxCountLineBytes = 8192;
CountFile ReadCountFile(const QString& path, const std::function<void(qint64 done, qint64 total)>& progress = {});

// The place code of a location code: leading zeros off while longer than
// three characters, then "N" ("0012" -> "012N", "7" -> "7N").
QString PlaceOfLocation(const QString& location);

struct CountImportResult {
    int lines = 0, processed = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
// Replaces the year's Ostrel with the readings of a file that passed its
// check and the assets of the state the file does not name, in one write.
CountImportResult ImportCount(TPodaciF& podaci, const CountFile& file);

// The readings of the unresolved view whose inventory number the register
// now holds, matched with it (one write); their number.
int ResolveUnmatched(TPodaciF& podaci);

enum class CountTab { Surplus, Shortage, Place };
// The kinds a tab's document may have, in order.
QStringList CountDocumentKinds(CountTab tab);

struct CountBookingResult {
    qint64 header = 0;
    int booked = 0, refused = 0;
    QStringList refusals;   // refusals made inside the write (the rules' own are shown as they happen)
};
// The rows of the tab's view not marked "Ignore" as lines of a new document
// of the kind (posted through the document datasets and their rules); a
// booked row taken back in line with the books, a refused one left as it is.
CountBookingResult BookCountDifferences(TOSF& osf, CountTab tab, const QString& kind, const QDate& date);

// The five views of Ostrel with their rules, made in TOSF.
void InstallCountViews(TOSF& osf);

} // namespace assets
