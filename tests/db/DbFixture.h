#pragma once
// Shared fixture: a temporary data folder with a small declared table.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"

namespace dbtest {

// Zaposleni: every field type the rules use, names with blanks and dots.
inline db::TableDef zaposleniDef()
{
    return db::TableDef::named(QStringLiteral("Zaposleni"))
        .autoInc()
        .alpha(QStringLiteral("Sifra"), 10, true)
        .alpha(QStringLiteral("Prezime"), 30)
        .alpha(QStringLiteral("Sif zapos."), 5)
        .alpha(QStringLiteral("Vrsta"), 20)
        .integer(QStringLiteral("godina"))
        .shortInt(QStringLiteral("deo"))
        .money(QStringLiteral("Iznos"))
        .number(QStringLiteral("Koef"))
        .date(QStringLiteral("Datum"))
        .logical(QStringLiteral("sindikat"))
        .memo(QStringLiteral("Opis (sastav)"))
        .primaryKey({QStringLiteral("Record")})
        .index(QStringLiteral("SZ"), {QStringLiteral("Sif zapos.")})
        .index(QStringLiteral("SifraIdx"), {QStringLiteral("Sifra")}, true);
}

// Svi: one field of every type, the text of the given width.
// Every field type after the key a table starts with (its first text textWidth wide).
inline db::TableDef withEveryType(db::TableDef def, int textWidth)
{
    return def.alpha(QStringLiteral("Naziv"), textWidth)
        .integer(QStringLiteral("Broj"))
        .shortInt(QStringLiteral("Deo"))
        .number(QStringLiteral("Koef"))
        .money(QStringLiteral("Iznos"))
        .date(QStringLiteral("Datum"))
        .time(QStringLiteral("Vreme"))
        .dateTime(QStringLiteral("Trenutak"))
        .logical(QStringLiteral("Da"))
        .memo(QStringLiteral("Opis"))
        .blob(QStringLiteral("Podaci"));
}

inline db::TableDef everyTypeDef(int textWidth)
{
    return withEveryType(db::TableDef::named(QStringLiteral("Svi")).autoInc(), textWidth)
        .primaryKey({QStringLiteral("Record")});
}

// The seeds of random runs (RULENDO_REVIEW_SEEDS=n runs n of them, to search wider).
inline QList<unsigned> reviewSeeds()
{
    const int n = qMax(2, qEnvironmentVariableIntValue("RULENDO_REVIEW_SEEDS"));
    QList<unsigned> out;
    for (int i = 1; i <= n; ++i)
        out << unsigned(i);
    return out;
}

// Another workstation: another user's connection to the same data folder,
// opened with the given wait for a lock (0: the program's own).
struct Workstation {
    Workstation(const QString& user, const QString& folder, int busyMs = 0)
        : session(user), database(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session)
    {
        db::Database::setBusyTimeoutMsForTests(busyMs);
        database.setFolder(folder);
        database.open();
        db::Database::setBusyTimeoutMsForTests(0);
    }
    db::Session session;
    db::Database database;
};

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<db::Database>(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        db->setFolder(dir.path());
        ASSERT_TRUE(db->connect(db::OpenMode::Create)) << db->lastError().toStdString();
        db->ensureTable(zaposleniDef());
    }
    // Inserts a row through SQL: Sifra, Prezime, sindikat (null when invalid), godina.
    void addRow(const QString& sifra, const QString& prezime, const QVariant& sindikat = {}, int godina = 2024,
                const QString& vrsta = {}, double iznos = 0, const QString& sz = {})
    {
        db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Prezime, sindikat, godina, Vrsta, Iznos, \"Sif zapos.\") "
                                "VALUES (:s, :p, :k, :g, :v, :i, :z)"),
                 {{QStringLiteral("s"), sifra}, {QStringLiteral("p"), prezime}, {QStringLiteral("k"), sindikat},
                  {QStringLiteral("g"), godina}, {QStringLiteral("v"), vrsta.isEmpty() ? QVariant() : QVariant(vrsta)},
                  {QStringLiteral("i"), iznos}, {QStringLiteral("z"), sz.isEmpty() ? QVariant() : QVariant(sz)}});
    }
    // The code of the i-th numbered row ("S0001").
    static QString sifra(int i) { return QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')); }
    // Rows 1..rows numbered so, each with its name "P<i>" and year 2000 + i, in one transaction.
    void fillNumbered(int rows)
    {
        db::inTransaction(*db, [&] {
            for (int i = 1; i <= rows; ++i)
                addRow(sifra(i), QStringLiteral("P%1").arg(i), {}, 2000 + i);
        });
    }
    QStringList column(db::Dataset& ds, const QString& field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(field).asString();
        return out;
    }

    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    std::unique_ptr<db::Database> db;
};

} // namespace dbtest
