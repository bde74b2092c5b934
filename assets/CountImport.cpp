/*
 * Brings the readings of a stock count from a text file into the table Ostrel, compares them with
 * the books and posts the differences as change documents. ReadCountFile only parses and gathers
 * errors; ImportCount goes on only with a file that is ok and replaces the whole table in one
 * transaction. ResolveUnmatched later links rows whose inventory number has meanwhile been given
 * to an asset. InstallCountViews must have run before BookCountDifferences, which takes its rows
 * from those filtered views. The status "Ignore" keeps a row from being booked.
 */
#include "assets/CountImport.h"

#include <cmath>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include "assets/Osf.h"
#include "platform/core/Encoding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace assets {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A missing field reads as empty text instead of raising an error.
QString str(const db::Dataset& ds, const QString& f)
{
    const db::Field* x = ds.findField(f);
    return x ? QString(x->asString()) : QString();
}

// Adds the field when the dataset has none of that name, so InstallCountViews can attach its
// onChange in either case.
db::Field& field(db::Dataset& ds, const QString& name, db::FieldType type, int size = 0)
{
    if (db::Field* f = ds.findField(name))
        return *f;
    return ds.addField(name, type, size);
}

const QString kOk = QStringLiteral("Ok");
const QString kIgnore = QStringLiteral("Ignore");

// The whole-number fields of a line (1-based), their column names.
struct NumberField {
    int index;
    const char* column;
};
// The order must match the array numbers in checkLine, since one index runs through both.
constexpr NumberField kNumbers[] = {{9, "Komisija"}, {10, "Dodano"}, {11, "Ocitano"}, {13, "Rashod"}};

// There are three outcomes: blank text is no value with ok true, "12" is 12, and text such as
// "1.5" or a number beyond 32 bits sets ok to false.
std::optional<qint32> wholeNumber(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.isEmpty())
        return std::nullopt;
    const qint32 v = t.toInt(ok);
    return *ok ? std::optional<qint32>(v) : std::nullopt;
}

// A line ends as one reading, as one counted error, or as nothing when it does not have 17 fields.
void checkLine(CountFile& out, int number, const QByteArray& bytes, bool tooLong)
{
    const auto bad = [&](const QString& why) {
        ++out.badLines;
        // Only the first 50 texts are kept, but badLines goes on counting; report works out the
        // rest from the difference.
        if (out.errors.size() < 50)
            out.errors << u("Red %1: ").arg(number) + why;
    };
    // Tested first, because ReadCountFile has cut such a line at the limit and its fields would be
    // incomplete.
    if (tooLong) {
        bad(u("red je duži od %1 znakova.").arg(kMaxCountLineBytes));
        return;
    }
    if (bytes.contains('\0')) {
        bad(u("red sadrži nedozvoljen znak (NUL)."));
        return;
    }
    const QStringList f = SplitCountLine(core::fromCp1250(bytes));
    if (f.size() != 17)
        return;   // not a reading: passed over, as the counting program's other lines
    CountReading r;
    r.line = number;
    r.kod = f[0];
    r.naziv = f[1];
    // A line with only a new location uses it as the old one too: an empty third field and "0012"
    // in the fourth give oLoc "0012".
    r.oLoc = f[2].isEmpty() && !f[3].isEmpty() ? f[3] : f[2];
    r.nLoc = f[3];
    r.oMT = f[4];
    r.nMT = f[5];
    r.osoba = f[11];
    r.opis = f[13];
    r.ostalo = f[14];
    r.grupa = f[15];
    r.opisRashod = f[16];
    std::optional<qint32>* numbers[] = {&r.komisija, &r.dodano, &r.ocitano, &r.rashod};
    // The first field that is not a number rejects the whole line; the reading is added only after
    // all four have passed.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *numbers[i] = wholeNumber(f[kNumbers[i].index - 1], &ok);
        if (!ok) {
            bad(u("polje %1 (%2) nije ceo broj: \"%3\".")
                    .arg(kNumbers[i].index)
                    .arg(QString::fromLatin1(kNumbers[i].column), core::leftChars(f[kNumbers[i].index - 1], 40)));
            return;
        }
    }
    out.readings << r;
}

// Empty texts and absent numbers go into the table as NULL, so a blank count stays distinct from a
// counted 0.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant orNull(const std::optional<qint32>& v) { return v ? QVariant(*v) : QVariant(); }

// The year's places of the list "Popisna mesta".
QSet<QString> places(TPodaciF& p)
{
    QSet<QString> out;
    for (const db::Row& r : p.Stalni->select(QStringLiteral("SELECT \"Sifra\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Popisna mesta'")))
        out.insert(r.value(0).toString());
    return out;
}

} // namespace

