// Fixed assets over a large register: 50,000 assets with 500,000 state and
// document rows (a state row per asset and 450 documents of 1,000 lines).
// Applying a 1,000-line change document and the depreciation of every asset,
// each against the same statements with the SQLite C API in one transaction;
// the review queries (opened, every row read) against their SQL on the C API
// (goal: within 1.5x); the register window opened on the register (under
// 0.2 s).
#include <cstdio>
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include "AssetProgram.h"
#include "Bare.h"
#include "Pairs.h"
#include "assets/AssetTables.h"
#include "assets/Osf.h"
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "codelists/DorvDataModule.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

namespace {

// 450 documents of 1,000 lines give 450,000 line rows, and one state row per asset brings them to
// 500,000. The applied document is built from the literals 1,000 and 50, whose product is kAssets,
// so those literals have to move with this constant.
constexpr int kAssets = 50000, kDocuments = 450, kLinesPerDocument = 1000;

using benchassets::Program;
using benchassets::code;
// Set by prepare() and deleted at the end of main; the benchmarks reach the databases and the
// posting code through it.
Program* g_program = nullptr;
qint64 g_document = 0;       // the header of kind "011" the applied lines go to
qint64 g_depreciation = 0;   // the header of kind "018"
// It serves the review twins alone. The twins that write use the handle of the program's own year
// database instead.
sqlite3* g_bare = nullptr;   // the twins' reading connection

// Fills the permanent, firm and year databases through their C handles, then adds the two headers
// the write benchmarks post to, keeping their row ids in the globals. It has to run once, before
// any benchmark.
void prepare()
{
    g_program = new Program;
    TPodaciF& p = *g_program->podaci;
    sqlite3* f = bare::handleOf(*p.Firma);
    sqlite3* s = bare::handleOf(*p.Stalni);
    sqlite3* g = bare::handleOf(g_program->godina());
    // The groups G10 and G20 carry the rates 10 and 20, which the bare depreciation reads back
    // under the same Sifrarnik text.
    bare::exec(s, "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                  "('Amortizacione grupe', 'G10', 'Oprema', 10), ('Amortizacione grupe', 'G20', 'Racunari', 20), "
                  "('Popisna mesta', 'P1', 'Kancelarija', NULL), ('Tipovi OS', 'T1', 'Oprema za rad', NULL)");
    // The account '012111' is the value that the PregledOSStavke review passes as Konto.
    bare::exec(s, "UPDATE Sifrarnici SET \"Racun2\" = '012111', \"Racun3\" = '019111' WHERE \"Sifrarnik\" = 'Tipovi OS'");
    // One transaction around all the inserts; without it SQLite would commit each row on its own
    // and the filling would take far longer.
    bare::exec(f, "BEGIN");
    {
        bare::Statement os(f, QStringLiteral("INSERT INTO OS (\"Sifra\", \"Sifra Gla\", \"Naziv\", \"SifraAmGrupe\", "
                                             "\"Stanje\", \"SifraTipa\") VALUES (?, ?, ?, ?, 'Aktivan', 'T1')"));
        for (int i = 0; i < kAssets; ++i) {
            os.bindText(1, code(i));
            os.bindInt(2, i + 1);
            os.bindText(3, QStringLiteral("Sredstvo %1").arg(i + 1));
            // Even indexes get G10 and odd ones G20. The assets picked with i * 50 all have even
            // indexes, so the applied document touches G10 assets only.
            os.bindText(4, i % 2 ? QStringLiteral("G20") : QStringLiteral("G10"));
            os.run();
        }
    }
    bare::exec(f, "COMMIT");
    bare::exec(g, "BEGIN");
    {
        // The activation date lies before the '2024-12-01' limit of the bare depreciation, and no
        // disposal date is given. Every asset is thus meant to qualify, which is why the benchmark
        // expects kAssets posted lines.
        bare::Statement st(g, QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", "
                                             "\"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", "
                                             "\"Datum_aktivacije\") VALUES (?, 1, 'P1', ?, 0, '2020-01-15')"));
        for (int i = 0; i < kAssets; ++i) {
            st.bindText(1, code(i));
            // The values run from 1000 to 1976 and then repeat: index 976 gives 1976, index 977
            // gives 1000 again.
            st.bindDouble(2, 1000.0 + i % 977);
            st.run();
        }
        bare::Statement h(g, QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", "
                                            "\"Broj\") VALUES ('2024-01-01', ?, '001', ?)"));
        bare::Statement l(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                            "\"Sifra_popisnog_mesta\") VALUES (?, ?, 0, 1, 0, 'P1')"));
        for (int d = 0; d < kDocuments; ++d) {
            h.bindInt(1, d + 1);
            h.bindInt(2, d + 1);
            h.run();
            // Read the header's id before the lines go in, since each insert on this connection
            // replaces the last row id.
            const qint64 rec = sqlite3_last_insert_rowid(g);
            for (int i = 0; i < kLinesPerDocument; ++i) {
                l.bindInt(1, rec);
                // The documents walk through the register in blocks of 1,000 and wrap round.
                // Document index 50 starts at 50,000 % 50,000 = 0, the first asset again, so 450
                // documents pass over the register nine times and no document holds an asset
                // twice.
                l.bindText(2, code((d * kLinesPerDocument + i) % kAssets));
                l.run();
            }
        }
    }
    bare::exec(g, "COMMIT");
    // This is the one header of kind '011' made here; the 450 documents above are of kind '001'.
    // undo() relies on that, as it finds the header by the highest Record of kind '011'.
    g_program->godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", "
                                            "\"Broj\") VALUES ('2024-06-30', 1000, '011', 1)"));
    g_document = g_program->godina().lastInsertRowId();
    // Its date, 2024-12-31, is also the literal that the bare depreciation writes into
    // Datum_amortizacije.
    g_program->godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", "
                                            "\"Broj\") VALUES ('2024-12-31', 1001, '018', 1)"));
    g_depreciation = g_program->godina().lastInsertRowId();
    // a depreciation document of every 50th asset, for its review
    bare::exec(g, "BEGIN");
    // A second header of kind '018', so that the review has lines to read while the benchmark's
    // own depreciation document is emptied after each run. Its number 1002 is the BrojKnj given to
    // PregledAmortizacije.
    bare::exec(g, "INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") VALUES "
                  "('2024-12-31', 1002, '018', 2)");
    {
        const qint64 rec = sqlite3_last_insert_rowid(g);
        bare::Statement l(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                            "\"Sifra_popisnog_mesta\") VALUES (?, ?, 0, 0, 100, 'P1')"));
        for (int i = 0; i < 1000; ++i) {
            l.bindInt(1, rec);
            l.bindText(2, code(i * 50));
            l.run();
        }
    }
    bare::exec(g, "COMMIT");

    // the twins' connection: the year's file with the firm's and the permanent files attached
    const QByteArray year = g_program->godina().filePath().toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file is an error here rather than a new, empty
    // database.
    if (sqlite3_open_v2(year.constData(), &g_bare, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        bare::fail(g_bare, "open");
    bare::addMoneySum(g_bare);
    // The review texts run unchanged on this connection, so the schema names in them must resolve
    // against the aliases given here.
    const QByteArray attach = QStringLiteral("ATTACH '%1' AS osfirma; ATTACH '%2' AS osstalni")
                                  .arg(p.Firma->filePath(), p.Stalni->filePath())
                                  .toUtf8();
    bare::exec(g_bare, attach.constData());
}

// The 1,000 lines of the document: an increase of the purchase value of every
// 50th asset.
QList<assets::BookedLine> documentLines()
{
    QList<assets::BookedLine> lines;
    for (int i = 0; i < 1000; ++i) {
        assets::BookedLine l;
        l.code = code(i * 50);
        // The 10 appears in three more places that must agree with it: the bare insert's NabVr,
        // the bare update's nab + 10, and the amount undo() takes off again.
        l.change.nabVr = core::Currency::fromUnits(10);
        l.place = QStringLiteral("P1");
        lines << l;
    }
    return lines;
}

// Outside the timing: the document's lines and their effect go again.
void undo(qint64 header, bool depreciation)
{
    // Works on the program's own year connection. The header row itself stays, so the next
    // iteration can post to the same id.
    sqlite3* g = bare::handleOf(g_program->godina());
    bare::exec(g, "BEGIN");
    // Depreciation goes back to the state prepare() left, by resetting every row. A document takes
    // 10 off just the assets named in its lines, so if a failed post left no lines, nothing is
    // subtracted.
    if (depreciation)
        bare::exec(g, "UPDATE OSStanje SET \"Otpisana_vrednost\" = 0, \"Datum_amortizacije\" = NULL");
    else
        bare::exec(g, "UPDATE OSStanje SET \"Nabavna_vrednost\" = \"Nabavna_vrednost\" - 10 WHERE \"Sifra_osnovnog_sredstva\" "
                      "IN (SELECT \"SifraOS\" FROM OSStavke WHERE \"RecGla\" = (SELECT max(\"Record\") FROM OSGla WHERE "
                      "\"SifraVrstaPromene\" = '011'))");
    // The delete has to follow the update above, which finds its assets through these very lines;
    // the other way round the 10 would stay in the purchase values.
    bare::Statement del(g, QStringLiteral("DELETE FROM OSStavke WHERE \"RecGla\" = ?"));
    del.bindInt(1, header);
    del.run();
    bare::exec(g, "COMMIT");
}

void BM_ApplyDocument(benchmark::State& state)
{
    // Built once, ahead of the loop, so that making the list isn't timed.
    const QList<assets::BookedLine> lines = documentLines();
    for (auto _ : state) {
        const TOSF::BatchResult r = g_program->osf->PostLines(assets::Book::FixedAssets, g_document, lines);
        // A post that succeeds but books another number of lines counts as an error too, since its
        // time would not compare with the twin's 1,000 lines.
        if (!r.ok() || r.posted != 1000)
            state.SkipWithError(qPrintable(r.error));
        state.PauseTiming();
        undo(g_document, false);
        state.ResumeTiming();
    }
}

// The same statements bare: the header, then per line the asset's state row,
// the line's insert and the state's update, in one transaction.
void BM_ApplyDocumentBare(benchmark::State& state)
{
    sqlite3* g = bare::handleOf(g_program->godina());
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at once instead of at the first insert.
        bare::exec(g, "BEGIN IMMEDIATE");
        {
            // The values of the header aren't used; the row is read so that the twin carries the
            // cost of the same statement.
            bare::Statement h(g, QStringLiteral("SELECT \"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\" FROM OSGla "
                                                "WHERE \"Record\" = ?"));
            h.bindInt(1, g_document);
            h.next();
            sqlite3_reset(h.get());
            // The reads below go by position: 0 is Record, 1 Kolicina, 3 Nabavna_vrednost and 4
            // Otpisana_vrednost. A change to the column list must keep these places.
            bare::Statement st(g, QStringLiteral("SELECT \"Record\", \"Kolicina\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", "
                                                 "\"Otpisana_vrednost\", \"Datum_aktivacije\", \"Datum_otudjenja\", "
                                                 "\"Datum_amortizacije\", \"Datum_revalorizacije\" FROM OSStanje WHERE "
                                                 "\"Sifra_osnovnog_sredstva\" = ?"));
            bare::Statement ins(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                                  "\"Sifra_popisnog_mesta\") VALUES (?, ?, 0, 10, 0, 'P1')"));
            bare::Statement up(g, QStringLiteral("UPDATE OSStanje SET \"Kolicina\" = ?, \"Sifra_popisnog_mesta\" = 'P1', "
                                                 "\"Nabavna_vrednost\" = ?, \"Otpisana_vrednost\" = ? WHERE \"Record\" = ?"));
            for (int i = 0; i < 1000; ++i) {
                st.bindText(1, code(i * 50));
                if (!st.next())
                    state.SkipWithError("no state");
                const qint64 rec = sqlite3_column_int64(st.get(), 0);
                const double kol = sqlite3_column_double(st.get(), 1), nab = sqlite3_column_double(st.get(), 3),
                             otp = sqlite3_column_double(st.get(), 4);
                // The numbers are copied out first, because column values don't outlast the reset.
                // The reset is also what allows a new code to be bound in the next round.
                sqlite3_reset(st.get());
                ins.bindInt(1, g_document);
                ins.bindText(2, code(i * 50));
                ins.run();
                up.bindDouble(1, kol);
                // For asset index 50 this writes 1050 + 10 = 1060, and undo() brings it back to
                // 1050 before the next iteration.
                up.bindDouble(2, nab + 10);
                up.bindDouble(3, otp);
                up.bindInt(4, rec);
                up.run();
            }
        }
        bare::exec(g, "COMMIT");
        state.PauseTiming();
        undo(g_document, false);
        state.ResumeTiming();
    }
}

