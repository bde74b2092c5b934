// The PPP-PD return of a month of 10,000 employees paid in two parts (one in ten
// on maternity leave, one in seven on sick leave over 30 days, with their benefit
// lines), in pairs (bench/Pairs.h):
// - the fill of both parts with the benefits against its bare twin: the same
//   grouped statement through the SQLite C API on the same files (the firm's with
//   the year attached, money_sum made for it), every column of every row read,
//   and the same rows inserted with one prepared statement, delete and rows in
//   one transaction;
// - its workbook against writing the same cells into the template with the
//   workbook layer alone and saving it.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include "Pairs.h"
#include "bench/Bare.h"
#include "bench/PayrollProgram.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ApplicationInteraction.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPdSalaries.h"
#include "returns/PppPdWorkbook.h"
#include "returns/ReturnsSubsystem.h"
#include "shell/PodaciF.h"

namespace {

// The one year behind the payroll rows, the period of the fill and the layout of the workbook.
// These have to agree, because the fill selects by the period.
constexpr int kYear = bench::kPayrollYear;

// An unset, non-numeric, zero or negative RULENDO_PPPPD_EMPLOYEES ends as n <= 0 and gives 10000.
int employees()
{
    const int n = qEnvironmentVariableIntValue("RULENDO_PPPPD_EMPLOYEES");
    return n > 0 ? n : 10000;
}

// Member order matters here. The callback of payroll reaches returns through this, and places
// takes its output folder from out, so returns and out must be declared, and so constructed,
// before their users. Destruction runs the other way, so payroll goes before returns.
struct Program {
    returns::ReturnsSubsystem returns;
    bench::PayrollProgram payroll{[this] { returns.declareTables(); }};
    QTemporaryDir out;
    returns::PppPdPlaces places{QStringLiteral(RULENDO_SOURCE_DIR "/data/Obrasci"), out.filePath(QStringLiteral("PPP_PD"))};
    returns::PppPdPeriod period;

