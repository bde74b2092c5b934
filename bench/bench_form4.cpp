// The Treasury form 4 fills and the M4 returns of 10,000 employees over the 12
// months of a year (one payroll row a month, maternity lines for one in ten and
// sick-leave lines for one in seven every month, a contract line a month for
// each of 10,000 persons under contract), in pairs (bench/Pairs.h):
// - each fill against its bare twin: the same statements through the SQLite C
//   API on the same files (the firm's with the year attached, money_sum made
//   for it), every column of every row read and a row inserted for each amount
//   the fill writes, with one prepared statement, delete and rows in one
//   transaction; the PIO-rate fill against the same updates;
// - the M4K workbook against writing the same cells, pages copied from the
//   template page, with the workbook layer alone and saving it.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QTemporaryDir>
#include "Pairs.h"
#include "bench/Bare.h"
#include "bench/PayrollProgram.h"
#include "contracts/ContractsSubsystem.h"
#include "ledger/LedgerSubsystem.h"
#include "payroll/PayrollDM.h"
#include "payroll_reports/ReturnQueries.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ApplicationInteraction.h"
#include "platform/workbook/Workbook.h"
#include "returns/M4PioRates.h"
#include "returns/M4Workbook.h"
#include "returns/Obrazac4Benefits.h"
#include "returns/Obrazac4Contracts.h"
#include "returns/Obrazac4Salaries.h"
#include "returns/ReturnsSubsystem.h"
#include "shell/PodaciF.h"