void BM_DepreciateAll(benchmark::State& state)
{
    for (auto _ : state) {
        const TOSF::BatchResult r = g_program->osf->DepreciateAll(g_depreciation);
        // All 50,000 assets must be posted; fewer would make the run look faster than it is.
        if (!r.ok() || r.posted != kAssets)
            state.SkipWithError(qPrintable(r.error));
        state.PauseTiming();
        undo(g_depreciation, true);
        state.ResumeTiming();
    }
}

// The same inserts bare: the rates and groups read once, the assets held, and
// per asset its state row, the line and the state's update.
void BM_DepreciateAllBare(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    sqlite3* g = bare::handleOf(g_program->godina());
    for (auto _ : state) {
        // Declared inside the loop, so reading the rates and groups is part of every timed
        // iteration.
        QHash<QString, double> rates, rateOf;
        {
            // The rates have to be complete before the assets are read, since each asset's group
            // is turned into its rate on the spot. A group without an entry would give the rate 0.
            bare::Statement r(bare::handleOf(*p.Stalni),
                              QStringLiteral("SELECT \"Sifra\", \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Amortizacione grupe'"));
            while (r.next())
                rates.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r.get(), 0))),
                             sqlite3_column_double(r.get(), 1));
            bare::Statement o(bare::handleOf(*p.Firma), QStringLiteral("SELECT \"Sifra\", \"SifraAmGrupe\" FROM OS"));
            while (o.next())
                rateOf.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(o.get(), 0))),
                              rates.value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(o.get(), 1)))));
        }
        bare::exec(g, "BEGIN IMMEDIATE");
        {
            // The dates are stored as ISO text, so comparing them as text gives date order:
            // '2020-01-15' sorts before '2024-12-01'.
            bare::Statement held(g, QStringLiteral("SELECT \"Sifra_osnovnog_sredstva\" FROM OSStanje WHERE \"Datum_otudjenja\" IS NULL "
                                                   "AND \"Datum_aktivacije\" IS NOT NULL AND \"Datum_aktivacije\" < '2024-12-01' "
                                                   "ORDER BY \"Sifra_osnovnog_sredstva\""));
            // The codes are gathered in full first, so that the scan of OSStanje has ended before
            // its rows are updated.
            QStringList codes;
            while (held.next())
                codes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(held.get(), 0)));
            bare::Statement st(g, QStringLiteral("SELECT \"Record\", \"Kolicina\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", "
                                                 "\"Otpisana_vrednost\", \"Datum_aktivacije\", \"Datum_otudjenja\", "
                                                 "\"Datum_amortizacije\", \"Datum_revalorizacije\" FROM OSStanje WHERE "
                                                 "\"Sifra_osnovnog_sredstva\" = ?"));
            bare::Statement ins(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                                  "\"Sifra_popisnog_mesta\") VALUES (?, ?, 0, 0, ?, ?)"));
            bare::Statement up(g, QStringLiteral("UPDATE OSStanje SET \"Otpisana_vrednost\" = ?, \"Datum_amortizacije\" = "
                                                 "'2024-12-31' WHERE \"Record\" = ?"));
            for (const QString& c : codes) {
                st.bindText(1, c);
                st.next();
                const qint64 rec = sqlite3_column_int64(st.get(), 0);
                // Copied into a QString before the reset, as the text pointer SQLite returns is no
                // longer valid after it.
                const QString place = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)));
                const double nab = sqlite3_column_double(st.get(), 3), otp = sqlite3_column_double(st.get(), 4);
                sqlite3_reset(st.get());
                // The year's amount is brought to hundredths, rounded and brought back. Asset
                // index 1 has 1001 at rate 20: 200.2, then 20020, then 200.20. A value of 1234.56
                // at rate 10 would give 123.456 and be rounded to 123.46.
                const double line = std::round(nab * rateOf.value(c) / 100.0 * 100.0) / 100.0;
                ins.bindInt(1, g_depreciation);
                ins.bindText(2, c);
                ins.bindDouble(3, line);
                ins.bindText(4, place);
                ins.run();
                up.bindDouble(1, otp + line);
                up.bindInt(2, rec);
                up.run();
            }
        }
        bare::exec(g, "COMMIT");
        state.PauseTiming();
        undo(g_depreciation, true);
        state.ResumeTiming();
    }
}

