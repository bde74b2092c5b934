// Each workbook of the payroll window for 2,000 employees (a whole April with
// its old-rules twins and a year of earlier months) against writing the same
// cells through the workbook layer alone: the template or a new workbook, the
// cells as the export left them, saved.
#include <benchmark/benchmark.h>
#include <ctime>
#include <cstdio>
#include <memory>
#include <QFileInfo>
#include <QTemporaryDir>
#include "bench/OffscreenMain.h"
#include "bench/PayrollProgram.h"
#include "payroll/PayrollSubsystem.h"
#include "payroll/PayrollWorkbooks.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Workbook.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace {

// Fills a firm file with employees and thirteen months of payroll rows, then times seven workbook
// exports on it. After each export the produced file is opened and its non-empty cells are written
// again through the workbook layer alone, which gives the time the export is divided by. The
// export therefore has to come first and deliver a path; an empty path ends the benchmark with an
// error. Both sides are measured in processor time by the same helper.
constexpr int kYear = bench::kPayrollYear;

struct Program : bench::PayrollProgram {
    explicit Program(int employees)
    {
        db::Database& f = *podaci->Firma;
        // Column names that go into one insert text used for both ObraunStal and
        // ObraunStalPoStarom, so a name added here must exist in both tables.
        const char* const amounts[] = {"8", "9", "10", "11", "12", "16", "6a", "8B", "8SO", "11B", "11SO", "10B", "9B",
                                       "12B", "12SO", "15B", "17B", "19B", "Budzet_Porez_cur", "Sopst_Porez_cur",
                                       "Budzet_Dopr_cur", "Sopst_Dopr_cur", "Najniza osnovica", "Osn", "OsnovicaPorez",
                                       "OsnovicaDoprinosi", "23", "PIO", "Zdrav", "Zapo", "DblPIOPosl", "25", "MRKoef",
                                       "11s", "111s", "124s", "122s", "2s", "1s", "131s"};
        // Six leading columns, matched one by one by the marks below: three are bound for each
        // row, three are constants.
        QStringList cols{QStringLiteral("\"Sif zaposlenog\""), QStringLiteral("\"Godina\""), QStringLiteral("\"Mesec\""),
                         QStringLiteral("\"Deo\""), QStringLiteral("\"St\""), QStringLiteral("\"Int1DeoAkontacija\"")};
        QStringList marks{QStringLiteral(":c"), QStringLiteral(":g"), QStringLiteral(":m"), QStringLiteral("1"),
                          QStringLiteral("'1'"), QStringLiteral("1")};
        for (const char* a : amounts) {
            cols << QStringLiteral("\"%1\"").arg(QString::fromLatin1(a));
            // The mark is numbered by the length of the list so far. Six marks are already there,
            // so the first amount is :v6, which is why the values below are inserted under k + 6.
            marks << QStringLiteral(":v%1").arg(marks.size());
        }
        const QString into = QStringLiteral("(%1) values (%2)").arg(cols.join(u','), marks.join(u','));
        db::inTransaction(f, [&] {
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
                                  "\"Cet\", \"Pet\", \"Sub\", \"Ned\") values ('Radna mesta', '001', 'Referent', 8, 8, 8, 8, 8, 0, 0)"));
            // Month and year are written out here, while the payroll rows take theirs from kYear;
            // a change of kYear has to be carried over to this record.
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Mesec\", \"Godina\", "
                                  "\"Cena rada za nejjedn rad\") values ('Konstante', 104, '104', 4, 2024, 3000)"));
            for (int i = 1; i <= employees; ++i) {
                const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                // The coefficient varies with the employee: 8.13 for number 1, rising to 20.48 for
                // number 96 and back to 8 for number 97.
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                      "\"Sifra radno mesto\", \"Pocetak radnog odnosa\", \"OsnKoef_flt\", \"UkDod_flt\", "
                                      "\"BrojRadKnj_str\", \"SifraStatus_str\") values ('stalno zaposlen', :s, 'Ime', "
                                      "'Prezime', '0101990710011', '001', '2005-01-01', :k, 0.5, '00123', '01')"),
                       {{QStringLiteral("s"), code}, {QStringLiteral("k"), 8 + (i % 97) * 0.13}});
                for (int m = 4; m >= -8; --m) {   // April and the twelve months before it
                    // Zero and below belong to the year before: m = 0 is December and m = -8 is
                    // April of kYear - 1.
                    const int month = m > 0 ? m : m + 12, year = m > 0 ? kYear : kYear - 1;
                    db::Params p{{QStringLiteral("c"), code}, {QStringLiteral("g"), year}, {QStringLiteral("m"), month}};
                    // Gives repeatable amounts that differ by employee, column and month. Employee
                    // 1, first column, April: 100 + (7 + 0 + 4) + 0.25 = 111.25; the remainder
                    // keeps the highest at 5099.25.
                    for (int k = 0; k < int(std::size(amounts)); ++k)
                        p.insert(QStringLiteral("v%1").arg(k + 6), 100.0 + (i * 7 + k * 13 + month) % 5000 + 0.25);
                    f.exec(QStringLiteral("insert into ObraunStal ") + into, p);
                    // Only April gets an old-rules row, with the same amounts as its regular row.
                    if (m == 4)
                        f.exec(QStringLiteral("insert into ObraunStalPoStarom ") + into, p);
                }
            }
        });
        // The rows were written with plain SQL, so these datasets are read again once the
        // transaction is over.
        refresh({"RadMesta", "ZaposleniStal", "Konst"});
    }
};

