// The goods documents over a busy year: 200,000 lines of receipts and
// dispatches over 2,000 articles in 5 warehouses (10,000 documents of 20
// lines). One dispatch line posted through its dataset with the whole of its
// write: the document read again, the availability asked before the write and
// again inside it, the line, its movement row and its stock card; against a
// bare twin on the SQLite C API running the same statements on a copy of the
// same tables.
// Goal: a line's post within 3 ms of processor time, and within 2x of its twin.
#include <benchmark/benchmark.h>
#include "Bare.h"
#include "GoodsYear.h"
#include "OffscreenMain.h"
#include "commerce/StockEngine.h"

namespace {

using namespace goodsyear;

std::unique_ptr<Program> g_program;
std::unique_ptr<bare::File> g_twin;
qint64 g_dispatch = 0;   // the document the lines are posted to
QStringList g_articles;  // articles with stock in the first warehouse

void prepare()
{
    g_program = std::make_unique<Program>();
    TPodaciF& p = *g_program->podaci;
    p.ActivatePermanentData();
    p.ActivateFirmYear(1, 2024, QString());
    fillFirm(p);
    fillYear(*p.Godina);
    p.ActivateFirmYear(1, 2024, QString());   // every dataset opened again over the filled year
    // The dispatch the lines go to: in the first warehouse, on the last day.
    commerce::TGoodsDM& dm = *commerce::TGoodsDM::Of(p);
    commerce::GoodsKindSets& ot = dm.sets(commerce::GoodsKind::OtpremnicaKupcu);
    ot.warehouses->locate(u("Sifra"), warehouse(0));
    ot.headers->append();
    ot.headers->fieldByName(u("Datum")).setValue(QDate(2024, 12, 30));
    ot.headers->post();
    g_dispatch = ot.headers->fieldByName(u("Record")).asInteger();
    p.Godina->forEachRow(u("SELECT \"Sifra artikla\" FROM MatRobStanje WHERE \"Sifra magacina\" = :m "
                           "AND \"Kolicina\" >= 5 ORDER BY \"Sifra artikla\""),
                         {{u("m"), warehouse(0)}}, [](const db::Row& r) { g_articles << r.at(0).toString(); });

    // The twin: the four tables with their rows, in a file of its own.
    g_twin = std::make_unique<bare::File>();
    sqlite3* from = bare::handleOf(*p.Godina);
    const QByteArray year = QByteArray(sqlite3_db_filename(from, "main"));
    for (const char* t : {"MatRobGlava", "MatRobStavke", "MatRobStanje", "NivStavke"})
        g_twin->cloneTable(from, QString::fromLatin1(t));
    bare::Statement at(g_twin->handle(), u("ATTACH ? AS y"));
    at.bindText(1, QString::fromUtf8(year));
    at.run();
    bare::exec(g_twin->handle(), "BEGIN");
    for (const char* t : {"MatRobGlava", "MatRobStavke", "MatRobStanje", "NivStavke"})
        bare::exec(g_twin->handle(), qPrintable(u("INSERT INTO main.\"%1\" SELECT * FROM y.\"%1\"").arg(QString::fromLatin1(t))));
    bare::exec(g_twin->handle(), "COMMIT");
    bare::exec(g_twin->handle(), "DETACH y");
}

// The article of the n-th post: one with stock in the first warehouse.
QString articleWithStock(int n)
{
    return g_articles.at(n % g_articles.size());
}

// One dispatch line of 1 unit keyed and posted; deleted again outside the timing.
void PostADispatchLine(benchmark::State& state)
{
    commerce::TGoodsDM& dm = *commerce::TGoodsDM::Of(*g_program->podaci);
    db::Table& l = *dm.sets(commerce::GoodsKind::OtpremnicaKupcu).lines;
    bare::CommitCounter commits(g_program->godina());
    int n = 0;
    long long outside = 0;
    for (auto _ : state) {
        l.append();
        l[u("Sifra artikla")].setValue(articleWithStock(++n));
        l[u("Kolicina")].setValue(1);
        l[u("Nabavna cena")].setValue(110);
        l[u("Prodajna cena")].setValue(130);
        const double cpu = bare::cpuSeconds([&] { l.post(); });
        state.SetIterationTime(cpu);
        const long long before = commits.commits();
        l.deleteRecord();
        outside += commits.commits() - before;
    }
    state.counters["commits_per_post"] = double(commits.commits() - outside) / double(state.iterations());
}

// The same statements with the C API: the document and the availability read
// before the write, then in one transaction the document and the availability
// again, the line, the card, its movement row and the card written.
void PostADispatchLineBare(benchmark::State& state)
{
    sqlite3* h = g_twin->handle();
    bare::Statement header(h, u("SELECT \"Record\", \"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"BrKnjiS\", "
                                "\"S\", \"Datum\", \"Sifra magacina\", \"Sifra partnera\", \"Vrsta promene\", "
                                "\"Stornirano\", \"Transakciju izvrsio\", \"Opis\", \"Broj dokumenta\", "
                                "\"Vrsta veznog dokumenta\", \"Auto\", \"RecFin\", \"RecGla\" FROM MatRobGlava "
                                "WHERE \"Record\" = :r"));
    bare::Statement before(
        h, u("SELECT total(CASE WHEN g.\"Vrsta promene\" = 'Ulaz' THEN s.\"Kolicina\" END), "
             "total(CASE WHEN g.\"Vrsta promene\" = 'Izlaz' THEN s.\"Kolicina\" END) "
             "FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" "
             "WHERE s.\"Sifra artikla\" = :a AND g.\"Sifra magacina\" = :m AND g.\"Datum\" < :d "
             "AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju'"));
    bare::Statement from(h, commerce::kDocumentsFrom);
    bare::Statement insLine(h, u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", "
                                 "\"Nabavna cena\", \"Prodajna cena\") VALUES (?, ?, ?, ?, ?)"));
    bare::Statement card(h, u("SELECT \"Record\", \"Kolicina\", \"Prosecna nabavna cena\", \"Prosecna prodajna cena\", "
                              "\"Stvarna prodajna cena\", \"Planirana prodajna cena\" FROM MatRobStanje "
                              "WHERE \"Sifra magacina\" = ? AND \"Sifra artikla\" = ? ORDER BY \"Record\" LIMIT 1"));
    bare::Statement insLog(h, u("INSERT INTO NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", "
                                "\"Kolicina\", \"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\") "
                                "VALUES (?, 0, ?, ?, ?, ?, ?, 'Izlaz', ?, ?)"));
    bare::Statement updCard(h, u("UPDATE MatRobStanje SET \"Kolicina\" = ?, \"Prosecna nabavna cena\" = ?, "
                                 "\"Prosecna prodajna cena\" = ?, \"Stvarna prodajna cena\" = ?, "
                                 "\"Planirana prodajna cena\" = ? WHERE \"Record\" = ?"));
    bare::Statement delLine(h, u("DELETE FROM MatRobStavke WHERE \"Record\" = ?"));
    const QString w = warehouse(0);
    const QDate date(2024, 12, 30);
    qint64 booking = 0;
    auto readHeader = [&] {
        header.bindInt(1, g_dispatch);
        while (header.next())
            booking = sqlite3_column_int64(header.get(), 4);
    };
    auto available = [&](const QString& a) {
        double r = 0, i = 0, g = 0;
        before.bindNamed({{u("a"), a}, {u("m"), w}, {u("d"), date}});
        while (before.next()) {
            r = sqlite3_column_double(before.get(), 0);
            i = sqlite3_column_double(before.get(), 1);
        }
        from.bindNamed({{u("a"), a}, {u("m"), w}, {u("d"), date}, {u("b"), booking}});
        while (from.next())
            g += sqlite3_column_double(from.get(), 4);
        return r - i - g - 1 >= 0;
    };
    int n = 0;
    for (auto _ : state) {
        const QString a = articleWithStock(++n);
        qint64 line = 0;
        const double cpu = bare::cpuSeconds([&] {
            readHeader();
            if (!available(a))
                state.SkipWithError("no stock");
            bare::exec(h, "BEGIN IMMEDIATE");
            readHeader();
            available(a);
            insLine.bindInt(1, g_dispatch);
            insLine.bindText(2, a);
            insLine.bindDouble(3, 1);
            insLine.bindDouble(4, 110);
            insLine.bindDouble(5, 130);
            insLine.run();
            line = sqlite3_last_insert_rowid(h);
            commerce::stock::Card c;
            qint64 cardRecord = 0;
            card.bindText(1, w);
            card.bindText(2, a);
            while (card.next()) {
                c.exists = true;
                cardRecord = sqlite3_column_int64(card.get(), 0);
                c.quantity = sqlite3_column_double(card.get(), 1);
                c.averagePurchase = sqlite3_column_double(card.get(), 2);
                c.averageSelling = sqlite3_column_double(card.get(), 3);
                c.actualSelling = sqlite3_column_double(card.get(), 4);
                c.plannedSelling = sqlite3_column_double(card.get(), 5);
            }
            const commerce::stock::Movement m = commerce::stock::PostOutput(c, line, date, booking, {1, 110, 130});
            insLog.bindInt(1, line);
            insLog.bindText(2, w);
            insLog.bindText(3, a);
            insLog.bindDouble(4, m.quantity);
            insLog.bindDouble(5, m.oldPrice);
            insLog.bindDouble(6, m.newPrice);
            insLog.bindDate(7, date);
            insLog.bindInt(8, booking);
            insLog.run();
            updCard.bindDouble(1, c.quantity);
            updCard.bindDouble(2, c.averagePurchase);
            updCard.bindDouble(3, c.averageSelling);
            updCard.bindDouble(4, c.actualSelling);
            updCard.bindDouble(5, c.plannedSelling);
            updCard.bindInt(6, cardRecord);
            updCard.run();
            bare::exec(h, "COMMIT");
        });
        state.SetIterationTime(cpu);
        delLine.bindInt(1, line);
        delLine.run();
    }
}

} // namespace

BENCHMARK(PostADispatchLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK(PostADispatchLineBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

int main(int argc, char** argv)
{
    const int rc = RunOffscreen(argc, argv, prepare);
    g_twin.reset();
    g_program.reset();
    return rc;
}