// The review queries with the parameters of their reports (the twin binds the
// date as the file stores it): the program's query opened and every field of
// every row read, against its statement on the C API.
struct Review {
    const char* name;
    db::Params params;
};
// The entries must live as long as the benchmarks run, because the lambdas in main hold references
// to them. Dates are kept as ISO text, which the twin gets as it is and review() turns into a
// QDate.
const Review kReviews[] = {
    {"PregledOSGlava", {{QStringLiteral("Datum"), QStringLiteral("2024-12-31")}}},
    {"PregledOSStavke", {{QStringLiteral("Datum"), QStringLiteral("2024-12-31")}, {QStringLiteral("Konto"), QStringLiteral("012111")}}},
    {"PregledAmortizacije", {{QStringLiteral("Datum"), QStringLiteral("2024-12-31")}, {QStringLiteral("BrojKnj"), 1002}}},
    {"PopisnaLis", {{QStringLiteral("Datum"), QStringLiteral("2024-12-31")}}},
};

void review(benchmark::State& state, const Review& r)
{
    // The query belongs to the program and is reused by all iterations, which is why each one
    // begins by closing what the last one left open.
    db::Query& q = *g_program->osf->Review(QString::fromLatin1(r.name));
    for (auto _ : state) {
        q.close();
        for (auto it = r.params.begin(); it != r.params.end(); ++it)
            q.setParam(it.key(), it.key() == QLatin1String("Datum") ? QVariant(QDate::fromString(it.value().toString(), Qt::ISODate))
                                                                    : it.value());
        q.open();
        qint64 rows = 0;
        // Reading each field through DoNotOptimize keeps the compiler from dropping reads whose
        // results go nowhere. The row count guards against timing an empty result.
        for (q.first(); !q.eof(); q.next(), ++rows)
            for (db::Field* f : q.fields())
                benchmark::DoNotOptimize(f->value());
        if (rows == 0)
            state.SkipWithError("no rows");
    }
}

