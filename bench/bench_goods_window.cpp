// The goods window and its tools over a year of goods documents: RULENDO_BENCH_SIZE
// lines (200,000 unless set: 20,000 documents of 10 lines over 2,000 articles in 5
// warehouses, receipts and dispatches). Opening the goods window on a kind (under
// 0.2 s) and the price list's prefix search (under 50 ms) are held to their limits;
// the stock rebuild (every line booked again through the stock engine, in one
// transaction) stands beside its bare twin, the same arithmetic written as SQLite
// statements of the C API in one transaction (goal: within 2x).
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "bench/Pairs.h"
#include <cmath>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QHash>
#include "GoodsYear.h"
#include "app/Subsystems.h"
#include "commerce/GoodsDocuments.h"
#include "commerce/PriceList.h"
#include "commerce/StockMaintenance.h"
#include "commerce/windows/MatRobFaktF.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }
// When the variable is unset and Size() gives 100000, this bench takes 200,000 lines instead.
// Setting the variable to 100000 explicitly keeps 100,000, which is why both conditions are
// tested.
const long long Lines = benchpairs::Size() == 100000 && !qEnvironmentVariableIsSet("RULENDO_BENCH_SIZE")
                            ? 200000
                            : benchpairs::Size();
// fill() binds Articles, but its SQL spells out 10 lines a document, 20 lines a receipt and
// dispatch pair, and 5 warehouses as literals. Change PerDocument or Warehouses together with
// those statements.
constexpr int PerDocument = 10, Articles = 2000, Warehouses = 5;

// The program over a data root whose tables are every subsystem's.
struct Program : goodsyear::Program {
    // The base class gets the table declarations as a callback, so it is constructed before any
    // statement of this body runs. The firm and year are activated before fill(), which writes
    // straight into their databases.
    Program()
        : goodsyear::Program([] {
              for (shell::Subsystem* s : app::Subsystems())
                  s->declareTables();
          })
    {
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
        fill();
        // fill() inserts by SQL behind the datasets' backs, so those already open are read again
        // here to see the new rows.
        for (const auto& [name, ds] : podaci->RegisteredDatasets())
            if (ds->active())
                ds->refresh();
    }
    // Articles and warehouses go to the firm's database and documents to the year's, hence one
    // transaction for each. No stock card or movement row is inserted here.
    void fill()
    {
        db::Database& f = *podaci->Firma;
        db::Database& g = *podaci->Godina;
        db::inTransaction(f, [&] {
            for (int w = 1; w <= Warehouses; ++w)
                f.exec(u("insert into RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\") values (:s, :n, "
                         "'magacin gotovih proizvoda (magacin robe)')"),
                       {{u("s"), u("M0") + QString::number(w)}, {u("n"), u("Magacin ") + QString::number(w)}});
            f.exec(u("insert into KlasGlava (\"Sifra\", \"Naziv\", \"Vrsta\") values ('K01', 'Roba', 'Artikli')"));
            // Codes are padded to five digits, 00001 to 02000, so a three-character prefix such as
            // 010 matches exactly the hundred articles 01000 to 01099. The prefix searches below
            // depend on this.
            f.exec(u("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :a) "
                     "INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra klase\", \"Sifra jed mere\") "
                     "SELECT printf('%05d', i), 'Artikl ' || i, 'gotov proizvod', 'K01', 'kom' FROM n"),
                   {{u("a"), Articles}});
        });
        // Documents in date order: a receipt of ten articles, then a dispatch of
        // fewer of the same ones, warehouse by warehouse.
        const long long documents = Lines / PerDocument;
        db::inTransaction(g, [&] {
            // Odd records are receipts, even ones dispatches, and a pair shares its number and
            // warehouse: records 1 and 2 are both number 1 in M01, 3 and 4 number 2 in M02.
            // Integer division spreads the dates evenly and in record order; with 20,000 documents
            // the last falls 360 days after the first of January.
            g.exec(u("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :d) "
                     "INSERT INTO MatRobGlava (\"Record\", \"Vrsta dokumenta\", \"Vrsta promene\", \"Broj\", "
                     "\"Broj kjnizenja\", \"BrKnjiS\", \"Datum\", \"Sifra magacina\", \"Stornirano\", \"Auto\", \"Opis\") "
                     "SELECT i, CASE WHEN i % 2 = 1 THEN 'Kalkulacija ulaza' ELSE 'Otpremnica kupcu' END, "
                     "CASE WHEN i % 2 = 1 THEN 'Ulaz' ELSE 'Izlaz' END, (i + 1) / 2, i, i, "
                     "date('2024-01-01', '+' || (i * 360 / :d) || ' days'), 'M0' || (1 + ((i - 1) / 2) % 5), 'Ne', 0, "
                     "'Dokument ' || i FROM n"),
                   {{u("d"), documents}});
            g.exec(u("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :l - 1) "
                     "INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                     "\"Prodajna cena\") "
                     "SELECT i / 10 + 1, printf('%05d', 1 + ((i / 20) * 10 + i % 10) % :a), "
                     "CASE WHEN (i / 10) % 2 = 0 THEN 10 ELSE 4 END, 50 + (i % 7), 80 + (i % 11) FROM n"),
                   {{u("l"), documents * PerDocument}, {u("a"), Articles}});
        });
    }
};