namespace {

// Builds one year of payroll and contract data, then times the program's own fills and workbook
// export against hand-written equivalents. prepare() has to run before the benchmarks: it makes
// the shared g_program, calls each fill once, and takes g_cells and g_pages from a real M4K export
// for the workbook twin to replay. The fills work through g_program's databases, while their twins
// open a second connection to the same files with openBare(). The three form 4 twins share
// bareFill(), driven by a list of Statement entries; the rates twin has two statements of its own.
constexpr int kYear = bench::kPayrollYear;

// A variable that is unset, not a number, zero or negative gives the default of 10000, because Qt
// returns 0 for what it cannot parse.
int employees()
{
    const int n = qEnvironmentVariableIntValue("RULENDO_FORM4_EMPLOYEES");
    return n > 0 ? n : 10000;
}

// Five is a minimum width: 7 gives 00007, and a number above 99999 keeps all its digits, so codes
// stay distinct.
QString code(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

// Member order matters here. The callback given to payroll uses the three subsystems, so they are
// declared, and therefore constructed, ahead of it; places takes its output folder from out, which
// must exist by then too.
struct Program {
    returns::ReturnsSubsystem returns;
    contracts::ContractsSubsystem contracts;
    ledger::LedgerSubsystem ledger;   // the year lock's table
    bench::PayrollProgram payroll{[this] {
        returns.declareTables();
        contracts.declareTables();
        ledger.declareTables();
    }};
    QTemporaryDir out;
    returns::PppPdPlaces places{QStringLiteral(RULENDO_SOURCE_DIR "/data/Obrasci"), out.filePath(QStringLiteral("M4"))};
    returns::PppPdPeriod period;

    // Fills the firm's file and then the year's file for n employees. The amounts are computed
    // from i, with no random source, so two runs with the same n time the same data.
    explicit Program(int n)
    {
        TPodaciF& p = *payroll.podaci;
        db::Database& f = *p.Firma;
        db::Database& g = *p.Godina;
        // One transaction holds all the firm's rows; without it each insert would commit by
        // itself, and the set-up would take far longer.
        db::inTransaction(f, [&] {
            for (int m = 1; m <= 12; ++m) {
                f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"PIO\", \"PIO_Posl\") "
                                      "values ('Konstante', :m, :g, 14, 11.5)"),
                       {{QStringLiteral("m"), m}, {QStringLiteral("g"), kYear}});
                // The order of the two value groups matters: the rows of month m are expected to
                // get record numbers 2m-1 (maternity) and 2m (sick leave), 7 and 8 for April. The
                // lines inserted below point at their header by those numbers.
                f.exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"StrVrsta\", \"IntMesec\", \"IntGodina\") "
                                      "values ('Porodiljsko bolovanja', :m, :g), ('Bolovanja preko 30 dana', :m, :g)"),
                       {{QStringLiteral("m"), m}, {QStringLiteral("g"), kYear}});
            }
            // This row shares Sifrarnik 'Konstante' with the monthly ones but has its Konstante
            // column filled and no year or month, so the select in BM_PioRatesBare passes over it.
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Konstante\", \"StrOPAutor\", \"StrOPDelo\", "
                                  "\"StrOPAngazovanje\") values ('Konstante', 'autor', '721', '722', '723')"));
            // Contributions and earnings are fractions of the one bound base :b, so a single
            // parameter sets the whole row.
            const QString row = QStringLiteral(
                "insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", \"Osn\", \"PIO\", "
                "\"DblPIOPosl\", \"Zdrav\", \"DblZapoPosl\", \"8\", \"KorOsn\", \"9\", \"11\", \"12\", \"17\", \"19\", \"6a\") "
                "values (:s, :g, :m, 1, '1', :b, :b * 0.14, :b * 0.1, :b * 0.0515, :b * 0.0075, :b * 0.8, 100, :b * 0.05, "
                ":b * 0.02, :b * 0.04, :b * 0.03, :b * 0.06, 0)");
            // The amount 150.125 has three decimals on purpose of the arithmetic: it does not fit
            // two places, so rounding has something to do.
            const QString line = QStringLiteral(
                "insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", \"StrSifra_Zaposlenog\", \"OsnovicaDoprinosi\", "
                "\"PIOPoslo\", \"Zdrav\", \"ZapoPoslo\", \"dblPIOKOnst\") values (:h, :s, 20000, 2000, 1030, 150.125, 14)");
            for (int i = 1; i <= n; ++i) {
                // Two persons are made under one code, an employee and an 'autor', so the code
                // alone does not identify a row; Status tells them apart. The JMBG is eight fixed
                // digits and the five-digit number, thirteen characters up to employee 99999.
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                      "\"Pocetak radnog odnosa\", \"Sifra radne jedinice\") values ('stalno zaposlen', :s, "
                                      "'Ime', :p, :j, '2010-01-01', '1'), ('autor', :s, 'Autor', :p, :j, null, null)"),
                       {{QStringLiteral("s"), code(i)}, {QStringLiteral("p"), QStringLiteral("Prezime %1").arg(i)},
                        {QStringLiteral("j"), QStringLiteral("01019907%1").arg(i, 5, 10, QLatin1Char('0'))}});
                for (int m = 1; m <= 12; ++m) {
                    // The base differs between employees but not between months: employee 1 gets
                    // 40000 + 37 + 0.25 = 40037.25, employee 1000 gets 40000 + 17000 + 0.25 =
                    // 57000.25. Its contribution at 0.0075 is then 300.279375 for employee 1, well
                    // past two decimals.
                    f.exec(row, {{QStringLiteral("s"), code(i)}, {QStringLiteral("g"), kYear}, {QStringLiteral("m"), m},
                                 {QStringLiteral("b"), 40000.0 + (i * 37) % 20000 + 0.25}});
                    // The two tests are independent: employee 70 gets both a maternity and a
                    // sick-leave line in each month. With 10000 employees that is 1000 maternity
                    // and 1428 sick-leave lines a month.
                    if (i % 10 == 0)
                        f.exec(line, {{QStringLiteral("h"), 2 * m - 1}, {QStringLiteral("s"), code(i)}});
                    if (i % 7 == 0)
                        f.exec(line, {{QStringLiteral("h"), 2 * m}, {QStringLiteral("s"), code(i)}});
                }
            }
        });
        // The year is a separate database, so it needs a transaction of its own.
        db::inTransaction(g, [&] {
            const char* kinds[] = {"autor", "delo", "angazovanje"};
            // Makes 36 headers, one for each month and kind of contract. The month also serves as
            // the settlement number, so a header is identified by number and kind together.
            for (int m = 1; m <= 12; ++m)
                for (int k = 0; k < 3; ++k)
                    g.exec(QStringLiteral("insert into ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"Datum isplate\", "
                                          "\"IntMesePlacanja\", \"SifraIzvoraFinan\") values (:b, :k, :d, :m, '01')"),
                           {{QStringLiteral("b"), m}, {QStringLiteral("k"), QString::fromLatin1(kinds[k])},
                            {QStringLiteral("d"), QDate(kYear, m, 15)}, {QStringLiteral("m"), m}});
            // A person keeps one kind of contract all year, chosen by i % 3: person 1 has 'delo',
            // 2 'angazovanje', 3 'autor'. The number and kind written here must match a header
            // made above.
            for (int i = 1; i <= n; ++i)
                for (int m = 1; m <= 12; ++m)
                    g.exec(QStringLiteral("insert into ugovoriStavke (\"Broj obracuna\", \"VrstaUgovora\", \"Broj Dokumenta\", "
                                          "\"Sifra zaposlenog\", \"Broj ugovora\", \"Iznos\", \"Neto\", \"DblOdbitak\", "
                                          "\"Porez dohodak\", \"Doprinos PIO\", \"PorezUsluge\") values (:b, :k, 1, :s, 'U', "
                                          "10000, 8000, 10, 1600, 2000, 0)"),
                           {{QStringLiteral("b"), m}, {QStringLiteral("k"), QString::fromLatin1(kinds[i % 3])},
                            {QStringLiteral("s"), code(i)}});
        });
        // April is also written out in the bare insert's literals and passed as 4 by the contract
        // benchmarks and prepare(); a change of month has to reach them all.
        period.month = 4;
        period.year = kYear;
        payroll.modules.push_back(std::make_unique<payroll_reports::TReturnQueriesDM>(p));
    }
    TPodaciF& podaci() { return *payroll.podaci; }
};