void reviewBare(benchmark::State& state, const Review& r)
{
    // The text comes from the same query object that review() opens, so both sides run the same
    // SQL; fetching it stays outside the timing.
    const QString sql = g_program->osf->Review(QString::fromLatin1(r.name))->sqlText();
    for (auto _ : state)
        if (bare::keepAll(g_bare, sql, r.params) == 0)
            state.SkipWithError("no rows");
}

// The register window shown on the register of 50,000 assets.
void BM_OpenRegister(benchmark::State& state)
{
    for (auto _ : state) {
        // A new window per iteration, so its construction and its destruction at the end of the
        // body are both timed.
        TfrmOsnovnaSredstvaSifrarnik w;
        w.resize(1000, 700);
        w.show();
        // Lets the events queued by show() be handled within the timed part; otherwise the window
        // might not have been painted yet.
        QApplication::processEvents();
        benchmark::DoNotOptimize(g_program->osf->OsnovnaSredstva->recordCount());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which chooses its platform plugin on construction. With
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    std::vector<benchpairs::Pair> pairs{
        {"BM_ApplyDocument", BM_ApplyDocument, "BM_ApplyDocumentBare", BM_ApplyDocumentBare, 2.0, 1},
        {"BM_DepreciateAll", BM_DepreciateAll, "BM_DepreciateAllBare", BM_DepreciateAllBare, 3.0, 1}};
    // Capturing r by reference is sound although the loop ends before the benchmarks run: r refers
    // to an element of kReviews, which has static lifetime.
    for (const Review& r : kReviews)
        pairs.push_back({std::string("BM_Review_") + r.name, [&r](benchmark::State& s) { review(s, r); },
                         std::string("BM_Review_") + r.name + "Bare", [&r](benchmark::State& s) { reviewBare(s, r); }, 1.5, 5});
    benchpairs::Run(pairs, {{"BM_OpenRegister", BM_OpenRegister, 0.2}});
    benchmark::Shutdown();
    sqlite3_close(g_bare);
    delete g_program;
    return 0;
}
