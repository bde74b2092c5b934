// The goods reports over a busy year: 200,000 goods lines over 2,000 articles
// in 5 warehouses (bench/GoodsYear.h), and 20,000 more lines of one article in
// the first warehouse. Each page's preparation of its stored query (lines
// set, values bound) and the rows its print reads from it, every printed value
// taken as the report layer takes it, against the same statement stepped
// through with the SQLite C API on the same connection, with the rows the
// report reads beside it (the firm's articles and units, read once, as a
// report of many articles reads them): the stock list of a past day and of
// today, the stock value of a warehouse and the goods card of the busy
// article. And the card of that article shown as the preview shows it: its
// first page laid out.
// Goals: each statement within 1.5x of its twin; the card's first page under 0.5 s.
#include <benchmark/benchmark.h>
#include "Bare.h"
#include "GoodsYear.h"
#include "OffscreenMain.h"
#include "Pairs.h"
#include "commerce/GoodsQueries.h"
#include "commerce_reports/GoodsCard.h"
#include "commerce_reports/StockReports.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"

namespace {

using goodsyear::u;

constexpr int kBusyLines = 20000;
const QString kBusy = QStringLiteral("A9999");

std::unique_ptr<goodsyear::Program> g_program;

TPodaciF& podaci() { return *g_program->podaci; }
commerce::TGoodsQueries& queries() { return commerce_reports::GoodsQueriesOf(podaci()); }

void prepare()
{
    g_program = std::make_unique<goodsyear::Program>();
    TPodaciF& p = podaci();
    p.ActivatePermanentData();
    p.ActivateFirmYear(1, 2024, QString());
    goodsyear::fillFirm(p);
    p.Firma->exec(u("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra jed mere\") "
                    "VALUES (:s, 'Artikl sa mnogo stavki', 'gotov proizvod', 'kom')"),
                  {{u("s"), kBusy}});
    goodsyear::fillYear(*p.Godina);
    // The busy article: 20,000 lines over the first warehouse's documents.
    {
        db::Database& g = *p.Godina;
        db::Transaction tx(g);
        QList<qint64> headers;
        g.forEachRow(u("SELECT \"Record\" FROM MatRobGlava WHERE \"Sifra magacina\" = 'M1' ORDER BY \"Record\""), {},
                     [&](const db::Row& r) { headers << r.at(0).toLongLong(); });
        for (int i = 0; i < kBusyLines; ++i)
            g.exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                     "\"Prodajna cena\") VALUES (:r, :a, 1, 100, 120)"),
                   {{u("r"), headers.at(i % headers.size())}, {u("a"), kBusy}});
        tx.commit();
    }
    p.ActivateFirmYear(1, 2024, QString());
}

// Every row read with the fields a layout prints, each value as the report
// layer takes it (the field's column found once, then by place, as a field
// element or a rule's FieldRef reads it); made text by the layout's mask,
// which is the layout's work, as the twin's values are not made text either.
void walk(report::DataSource& d, const QStringList& fields)
{
    qint64 sink = 0;
    d.open();
    std::vector<int> columns;
    for (const QString& f : fields)
        columns.push_back(d.column(f));
    for (int row = 0; row < d.count(); ++row) {
        d.setCurrent(row);
        for (qsizetype i = 0; i < fields.size(); ++i)
            sink += (columns[size_t(i)] >= 0 ? d.valueAt(row, columns[size_t(i)]) : d.value(row, fields[i])).typeId();
    }
    d.close();
    benchmark::DoNotOptimize(sink);
}

// What a report reads beside its statement: the firm's articles and the units
// (read once, as a report of many articles reads them), or nothing (the card,
// whose lines name no partner).
enum class Beside { Nothing, Names };

// The statement as the query holds it, with its values, stepped through on the
// C API, and what the report reads beside it.
void bare(const db::Query& q, Beside beside)
{
    benchmark::DoNotOptimize(bare::selectAll(*podaci().Godina, q.sqlText(), q.params()));
    if (beside != Beside::Names)
        return;
    benchmark::DoNotOptimize(bare::selectAll(*podaci().Stalni, u("SELECT \"Sifra\", \"Srk naziv\" FROM Sifrarnici "
                                                                 "WHERE \"Sifrarnik\" = 'Jedinice mera'")));
    benchmark::DoNotOptimize(bare::selectAll(*podaci().Firma, u("SELECT \"Sifra\", \"Naziv\", \"Sifra jed mere\" "
                                                                "FROM MatRob ORDER BY \"Record\" DESC")));
}

