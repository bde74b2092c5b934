// The import of a count file of 50,000 readings over a register of 50,000
// assets with their state: the file read and checked, then matched and
// stored in one write, against the same file parsed and the same rows
// inserted with the SQLite C API in one transaction.
#include <cstdio>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include "AssetProgram.h"
#include "Bare.h"
#include "Pairs.h"
#include "assets/CountImport.h"
#include "assets/Osf.h"
#include "platform/core/Encoding.h"
#include "platform/db/Database.h"
#include "shell/PodaciF.h"

namespace {

// Used for the register, for the readings in the file and for the number of processed readings the
// import must report.
constexpr int kAssets = 50000;

using benchassets::Program;
using benchassets::code;
// Created in prepare() and deleted in main after the last benchmark, while the application object
// still exists.
Program* g_program = nullptr;
QString g_file;


// Fills the register in the firm's database and the state in the year's, through the C API, then
// writes the count file that both benchmarks read.
void prepare()
{
    g_program = new Program;
    TPodaciF& p = *g_program->podaci;
    sqlite3* f = bare::handleOf(*p.Firma);
    sqlite3* g = bare::handleOf(*p.Godina);
    // The two places the readings refer to. The file writes them as 0012 and 0015, the register as
    // 012N and 015N.
    bare::exec(bare::handleOf(*p.Stalni), "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                                          "('Popisna mesta', '012N', 'Sala'), ('Popisna mesta', '015N', 'Hodnik')");
    // The register and the state are in two databases, so each needs a transaction of its own.
    bare::exec(f, "BEGIN");
    bare::exec(g, "BEGIN");
    {
        // Both statements are prepared once and run 50,000 times. They live only to the end of
        // this block, so they are gone before the commits.
        bare::Statement os(f, QStringLiteral("INSERT INTO OS (\"Sifra\", \"Naziv\", \"InvBroj\", \"Stanje\") VALUES (?, ?, ?, 'Aktivan')"));
        bare::Statement st(g, QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", "
                                             "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Datum_aktivacije\") VALUES "
                                             "(?, 1, '012N', 1000, 100, '2020-01-01')"));
        // The same code goes into both tables and ties the state to its asset. Inventory numbers
        // run from 100000 to 149999, and the readings name the assets by these. Each state starts
        // with quantity 1 at place 012N.
        for (int i = 0; i < kAssets; ++i) {
            os.bindText(1, code(i));
            os.bindText(2, QStringLiteral("Sredstvo %1").arg(i));
            os.bindText(3, QString::number(100000 + i));
            os.run();
            st.bindText(1, code(i));
            st.run();
        }
    }
    bare::exec(f, "COMMIT");
    bare::exec(g, "COMMIT");
    // a reading of every asset: most found in place, every 10th found twice, every 7th moved
    QByteArray text;
    // Each line has 17 quoted values. Asset 7 is read at 0015 instead of 0012, asset 10 with
    // quantity 2 instead of 1, and asset 0 has both changes. The person's name holds a letter
    // outside ASCII, so the text is encoded as cp1250 here and has to be decoded as such by the
    // readers.
    for (int i = 0; i < kAssets; ++i)
        text += core::toCp1250(QStringLiteral("'%1','Sredstvo %2','0012','%3','MT1','MT1','01.12.2024','10:00','1','0','%4',"
                                              "'Petar Petrović','','opis','','G',''\r\n")
                                   .arg(100000 + i)
                                   .arg(i)
                                   .arg(i % 7 ? QStringLiteral("0012") : QStringLiteral("0015"))
                                   .arg(i % 10 ? 1 : 2));
    g_file = g_program->dir.filePath(QStringLiteral("popis.dat"));
    // The file is closed when out goes out of scope at the end of prepare(), so its whole content
    // is written before a benchmark opens it.
    QFile out(g_file);
    out.open(QIODevice::WriteOnly);
    out.write(text);
}

void BM_CountImport(benchmark::State& state)
{
    for (auto _ : state) {
        // Reading the file is part of the measured time, as it is on the bare side.
        const assets::CountImportResult r = assets::ImportCount(*g_program->podaci, assets::ReadCountFile(g_file));
        // Every reading has to be processed; otherwise the run is marked as failed, so that an
        // import that stopped early does not pass for a fast one.
        if (!r.ok() || r.processed != kAssets)
            state.SkipWithError(qPrintable(r.error));
    }
}

// Copies the value, since SQLite's pointer holds only until the next step of the statement. A NULL
// column gives a null QString.
QString text(sqlite3_stmt* st, int col) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))); }