std::unique_ptr<Program> g_program;
Program& program()
{
    // Built on first use, which main() makes happen after QApplication exists and before the
    // benchmarks run.
    if (!g_program)
        g_program = std::make_unique<Program>();
    return *g_program;
}

// The goods window opened on the receipts of the first warehouse, its grids read.
void BM_OpenGoodsWindow(benchmark::State& state)
{
    Program& p = program();
    const commerce::GoodsWindowMode* mode = commerce::GoodsWindowModeOf(u("Kalkulacija ulaza"));
    for (auto _ : state) {
        // The window lives inside the loop, so its construction and its destruction are both part
        // of the measured time.
        TMatRobFaktF w;
        w.Configure(*mode);
        w.resize(1000, 700);
        w.show();
        // show() alone leaves the painting queued; handling the events here brings that work into
        // the measurement.
        QApplication::processEvents();
        benchmark::DoNotOptimize(commerce::TGoodsDM::Of(*p.podaci)->sets(commerce::GoodsKind::KalkulacijaUlaza).headers->recordCount());
    }
}

// The picker's prefix search over the articles, the rows on screen read.
void BM_PrefixSearch(benchmark::State& state)
{
    // Called to make sure the program exists; the reference itself is not used further.
    Program& p = program();
    commerce::TCeneDM* d = commerce::CeneDM();
    db::Dataset& articles = *d->CenMatRobusl;
    int i = 0;
    for (auto _ : state) {
        // The prefix runs through 010 to 019 and starts over, so consecutive iterations do not ask
        // for the same rows.
        commerce::FilterArticles(articles, u("gotov proizvod"), QString(), u("Sifra"), u("01") + QString::number(i++ % 10));
        articles.first();
        // At most 30 rows are read, the same number the twin's statement is limited to.
        for (int r = 0; r < 30 && !articles.eof(); ++r, articles.next())
            benchmark::DoNotOptimize(articles.fieldByName(u("Prodajana cena sa PDV")).asCurrency());
    }
    (void)p;
}

void BM_PrefixSearchBare(benchmark::State& state)
{
    // sr_lower is not an SQLite built-in, so the statement has to run on a connection that has it
    // registered, here the program's own.
    db::Database& f = *program().podaci->Firma;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bare::selectAll(
            f, u("select * from MatRob where \"Status\" = 'gotov proizvod' and sr_lower(\"Sifra\") like :p "
                 "order by \"Sifra\" limit 30"),
            {{u("p"), u("01") + QString::number(i++ % 10) + u("%")}}));
}

// The stock rebuild through the stock engine, in one transaction (rolled back,
// so that every run starts from the same year).
void BM_StockRebuild(benchmark::State& state)
{
    Program& p = program();
    db::Database& g = *p.podaci->Godina;
    for (auto _ : state) {
        // Declared before the rebuild so that its destructor ends the transaction after it. The
        // rollback falls inside the timed loop, as it does in the twin.
        db::Transaction tx(g);   // rolled back
        commerce::RebuildStock(*p.podaci);
    }
}