// Set by prepare() and dereferenced without a check by the benchmarks, so nothing may run before
// it is made.
std::unique_ptr<Program> g_program;


// The firm's file with the year attached under the alias the statements name.
sqlite3* openBare()
{
    TPodaciF& p = g_program->podaci();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails to open instead of leaving a new empty
    // database behind.
    sqlite3_open_v2(qPrintable(p.Firma->filePath()), &db, SQLITE_OPEN_READWRITE, nullptr);
    // g_program has these files open as well, so a lock held by its connection is waited for, up
    // to ten seconds, before a statement fails as busy.
    sqlite3_busy_timeout(db, 10000);
    // SQLite keeps added functions per connection and looks them up when a statement is prepared,
    // so this has to come before any prepare that names money_sum.
    bare::addMoneySum(db);
    // An attachment belongs to this connection alone. The alias comes from the same YearAttached
    // that builds the table names in bareFill().
    sqlite3_exec(db, qPrintable(QStringLiteral("attach database '%1' as %2").arg(p.Godina->filePath(), payroll::YearAttached::Alias())),
                 nullptr, nullptr, nullptr);
    // The caller owns the connection and closes it.
    return db;
}

// Copies a text column of the current row into a parameter, with NULL turned into an empty text.
// Parameters count from 1 and columns from 0. SQLITE_TRANSIENT makes SQLite take its own copy, so
// the binding does not depend on how long the column's buffer lasts.
void bindText(sqlite3_stmt* st, int i, sqlite3_stmt* from, int col)
{
    if (sqlite3_column_type(from, col) == SQLITE_NULL)
        sqlite3_bind_text(st, i, "", 0, SQLITE_STATIC);
    else
        sqlite3_bind_text(st, i, reinterpret_cast<const char*>(sqlite3_column_text(from, col)), -1, SQLITE_TRANSIENT);
}

// What a statement of a fill gives: its columns of amounts (a row written for
// each one above zero, or not zero) and where the person's three texts start.
struct Statement {
    QString sql;
    // Zero-based positions in the select list of sql. A position may be listed twice, which writes
    // two rows from the same value.
    std::vector<int> amounts;
    // The first of three consecutive columns; they go to StrIdentifikacija, StrIme and StrPrezime
    // in that order.
    int person;
    // Last and defaulted so that an initializer may leave it out; the contracts set it, and a
    // negative amount then gets a row too.
    bool negativeToo = false;
};