// The same bare: the file read and cut into its 17 values, the register's
// numbers and the state read, then in one transaction the table emptied, a
// row per reading and the assets the file does not name.
void BM_CountImportBare(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    sqlite3* g = bare::handleOf(*p.Godina);
    for (auto _ : state) {
        QFile f(g_file);
        f.open(QIODevice::ReadOnly);
        const QString all = core::fromCp1250(f.readAll());
        // Inventory number to asset code, read whole beforehand so that each reading costs a hash
        // lookup and not a query.
        QHash<QString, QString> byInventory;
        {
            bare::Statement r(bare::handleOf(*p.Firma), QStringLiteral("SELECT \"InvBroj\", \"Sifra\" FROM OS WHERE \"InvBroj\" IS NOT NULL"));
            while (r.next())
                byInventory.insert(text(r.get(), 0), text(r.get(), 1));
        }
        // IMMEDIATE takes the write lock at the start, so the state is read and the rows are
        // stored under one lock.
        bare::exec(g, "BEGIN IMMEDIATE");
        {
            // The part of an asset's state that is copied into its reading's row: place, purchase
            // value, written-off value and quantity.
            struct S {
                QString place;
                double nab, otp, kol;
            };
            QHash<QString, S> states;
            bare::Statement r(g, QStringLiteral("SELECT \"Sifra_osnovnog_sredstva\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", "
                                                "\"Otpisana_vrednost\", \"Kolicina\" FROM OSStanje"));
            while (r.next())
                states.insert(text(r.get(), 0), {text(r.get(), 1), sqlite3_column_double(r.get(), 2),
                                                 sqlite3_column_double(r.get(), 3), sqlite3_column_double(r.get(), 4)});
            // Emptied in every pass, so that each one stores the same rows and the NOT EXISTS
            // below looks only at this pass's readings.
            bare::exec(g, "DELETE FROM Ostrel");
            bare::Statement ins(g, QStringLiteral(
                "INSERT INTO Ostrel (\"Kod\", \"Naziv\", \"oLoc\", \"nLoc\", \"oMT\", \"nMT\", \"Komisija\", \"Dodano\", \"Aktivirano\", "
                "\"Datum_aktivacije\", \"Ocitano\", \"Osoba\", \"Rashod\", \"Opis\", \"Ostalo\", \"Grupa\", \"Opis_Rashod\", "
                "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Staro_popisno_mesto\", \"Novo_popisno_mesto\", \"IzUvoza\", \"IzBaze\", "
                "\"Kolicina\", \"Kolicina_baza\", \"Sifra_osnovnog_sredstva\", \"Ignore\") VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"));
            // The lines are views into all, which must stay alive and unchanged through the loop.
            for (const QStringView line : QStringView(all).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                QStringList v;
                // Cutting at an apostrophe followed by a comma keeps a comma inside a value whole.
                // The apostrophes left over are then removed: '100000','Sredstvo 0' gives 100000
                // and Sredstvo 0, and an empty '' gives an empty string.
                for (const QStringView x : line.split(QStringLiteral("',")))
                    v << x.toString().remove(QLatin1Char('\''));
                // The indexes below reach v[15], so a line with another number of values is passed
                // over before they are used.
                if (v.size() != 17)
                    continue;
                // An inventory number not in the register gives an empty code, and with it a state
                // of zeros; the row is still stored, with IzBaze 0.
                const QString asset = byInventory.value(v[0]);
                const S s = states.value(asset);
                // The difference between counted and recorded quantity. A reading of 1 against 1
                // gives 0 and the row is marked Ok; 2 against 1 gives 1, and the row gets Da, the
                // activation date and Ignore.
                const double kol = v[10].toInt() - s.kol;
                // Only 0015 counts as a move, since the file has no other place than this and the
                // 0012 where every asset is recorded. Unmoved assets get NULL as the new place.
                const QString moved = v[3] == QLatin1String("0015") ? QStringLiteral("015N") : QString();
                // The order must follow the column list of the INSERT, except IzUvoza, which is
                // the literal 1 there and has no value here. The reading's date and time, v[6] and
                // v[7], are not stored.
                const QVariant values[] = {v[0], v[1], v[2], v[3], v[4], v[5], v[8].toInt(), v[9].toInt(),
                                           kol > 0 ? QVariant(QStringLiteral("Da")) : QVariant(),
                                           kol > 0 ? QVariant(QStringLiteral("2023-12-31")) : QVariant(), v[10].toInt(), v[11],
                                           QVariant(), v[13], QVariant(), v[15], QVariant(), s.nab, s.otp, s.place,
                                           moved.isEmpty() ? QVariant() : QVariant(moved), !asset.isEmpty(), kol, s.kol, asset,
                                           kol > 0 ? QStringLiteral("Ignore") : QStringLiteral("Ok")};
                // SQLite numbers its parameters from 1, the array from 0; 26 is the number of
                // question marks and of values, and all three change together.
                for (int i = 0; i < 26; ++i)
                    ins.bind(i + 1, values[i]);
                ins.run();
            }
            // Has to follow the loop, as it looks for assets that got no row from it. Their
            // quantity is the recorded one negated: 1 in the state and none counted gives -1. This
            // file names every asset, so no row is added, but the search is still paid for.
            bare::exec(g, "INSERT INTO Ostrel (\"Ignore\", \"Sifra_osnovnog_sredstva\", \"Kolicina_baza\", \"Kolicina\", "
                          "\"Staro_popisno_mesto\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", \"IzBaze\", \"IzUvoza\") "
                          "SELECT 'Ok', s.\"Sifra_osnovnog_sredstva\", s.\"Kolicina\", 0 - coalesce(s.\"Kolicina\", 0), "
                          "s.\"Sifra_popisnog_mesta\", s.\"Nabavna_vrednost\", s.\"Otpisana_vrednost\", 1, 0 FROM OSStanje s "
                          "WHERE NOT EXISTS (SELECT 1 FROM Ostrel o WHERE o.\"Sifra_osnovnog_sredstva\" = s.\"Sifra_osnovnog_sredstva\") "
                          "ORDER BY s.\"Sifra_osnovnog_sredstva\"");
        }
        // Outside the block, so the statements r and ins are gone before the commit.
        bare::exec(g, "COMMIT");
    }
}

} // namespace

// The data is built after the application object and deleted before it goes. The folder with the
// databases and the count file belongs to g_program, so the delete waits until the benchmarks have
// finished.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchpairs::Run({{"BM_CountImport", BM_CountImport, "BM_CountImportBare", BM_CountImportBare, 2.0, 1}});
    benchmark::Shutdown();
    delete g_program;
    return 0;
}
