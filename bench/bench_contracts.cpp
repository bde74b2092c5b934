// Contracts over a year of 100,000 lines (1,000 calculations of 100 lines, of
// three kinds): posting a line (its calculation, the header totals), and the
// report queries against their bare statements, in pairs (bench/Pairs.h).
// The query's side closes, opens and walks the report's query, reading a total
// of each row, with its calculated fields (the person's name, composed by the
// report's rules) held back: the bare side, the same statement with the same
// parameters through the SQLite C API, every row's values read, has none. The
// report's own figure with them is printed beside the pairs.
#include <cstdio>
#include <benchmark/benchmark.h>
#include "Bare.h"
#include "Counted.h"
#include <QTemporaryDir>
#include <QApplication>
#include "Pairs.h"
#include "platform/ui/ApplicationInteraction.h"
#include "budget_export/BudgetExportSubsystem.h"
#include "contracts/ContractsDM.h"
#include "contracts/ContractsSubsystem.h"
#include "hr/HrSubsystem.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "assets/AssetTables.h"
#include "assets/Osf.h"
#include "codelists/CodeListTables.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

namespace {

// The world the benchmarks run in: a demo firm with one year in a temporary folder, opened through
// the same subsystems and data modules as the program uses. Member order matters, since members
// are destroyed in reverse: dir comes first so that the folder is removed last, and the subsystems
// outlive the modules built over them.
struct Program {
    QTemporaryDir dir;
    hr::HrSubsystem hr;
    payroll::PayrollSubsystem payroll;   // the constants' columns of the contracts (AutoriPD, ...)
    contracts::ContractsSubsystem contracts;
    budget_export::BudgetExportSubsystem isib;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<TOSF> osf;
    std::vector<std::unique_ptr<QObject>> modules;
    // The order is fixed: table declarations first, then the folders on disk, then the objects
    // that open them. A table declared after the opening calls would come too late for them.
    Program()
    {
        hr.declareTables();
        payroll.declareTables();
        contracts.declareTables();
        isib.declareTables();
        assets::RegisterAssetTables();        // the fixed-asset module's datasets open with the year
        codelists::DeclareCodeListTables();   // the work units and the other firm lists
        const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        // Each step runs only if the one before it succeeded. MakeDemoFirm has to return 1,
        // because that firm number goes to MakeProgramFolder here and to ActivateFirmYear below. A
        // failure is printed and the constructor goes on.
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        // The holder of the databases comes first, as dorv and osf take a reference to it. The
        // data modules are created between the opening of the root tables and the activation of
        // the permanent data and the firm's year.
        podaci = std::make_unique<TPodaciF>();
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        osf = std::make_unique<TOSF>(*podaci);
        podaci->OpenRootTables();
        modules = shell::CreateDataModules(*podaci, {&hr, &contracts, &isib});
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
    }
    ~Program()
    {
        // Taken down in the reverse order of creation: the modules, osf and dorv were all built on
        // podaci, so it has to go last.
        modules.clear();
        osf.reset();
        dorv.reset();
        podaci.reset();
    }
};
// Made in prepare() and reset at the end of main, while the QApplication still exists; left to
// static destruction it would outlive the application object.
std::unique_ptr<Program> g_program;
// 1,000 headers of 100 lines give the 100,000 lines. Of the kinds, 'autor' gets 334 headers (h =
// 0, 3, ... 999) and the other two 333 each.
constexpr int kHeaders = 1000, kLines = 100, kPersons = 500;
const char* const kKinds[] = {"autor", "delo", "angazovanje"};

QString s(const char* t) { return QString::fromUtf8(t); }

// Fills the firm's and the year's databases with plain SQL, past the datasets, and brings the
// datasets up to date at the end. Every value is computed from the loop counters, so each run
// works on the same data.
void prepare()
{
    g_program = std::make_unique<Program>();
    TPodaciF& p = *g_program->podaci;
    db::Database& g = *p.Godina;
    // The constants row for 'autor' is stored before the datasets are opened or refreshed below,
    // so KonstAutori can read it.
    p.Firma->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"AutoriPD\", \"AutoriPIO\", "
                    "\"Porodiljsko\", \"Korektivni faktor\", \"AutoriPFZ\", \"BlnMV\") VALUES ('Konstante', 'autor', "
                    "20, 10, 10.3, 10.3, 10.3, 1)"));
    {
        db::Transaction tx(*p.Firma);
        // Person codes are three digits with leading zeros, 001 to 500. The lines below and
        // BM_InsertLine build their codes in the same form, or they would name nobody.
        for (int i = 1; i <= kPersons; ++i)
            p.Firma->exec(s("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\", \"Prezime\") VALUES "
                            "('autor', :n, :s, 'Ime', :p)"),
                          {{s("n"), i}, {s("s"), QString::asprintf("%03d", i)}, {s("p"), QStringLiteral("P%1").arg(i)}});
        tx.commit();
    }
    // One transaction holds all 101,000 inserts; without it each insert would be a commit of its
    // own.
    db::Transaction tx(g);
    for (int h = 0; h < kHeaders; ++h) {
        const QString kind = s(kKinds[h % 3]);
        // Three headers in a row share a number and differ in kind: h = 0, 1, 2 give number 1 of
        // each kind, h = 3 starts number 2. The pair of number and kind is therefore unique, and
        // the lines refer to their header by both.
        const int number = h / 3 + 1;
        // The payment date moves a day per header and wraps after 360, so it runs from 1 January
        // to 25 December 2024, inside the ranges of kYearTo and kPeriod.
        g.exec(s("INSERT INTO ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"Datum isplate\", \"Vrsta obracuna\", "
                 "\"Proc norm troskova\") VALUES (:b, :k, :d, 'normirani', 20)"),
               {{s("b"), number}, {s("k"), kind}, {s("d"), QDate(2024, 1, 1).addDays(h % 360)}});
        // Within a calculation the 100 lines name 100 different persons: for h = 0 the codes run
        // from 002 to 101. Amounts stay between 1000 and 9999. The shares 0.76, 0.16 and 0.08 add
        // up to the gross: 1001 gives 760.76, 160.16 and 80.08.
        for (int l = 1; l <= kLines; ++l)
            g.exec(s("INSERT INTO ugovoriStavke (\"Broj Dokumenta\", \"Datum\", \"Sifra zaposlenog\", \"Broj ugovora\", "
                     "\"Iznos\", \"Vrsta isplate\", \"PIO fond\", \"Broj obracuna\", \"VrstaUgovora\", \"Bruto\", "
                     "\"Neto\", \"Porez dohodak\", \"Doprinos PIO\", \"SifraPodekonomKlas\") VALUES (:l, :d, :s, 'U', "
                     ":i, 'u bruto iznosu', 1, :b, :k, :i, :i * 0.76, :i * 0.16, :i * 0.08, '01')"),
                   {{s("l"), l},
                    {s("d"), QDate(2024, 1, 1).addDays(h % 360)},
                    {s("s"), QString::asprintf("%03d", (h * 7 + l) % kPersons + 1)},
                    {s("i"), 1000.0 + (h * kLines + l) % 9000},
                    {s("b"), number},
                    {s("k"), kind}});
    }
    tx.commit();
    // The rows went in behind the datasets' backs: one already open is refreshed to see them, a
    // closed one is opened, and a name with no dataset is passed over.
    for (const char* n : {"KonstAutori", "ZaposleniAutori", "ugovoriGlTable", "UgovoriStavkeTable"})
        if (db::Dataset* ds = p.DataSet(s(n)))
            ds->active() ? ds->refresh() : ds->open();
}

