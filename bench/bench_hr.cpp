// The employee register of a firm of 5,000 permanent employees with a year of
// attendance (20 rows each per month, 1,200,000 rows) and two earlier
// employments each: opening the register, a surname search, the last employee,
// the attendance window of one employee, and the service totals of every
// employee against the bare SQL aggregate of the same sums in the same run.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QTemporaryDir>
#include "bench/WholeProgram.h"
#include "bench/OffscreenMain.h"
#include "hr/windows/EvidPrisF.h"
#include "hr/HrData.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace {

// The loop over Zaposleni and the e(i) series of the attendance insert both run to this number,
// and both pad the code to at least three digits (1 gives 001, 5000 stays 5000), so attendance
// rows match employees by code.
constexpr int Employees = 5000;

// The rows go in by plain SQL and not through the data module, which is why the constructor has to
// end by reopening the dataset and reloading the service sums.
struct Program : bench::WholeProgram {
    Program()
    {
        db::Database& f = *podaci->Firma;
        db::Database& g = *podaci->Godina;
        // Petrovic and Peric sit at indexes 0 and 4, so 1,000 of the 5,000 employees have a
        // surname that starts with Pe. That is the count to hold against the found counter of
        // SurnameSearch, provided the filter ignores letter case.
        static const char* const surnames[] = {"Petrovic", "Jovanovic", "Nikolic", "Markovic", "Peric",
                                               "Ilic", "Pavlovic", "Stojanovic", "Popovic", "Djordjevic"};
        // One transaction around all the inserts: without it SQLite would commit each of the 5,000
        // single-row statements by itself.
        db::inTransaction(f, [&] {
            f.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Pon\", "
                                  "\"Uto\", \"Sre\", \"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\") VALUES "
                                  "('Radna mesta', 1, '001', 'Referent', 8, 8, 8, 8, 8, 0, 0, 1.5)"));
            // The remainders spread the start dates and keep the day at 28 or less, so the date is
            // valid in any month. Employee 5000 becomes Petrovic5000, starting on 2000-09-17: 5000
            // % 20 is 0, 5000 % 12 is 8 and 5000 % 28 is 16.
            for (int i = 1; i <= Employees; ++i)
                f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\", \"Prezime\", "
                                      "\"Sifra radno mesto\", \"Pocetak radnog odnosa\", \"Nacin isplate\") VALUES "
                                      "('stalno zaposlen', :n, :s, :i, :p, '001', :d, 'preko tekuceg racuna')"),
                       {{QStringLiteral("n"), i}, {QStringLiteral("s"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))},
                        {QStringLiteral("i"), QStringLiteral("Ime%1").arg(i)},
                        {QStringLiteral("p"), QString::fromLatin1(surnames[i % 10]) + QString::number(i)},
                        {QStringLiteral("d"), QDate(2000 + i % 20, 1 + i % 12, 1 + i % 28)}});
            // Takes the codes back out of Zaposleni, so it has to follow the loop. Each half of
            // the UNION ALL gives one row per employee; in the second, BlnPovezan is 1 for odd
            // numbers and 0 for even ones, so both values occur.
            f.exec(QStringLiteral(
                "INSERT INTO Staz (\"Sifra zaposlenog\", \"Radna organizacija\", \"Pocetak\", \"Kraj\", "
                "\"Beneficirani staz\", \"Procenat\", \"BlnPovezan\") "
                "SELECT \"Sifra\", 'Ranije', '1990-03-15', '1995-07-01', 3, 100, 1 FROM Zaposleni UNION ALL "
                "SELECT \"Sifra\", 'Jos ranije', '1985-01-10', '1989-12-01', 0, 50, \"Sifra Gla\" % 2 FROM Zaposleni"));
        });
        db::inTransaction(g, [&] {
            // The cross join of z, m and r multiplies 5,000 x 12 x 20. The WHERE limits are what
            // ends each recursion. Start days run from 1 to 20 and end days from 2 to 21, so
            // February needs no special case.
            g.exec(QStringLiteral(
                "WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12), "
                "r(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM r WHERE j < 19), "
                "e(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM e WHERE i < :n), "
                "z(\"Sifra\") AS (SELECT printf('%03d', i) FROM e) "
                "INSERT INTO Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
                "\"Broj radnih sati U\", \"Broj radnih dana U\", \"IsplataUzDeo\") "
                "SELECT z.\"Sifra\", m.k, 'Nocni rad', printf('2024-%02d-%02d', m.k, 1 + r.j), "
                "printf('2024-%02d-%02d', m.k, 2 + r.j), 8, 1, '1. deo' FROM z, m, r"),
                   {{QStringLiteral("n"), Employees}});
        });
        hr::TZaposleniDM& dm = *hr::ZaposleniDM();
        dm.ZaposleniStal->close();
        dm.ZaposleniStal->open();
        dm.ReloadServiceSums();
    }
};

// Filled and emptied by the two callbacks in main, so its end does not wait for static
// destruction.
std::unique_ptr<Program> g_program;
hr::TZaposleniDM& dm()
{
    return *hr::ZaposleniDM();
}