// Rounds to two decimals. With the default rounding mode a tie goes to the even hundredth, so
// 0.125 becomes 12.5, then 12, then 0.12.
double round2(double x) { return std::nearbyint(x / 0.01) * 0.01; }

// The same work in bare statements: the cards copied aside and emptied, the log
// emptied, every line in header and line order booked into its card and the log
// by the same arithmetic, in one transaction.
void BM_StockRebuildBare(benchmark::State& state)
{
    // This is the program's own year database and not a copy, so the ROLLBACK at the end of each
    // iteration is what keeps the data unchanged.
    sqlite3* h = bare::handleOf(*program().podaci->Godina);
    for (auto _ : state) {
        bare::exec(h, "BEGIN IMMEDIATE");
        bare::exec(h, "INSERT INTO mrstold (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", \"Prosecna nabavna cena\", "
                      "\"Prosecna prodajna cena\", \"Stvarna prodajna cena\", \"Planirana prodajna cena\", "
                      "\"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\", \"MaloprodajnaCena\") SELECT "
                      "\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", \"Prosecna nabavna cena\", "
                      "\"Prosecna prodajna cena\", \"Stvarna prodajna cena\", \"Planirana prodajna cena\", "
                      "\"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\", \"MaloprodajnaCena\" FROM MatRobStanje");
        // With the cards gone, the first line of an article in a warehouse finds none and takes
        // the insert branch below.
        bare::exec(h, "DELETE FROM MatRobStanje");
        bare::exec(h, "DELETE FROM NivStavke");
        sqlite3_stmt *walk, *card, *insCard, *updCard, *insLog;
        // The walk reads only headers and lines while the loop writes only cards and the log, so
        // the writes cannot disturb the open cursor.
        sqlite3_prepare_v2(h, "SELECT h.\"Vrsta promene\", s.\"Sifra artikla\", h.\"Sifra magacina\", h.\"Datum\", "
                              "s.\"Record\", h.\"BrKnjiS\", s.\"Prodajna cena\", s.\"Nabavna cena\", s.\"Kolicina\" "
                              "FROM MatRobGlava h JOIN MatRobStavke s ON s.\"RecGla\" = h.\"Record\" "
                              "ORDER BY h.\"Record\", s.\"RecGla\", s.\"Record\"", -1, &walk, nullptr);
        sqlite3_prepare_v2(h, "SELECT \"Record\", \"Kolicina\", \"Prosecna nabavna cena\", \"Stvarna prodajna cena\" "
                              "FROM MatRobStanje WHERE \"Sifra magacina\" = ?1 AND \"Sifra artikla\" = ?2 "
                              "ORDER BY \"Record\" LIMIT 1", -1, &card, nullptr);
        // Parameter 4 stands in four price columns, so one bind fills them all; parameter 3 does
        // the same in the update below.
        sqlite3_prepare_v2(h, "INSERT INTO MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                              "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                              "\"Planirana prodajna cena\", \"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\") "
                              "VALUES (?1, ?2, ?3, ?4, ?4, ?4, ?4, 'Ne', 0)", -1, &insCard, nullptr);
        sqlite3_prepare_v2(h, "UPDATE MatRobStanje SET \"Kolicina\" = ?2, \"Prosecna nabavna cena\" = ?3, "
                              "\"Prosecna prodajna cena\" = ?3, \"Stvarna prodajna cena\" = ?3, "
                              "\"Planirana prodajna cena\" = ?3 WHERE \"Record\" = ?1", -1, &updCard, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", "
                              "\"Kolicina\", \"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\") "
                              "VALUES (?1, 0, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", -1, &insLog, nullptr);
        while (sqlite3_step(walk) == SQLITE_ROW) {
            const bool receipt = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(walk, 0)), "Ulaz") == 0;
            const double selling = sqlite3_column_double(walk, 6), purchase = sqlite3_column_double(walk, 7),
                         q = sqlite3_column_double(walk, 8);
            // The values pass from the walk's current row without conversion. They stay valid
            // because the walk is not stepped again until the line is booked.
            sqlite3_bind_value(card, 1, sqlite3_column_value(walk, 2));
            sqlite3_bind_value(card, 2, sqlite3_column_value(walk, 1));
            const bool found = sqlite3_step(card) == SQLITE_ROW;
            const sqlite3_int64 rec = found ? sqlite3_column_int64(card, 0) : 0;
            const double k = found ? sqlite3_column_double(card, 1) : 0, a = found ? sqlite3_column_double(card, 2) : 0,
                         actual = found ? sqlite3_column_double(card, 3) : 0;
            // The columns had to be read before this point, and without the reset the next line
            // could not bind new values to the statement.
            sqlite3_reset(card);
            double nk, na;
            if (receipt) {
                nk = k + q;
                // A new card takes the purchase price; an existing one takes the average weighted
                // by quantity. With 6 on hand at 48 and 10 received at 53 it is 818 / 16 = 51.125,
                // stored as 51.12.
                na = !found ? round2(purchase) : nk > 0 ? round2((k * a + purchase * q) / nk) : 0;
                if (found && nk <= 0)
                    nk = 0;
            } else {
                nk = k - q;
                // The dispatch leaves at its own purchase price, so the average of the rest can
                // move: 10 at 50 less 4 at 53 leaves 288 / 6 = 48. When nothing remains, both
                // quantity and average become 0, which also avoids dividing by zero.
                na = nk > 0 ? round2((k * a - q * purchase) / nk) : 0;
                if (nk <= 0)
                    nk = 0;
            }
            sqlite3_bind_int64(insLog, 1, sqlite3_column_int64(walk, 4));
            sqlite3_bind_value(insLog, 2, sqlite3_column_value(walk, 2));
            sqlite3_bind_value(insLog, 3, sqlite3_column_value(walk, 1));
            // A receipt logs the quantity on the card before it, a dispatch the quantity it takes
            // out. An article's first receipt therefore logs 0.
            sqlite3_bind_double(insLog, 4, receipt ? k : q);
            sqlite3_bind_double(insLog, 5, round2(actual));
            sqlite3_bind_double(insLog, 6, round2(selling));
            sqlite3_bind_text(insLog, 7, receipt ? "Ulaz" : "Izlaz", -1, SQLITE_STATIC);
            sqlite3_bind_value(insLog, 8, sqlite3_column_value(walk, 3));
            sqlite3_bind_int64(insLog, 9, sqlite3_column_int64(walk, 5));
            sqlite3_step(insLog);
            sqlite3_reset(insLog);
            if (found) {
                sqlite3_bind_int64(updCard, 1, rec);
                sqlite3_bind_double(updCard, 2, nk);
                sqlite3_bind_double(updCard, 3, na);
                sqlite3_step(updCard);
                sqlite3_reset(updCard);
            } else {
                sqlite3_bind_value(insCard, 1, sqlite3_column_value(walk, 2));
                sqlite3_bind_value(insCard, 2, sqlite3_column_value(walk, 1));
                // A dispatch without a card still creates one, with quantity and prices at 0.
                sqlite3_bind_double(insCard, 3, receipt ? q : 0);
                sqlite3_bind_double(insCard, 4, receipt ? round2(purchase) : 0);
                sqlite3_step(insCard);
                sqlite3_reset(insCard);
            }
        }
        // The five statements are prepared anew in each iteration, so they must be released here
        // or every run would leak them.
        for (sqlite3_stmt* st : {walk, card, insCard, updCard, insLog})
            sqlite3_finalize(st);
        bare::exec(h, "ROLLBACK");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, since the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // no user: a question fails the run instead of waiting
    benchmark::Initialize(&argc, argv);
    // Fills the year now, so that the first benchmark does not carry the cost.
    program();
    using benchmark::kMillisecond;
    benchpairs::Run({{"BM_StockRebuild", BM_StockRebuild, "BM_StockRebuildBare", BM_StockRebuildBare, 2.0, 1},
                     {"BM_PrefixSearch", BM_PrefixSearch, "BM_PrefixSearchBare", BM_PrefixSearchBare, 0, 20}},
                    {{"BM_OpenGoodsWindow", BM_OpenGoodsWindow, 0.2},
                     {"BM_PrefixSearch", BM_PrefixSearch, 0.05, 20, kMillisecond, -1}});
    // Destroyed by hand while the QApplication is still alive; left to static destruction, it
    // would outlive it.
    g_program.reset();
    benchmark::Shutdown();
    return 0;
}