// Dereferenced without a test, so it may be called only once prepare() has created the data
// modules.
contracts::TUgovoriDM& dm() { return *contracts::UgovoriDM(); }

// A line of a calculation of 100 lines edited and posted: calculation and totals.
void BM_PostLine(benchmark::State& state)
{
    db::Table& h = *dm().ugovoriGlTable;
    // Calculation 200 of 'delo' exists, as that kind's numbers run to 333 (it is h = 598). The
    // header is placed before the line is chosen.
    h.locate(s("Broj obracuna;VrstaUgovora"), QVariantList{200, s("delo")});
    db::Table& l = *dm().UgovoriStavkeTable;
    l.first();
    int i = 0;
    bare::CommitCounter commits(*g_program->podaci->Godina);
    Counted counted(state, "BM_PostLine");
    for (auto _ : state) {
        l.edit();
        // The amount cycles through 5000 to 5099 and differs from the one before, so no pass posts
        // an unchanged line. The mode below reads the same i: pass 1 posts 5001 in the net mode,
        // pass 2 posts 5002 in the gross mode.
        l[s("Iznos")].setAsCurrency(core::Currency::fromUnits(5000 + (++i % 100)));
        l[s("Vrsta isplate")].setValue(s(i % 2 ? contracts::kModeNetWithoutPio : contracts::kModeGross));
        l.post();
    }
    // The count is divided by the passes, giving the average commits of one post, whatever number
    // of passes was run.
    state.counters["commits_per_post"] = double(commits.commits()) / double(state.iterations());
}