// The bare fill: delete, the statements read with every column, a row inserted
// for each amount, one transaction.
void bareFill(benchmark::State& state, const std::vector<Statement>& statements, const db::Params& params)
{
    sqlite3* db = openBare();
    const QString table = payroll::YearAttached::Table("primanjaTrezor");
    sqlite3_stmt* insert = nullptr;
    // Five values stay open: parameters 1 to 3 are the person's texts, 4 is StrOP and 5 the
    // amount. The rest are literals, so the loop binds no more than what it sets for each row.
    sqlite3_prepare_v2(db, qPrintable(QStringLiteral(
                               "insert into %1 (\"StrVrstaPrimanja\", \"RecGla\", \"StrJBKJS\", \"StrFK\", \"StrIdentifikacija\", "
                               "\"StrIme\", \"StrPrezime\", \"StrIF\", \"StrOP\", \"DblIznos\", \"StrMesecObr\", \"StrGodObr\", "
                               "\"StrMesecTrezor\", \"StrGodTrezor\") values ('plate', 0, '', '', ?, ?, ?, '', ?, ?, '04', "
                               "'2024', '04', '2024')").arg(table)),
                       -1, &insert, nullptr);
    std::vector<sqlite3_stmt*> selects;
    for (const Statement& s : statements) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, s.sql.toUtf8().constData(), -1, &st, nullptr);
        selects.push_back(st);
        // A select that does not prepare ends the benchmark with SQLite's message; timing it would
        // give a quick figure for reading no rows.
        if (!st) {
            state.SkipWithError(sqlite3_errmsg(db));
            return;
        }
    }
    const QByteArray del = QStringLiteral("delete from %1").arg(table).toUtf8();
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at the start, so any wait for the other connection
        // happens here and not halfway through the rows.
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        // Empties the whole table, so each iteration inserts the same rows into an empty table
        // instead of adding to the last one's.
        sqlite3_exec(db, del.constData(), nullptr, nullptr, nullptr);
        int rows = 0;
        for (size_t k = 0; k < statements.size(); ++k) {
            sqlite3_stmt* select = selects[k];
            // SQLite refuses to bind parameters on a statement that has been stepped and not
            // reset; from the second iteration on this select has been.
            sqlite3_reset(select);
            bare::bindNamed(select, params);
            while (sqlite3_step(select) == SQLITE_ROW) {
                // Adding up all columns, texts included, forces each to be read from the row; the
                // sum itself has no meaning.
                double total = 0;
                for (int c = 0; c < sqlite3_column_count(select); ++c)
                    total += sqlite3_column_double(select, c);
                benchmark::DoNotOptimize(total);
                for (int at : statements[k].amounts) {
                    // A NULL amount reads as 0, so it is passed over in both modes. The test sees
                    // the value before it is rounded.
                    const double v = sqlite3_column_double(select, at);
                    if (statements[k].negativeToo ? v == 0 : v <= 0)
                        continue;
                    sqlite3_reset(insert);
                    for (int t = 0; t < 3; ++t)
                        bindText(insert, 1 + t, select, statements[k].person + t);
                    // The same StrOP goes on every row, whichever column the amount came from: the
                    // twin needs a row for each amount, not its code.
                    sqlite3_bind_text(insert, 4, "201", -1, SQLITE_STATIC);
                    // Rounds to two decimals with halves away from zero: 150.125 becomes 15012.5,
                    // then 15013, then 150.13.
                    sqlite3_bind_double(insert, 5, std::round(v * 100) / 100);
                    sqlite3_step(insert);
                    ++rows;
                }
            }
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(rows);
    }
    for (sqlite3_stmt* s : selects)
        sqlite3_finalize(s);
    // Statements are finalized before the close because sqlite3_close refuses a connection that
    // still has some.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// ---- salaries: both parts of April with 199
void BM_Salaries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            returns::FillObrazac4Salaries(g_program->podaci(), g_program->period, returns::Obrazac4Part::BothParts, true));
}
void BM_SalariesBare(benchmark::State& state)
{
    const returns::Obrazac4Part both = returns::Obrazac4Part::BothParts;
    const db::Params params = returns::Obrazac4Params(g_program->period);
    // The positions follow the select lists of the two SQL functions and must change with them.
    // Column 3 is listed again at the end to stand in for the total, so one row of earnings gives
    // up to ten inserts and one of contributions up to three.
    bareFill(state,
             {{returns::Obrazac4ContributionSql(both), {2, 3, 4}, 5},
              // nine components and their total
              {returns::Obrazac4EarningsSql(both), {3, 4, 5, 6, 7, 8, 9, 10, 11, 3}, 12}},
             params);
}

// ---- sick leave over 30 days of April: the lines summed per employee
void BM_SickLeave(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            returns::FillObrazac4Benefits(g_program->podaci(), g_program->period, returns::Obrazac4Benefit::SickLeave));
}
void BM_SickLeaveBare(benchmark::State& state)
{
    // The four amounts come first in this select, at 0 to 3, and the person's texts follow at 4.
    bareFill(state, {{returns::Obrazac4BenefitSql(returns::Obrazac4Benefit::SickLeave), {0, 1, 2, 3}, 4}},
             returns::Obrazac4BenefitParams(g_program->period));
}