    // Inserts the month with one transaction per database. Outside a transaction SQLite would
    // commit every insert by itself, and the setup of some tens of thousands of rows would take
    // far longer.
    explicit Program(int n)
    {
        TPodaciF& p = *payroll.podaci;
        db::Database& f = *p.Firma;
        db::Database& g = *p.Godina;
        db::inTransaction(f, [&] {
            // The benefit lines below name their headers as 1 and 2, so these two rows have to be
            // the first in the table and stay in this order: maternity first, sick leave second.
            f.exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"StrVrsta\", \"IntMesec\", \"IntGodina\") "
                                  "values ('Porodiljsko bolovanja', 4, :g), ('Bolovanja preko 30 dana', 4, :g)"),
                   {{QStringLiteral("g"), kYear}});
            // The amounts follow from the one parameter :b. For employee 1 it is 40037.25, which
            // gives a tax base of 28026.075 (x 0.7) and a tax of 2802.6075 (x 0.07).
            const QString row = QStringLiteral(
                "insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", \"1s\", \"Osn1\", "
                "\"MinRad22\", \"KorOsn\", \"OsnovicaPorez\", \"23\", \"Osn\", \"PIO\", \"DblPIOPosl\", \"Zdrav\", \"Zapo\", "
                "\"DblZapoPosl\") values (:s, :g, 4, :d, '2', 176, 1, :b, 0, :b * 0.7, :b * 0.07, :b, :b * 0.14, :b * 0.1, "
                ":b * 0.0515, :b * 0.0075, 0)");
            const QString line = QStringLiteral(
                "insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", \"StrSifra_Zaposlenog\", \"Bruto\", \"KorOsn\", "
                "\"OsnovicaPorez\", \"Porez\", \"OsnovicaDoprinosi\", \"PIO\", \"PIOPoslo\", \"Zdrav\", \"Zapo\", \"ZapoPoslo\", "
                "\"FltSati_Porodiljsko\", \"FltSati_Bolovanje_65\", \"CurNajniza_osnovica\") values (:h, :s, 20000, 0, 20000, "
                "2000, 20000, 2800, 2000, 1030, 150, 0, 40, 40, 25000)");
            for (int i = 1; i <= n; ++i) {
                // Pads the code to five digits, so 1 becomes 00001. The attendance loop builds it
                // the same way, and the two must match for a person's attendance to be found.
                const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                      "\"Sifra opstine\") values ('stalno zaposlen', :s, 'Ime', :p, :j, '70106')"),
                       {{QStringLiteral("s"), code}, {QStringLiteral("p"), QStringLiteral("Prezime %1").arg(i)},
                        {QStringLiteral("j"), QStringLiteral("01019907%1").arg(i, 5, 10, QLatin1Char('0'))}});
                // Both parts of a person get the same amount. (i * 37) % 20000 spreads the amounts
                // over 40000.25 to 59999.25, so neighbouring employees differ.
                for (int deo : {1, 2})
                    f.exec(row, {{QStringLiteral("s"), code}, {QStringLiteral("g"), kYear}, {QStringLiteral("d"), deo},
                                 {QStringLiteral("b"), 40000.0 + (i * 37) % 20000 + 0.25}});
                // The two tests are independent: a multiple of 70 gets a line under both headers.
                // With 10,000 employees that is 1,000 maternity lines and 1,428 sick leave lines,
                // 142 people having both.
                if (i % 10 == 0)
                    f.exec(line, {{QStringLiteral("h"), 1}, {QStringLiteral("s"), code}});
                if (i % 7 == 0)
                    f.exec(line, {{QStringLiteral("h"), 2}, {QStringLiteral("s"), code}});
            }
        });
        db::inTransaction(g, [&] {
            for (int i = 1; i <= n; ++i) {
                const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                // Unlike the benefit lines, a person gets at most one attendance row: the test for
                // 10 comes first, so employee 70 is entered as maternity only. A null kind means
                // no row.
                const char* kind = i % 10 == 0 ? "Porodiljsko odsustvo" : i % 7 == 0 ? "Bolovanje preko 30 dana" : nullptr;
                if (kind)
                    g.exec(QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", "
                                          "\"Kraj\", \"Broj radnih dana U\", \"Broj radnih sati U\") values (:s, 4, :v, "
                                          "'2024-04-01', '2024-04-05', 5, 40)"),
                           {{QStringLiteral("s"), code}, {QStringLiteral("v"), QString::fromLatin1(kind)}});
            }
        });
        // The same month, year and payment date as in layout(); change them together.
        period.month = 4;
        period.paymentDate = QDate(kYear, 5, 10);
        period.year = kYear;
    }
    TPodaciF& podaci() { return *payroll.podaci; }
};

// Built by prepare() before the benchmarks run and released in main() while the QApplication still
// exists. Left to static destruction, it would outlive the application object.
std::unique_ptr<Program> g_program;

const returns::PayrollElements kElements{QStringLiteral("101"), QStringLiteral("111"), QStringLiteral("112")};

// prepare() has already made this same call once, so the timed runs are repeated fills, not the
// first one into an empty table.
void BM_Fill(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(returns::FillPppPdSalaries(g_program->podaci(), g_program->period,
                                                           returns::SalaryFill::BothParts, true, kElements));
}


// Copies one column of a result row into a parameter of another statement, keeping NULL as NULL.
// The pointer from sqlite3_column_text is valid only until the source statement moves on or the
// column is converted, so SQLITE_TRANSIENT has SQLite take its own copy.
void bindText(sqlite3_stmt* st, int i, sqlite3_stmt* from, int col)
{
    if (sqlite3_column_type(from, col) == SQLITE_NULL)
        sqlite3_bind_null(st, i);
    else
        sqlite3_bind_text(st, i, reinterpret_cast<const char*>(sqlite3_column_text(from, col)), -1, SQLITE_TRANSIENT);
}