// Processor time: the machine that runs the benchmarks is shared, so wall time says little.
double seconds(const std::function<void()>& f)
{
    const auto cpu = [] {
        timespec t{};
        // Counts the processor time of the whole process, so work on other threads is included and
        // time spent waiting is not.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double t0 = cpu();
    f();
    return cpu() - t0;
}

// The produced workbook's cells written again into the template (or a new workbook) and saved.
double cellsAlone(const QString& produced, const QString& templatePath, const QString& out)
{
    // The produced file is opened and its cells collected before the clock starts, so reading it
    // does not count against the bare side.
    const workbook::Workbook made = workbook::Workbook::open(produced);
    struct Cell {
        int sheet, row, col;
        workbook::CellValue v;
    };
    std::vector<Cell> cells;
    for (int s = 1; s <= made.sheetCount(); ++s)
        made.sheet(s).forEachCell([&](int r, int c) {
            const workbook::CellValue v = made.sheet(s).cell(r, c);
            // Cells without a value are left out, so only real contents are written again.
            if (!v.isEmpty())
                cells.push_back({s, r, c, v});
        });
    return seconds([&] {
        workbook::Workbook wb = templatePath.isEmpty() ? workbook::Workbook() : workbook::Workbook::openTemplate(templatePath);
        // The cells carry sheet numbers of the produced workbook, so the new one needs at least as
        // many sheets before the first write.
        while (wb.sheetCount() < made.sheetCount())
            wb.addSheet();
        for (const Cell& c : cells) {
            workbook::Sheet& s = wb.sheet(c.sheet);
            switch (c.v.kind) {
            case workbook::CellKind::Text: s.setText(c.row, c.col, c.v.text); break;
            case workbook::CellKind::Currency: s.setCurrency(c.row, c.col, c.v.currency); break;
            // Any kind other than text and currency is written as a number.
            default: s.setNumber(c.row, c.col, c.v.number); break;
            }
        }
        wb.save(out);
    });
}

// Makes three counters per workbook from its name: for "run" they are run_s, run_cells_s and
// run_ratio.
void report(benchmark::State& state, const char* name, double exportTime, double alone)
{
    state.counters[std::string(name) + "_s"] = exportTime;
    state.counters[std::string(name) + "_cells_s"] = alone;
    state.counters[std::string(name) + "_ratio"] = exportTime / alone;
}

void BM_PayrollWorkbooks(benchmark::State& state)
{
    const int n = int(state.range(0));
    Program p(n);
    QTemporaryDir out;
    // The templates come from the source tree fixed at build time. The results go below a
    // temporary directory, which Qt removes when it goes out of scope.
    const payroll::WorkbookPlaces places{QStringLiteral(RULENDO_SOURCE_DIR "/data/Obrasci"), out.filePath(QStringLiteral("out"))};
    const payroll::WorkbookRun april{kYear, 4, 1, QStringLiteral("1")};
    const auto tpl = [&](const char* name) { return places.templates + u'/' + QString::fromLatin1(name); };
    ui::ScriptedInteraction answers;
    ui::ScopedInteraction scoped(answers);
    for (auto _ : state) {
        struct Export {
            const char* name;
            // Left empty for exports that start without a template; cellsAlone then begins with a
            // new workbook too.
            QString templatePath;
            std::function<payroll::WorkbookResult()> run;
        };
        const Export exports[] = {
            {"run", tpl(payroll::kPayrollTemplate), [&] { return payroll::ExportPayrollWorkbook(april, places); }},
            {"workbook_data", tpl(payroll::kEmployeesTemplate), [&] { return payroll::ExportWorkBookData(places); }},
            {"coefficients", tpl(payroll::kCoefficientsTemplate), [&] { return payroll::ExportCoefficients(april, places); }},
            {"averages", {}, [&] { return payroll::ExportTwelveMonthAverages(april, places); }},
            {"migration", {}, [&] {
                 // The answers are queued in the order of the questions and just before the export
                 // that asks them, so a change in its dialogs has to be followed here.
                 answers.text(QStringLiteral("12345")).text(QStringLiteral("13")).text(QStringLiteral("4"))
                     .text(QStringLiteral("2024")).text(QStringLiteral("1"));
                 return payroll::ExportAveragesForMigration(places);
             }},
            {"difference", {}, [&] { return payroll::ExportRulesDifference(april, places); }},
            {"past_work", {}, [&] { return payroll::ExportPastWorkList(places); }},
        };
        for (const Export& e : exports) {
            QString path;
            const double t = seconds([&] { path = e.run().path; });
            // Without a file there are no cells to write again and no ratio, so the benchmark
            // stops and reports the export's name.
            if (path.isEmpty()) {
                state.SkipWithError(e.name);
                return;
            }
            // The same alone.xlsx is written for each workbook; it lies beside the exports' own
            // folder and does not replace a produced file.
            report(state, e.name, t, cellsAlone(path, e.templatePath, out.filePath(QStringLiteral("alone.xlsx"))));
            if (std::string(e.name) == "run")
                state.counters["run_file_kb"] = double(QFileInfo(path).size()) / 1024;
        }
    }
}
// The size is chosen once, when the benchmark is registered: a positive RULENDO_PAYROLL_EMPLOYEES
// replaces the default of 2,000.
BENCHMARK(BM_PayrollWorkbooks)
    ->Arg(qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES") > 0
              ? qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES")
              : 2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] {});
}
