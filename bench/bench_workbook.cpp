// Workbooks of 100,000 rows by 10 columns of mixed cells (texts unique and repeated, whole
// numbers, reals, amounts, dates, a formula): our xlsx writer against libxlsxwriter writing
// the same cells, our reader against LibreOffice loading the file (converted to CSV, its
// start-up measured apart), the model's memory per cell, and the Excel 5.0/95 writer.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include "platform/workbook/Workbook.h"
#ifdef RULENDO_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

// Fills a sheet with a fixed pattern computed from the row number and times writing and reading
// it, so runs are comparable and need no input file. fill() supplies the model for the xlsx write,
// the read, the LibreOffice load and the memory count; the libxlsxwriter and BIFF5 functions
// repeat the pattern by hand and have to be changed along with it. The files live in one temporary
// directory shared by all. The functions that read the xlsx file create it when it is missing, so
// each can also be run alone through a filter.
constexpr int Rows = 100000;
constexpr int Cols = 10;

QTemporaryDir& dir()
{
    // Created on first use and removed with its contents when the process ends, so the files last
    // across all the benchmarks.
    static QTemporaryDir d;
    return d;
}

// The row picks a name with r % 8, so the number of entries has to stay at eight.
const char* const Names[] = {"Škola", "Dom zdravlja", "Opština", "Biblioteka", "Centar za socijalni rad",
                             "Vrtić", "Muzej", "Pozorište"};

void fill(workbook::Workbook& wb)
{
    using namespace workbook;
    Sheet& s = wb.sheet(1);
    // Formats are set per column, and 5 and 6 are the columns that receive the amounts and the
    // dates below.
    s.setColumnNumberFormat(5, QStringLiteral("#,##0.00"));
    s.setColumnNumberFormat(6, QStringLiteral("dd.mm.yyyy"));
    for (int r = 1; r <= Rows; ++r) {
        s.setText(r, 1, QStringLiteral("K%1").arg(r, 6, 10, QLatin1Char('0')));
        s.setText(r, 2, QString::fromUtf8(Names[r % 8]));
        s.setInteger(r, 3, r * 7);
        s.setNumber(r, 4, r * 1.25 + 0.001);
        // The raw value counts ten-thousandths, so row 1 holds 12.3457. The cast comes before the
        // multiplication because row 100000 gives about 12.3 billion, more than an int can hold.
        s.setCurrency(r, 5, core::Currency::fromRaw(qint64(r) * 123457));
        // The remainder keeps the dates within 2024, from 1 January to 30 December, so each one
        // repeats over the rows.
        s.setDate(r, 6, QDate(2024, 1, 1).addDays(r % 365));
        s.setText(r, 7, QStringLiteral("Opis stavke broj %1 za knjiženje").arg(r));
        s.setNumber(r, 8, -r / 3.0);
        s.setText(r, 9, r % 2 ? QStringLiteral("dug") : QStringLiteral("potražuje"));
        s.setFormula(r, 10, QStringLiteral("=D%1*2").arg(r));
    }
}

QString ourFile() { return dir().filePath(QStringLiteral("nas.xlsx")); }

void BM_Workbook_Write(benchmark::State& state)
{
    // Building the model is timed together with saving it, as the libxlsxwriter loop also covers
    // both the cell calls and the closing of the file.
    for (auto _ : state) {
        workbook::Workbook wb;
        fill(wb);
        wb.save(ourFile());
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}
BENCHMARK(BM_Workbook_Write)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef RULENDO_HAVE_XLSXWRITER
void BM_Workbook_Write_libxlsxwriter(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(dir().filePath(QStringLiteral("xlsxwriter.xlsx")));
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd.mm.yyyy");
        char buf[96];
        for (int r = 1; r <= Rows; ++r) {
            // This library counts rows and columns from 0, our sheet from 1. The formula text
            // below keeps r, because cell references inside it still start at 1.
            const lxw_row_t row = lxw_row_t(r - 1);
            std::snprintf(buf, sizeof buf, "K%06d", r);
            worksheet_write_string(ws, row, 0, buf, nullptr);
            worksheet_write_string(ws, row, 1, Names[r % 8], nullptr);
            worksheet_write_number(ws, row, 2, r * 7, nullptr);
            worksheet_write_number(ws, row, 3, r * 1.25 + 0.001, nullptr);
            worksheet_write_number(ws, row, 4, double(qint64(r) * 123457) / 10000, money);
            const QDate d = QDate(2024, 1, 1).addDays(r % 365);
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, row, 5, &dt, date);
            // The literal is split after \xBE because a hex escape takes in every hex digit that
            // follows, and the e of "enje" is one. In "potražuje" the next letter is u, so no
            // split is needed there.
            std::snprintf(buf, sizeof buf, "Opis stavke broj %d za knji\xC5\xBE" "enje", r);
            worksheet_write_string(ws, row, 6, buf, nullptr);
            worksheet_write_number(ws, row, 7, -r / 3.0, nullptr);
            worksheet_write_string(ws, row, 8, r % 2 ? "dug" : "potra\xC5\xBEuje", nullptr);
            std::snprintf(buf, sizeof buf, "=D%d*2", r);
            worksheet_write_formula(ws, row, 9, buf, nullptr);
        }
        // The file is put together and written in this call, which also frees the workbook, so it
        // belongs inside the timed loop.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}
BENCHMARK(BM_Workbook_Write_libxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_Workbook_Read(benchmark::State& state)
{
    if (!QFile::exists(ourFile())) { workbook::Workbook wb; fill(wb); wb.save(ourFile()); }
    for (auto _ : state) {
        workbook::Workbook wb = workbook::Workbook::open(ourFile());
        // Using a value from the opened sheet keeps the compiler from treating the result as
        // unneeded.
        benchmark::DoNotOptimize(wb.sheet(1).lastRow());
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}
BENCHMARK(BM_Workbook_Read)->Unit(benchmark::kMillisecond)->Iterations(3);

// LibreOffice loads the file and writes it as CSV; a one-cell file measures its start-up.
double libreOffice(const QString& file)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QProcess p;
    QElapsedTimer t;
    // Started before the process, so launching it counts towards the time. The profile in the
    // temporary directory keeps this run apart from the user's own LibreOffice settings and any
    // open instance.
    t.start();
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir().filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded), QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), dir().filePath(QStringLiteral("csv")), file});
    p.waitForFinished(600000);
    return t.elapsed() / 1000.0;
}