// What a grid's first screen reads: 30 rows with their names and service totals.
void firstScreen(db::Dataset& z)
{
    const int komNaz = z.fieldByName(QStringLiteral("KomNaz")).index();
    const int radgod = z.fieldByName(QStringLiteral("radgod")).index();
    // A result shorter than 30 rows is read to its end, an empty one not at all.
    const int n = std::min(30, z.recordCount());
    for (int r = 0; r < n; ++r) {
        benchmark::DoNotOptimize(z.rowValue(r, komNaz));
        benchmark::DoNotOptimize(z.rowValue(r, radgod));
    }
}

void RegisterOpen(benchmark::State& state)
{
    db::Dataset& z = *dm().ZaposleniStal;
    for (auto _ : state) {
        z.close();
        z.open();
        firstScreen(z);
    }
}

void SurnameSearch(benchmark::State& state)
{
    db::Dataset& z = *dm().ZaposleniStal;
    int found = 0;
    for (auto _ : state) {
        z.setFilter(QStringLiteral("([status]=:st) and ([Prezime]=:t*)"),
                    {{QStringLiteral("st"), QStringLiteral("stalno zaposlen")}, {QStringLiteral("t"), QStringLiteral("pe")}});
        firstScreen(z);
        found = z.recordCount();
        // Puts back the filter on the status alone, so the next pass and the next benchmark start
        // from the permanent employees again. This second setFilter is timed too, and the count
        // has to be taken before it.
        z.setFilter(QStringLiteral("([status]=:st)"), {{QStringLiteral("st"), QStringLiteral("stalno zaposlen")}});
    }
    state.counters["found"] = found;
}

void LastEmployee(benchmark::State& state)
{
    db::Dataset& z = *dm().ZaposleniStal;
    for (auto _ : state) {
        // Leaving the last row first makes last() a real move in each pass.
        z.first();
        z.last();
        benchmark::DoNotOptimize(z.fieldByName(QStringLiteral("raddan")).asInteger());
        benchmark::DoNotOptimize(z.fieldByName(QStringLiteral("KomNaz")).value());
    }
}

void AttendanceWindow(benchmark::State& state)
{
    db::Dataset& z = *dm().ZaposleniStal;
    z.last();
    for (auto _ : state) {
        // Created and destroyed within the pass, so both count towards the time.
        TEvidPrisF w;
        w.SetMode(TEvidPrisF::Attendance);
        w.ComboBox2->setCurrentIndex(6);
        db::Dataset& e = *dm().EvidPris;
        const int kind = e.fieldByName(QStringLiteral("Vrsta")).index();
        for (int r = 0; r < e.recordCount(); ++r)
            benchmark::DoNotOptimize(e.rowValue(r, kind));
        z.prior();   // the next employee's attendance
        // Stepping back past the first employee starts again from the last, so the number of
        // passes may exceed the number of employees.
        if (z.bof())
            z.last();
    }
}

// The service totals of every employee, by the register's arithmetic.
void RegisterTotals(benchmark::State& state)
{
    qint64 sum = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter shows the sum of one pass whatever the iteration
        // count.
        sum = 0;
        const auto totals = dm().AllServiceTotals();
        for (const auto& t : totals)
            sum += t.work.years + t.pension.years;
    }
    state.counters["sum"] = double(sum);
}

// The bare SQL aggregate of the same sums, every employee, with the C API.
void BareAggregate(benchmark::State& state)
{
    db::Database& f = *PodaciF()->Firma;
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        // Prepared anew in each pass, so compiling the SQL is part of the bare figure.
        bare::Statement st(bare::handleOf(f), hr::TZaposleniDM::ServiceSumsStatement());
        st.bindNamed({{QStringLiteral("st"), QStringLiteral("stalno zaposlen")}});
        while (st.next())
            sum += sqlite3_column_double(st.get(), 6) + sqlite3_column_double(st.get(), 9);
    }
    state.counters["sum"] = sum;
}

// The register's grid walked over every employee with its calculated fields
// (names, look-ups and service totals): what a full scroll costs.
void RegisterWalk(benchmark::State& state)
{
    db::Dataset& z = *dm().ZaposleniStal;
    // The position is looked up once and used after each refresh, which relies on the columns
    // keeping their order.
    const int radgod = z.fieldByName(QStringLiteral("radgod")).index();
    for (auto _ : state) {
        z.refresh();
        for (int r = 0; r < z.recordCount(); ++r)
            benchmark::DoNotOptimize(z.rowValue(r, radgod));
    }
}

// These benchmarks share one ZaposleniStal dataset with its cursor and filter. One that changes
// either must restore it or, like AttendanceWindow with its opening last(), set its own starting
// point.
BENCHMARK(RegisterOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SurnameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(LastEmployee)->Unit(benchmark::kMillisecond);
BENCHMARK(AttendanceWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BareAggregate)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] { g_program = std::make_unique<Program>(); }, [] { g_program.reset(); });
}
