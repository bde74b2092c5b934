// Fuzzes the filter compiler: any text either compiles to a condition that
// SQLite prepares and runs with exactly as many values as placeholders, or
// raises one of the filter's own errors. The first byte chooses the options.
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <QDate>
#include "platform/core/Currency.h"
#include "platform/db/Errors.h"
#include "platform/db/Filter.h"

namespace {

// Prints the reason, the filter and a detail before aborting, because the abort is what makes
// libFuzzer keep the input as a crash. It never returns, so callers need no branch of their own
// after it.
[[noreturn]] void bug(const char* what, const QString& filter, const QString& detail)
{
    std::fprintf(stderr, "%s\nfilter: %s\ndetail: %s\n", what, filter.toUtf8().constData(), detail.toUtf8().constData());
    std::abort();
}

// The field resolver handed to compileFilter. Names match in any letter case, but the identifier
// returned uses the spelling in the table below, so "SIFRA" yields the quoted form of Sifra. Every
// name here must also be a column of table t in database(), or a filter that compiled would fail
// to prepare.
std::optional<db::FilterField> field(const QString& name)
{
    // The untyped flag is set for Dupl and Naziv, the two columns that the table declares without
    // a type; keep the two lists in step.
    struct F { const char* name; db::FieldType type; bool untyped; };
    static const F fields[] = {
        {"Sifra", db::FieldType::Alpha, false},   {"Prezime", db::FieldType::Alpha, false}, {"Sif zapos.", db::FieldType::Alpha, false},
        {"godina", db::FieldType::Long, false},   {"deo", db::FieldType::Short, false},     {"Iznos", db::FieldType::Money, false},
        {"Koef", db::FieldType::Number, false},   {"Datum", db::FieldType::Date, false},    {"Vreme", db::FieldType::Time, false},
        {"Kada", db::FieldType::DateTime, false}, {"sindikat", db::FieldType::Logical, false}, {"Opis", db::FieldType::Memo, false},
        {"Slika", db::FieldType::Blob, false},    {"Dupl", db::FieldType::Number, true},    {"Naziv", db::FieldType::Alpha, true},
    };
    for (const F& f : fields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return db::FilterField{f.type, db::quoteIdent(QString::fromLatin1(f.name)), f.untyped};
    return std::nullopt;
}

// Returns its argument unchanged. That is enough here, since the harness checks that a condition
// runs and not which rows it selects.
void srLower(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, argv[0]); }

sqlite3* database()
{
    // Built on the first call and kept for the life of the process. Inputs can share it because
    // only a SELECT runs against it afterwards.
    static sqlite3* h = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_create_function(d, "sr_lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, srLower, nullptr, nullptr);
        // The second row is NULL in every column, so each condition is evaluated on missing values
        // as well as on present ones.
        sqlite3_exec(d,
                     "CREATE TABLE t (Sifra VARCHAR(10), Prezime VARCHAR(30), \"Sif zapos.\" VARCHAR(5), godina INTEGER, deo SMALLINT,"
                     " Iznos CURRENCY, Koef DOUBLE, Datum DATE, Vreme TIME, Kada TIMESTAMP, sindikat BOOLEAN, Opis TEXT, Slika BLOB,"
                     " Dupl, Naziv);"
                     "INSERT INTO t VALUES ('E1', 'Petrovic', 'A1', 2024, 2, 123.45, 0.5, '2024-03-05', '12:00:00',"
                     " '2024-03-05 12:00:00', 1, 'x', NULL, 246.9, 'a'), (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                     " NULL, NULL, NULL, NULL, NULL, NULL)",
                     nullptr, nullptr, nullptr);
        return d;
    }();
    return h;
}