void BM_Workbook_LibreOfficeLoad(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) { state.SkipWithError("soffice is not installed"); return; }
    if (!QFile::exists(ourFile())) { workbook::Workbook wb; fill(wb); wb.save(ourFile()); }
    const QString tiny = dir().filePath(QStringLiteral("tiny.xlsx"));
    { workbook::Workbook wb; wb.sheet(1).setNumber(1, 1, 1); wb.save(tiny); }
    libreOffice(tiny);                                   // a first start makes its profile
    double startup = 0, whole = 0;
    for (auto _ : state) {
        startup = libreOffice(tiny);
        whole = libreOffice(ourFile());
        // The reported time is the whole run including the start-up; the difference is given only
        // as a counter. With 3 s for the tiny file and 10 s for the large one, the counter shows
        // 7. Both counters come from the last iteration.
        state.SetIterationTime(whole);
    }
    state.counters["startup_s"] = startup;
    state.counters["load_minus_startup_s"] = whole - startup;
}
// The work happens in another process, so the time is handed over by hand instead of being taken
// from this one's clocks.
BENCHMARK(BM_Workbook_LibreOfficeLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_Workbook_MemoryPerCell(benchmark::State& state)
{
    double perCell = 0, model = 0;
    for (auto _ : state) {
        // Hands free heap memory back first; the two readings of bytes in use around the fill then
        // give what the workbook holds.
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        // Allocated with new so that the object itself is on the heap and counted too.
        auto* wb = new workbook::Workbook;
        fill(*wb);
        const std::size_t after = mallinfo2().uordblks;
        // A growth of 40,000,000 bytes over the 1,000,000 cells would read as 40 bytes per cell.
        perCell = double(after - before) / (Rows * Cols);
        model = double(wb->memoryUsage()) / (Rows * Cols);
        delete wb;
    }
    state.counters["heap_bytes_per_cell"] = perCell;
    state.counters["model_bytes_per_cell"] = model;
}
BENCHMARK(BM_Workbook_MemoryPerCell)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Workbook_WriteBiff5(benchmark::State& state)
{
    // The format holds 16,384 rows: the same columns on as many rows.
    workbook::Workbook wb;
    // Filled once outside the timed loop, so unlike the xlsx case only the saving is measured.
    workbook::Sheet& s = wb.sheet(1);
    for (int r = 1; r <= 16384; ++r) {
        s.setText(r, 1, QStringLiteral("K%1").arg(r, 6, 10, QLatin1Char('0')));
        s.setText(r, 2, QString::fromUtf8(Names[r % 8]));
        s.setInteger(r, 3, r * 7);
        s.setNumber(r, 4, r * 1.25 + 0.001);
        s.setCurrency(r, 5, core::Currency::fromRaw(qint64(r) * 123457));
        s.setDate(r, 6, QDate(2024, 1, 1).addDays(r % 365));
        s.setText(r, 7, QStringLiteral("Opis stavke broj %1 za knjiženje").arg(r));
        s.setNumber(r, 8, -r / 3.0);
        s.setText(r, 9, r % 2 ? QStringLiteral("dug") : QStringLiteral("potražuje"));
        // The last column holds a plain number here, where fill() puts a formula.
        s.setNumber(r, 10, r);
    }
    for (auto _ : state) wb.saveBiff5(dir().filePath(QStringLiteral("izvoz.xls")));
    state.SetItemsProcessed(state.iterations() * 16384 * 10);
}
BENCHMARK(BM_Workbook_WriteBiff5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