// Fields end at an apostrophe followed by a comma: 'A1','Sto, beli','5' gives A1, then Sto, beli,
// then 5. A comma without an apostrophe before it belongs to the text.
QStringList SplitCountLine(const QString& line)
{
    QStringList fields;
    QStringView rest(line);
    // Removes each apostrophe in the field, not just the enclosing pair.
    const auto clean = [](QStringView v) { return v.toString().remove(QLatin1Char('\'')); };
    while (true) {
        const qsizetype at = rest.indexOf(QLatin1String("',"));
        if (at < 0) {
            fields << clean(rest.left(255));
            break;
        }
        // One character more than the position found takes in the closing apostrophe, which clean
        // then removes; the next field starts after the comma.
        fields << clean(rest.left(at + 1));
        rest = rest.mid(at + 2);
        // A field of exactly 255 characters, apostrophes included, ends the split, and the rest of
        // the line is not read.
        if (at + 1 == 255)
            break;
    }
    return fields;
}

// A failure of the whole file takes precedence over errors in single lines.
QString CountFile::report() const
{
    if (!failure.isEmpty())
        return failure;
    QString text = u("Fajl nije uvezen: %1 redova ima grešku, prethodni uvoz je ostao kakav je bio.\n\n").arg(badLines) +
                   errors.join(QLatin1Char('\n'));
    // With 73 bad lines and 50 texts kept, the last sentence names the other 23.
    if (badLines > errors.size())
        text += u("\n... i još %1 redova sa greškom.").arg(badLines - errors.size());
    return text;
}

// Reads the file in blocks and cuts it into lines itself. A bad line does not stop the reading, so
// the user gets the errors together; a failure of the file does.
CountFile ReadCountFile(const QString& path, const std::function<void(qint64, qint64)>& progress)
{
    CountFile out;
    // A named pipe or a device would hold the import as long as it pleases.
    if (const QFileInfo info(path); info.exists() && !info.isFile()) {
        out.failure = u("\"%1\" nije fajl popisa. Ništa nije uvezeno.").arg(path);
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.failure = u("Fajl \"%1\" se ne može otvoriti: %2").arg(path, f.errorString());
        return out;
    }
    // The size is tested before reading and again on the bytes actually read.
    const qint64 total = f.size();
    if (total > kMaxCountFileBytes) {
        out.failure = u("Fajl \"%1\" ima %2 MB; fajl popisa može imati najviše %3 MB. Ništa nije uvezeno.")
                          .arg(path)
                          .arg(total / (1024 * 1024))
                          .arg(kMaxCountFileBytes / (1024 * 1024));
        return out;
    }
    QByteArray line;
    // These live across blocks: afterCr joins a CR and LF that fall into different blocks, and
    // pending tells that a line has begun but not ended.
    bool tooLong = false, afterCr = false, pending = false;
    qint64 done = 0;
    // A file in UTF-8 would store its letters garbled: every line is looked at
    // as it ends (a line of another code page tells the file is none).
    bool otherCodePage = false;
    int firstUtf8Line = 0;
    // Runs once per line. The encoding is examined before the line is cleared, and its number is
    // lines + 1 because the counter goes up only in the call to checkLine.
    const auto endLine = [&] {
        if (!otherCodePage) {
            const core::Utf8Kind kind = core::utf8Kind(line);
            // One line of another encoding settles the question for the file, and later lines are
            // no longer examined.
            otherCodePage = kind == core::Utf8Kind::Other;
            if (kind == core::Utf8Kind::Utf8 && firstUtf8Line == 0)
                firstUtf8Line = out.lines + 1;
        }
        checkLine(out, ++out.lines, line, tooLong);
        line.clear();
        tooLong = false;
        pending = false;
    };
    QByteArray chunk;
    // Blocks are 65536 bytes, so memory use does not grow with the size of the file.
    while (!(chunk = f.read(1 << 16)).isEmpty()) {
        for (const char c : std::as_const(chunk)) {
            // CR alone, LF alone and CR LF each end one line. Without this skip a CR LF file would
            // get an empty line after each real one and the line numbers in the errors would be
            // doubled.
            if (c == '\n' && afterCr) {   // CR LF ends one line
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                endLine();
                continue;
            }
            pending = true;
            // Bytes past the limit are dropped, not stored, so a file without line breaks cannot
            // fill the memory; tooLong lets checkLine report it.
            if (line.size() < kMaxCountLineBytes)
                line.append(c);
            else
                tooLong = true;
        }
        done += chunk.size();
        if (progress)
            progress(done, total);
        if (done > kMaxCountFileBytes) {   // a file that grows while it is read
            out.failure = u("Fajl \"%1\" je veći od %2 MB. Ništa nije uvezeno.").arg(path).arg(kMaxCountFileBytes / (1024 * 1024));
            return out;
        }
    }
    // An empty block means either the end of the file or a read error, so the error has to be
    // asked for after the loop.
    if (f.error() != QFileDevice::NoError) {
        out.failure = u("Fajl \"%1\" se ne može pročitati: %2").arg(path, f.errorString());
        return out;
    }
    // A last line without a line break still counts, while a file that ends with a break gets no
    // extra empty line.
    if (pending)
        endLine();
    // Decided only after the last line, because any line may still show that the file is not
    // UTF-8.
    if (!otherCodePage && firstUtf8Line > 0) {
        out.failure = u("Fajl \"%1\" je zapisan u kodnom rasporedu UTF-8 (prvi takav znak u redu %2), a fajl popisa u "
                        "Windows-1250; slova bi bila upisana pogrešno. Ništa nije uvezeno.")
                          .arg(path)
                          .arg(firstUtf8Line);
        out.readings.clear();
    }
    return out;
}