// The index i counts from 1, as SQLite does. Types without a case of their own, such as dates and
// Currency, are bound as the text that QVariant makes of them.
void bind(sqlite3_stmt* st, int i, const QVariant& v)
{
    // Tested first, since an invalid variant would otherwise reach the default branch and be bound
    // as empty text instead of NULL.
    if (v.isNull()) { sqlite3_bind_null(st, i); return; }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Bool: sqlite3_bind_int64(st, i, v.toLongLong()); return;
    case QMetaType::Double: sqlite3_bind_double(st, i, v.toDouble()); return;
    default: {
        const QByteArray b = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed at
        // the end of this block, before the statement runs.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

// Recognises the permitted errors by their wording, so a message reworded in the filter must be
// changed here too. The last form starts with the quoted value itself, which is why it is also
// checked for its fixed middle part.
bool filterError(const QString& m)
{
    return m.startsWith(QLatin1String("Filter expression incorrectly formed (")) ||
           m.startsWith(QLatin1String("Filter expression nested too deeply")) ||
           m.startsWith(QLatin1String("Filter parameter ':")) || m.startsWith(QLatin1String("Field '")) ||
           (m.startsWith(QLatin1Char('\'')) && m.contains(QLatin1String("' is not a valid value for field '")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no options byte to read.
    if (size == 0)
        return 0;
    db::FilterOptions opts;
    // Only the two lowest bits count: a first byte of 3 sets both options, and 4 sets none, just
    // as 0 does.
    if (data[0] & 1) opts |= db::FilterOption::CaseInsensitive;
    if (data[0] & 2) opts |= db::FilterOption::NoPartialCompare;
    // Invalid UTF-8 is turned into replacement characters, so arbitrary bytes still give a usable
    // string.
    const QString filter = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    static const QVariantMap values{{QStringLiteral("a"), QStringLiteral("Pe*")},
                                    {QStringLiteral("b"), 2024},
                                    {QStringLiteral("c"), QDate(2024, 3, 5)},
                                    {QStringLiteral("n"), QVariant()},
                                    {QStringLiteral("t"), true},
                                    {QStringLiteral("m"), QVariant::fromValue(core::Currency::fromDouble(123.45))},
                                    {QStringLiteral("s"), QStringLiteral("05.03.2024")},
                                    {QStringLiteral("e"), QString()}};
    db::CompiledFilter cf;
    try {
        cf = db::compileFilter(filter, field, opts, values);
    } catch (const db::EngineError& e) {
        // Only EngineError is caught; an exception of another type escapes and ends the run as a
        // crash.
        if (!filterError(e.message())) bug("unexpected error", filter, e.message());
        // The allowance grows with the filter, since a message may quote it: a filter of 10
        // characters may raise a message of at most 210.
        if (e.message().size() > filter.size() + 200) bug("message too long", filter, e.message());
        return 0;
    }
    // Only a blank filter may compile to nothing. It must return here, because a WHERE with no
    // condition after it would not prepare.
    if (cf.sql.isEmpty()) {
        if (!filter.trimmed().isEmpty()) bug("empty condition", filter, {});
        return 0;
    }
    // Every question mark in the SQL is taken for a placeholder, so text from the filter has to
    // travel in values and not inside the condition.
    if (cf.sql.count(QLatin1Char('?')) != cf.values.size())
        bug("placeholders and values differ", filter, cf.sql);
    const QByteArray sql = "SELECT count(*) FROM t WHERE " + cf.sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(database(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        bug("SQLite refuses the condition", filter, QString::fromUtf8(sqlite3_errmsg(database())) + QStringLiteral(": ") + cf.sql);
    for (int i = 0; i < cf.values.size(); ++i)
        bind(st, i + 1, cf.values.at(i));
    int rc;
    // Errors of evaluation appear only while stepping, so the statement is run to its end even
    // though the count itself is ignored.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE)
        bug("SQLite fails running the condition", filter, QString::fromUtf8(sqlite3_errmsg(database())));
    // The connection outlives this input, so an unfinalized statement would pile up with each run.
    sqlite3_finalize(st);
    return 0;
}