// A new line appended and posted.
void BM_InsertLine(benchmark::State& state)
{
    db::Table& h = *dm().ugovoriGlTable;
    // A different calculation from those of BM_PostLine and kOne. Every pass leaves its row
    // behind, so this one grows from 100 lines to 100 + n after n passes, and the others keep
    // their size.
    h.locate(s("Broj obracuna;VrstaUgovora"), QVariantList{100, s("autor")});
    db::Table& l = *dm().UgovoriStavkeTable;
    bare::CommitCounter commits(*g_program->podaci->Godina);
    Counted counted(state, "BM_InsertLine");
    for (auto _ : state) {
        l.append();
        l[s("Sifra zaposlenog")].setValue(s("007"));
        l[s("Broj ugovora")].setValue(s("N"));
        l[s("Iznos")].setAsCurrency(core::Currency::fromUnits(12345));
        l[s("Vrsta isplate")].setValue(s(contracts::kModeGross));
        l[s("SifraPodekonomKlas")].setValue(s("01"));
        l.post();
    }
    state.counters["commits_per_post"] = double(commits.commits()) / double(state.iterations());
}

// Runs one named query either through its dataset or bare, with the same text and parameters. The
// name must be that of a db::Query, as the cast is not checked, and on the dataset's side its rows
// must have a brutosum field.
void runQuery(benchmark::State& state, const char* name, const db::Params& params, bool bare, bool calc = false)
{
    TPodaciF& p = *g_program->podaci;
    auto* q = static_cast<db::Query*>(p.DataSet(s(name)));
    // Done for both sides and outside the loop, so it is not in the measured time.
    dm().AttachSources();
    for (auto _ : state) {
        if (bare) {
            // The text is taken from the query itself, so the two sides cannot drift apart when
            // the report's statement changes. The parameter called bare does not hide the
            // namespace here: a name before :: is looked up among namespaces and types only.
            benchmark::DoNotOptimize(bare::selectAll(*p.Godina, q->sql().join(QLatin1Char('\n')), params));
        } else {
            // Closed in each pass so that open() below runs the statement again with the
            // parameters just set, instead of finding the query open from the pass before.
            q->close();
            for (auto it = params.begin(); it != params.end(); ++it)
                q->setParam(it.key(), it.value());
            // Switched off before open(), so that no row, the first included, has its calculated
            // fields composed.
            if (!calc)
                q->disableCalcFields();
            q->open();
            // Looked up once per opening and outside the row loop, so the search by name is not
            // paid for each row.
            db::Field& total = q->fieldByName(s("brutosum"));
            for (q->first(); !q->eof(); q->next())
                benchmark::DoNotOptimize(total.asCurrency());
            // Switched back on because the query object is shared: BM_UgovoriAutoriReport runs the
            // same UgovoriAutori and needs its calculated fields.
            if (!calc)
                q->enableCalcFields();
        }
    }
}