// ---- the contracts paid in April: four rows a line
void BM_Contracts(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(returns::FillObrazac4Contracts(g_program->podaci(), 4));
}
void BM_ContractsBare(benchmark::State& state)
{
    // Column 5 is read like the others but gets no row. The staff value is the same text as the
    // Status of the second person made for each code.
    bareFill(state, {{returns::Obrazac4ContractSql(), {4, 6, 7, 8}, 9, true}},
             {{QStringLiteral("mm"), 4}, {QStringLiteral("staff"), QStringLiteral("autor")}});
}

// ---- the PIO rates of the year's 120,000 payroll rows (emptied before each run)
void clearRates(sqlite3* db)
{
    // The update that fills the rates touches rows whose DblPIOProcZ is empty, so without this a
    // second iteration would find nothing to change. It has no year condition and commits at once,
    // so g_program's connection sees the cleared rows.
    sqlite3_exec(db, "update ObraunStal set \"DblPIOProcZ\" = null, \"DblPIOProcP\" = null", nullptr, nullptr, nullptr);
}
void BM_PioRates(benchmark::State& state)
{
    // This connection serves for clearing alone; the timed fill uses the program's own.
    sqlite3* db = openBare();
    for (auto _ : state) {
        // Clearing rewrites the whole payroll table, a cost comparable to the fill itself, so the
        // clock stops for it.
        state.PauseTiming();
        clearRates(db);
        state.ResumeTiming();
        benchmark::DoNotOptimize(returns::FillM4PioRates(g_program->podaci()));
    }
    sqlite3_close(db);
}
void BM_PioRatesBare(benchmark::State& state)
{
    sqlite3* db = openBare();
    sqlite3_stmt* konst = nullptr;
    sqlite3_stmt* update = nullptr;
    // Takes the monthly rates, leaving out named constants, copies and rows with no PIO_Posl. The
    // order by Record decides between two rows for one month: the first fills the payroll rows,
    // and the second then finds none empty.
    sqlite3_prepare_v2(db, "select \"Mesec\", \"PIO\", \"PIO_Posl\" from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                           "coalesce(\"Konstante\", '') = '' and \"BlnKopija\" is not true and \"Godina\" = ?1 and "
                           "\"PIO_Posl\" is not null and \"PIO_Posl\" <> '' order by \"Record\"",
                       -1, &konst, nullptr);
    // Both rates are written, but DblPIOProcZ alone decides whether a row still counts as empty.
    sqlite3_prepare_v2(db, "update ObraunStal set \"DblPIOProcZ\" = ?1, \"DblPIOProcP\" = ?2 where (\"DblPIOProcZ\" is null "
                           "or \"DblPIOProcZ\" = '') and \"Godina\" = ?3 and \"Mesec\" = ?4",
                       -1, &update, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        clearRates(db);
        state.ResumeTiming();
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        sqlite3_reset(konst);
        sqlite3_bind_int(konst, 1, kYear);
        int changed = 0;
        while (sqlite3_step(konst) == SQLITE_ROW) {
            sqlite3_reset(update);
            sqlite3_bind_double(update, 1, sqlite3_column_double(konst, 1));
            sqlite3_bind_double(update, 2, sqlite3_column_double(konst, 2));
            sqlite3_bind_int(update, 3, kYear);
            sqlite3_bind_int(update, 4, sqlite3_column_int(konst, 0));
            sqlite3_step(update);
            // sqlite3_changes tells the rows of the latest update, so it is added up month by
            // month: 12 times 10000 gives 120000.
            changed += sqlite3_changes(db);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(changed);
    }
    sqlite3_finalize(konst);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// ---- the M4K of every employee
void BM_M4K(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(returns::ExportM4KWorkbook(g_program->podaci(), std::nullopt, g_program->places));
}

// The cells the export wrote (at their places before the template page goes),
// written again into the template's pages and saved.
struct Cell {
    // Rows and columns count from 1. Rows up to kM4KPageRows lie on the template page, later ones
    // on the copies below it.
    int row, col;
    QString text;
};
std::vector<Cell> g_cells;
// Pages in the finished workbook, without the template page.
int g_pages = 0;

// The order of steps is fixed. The header goes on the template page before it is copied, so the
// copies carry it. Copy p starts at row p * kM4KPageRows + 1, and the blocks are written at rows
// counted with the template page still on top. Deleting that page last moves each block up to the
// row it had in the export.
void BM_M4KBare(benchmark::State& state)
{
    const QString tpl = g_program->places.templates + QStringLiteral("/ObrM4K.xlsx");
    const QString out = g_program->out.filePath(QStringLiteral("alone.xlsx"));
    for (auto _ : state) {
        workbook::Workbook wb = workbook::Workbook::openTemplate(tpl);
        workbook::Sheet& s = wb.sheet(1);
        for (const Cell& c : g_cells)
            if (c.row <= returns::kM4KPageRows)
                s.setText(c.row, c.col, c.text);
        for (int p = 1; p <= g_pages; ++p)
            s.copyRange({1, 1, returns::kM4KPageRows, 111}, s, p * returns::kM4KPageRows + 1, 1);
        for (const Cell& c : g_cells)
            if (c.row > returns::kM4KPageRows)
                s.setText(c.row, c.col, c.text);
        s.deleteRows(1, returns::kM4KPageRows);
        wb.save(out);
    }
}

// Runs the fills once untimed and prints their counts, so a fill that found no data shows as a
// zero before the timings.
void prepare()
{
    g_program = std::make_unique<Program>(employees());
    TPodaciF& p = g_program->podaci();
    const int salaries = returns::FillObrazac4Salaries(p, g_program->period, returns::Obrazac4Part::BothParts, true);
    const int sick = returns::FillObrazac4Benefits(p, g_program->period, returns::Obrazac4Benefit::SickLeave);
    const int contracts = returns::FillObrazac4Contracts(p, 4);
    const int rates = returns::FillM4PioRates(p);
    const workbook::Workbook made = workbook::Workbook::open(returns::ExportM4KWorkbook(p, std::nullopt, g_program->places));
    const workbook::Sheet& s = made.sheet(1);
    // Division rounded up: a last row equal to kM4KPageRows gives one page, and one row more gives
    // two.
    g_pages = (s.lastRow() + returns::kM4KPageRows - 1) / returns::kM4KPageRows;
    // the header as written on the template page, the blocks as written on their pages
    const workbook::Workbook tpl = workbook::Workbook::open(g_program->places.templates + QStringLiteral("/ObrM4K.xlsx"));
    // Keeps the cells whose text differs from the template's at the same place on the page; row
    // kM4KPageRows + 1 of the export is compared with row 1. What the template already holds comes
    // with the copied pages.
    s.forEachCell([&](int r, int c) {
        const workbook::CellValue v = s.cell(r, c);
        if (v.isEmpty() || tpl.sheet(1).cell((r - 1) % returns::kM4KPageRows + 1, c).text == v.text)
            return;
        // Header cells are taken from the first page alone, at their own rows. Those of later
        // pages meet neither condition, since copying the page repeats them.
        if (r < 24)   // the page header
            g_cells.push_back({r, c, s.displayText(r, c)});
        // Blocks start at row 24 of a page. They are stored one page lower, to allow for the
        // template page that is still there when the twin writes them.
        if ((r - 1) % returns::kM4KPageRows + 1 >= 24)
            g_cells.push_back({r + returns::kM4KPageRows, c, s.displayText(r, c)});
    });
    std::printf("%d employees: form 4 rows %d (salaries), %d (sick leave), %d (contracts); %d payroll rows given "
                "PIO rates; M4K %d pages, %zu cells\n",
                employees(), salaries, sick, contracts, rates, g_pages, g_cells.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this must be set first;
    // offscreen lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();
    benchmark::Initialize(&argc, argv);
    // Has to come after QApplication and the services are in place, and before the pairs, which
    // use what it builds.
    prepare();
    using benchmark::kMillisecond;
    benchpairs::Run({{"BM_Salaries", BM_Salaries, "BM_SalariesBare", BM_SalariesBare, 3, 1, kMillisecond},
                     {"BM_SickLeave", BM_SickLeave, "BM_SickLeaveBare", BM_SickLeaveBare, 3, 1, kMillisecond},
                     {"BM_Contracts", BM_Contracts, "BM_ContractsBare", BM_ContractsBare, 3, 1, kMillisecond},
                     {"BM_PioRates", BM_PioRates, "BM_PioRatesBare", BM_PioRatesBare, 3, 1, kMillisecond},
                     {"BM_M4K", BM_M4K, "BM_M4KBare", BM_M4KBare, 1.5, 1, kMillisecond}});
    benchmark::Shutdown();
    // Dropped by hand while app still exists; as a global it would otherwise be destroyed after
    // main had already taken the QApplication down.
    g_program.reset();
    return 0;
}