// Leading zeros go only while more than three characters remain: "00012" becomes "012N", "1234"
// becomes "1234N" and "12" becomes "12N".
QString PlaceOfLocation(const QString& location)
{
    QString s = location;
    while (s.size() > 3 && s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    return s + QLatin1Char('N');
}

// Errors come back in the result and are not thrown. The files' readings are matched to assets by
// inventory number and to the books by asset code.
CountImportResult ImportCount(TPodaciF& p, const CountFile& file)
{
    CountImportResult result;
    result.lines = file.lines;
    if (!file.ok()) {
        result.error = file.report();
        return result;
    }
    // Asked here to stop early and again inside the transaction, since the year may be closed in
    // between.
    if (p.YearClosed()) {
        result.error = TOSF::YearLockedText();
        return result;
    }
    const QSet<QString> known = places(p);
    QHash<QString, QString> byInventory;   // InvBroj -> the first asset's code
    // The register OS is read through another database object than Ostrel, so the match goes
    // through a hash instead of a join. When assets share an inventory number, the lowest Record
    // wins.
    p.Firma->forEachRow(QStringLiteral("SELECT \"InvBroj\", \"Sifra\" FROM OS WHERE \"InvBroj\" IS NOT NULL ORDER BY \"Record\""), {},
                        [&](const db::Row& r) {
                            const QString inv = r.value(0).toString();
                            if (!byInventory.contains(inv))
                                byInventory.insert(inv, r.value(1).toString());
                        });
    // For the active year 2024 this is 31 December 2023.
    const QDate activation(p.ActivatedYear() - 1, 12, 31);
    // A location whose code is not in the list of places yields an empty text, which the loop
    // below treats as no place.
    const auto placeOf = [&](const QString& location) {
        const QString code = PlaceOfLocation(location);
        return known.contains(code) ? code : QString();
    };
    static const QString insert = QStringLiteral(
        "INSERT INTO Ostrel (\"Kod\", \"Naziv\", \"oLoc\", \"nLoc\", \"oMT\", \"nMT\", \"Komisija\", \"Dodano\", \"Aktivirano\", "
        "\"Datum_aktivacije\", \"Ocitano\", \"Osoba\", \"Rashod\", \"Opis\", \"Ostalo\", \"Grupa\", \"Opis_Rashod\", "
        "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Staro_popisno_mesto\", \"Novo_popisno_mesto\", \"IzUvoza\", \"IzBaze\", "
        "\"Kolicina\", \"Kolicina_baza\", \"Sifra_osnovnog_sredstva\", \"Ignore\") VALUES (:kod, :naziv, :ol, :nl, :om, :nm, "
        ":kom, :dod, :akt, :dakt, :oc, :os, :ras, :opis, :ost, :gr, :opr, :nab, :otp, :sp, :np, 1, :izb, :kol, :kb, :sif, :ig)");
    try {
        db::inTransaction(*p.Godina, [&] {
            if (p.YearClosed())
                throw db::Refused(TOSF::YearLockedText());
            db::Database& y = *p.Godina;
            struct State {
                QString place;
                QVariant nab, otp;
                double kolicina = 0;
            };
            // The state is read once into memory, which spares a query for each reading.
            QHash<QString, State> states;
            y.forEachRow(QStringLiteral("SELECT \"Sifra_osnovnog_sredstva\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", "
                                        "\"Otpisana_vrednost\", \"Kolicina\" FROM OSStanje"),
                         {}, [&](const db::Row& r) {
                             states.insert(r.value(0).toString(),
                                           {r.value(1).toString(), r.value(2), r.value(3), r.value(4).toDouble()});
                         });
            // Removing the old rows and writing the new ones share the transaction, so a failure
            // halfway does not leave a mixture of two imports.
            y.exec(QStringLiteral("DELETE FROM Ostrel"));
            for (const CountReading& r : file.readings) {
                QString code, oldPlace, newPlace;
                QVariant nab, otp, base;
                const auto asset = byInventory.constFind(r.kod);
                // A number not in the register leaves code, old place and values empty; the row is
                // still written, with IzBaze false, and ResolveUnmatched can pick it up later.
                if (asset != byInventory.constEnd()) {
                    code = *asset;
                    if (const auto s = states.constFind(code); s != states.constEnd()) {
                        oldPlace = s->place;
                        nab = s->nab;
                        otp = s->otp;
                        base = s->kolicina;
                    } else {
                        // The asset is registered but has no state this year, so its old place
                        // comes from the file.
                        oldPlace = placeOf(r.oLoc);
                    }
                }
                // Counted minus booked: 3 counted against 5 gives -2, a shortage. Without a state
                // row base is null and counts as 0, so the whole count is a surplus.
                const double kolicina = double(r.ocitano.value_or(0)) - base.toDouble();
                // A surplus starts as "Ignore" and is not booked until its status is changed; a
                // shortage or an exact match starts as "Ok".
                QString status = kolicina > 0 ? kIgnore : kOk;
                // The new location comes last and so wins over the old one; a place equal to the
                // booked one is no move. With "012N" booked, locations "012" and "015" give the
                // new place "015N".
                for (const QString& location : {r.oLoc, r.nLoc}) {
                    const QString place = placeOf(location);
                    if (!place.isEmpty() && place != oldPlace)
                        newPlace = place;
                }
                if (oldPlace.isEmpty())
                    status = kIgnore;
                // Longer texts are cut, not refused, for example the code at 50 characters and the
                // description at 255.
                y.exec(insert, {{QStringLiteral("kod"), orNull(r.kod.left(50))},
                                {QStringLiteral("naziv"), orNull(r.naziv.left(100))},
                                {QStringLiteral("ol"), orNull(r.oLoc.left(50))},
                                {QStringLiteral("nl"), orNull(r.nLoc.left(50))},
                                {QStringLiteral("om"), orNull(r.oMT.left(50))},
                                {QStringLiteral("nm"), orNull(r.nMT.left(50))},
                                {QStringLiteral("kom"), orNull(r.komisija)},
                                {QStringLiteral("dod"), orNull(r.dodano)},
                                {QStringLiteral("akt"), kolicina > 0 ? QVariant(QStringLiteral("Da")) : QVariant()},
                                {QStringLiteral("dakt"), kolicina > 0 ? QVariant(activation) : QVariant()},
                                {QStringLiteral("oc"), orNull(r.ocitano)},
                                {QStringLiteral("os"), orNull(r.osoba.left(100))},
                                {QStringLiteral("ras"), orNull(r.rashod)},
                                {QStringLiteral("opis"), orNull(r.opis.left(255))},
                                {QStringLiteral("ost"), orNull(r.ostalo.left(255))},
                                {QStringLiteral("gr"), orNull(r.grupa.left(100))},
                                {QStringLiteral("opr"), orNull(r.opisRashod.left(100))},
                                {QStringLiteral("nab"), nab},
                                {QStringLiteral("otp"), otp},
                                {QStringLiteral("sp"), orNull(oldPlace.left(30))},
                                {QStringLiteral("np"), orNull(newPlace.left(30))},
                                {QStringLiteral("izb"), !code.isEmpty()},
                                {QStringLiteral("kol"), kolicina},
                                {QStringLiteral("kb"), base},
                                {QStringLiteral("sif"), orNull(code)},
                                {QStringLiteral("ig"), status}});
                ++result.processed;
            }
            // an asset of the state the count did not find: a shortage of its whole quantity
            y.exec(QStringLiteral(
                "INSERT INTO Ostrel (\"Ignore\", \"Sifra_osnovnog_sredstva\", \"Kolicina_baza\", \"Kolicina\", "
                "\"Staro_popisno_mesto\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", \"IzBaze\", \"IzUvoza\") "
                "SELECT 'Ok', s.\"Sifra_osnovnog_sredstva\", s.\"Kolicina\", 0 - coalesce(s.\"Kolicina\", 0), "
                "s.\"Sifra_popisnog_mesta\", s.\"Nabavna_vrednost\", s.\"Otpisana_vrednost\", 1, 0 FROM OSStanje s "
                "WHERE NOT EXISTS (SELECT 1 FROM Ostrel o WHERE o.\"Sifra_osnovnog_sredstva\" = s.\"Sifra_osnovnog_sredstva\") "
                "ORDER BY s.\"Sifra_osnovnog_sredstva\""));
        });
    } catch (const db::Error& e) {
        // The loop may have counted rows before the error, but none of them stays in the table.
        result.processed = 0;
        result.error = db::userMessage(e);
    }
    return result;
}

// Returns the number of rows linked. Unlike ImportCount it throws when the year is closed, so the
// caller has to handle db::Refused.
int ResolveUnmatched(TPodaciF& p)
{
    if (p.YearClosed())
        throw db::Refused(TOSF::YearLockedText());
    QHash<QString, QString> byInventory;
    p.Firma->forEachRow(QStringLiteral("SELECT \"InvBroj\", \"Sifra\" FROM OS WHERE \"InvBroj\" IS NOT NULL ORDER BY \"Record\""), {},
                        [&](const db::Row& r) {
                            if (!byInventory.contains(r.value(0).toString()))
                                byInventory.insert(r.value(0).toString(), r.value(1).toString());
                        });
    int resolved = 0;
    db::inTransaction(*p.Godina, [&] {
        db::Database& y = *p.Godina;
        // IS NOT TRUE also takes rows where the flag is NULL. The list is read in full before the
        // updates change that flag.
        const QList<db::Row> open = y.select(QStringLiteral("SELECT \"Record\", \"Kod\" FROM Ostrel WHERE \"IzBaze\" IS NOT TRUE"));
        for (const db::Row& r : open) {
            const auto asset = byInventory.constFind(r.value(1).toString());
            if (asset == byInventory.constEnd())
                continue;
            // The right-hand sides see the row as it was before the update. An old place of NULL
            // with the new place "015N" therefore becomes old "015N" and new NULL, so no move is
            // left to book.
            y.exec(QStringLiteral(
                       "UPDATE Ostrel SET \"IzBaze\" = 1, \"Sifra_osnovnog_sredstva\" = :s, "
                       "\"Staro_popisno_mesto\" = coalesce(\"Staro_popisno_mesto\", \"Novo_popisno_mesto\"), "
                       "\"Novo_popisno_mesto\" = CASE WHEN \"Staro_popisno_mesto\" IS NULL THEN NULL ELSE \"Novo_popisno_mesto\" END, "
                       "\"Otpisana_vrednost\" = 0 WHERE \"Record\" = :r"),
                   {{QStringLiteral("s"), *asset}, {QStringLiteral("r"), r.value(0)}});
            // An asset without a state row keeps the row's present values through coalesce, while
            // its booked quantity becomes NULL.
            y.exec(QStringLiteral(
                       "UPDATE Ostrel SET \"Nabavna_vrednost\" = coalesce((SELECT \"Nabavna_vrednost\" FROM OSStanje WHERE "
                       "\"Sifra_osnovnog_sredstva\" = :s), \"Nabavna_vrednost\"), \"Otpisana_vrednost\" = coalesce((SELECT "
                       "\"Otpisana_vrednost\" FROM OSStanje WHERE \"Sifra_osnovnog_sredstva\" = :s), \"Otpisana_vrednost\"), "
                       "\"Kolicina_baza\" = (SELECT \"Kolicina\" FROM OSStanje WHERE \"Sifra_osnovnog_sredstva\" = :s) "
                       "WHERE \"Record\" = :r"),
                   {{QStringLiteral("s"), *asset}, {QStringLiteral("r"), r.value(0)}});
            // Needs its own statement after the one above, because within one update it would
            // still see the former Kolicina_baza. With 4 counted and 4 booked the difference
            // becomes 0.
            y.exec(QStringLiteral("UPDATE Ostrel SET \"Kolicina\" = coalesce(\"Ocitano\", 0) - coalesce(\"Kolicina_baza\", 0) "
                                  "WHERE \"Record\" = :r"),
                   {{QStringLiteral("r"), r.value(0)}});
            ++resolved;
        }
    });
    return resolved;
}

// Surplus and shortage each allow two kinds; a change of place has one, returned after the switch.
QStringList CountDocumentKinds(CountTab tab)
{
    switch (tab) {
    case CountTab::Surplus: return {QStringLiteral("010"), QStringLiteral("015")};
    case CountTab::Shortage: return {QStringLiteral("016"), QStringLiteral("012A")};
    case CountTab::Place: break;
    }
    return {QStringLiteral("021")};
}

// Posts one header and then a line for each open row. Each line is posted separately, so a refused
// one is counted and the rows after it still get their turn.
CountBookingResult BookCountDifferences(TOSF& osf, CountTab tab, const QString& kind, const QDate& date)
{
    CountBookingResult result;
    TPodaciF& p = osf.podaci;
    db::Table& view = tab == CountTab::Surplus ? *osf.tabUvezenoVisak
                      : tab == CountTab::Shortage ? *osf.tabUvezenoManjak
                                                  : *osf.tabUvezenoMesto;
    // the rows to book, as the view holds them now; each is visited once
    struct Row {
        qint64 record;
        QString code, place, newPlace;
        QVariant nab, otp, date;
        double kolicina;
        bool activates;
    };
    // The rows are copied first, because booking changes Ostrel under the view and would move its
    // cursor or drop rows from its filter.
    QList<Row> rows;
    if (!view.active())
        view.open();
    view.first();
    while (!view.eof()) {
        // Any status but "Ignore" is booked, an empty one included.
        if (str(view, QStringLiteral("Ignore")) != kIgnore)
            rows.append({view[QStringLiteral("Record")].asInteger(), str(view, QStringLiteral("Sifra_osnovnog_sredstva")),
                         str(view, QStringLiteral("Staro_popisno_mesto")), str(view, QStringLiteral("Novo_popisno_mesto")),
                         view[QStringLiteral("Nabavna_vrednost")].value(), view[QStringLiteral("Otpisana_vrednost")].value(),
                         view[QStringLiteral("Datum_aktivacije")].value(), view[QStringLiteral("Kolicina")].asFloat(),
                         str(view, QStringLiteral("Aktivirano")) == QLatin1String("Da")});
        view.next();
    }
    db::Table& gla = *osf.OSGla;
    db::Table& lines = *osf.OSStavke;
    // Inside each line's write the count row is read again: a difference that
    // another workstation booked (or changed) since this view was read is not
    // booked twice; a booked row is brought back in line with the books in the
    // same write, so a line and its row change together or not at all.
    const Row* current = nullptr;
    // A row that is gone or set to "Ignore" is no longer open. For places the new place must be
    // unchanged, otherwise the difference, compared with a small tolerance because both are
    // floating point.
    const auto stillOpen = [&](const Row& r) {
        const QList<db::Row> now = p.Godina->select(
            QStringLiteral("SELECT \"Kolicina\", \"Novo_popisno_mesto\", \"Ignore\" FROM Ostrel WHERE \"Record\" = :r"),
            {{QStringLiteral("r"), r.record}});
        if (now.isEmpty() || now.first().value(2).toString() == kIgnore)
            return false;
        if (tab == CountTab::Place)
            return now.first().value(1).toString() == r.newPlace;
        return std::abs(now.first().value(0).toDouble() - r.kolicina) < 1e-9;
    };
    // Makes a booked row leave its view. A place row loses its new place; the others are worked
    // out again from OSStanje: with 3 counted and the books now at 3, the difference is 0. Only a
    // surplus also takes over the values of the state.
    const auto bringInLine = [&](const Row& r) {
        if (tab == CountTab::Place)
            p.Godina->exec(QStringLiteral("UPDATE Ostrel SET \"Novo_popisno_mesto\" = NULL WHERE \"Record\" = :r"),
                           {{QStringLiteral("r"), r.record}});
        else
            p.Godina->exec(
                QStringLiteral("UPDATE Ostrel SET \"Staro_popisno_mesto\" = s.\"Sifra_popisnog_mesta\", "
                               "\"Nabavna_vrednost\" = CASE WHEN :surplus THEN s.\"Nabavna_vrednost\" ELSE Ostrel.\"Nabavna_vrednost\" END, "
                               "\"Otpisana_vrednost\" = CASE WHEN :surplus THEN s.\"Otpisana_vrednost\" ELSE Ostrel.\"Otpisana_vrednost\" END, "
                               "\"Kolicina_baza\" = s.\"Kolicina\", \"Kolicina\" = coalesce(Ostrel.\"Ocitano\", 0) - coalesce(s.\"Kolicina\", 0) "
                               "FROM OSStanje s WHERE s.\"Sifra_osnovnog_sredstva\" = Ostrel.\"Sifra_osnovnog_sredstva\" AND "
                               "Ostrel.\"Record\" = :r"),
                {{QStringLiteral("r"), r.record}, {QStringLiteral("surplus"), tab == CountTab::Surplus}});
    };
    // Saves the handlers of the lines table before they are replaced and puts them back on every
    // way out, exceptions included. The replacements capture local variables by reference and must
    // not outlive this call.
    struct Chained {
        db::Table& t;
        db::Dataset::Event whileWriting = t.whileWriting;
        std::function<void(db::Dataset&, qint64)> afterWriting = t.afterWriting;
        ~Chained()
        {
            t.whileWriting = whileWriting;
            t.afterWriting = afterWriting;
        }
    } chained{lines};
    lines.whileWriting = [&](db::Dataset& ds) {
        // The table's own handler still runs, and runs first; replacing it outright would switch
        // off its work during the booking.
        if (chained.whileWriting)
            chained.whileWriting(ds);
        if (current && ds.state() != db::DataSetState::Browse && !stillOpen(*current))
            throw db::Refused(u("razlika je u međuvremenu proknjižena ili promenjena (na drugoj radnoj stanici); stavka nije upisana."));
    };
    lines.afterWriting = [&](db::Dataset& ds, qint64 rowId) {
        // Called before bringInLine, so whatever it writes to the state is already there when
        // OSStanje is read.
        if (chained.afterWriting)
            chained.afterWriting(ds, rowId);
        if (current)
            bringInLine(*current);
    };
    gla.append();
    gla[QStringLiteral("SifraVrstaPromene")] = kind;
    gla[QStringLiteral("DatumKnjizenja")].setValue(date);
    // The header is posted before any line is appended, and its record number goes into the
    // result.
    gla.post();
    result.header = gla[QStringLiteral("Record")].asInteger();
    for (const Row& r : rows) {
        bool posted = false;
        // Tells both handlers which count row the line belongs to; while it is null they leave a
        // write alone.
        current = &r;
        try {
            lines.append();
            // Setting the code can set off the table's own rules, so the state is tested before
            // anything else is filled in.
            lines[QStringLiteral("SifraOS")] = r.code;
            if (lines.state() != db::DataSetState::Insert) {   // the code was cleared or the line discarded
                ++result.refused;
                continue;
            }
            if (tab == CountTab::Surplus) {
                lines[QStringLiteral("Sifra_popisnog_mesta")] = r.place;
                lines[QStringLiteral("NabVr")].setValue(r.nab);
                lines[QStringLiteral("OtpVr")].setValue(r.otp);
                lines[QStringLiteral("Kolicina")].setValue(r.kolicina);
                lines[QStringLiteral("BlnSredstvo_se_aktivira")].setValue(r.activates);
                // The date is passed on only together with the activation flag.
                if (r.activates)
                    lines[QStringLiteral("DatDatumAktivacije")].setValue(r.date);
            } else if (tab == CountTab::Shortage) {
                // The count row holds a shortage as a negative number, so -2 is entered as 2; no
                // values are set for it here.
                lines[QStringLiteral("Kolicina")].setValue(std::abs(r.kolicina));
            } else {
                lines[QStringLiteral("Sifra_novog_popisnog_mes")] = r.newPlace;
            }
            lines.post();
            posted = true;
        } catch (const db::Abort&) {   // refused or discarded by the rules, their message shown
        } catch (const db::Error& e) {
            // Keeps the text with the asset's code for the caller; an Abort adds only to the
            // count.
            result.refusals << r.code + QStringLiteral(": ") + db::userMessage(e);
        }
        current = nullptr;
        if (!posted) {
            // A line that failed to post may still be in edit and has to be cancelled before the
            // next append.
            if (lines.state() != db::DataSetState::Browse)
                lines.cancel();
            ++result.refused;
            continue;
        }
        ++result.booked;
    }
    // bringInLine writes by statement, past these tables, so the open ones must read their rows
    // again.
    for (db::Table* t : {osf.tabUvezenoVisak, osf.tabUvezenoManjak, osf.tabUvezenoMesto})
        if (t->active())
            t->refresh();
    return result;
}

// Creates five filtered tables over the same Ostrel, stores them in osf and attaches the rules for
// editing them. The lookups use osf.OsnovnaSredstva and osf.PopisnaMesta, so those must be set
// beforehand.
void InstallCountViews(TOSF& osf)
{
    TPodaciF& p = osf.podaci;
    struct View {
        // A reference to the pointer in osf, through which the loop stores the new table there.
        db::Table*& table;
        const char* name;
        const char* filter;
    };
    // The views may overlap: a matched row with both a positive difference and a new place stands
    // under surplus and under place.
    const View views[] = {
        {osf.tabUvezeno, "tabUvezeno", "[IzUvoza]=true"},
        {osf.tabUvezenoVisak, "tabUvezenoVisak", "([IzBaze]=true) and ([Kolicina]>0)"},
        {osf.tabUvezenoManjak, "tabUvezenoManjak", "[Kolicina]<0"},
        {osf.tabUvezenoMesto, "tabUvezenoMesto", "([IzBaze]=true) and ([Novo_popisno_mesto]<>'')"},
        {osf.tabUvezenoNeRaz, "tabUvezenoNeRaz", "[IzBaze]=false"},
    };
    // Asks the database on each call, so a place added after the views were installed is
    // recognised.
    const auto placeExists = [&p](const QString& code) {
        return !code.isEmpty() &&
               !p.Stalni
                    ->scalar(QStringLiteral("SELECT 1 FROM Sifrarnici WHERE \"Sifrarnik\" = 'Popisna mesta' AND \"Sifra\" = :s"),
                             {{QStringLiteral("s"), code}})
                    .isNull();
    };
    for (const View& v : views) {
        auto* t = new db::Table(p.Godina, QStringLiteral("Ostrel"), &osf);
        t->setObjectName(QString::fromLatin1(v.name));
        t->setFilter(QString::fromLatin1(v.filter));
        t->setProperty("baseFilter", QString::fromLatin1(v.filter));   // the search boxes add to it
        t->setFiltered(true);
        p.RegisterDataset(QStringLiteral("TOSF.") + t->objectName(), t, TPodaciF::Opening::ByOwner);
        v.table = t;
        t->addLookup(QStringLiteral("NazivOS"), db::FieldType::Alpha, 200, osf.OsnovnaSredstva,
                     QStringLiteral("Sifra_osnovnog_sredstva"), QStringLiteral("Sifra"), QStringLiteral("Naziv"))
            .setDisplayLabel(QStringLiteral("Osnovno sredstvo"));
        t->addLookup(QStringLiteral("NazivStarogMesta"), db::FieldType::Alpha, 200, osf.PopisnaMesta,
                     QStringLiteral("Staro_popisno_mesto"), QStringLiteral("Sifra"), QStringLiteral("Naziv"))
            .setDisplayLabel(QStringLiteral("Popisno mesto"));
        t->addLookup(QStringLiteral("NazivNovogMesta"), db::FieldType::Alpha, 200, osf.PopisnaMesta,
                     QStringLiteral("Novo_popisno_mesto"), QStringLiteral("Sifra"), QStringLiteral("Naziv"))
            .setDisplayLabel(QStringLiteral("Novo popisno mesto"));
        // a status other than "Ok" or "Ignore" is "Ignore" at once
        field(*t, QStringLiteral("Ignore"), db::FieldType::Alpha, 20).onChange = [](db::Field& f) {
            const QString s = f.asString();
            // "Ignore" itself passes this test, so a repeated call caused by setValue ends at
            // once.
            if (s != kOk && s != kIgnore)
                f.setValue(kIgnore);
        };
        // Tested at each write instead of once at opening, so closing the year also stops views
        // that are already open.
        t->whileWriting = [&p](db::Dataset&) {
            if (p.YearClosed())
                throw db::Refused(TOSF::YearLockedText());
        };
    }
    db::Table& visak = *osf.tabUvezenoVisak;
    // A surplus without both values or without a known place can still be saved, but as "Ignore",
    // which keeps it out of the booking.
    visak.beforePost = [placeExists](db::Dataset& ds) {
        if (ds[QStringLiteral("Nabavna_vrednost")].isNull() || ds[QStringLiteral("Otpisana_vrednost")].isNull() ||
            !placeExists(str(ds, QStringLiteral("Staro_popisno_mesto"))))
            ds[QStringLiteral("Ignore")] = kIgnore;
    };
    // the activation pair: "Da" gets a date, "Ne" clears it; a date sets "Da", none "Ne"
    auto pairing = std::make_shared<bool>(false);
    // The two handlers set each other's field, and the shared flag stops them from answering each
    // other in turn. It is held by shared_ptr because both lambdas live on after this function
    // returns.
    field(visak, QStringLiteral("Aktivirano"), db::FieldType::Alpha, 2).onChange = [&osf, pairing](db::Field& f) {
        if (*pairing)
            return;
        *pairing = true;
        db::Field& date = f.dataset()[QStringLiteral("Datum_aktivacije")];
        const QString s = f.asString();
        if (s == QLatin1String("Ne")) {
            date.clear();
        } else {
            // Any text other than "Ne", even an empty one, turns into "Da".
            if (s != QLatin1String("Da"))
                f.setValue(QStringLiteral("Da"));
            // A date already entered is kept; only a missing one becomes 31 December of the year
            // before the active one.
            if (date.isNull())
                date.setValue(QDate(osf.ActiveYear() - 1, 12, 31));
        }
        *pairing = false;
    };
    field(visak, QStringLiteral("Datum_aktivacije"), db::FieldType::Date).onChange = [pairing](db::Field& f) {
        if (*pairing)
            return;
        *pairing = true;
        // Runs under the same flag, so clearing the date gives "Ne" without the other handler
        // stepping in.
        f.dataset()[QStringLiteral("Aktivirano")] = f.isNull() ? QStringLiteral("Ne") : QStringLiteral("Da");
        *pairing = false;
    };
    // The same rule for moves: a new place that is not in the list sets the row to "Ignore" when
    // it is saved.
    osf.tabUvezenoMesto->beforePost = [placeExists](db::Dataset& ds) {
        if (!placeExists(str(ds, QStringLiteral("Novo_popisno_mesto"))))
            ds[QStringLiteral("Ignore")] = kIgnore;
    };
}

} // namespace assets