// Opening, attaching and preparing stay outside the timed loop. What is timed is the transaction:
// the delete, the select with its reads, the inserts and the commit.
void BM_FillBare(benchmark::State& state)
{
    TPodaciF& p = g_program->podaci();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails instead of leaving a new empty database
    // behind.
    sqlite3_open_v2(qPrintable(p.Firma->filePath()), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The program keeps its own connections to the same files, so a lock is waited for up to ten
    // seconds rather than failing at once.
    sqlite3_busy_timeout(db, 10000);
    // SQLite resolves function names when a statement is prepared, so money_sum has to exist on
    // this connection before the select is.
    bare::addMoneySum(db);
    // The alias must stay the one used in the select's attendance table and in the delete and
    // insert on PPP_PD.
    sqlite3_exec(db, qPrintable(QStringLiteral("attach database '%1' as isibgod").arg(p.Godina->filePath())), nullptr,
                 nullptr, nullptr);
    const QByteArray sql =
        returns::PppPdSalarySql(returns::SalaryFill::BothParts, QStringLiteral("isibgod.\"Prisustvo\"")).toUtf8();
    const db::Params params = returns::PppPdSalaryParams(g_program->period);
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    // The order is a contract with the binds below, which go by position: 17 names here, twelve
    // Mfp columns as 18 to 29, then IntNajnizaOsnovica as 30 and IntVrsta as 31.
    QStringList cols{"IntVrstaIdentifikatora", "StrIdentifikacijaLica", "StrPrezime", "StrIme", "StrPrebivaliste",
                     "StrSifraVrstaPrimanja", "IntBrojDana", "IntBrojSati", "IntFondSati", "DblBruto", "DblOsnPorez",
                     "DblPorez", "DblOsnDopr", "DblPIO", "DblZdr", "DblZapo", "DblPIOBenef"};
    for (int i = 1; i <= 12; ++i)
        cols << QStringLiteral("Mfp%1").arg(i, 2, 10, QLatin1Char('0'));
    cols << "IntNajnizaOsnovica" << "IntVrsta";
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    sqlite3_prepare_v2(db, qPrintable(QStringLiteral("insert into isibgod.\"PPP_PD\" (\"%1\") values (%2)")
                                          .arg(cols.join(QStringLiteral("\",\"")), marks.join(u','))),
                       -1, &insert, nullptr);
    // A failed prepare leaves its statement null, and a failed open or attach shows up here too,
    // as the tables are then not found. The message belongs to the connection, so it is handed
    // over before the close.
    if (!select || !insert) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        // Takes the write lock at the start instead of at the first change.
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        // Removes the rows of the previous iteration, which the insert marks with IntVrsta = 1 in
        // parameter 31. Otherwise the table would grow with each iteration.
        sqlite3_exec(db, "delete from isibgod.\"PPP_PD\" where \"IntVrsta\" = 1", nullptr, nullptr, nullptr);
        // Binding to a statement that was stepped and not reset is refused with SQLITE_MISUSE, so
        // the reset comes first.
        sqlite3_reset(select);
        bare::bindNamed(select, params);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const int n = sqlite3_column_count(select);
            double total = 0;
            // Text columns are read as numbers too. The total has no meaning; it only forces the
            // reads.
            for (int c = 0; c < n; ++c)
                total += sqlite3_column_double(select, c);
            benchmark::DoNotOptimize(total);
            // the salary row and, where the person has them, the benefit rows: the
            // person's texts and 25 numbers each
            const int lines[] = {-1, 29, 42};
            // -1 stands for the salary row, which is written for every result row. 29 and 42 are
            // columns of the select where NULL means the person has no such benefit, and that line
            // is skipped.
            for (int at : lines) {
                if (at >= 0 && sqlite3_column_type(select, at) == SQLITE_NULL)
                    continue;
                sqlite3_reset(insert);
                sqlite3_bind_int64(insert, 1, 1);
                bindText(insert, 2, select, 24);
                // Columns 26 and 25 are taken crosswise because PPP_PD has the surname before the
                // first name.
                bindText(insert, 3, select, 26);
                bindText(insert, 4, select, 25);
                bindText(insert, 5, select, 28);
                sqlite3_bind_text(insert, 6, "101101000", -1, SQLITE_STATIC);
                // Fills parameters 7 to 29 from 23 consecutive columns: the salary row starts at
                // column 7, the first benefit at 7 + 29 = 36. The remainder by n keeps the index
                // inside the row.
                for (int k = 7; k <= 29; ++k)
                    sqlite3_bind_double(insert, k, sqlite3_column_double(select, (k + (at < 0 ? 0 : at)) % n));
                sqlite3_bind_int64(insert, 30, 0);
                sqlite3_bind_int64(insert, 31, 1);
                sqlite3_step(insert);
                ++rows;
            }
        }
        // The commit is inside the timed loop, so the cost of writing to the files counts.
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(rows);
    }
    // Statements go before the connection, as sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