commerce_reports::StockListChoice stockDay(const QDate& day)
{
    commerce_reports::StockListChoice c;
    c.status = u("gotov proizvod");
    c.day = day;
    c.title = u("Lager lista");
    return c;
}

// The page's preparation of its statement; the rows the print reads from it.
using Prepare = void (*)(commerce_reports::PrintSession&);
using Rows = std::unique_ptr<report::DataSource> (*)(TPodaciF&, const db::Query&);

// Layer: the page's whole preparation and the rows read; bare: the same statement.
void layerSide(benchmark::State& state, db::Query& q, Prepare prepare, Rows rows, const QStringList& fields)
{
    for (auto _ : state) {
        commerce_reports::PrintSession s;
        prepare(s);
        walk(*rows(podaci(), q), fields);
    }
}
void bareSide(benchmark::State& state, db::Query& q, Prepare prepare, Beside beside)
{
    commerce_reports::PrintSession s;   // the statement set up, outside the timing
    prepare(s);
    for (auto _ : state)
        bare(q, beside);
}

void pastStockList(commerce_reports::PrintSession& s)
{
    commerce_reports::PrepareStockList(podaci(), *queries().LagerListaSQL, s, stockDay(QDate(2024, 6, 30)),
                                       QDate(2025, 1, 1));
}
void todaysStockList(commerce_reports::PrintSession& s)
{
    commerce_reports::PrepareStockList(podaci(), *queries().LagerListaSQL, s, stockDay(QDate(2025, 1, 1)),
                                       QDate(2025, 1, 1));
}
void stockValue(commerce_reports::PrintSession& s) { commerce_reports::PrepareStockValue(*queries().qVredMag1, s, u("M1")); }
commerce_reports::GoodsCardChoice busyCard()
{
    commerce_reports::GoodsCardChoice c;
    c.articleCode = kBusy;
    c.warehouseCode = u("M1");
    c.from = QDate(2024, 1, 1);
    c.to = QDate(2025, 1, 1);
    c.title = u("Robna kartica");
    return c;
}
void card(commerce_reports::PrintSession& s) { commerce_reports::PrepareGoodsCard(*queries().RobKar, s, busyCard()); }

const QStringList kStockFields = {u("Naziv arktikla"), u("kolicina"), u("Skr naz jed mere")};
const QStringList kValueFields = {u("KomNaz"), u("jm"), u("nabCena"), u("prodCena"), u("kol"), u("ukNab"), u("ukProd")};
const QStringList kCardFields = {u("Datum"),           u("KomNaz2"), u("Ulaz"),         u("Izlaz"),
                                 u("Nabavnavrednost"), u("Prodajnavrednost"), u("Nabavna cena"), u("Prodajna cena")};

// The card as the preview shows it: the statements, the opening quantity and page one laid out.
void CardFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        commerce_reports::PrintSession s;
        db::Query& q = *queries().RobKar;
        const commerce_reports::GoodsCardChoice c = busyCard();
        card(s);
        const double opening = commerce_reports::OpeningQuantity(*podaci().Godina, c.articleCode, c.warehouseCode, c.from);
        auto l = commerce_reports::GoodsCardLayout(commerce_reports::GoodsCardRows(podaci(), q), c, opening, {});
        const report::Document d = report::layOut(l->report, [](const report::Document&, int pages) { return pages < 1; });
        benchmark::DoNotOptimize(d.pageCount());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    using benchpairs::Pair;
    auto pair = [](const char* name, db::Query& q, Prepare prep, Rows rows, const QStringList& fields, Beside beside) {
        return Pair{std::string(name), [&q, prep, rows, fields](benchmark::State& s) { layerSide(s, q, prep, rows, fields); },
                    std::string(name) + "Bare", [&q, prep, beside](benchmark::State& s) { bareSide(s, q, prep, beside); },
                    1.5};
    };
    using namespace commerce_reports;
    benchpairs::Run({pair("StockListOfAPastDay", *queries().LagerListaSQL, pastStockList, StockListRows, kStockFields,
                          Beside::Names),
                     pair("StockListOfToday", *queries().LagerListaSQL, todaysStockList, StockListRows, kStockFields,
                          Beside::Names),
                     pair("StockValueOfAWarehouse", *queries().qVredMag1, stockValue, StockValueRows, kValueFields,
                          Beside::Names),
                     pair("GoodsCardOf20000Lines", *queries().RobKar, card, GoodsCardRows, kCardFields, Beside::Nothing)},
                    {{"GoodsCardFirstPage", CardFirstPage, 0.5}});
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}