// Calculation 150 of 'autor' exists (h = 447) and has 100 lines. The other two sets reach over the
// whole year, kPeriod taking the 33,300 lines of 'delo'.
const db::Params kOne{{QStringLiteral("broj"), 150}, {QStringLiteral("vrsta"), QStringLiteral("autor")}};
const db::Params kYearTo{{QStringLiteral("DatumDo"), QDate(2024, 12, 31)}};
const db::Params kPeriod{{QStringLiteral("vrsta"), QStringLiteral("delo")},
                         {QStringLiteral("od"), QDate(2024, 1, 1)},
                         {QStringLiteral("do"), QDate(2024, 12, 31)}};

// Both functions of a pair pass the same query name and parameters and differ only in the bare
// flag; a change to one side has to be made to the other too.
void BM_UgovoriAutori(benchmark::State& st) { runQuery(st, "UgovoriAutori", kOne, false); }
void BM_UgovoriAutoriReport(benchmark::State& st) { runQuery(st, "UgovoriAutori", kOne, false, true); }
void BM_UgovoriAutoriBare(benchmark::State& st) { runQuery(st, "UgovoriAutori", kOne, true); }
void BM_UgovoriAutoriPoj(benchmark::State& st) { runQuery(st, "UgovoriAutoriPoj", kOne, false); }
void BM_UgovoriAutoriPojBare(benchmark::State& st) { runQuery(st, "UgovoriAutoriPoj", kOne, true); }
void BM_PPPUgovori(benchmark::State& st) { runQuery(st, "PPPUgovori", kYearTo, false); }
void BM_PPPUgovoriBare(benchmark::State& st) { runQuery(st, "PPPUgovori", kYearTo, true); }
void BM_Period(benchmark::State& st) { runQuery(st, "ugovoriAutoriPeriod", kPeriod, false); }
void BM_PeriodBare(benchmark::State& st) { runQuery(st, "ugovoriAutoriPeriod", kPeriod, true); }
void BM_Sum(benchmark::State& st) { runQuery(st, "UgovoriAutoriSum", kYearTo, false); }
void BM_SumBare(benchmark::State& st) { runQuery(st, "UgovoriAutoriSum", kYearTo, true); }
} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is built, which is when Qt chooses its platform
    // plugin; offscreen lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    // Takes the library's own flags out of argc and argv before the data is built.
    benchmark::Initialize(&argc, argv);
    prepare();
    using benchmark::kMillisecond;
    benchpairs::Run({{"BM_UgovoriAutori", BM_UgovoriAutori, "BM_UgovoriAutoriBare", BM_UgovoriAutoriBare, 0, 200, kMillisecond, 3},
                     {"BM_UgovoriAutoriPoj", BM_UgovoriAutoriPoj, "BM_UgovoriAutoriPojBare", BM_UgovoriAutoriPojBare, 0, 200,
                      kMillisecond, 3},
                     {"BM_PPPUgovori", BM_PPPUgovori, "BM_PPPUgovoriBare", BM_PPPUgovoriBare, 0, 5},
                     {"BM_Period", BM_Period, "BM_PeriodBare", BM_PeriodBare, 0, 5},
                     {"BM_Sum", BM_Sum, "BM_SumBare", BM_SumBare, 0, 5}},
                    {{"BM_UgovoriAutoriReport", BM_UgovoriAutoriReport, 0, 200},
                     {"BM_PostLine", BM_PostLine, 0, 50},
                     {"BM_InsertLine", BM_InsertLine, 0, 50, kMillisecond, 1}});
    benchmark::Shutdown();
    g_program.reset();
    return 0;
}