returns::PppPdLayout layout()
{
    returns::PppPdLayout l;
    l.month = 4;
    l.year = kYear;
    l.paymentDate = QDate(kYear, 5, 10);
    l.finalPayment = true;
    return l;
}

void BM_Workbook(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(returns::ExportPppPdWorkbook(g_program->podaci(), layout(), g_program->places));
}

// The cells the export wrote, written again into the template and saved.
struct Cell {
    int row, col;
    workbook::CellValue v;
};
// Collected once by prepare() from a real export and only read afterwards.
std::vector<Cell> g_cells;

// Opens the template afresh in each iteration, so opening and saving are timed along with the
// cells, and no cell of an earlier iteration remains in the sheet.
void BM_WorkbookBare(benchmark::State& state)
{
    const QString tpl = g_program->places.templates + QStringLiteral("/PPP_PD.xlsx");
    const QString out = g_program->out.filePath(QStringLiteral("alone.xlsx"));
    for (auto _ : state) {
        workbook::Workbook wb = workbook::Workbook::openTemplate(tpl);
        workbook::Sheet& s = wb.sheet(1);
        for (const Cell& c : g_cells) {
            // Two setters are enough for the replay: whatever is not text is written through its
            // number.
            if (c.v.kind == workbook::CellKind::Text)
                s.setText(c.row, c.col, c.v.text);
            else
                s.setNumber(c.row, c.col, c.v.number);
        }
        wb.save(out);
    }
}

// The steps depend on each other: the export needs the filled PPP_PD, and the cells for the bare
// twin are read back from the exported file.
void prepare()
{
    g_program = std::make_unique<Program>(employees());
    const int rows = returns::FillPppPdSalaries(g_program->podaci(), g_program->period, returns::SalaryFill::BothParts,
                                                true, kElements);
    const QString path = returns::ExportPppPdWorkbook(g_program->podaci(), layout(), g_program->places);
    const workbook::Workbook made = workbook::Workbook::open(path);
    made.sheet(1).forEachCell([&](int r, int c) {
        const workbook::CellValue v = made.sheet(1).cell(r, c);
        // Rows 1 to 3 are left as the template has them, and empty cells are not recorded.
        if (!v.isEmpty() && r >= 4)
            g_cells.push_back({r, c, v});
    });
    std::printf("%d employees, %d rows of PPP_PD, %zu cells of the workbook\n", employees(), rows, g_cells.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is made, so this must come before
    // it. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();
    // Takes the benchmark library's own flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    prepare();
    using benchmark::kMillisecond;
    // The number after each pair of functions is its goal, the allowed ratio of the program's time
    // to the bare twin's.
    benchpairs::Run({{"BM_Fill", BM_Fill, "BM_FillBare", BM_FillBare, 3, 1, kMillisecond},
                     {"BM_Workbook", BM_Workbook, "BM_WorkbookBare", BM_WorkbookBare, 1.5, 1, kMillisecond}});
    benchmark::Shutdown();
    // Closes the program's databases and removes the temporary folder before app is destroyed.
    g_program.reset();
    return 0;
}
