// The partner reports' queries over a year of 1,000,000 journal lines, of
// which 50,000 are payments of 1,000 partners, and 10,000 outgoing invoices
// of three lines each: one customer's card, the customers' balances, the open
// items of domestic customers and the turnover of marked accounts, each
// beside the bare SQL of the same figures (plain sum(), no names, no
// calculated fields) where there is one.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <QCoreApplication>
#include "PartnerYear.h"
#include "ledger/PartnerQueries.h"

namespace {

// Partners P0000..P0999: even ones customers, odd ones suppliers; every tenth
// foreign. 1,000,000 lines over 20,000 vouchers, 10,000 invoices.
struct Year : partneryear::Year {
    Year() : partneryear::Year({1000000, 20000, 1000, 10000})
    {
        // A number ending in 9 is odd, so the foreign partners are all suppliers and every
        // customer is domestic.
        partners(QStringLiteral("Naziv, Tip"),
                 QStringLiteral("'Partner ' || i, case when i % 10 = 9 then 'strana' else 'domaca' end"));
        // Every twentieth line a payment of a partner, linked to one of its
        // invoices; customers' payments are credits, suppliers' debits.
        fill({{QStringLiteral("EvidentiranjePrometa"), QStringLiteral("i % 45 = 1")}},
             {{QStringLiteral("Tabela"), QStringLiteral("case when i % 20 = 0 then 'ImenikFirme' end")},
              {QStringLiteral("SifVrstaAnalitike"),
               QStringLiteral("case when i % 20 = 0 then case when (i / 20) % 2 = 0 then '006X3' else '007X3' end end")},
              {QStringLiteral("SifProj"), sized(QStringLiteral("case when i % 20 = 0 then printf('P%04d', (i / 20) % $P) end"))},
              {QStringLiteral("VezniDokument"), sized(QStringLiteral("case when i % 20 = 0 then cast(1 + (i / 20) % $I as text) end"))},
              {QStringLiteral("Sifra_podekonomske_klas"), QStringLiteral("printf('9%d', i % 4)")}},
             {QStringLiteral("update finstavke set Potrazivanje = 10, Dug = 0 where SifVrstaAnalitike = '006X3'"),
              QStringLiteral("update finstavke set Dug = 10, Potrazivanje = 0 where SifVrstaAnalitike = '007X3'")});
    }
};

// Built on the first call, which main() makes before the benchmarks run, so no benchmark's time
// includes the filling.
Year& year()
{
    static Year y;
    return y;
}

// An even number, so a customer, with 50 payments where k is a multiple of 1,000.
const QString Busy = QStringLiteral("P0000");

void CustomerCard(benchmark::State& st)
{
    for (auto _ : st) {
        const auto rows = ledger::KarKup(year().godina, Busy, QDate(2024, 1, 1), QDate(2025, 1, 1));
        // The counter keeps the row count of the last iteration, which shows in the report whether
        // the query found anything.
        st.counters["rows"] = double(rows.size());
    }
}
void CustomerBalances(benchmark::State& st)
{
    for (auto _ : st) {
        const auto rows = ledger::saldoKup(year().godina, year().stalni);
        st.counters["rows"] = double(rows.size());
    }
}
// Payments and invoices are read by two statements and not netted. A line of 2 pieces at 100 with
// a 10 percent discount and 20 percent tax comes to 180 * 120 / 100 = 216; with Oslobodjenje 1 the
// rate drops to 0 and it stays 180. The coalesce keeps lines without tax rows, whose null rate
// would otherwise drop them from the sum.
void BareCustomerBalances(benchmark::State& st)
{
    for (auto _ : st) {
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select s.SifProj, sum(s.Potrazivanje) from finstavke s join finglava g on g.Record = s.RecGla "
            "where s.Tabela = 'ImenikFirme' and s.SifVrstaAnalitike = '006X3' and s.Potrazivanje <> 0 "
            "group by s.SifProj")));
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select g.\"Sifra partnera\", sum(s.Kolicina * s.\"Prodajna cena\" * (100 - s.Rabat) / 100 "
            "* (100 + coalesce((select sum(p.Procenat - p.Procenat * p.Oslobodjenje) from racporezi p "
            "where p.RecSta = s.Record), 0)) / 100) "
            "from RacGlava g join RacStavke s on s.RecGla = g.Record group by g.\"Sifra partnera\"")));
    }
}
void OpenItems(benchmark::State& st)
{
    for (auto _ : st) {
        const auto rows = ledger::OtvStavkeKup(year().godina, year().stalni);
        st.counters["rows"] = double(rows.size());
    }
}
// d has one row for each invoice, u one for each customer payment. They are joined on the partner
// alone, so 3 invoices and 50 payments of one partner give 150 rows; the linked invoice number is
// returned, not matched. The left join keeps invoices of partners who have not paid.
void BareOpenItems(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "with d as (select g.\"Sifra partnera\" as sp, g.Broj as brIF, g.Datum as datumIF, "
            "sum(s.Kolicina * s.\"Prodajna cena\" * (100 - s.Rabat) / 100 "
            "* (100 + coalesce((select sum(p.Procenat - p.Procenat * p.Oslobodjenje) from racporezi p "
            "where p.RecSta = s.Record), 0)) / 100) as iznosIF "
            "from RacGlava g join RacStavke s on s.RecGla = g.Record group by g.Record), "
            "u as (select s.SifProj as sifproj, s.VezniDokument as brKnj, g.Datum as datumKnj, s.Potrazivanje as iznosKnj "
            "from finstavke s join finglava g on g.Record = s.RecGla where s.Tabela = 'ImenikFirme' "
            "and s.SifVrstaAnalitike = '006X3' and s.Potrazivanje <> 0) "
            "select * from d left join u on u.sifproj = d.sp order by d.sp, d.brIF, u.datumKnj")));
}
// Code '91' falls on lines with i % 4 = 1. Payment lines are multiples of 20 and carry '90', so
// none of them enters this turnover.
void Turnover(benchmark::State& st)
{
    for (auto _ : st) {
        const auto rows = ledger::PDVIzv(year().godina, QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("91"));
        st.counters["rows"] = double(rows.size());
    }
}
// Net credit for each marked account; between includes both end dates.
void BareTurnover(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select k.Konto, sum(s.Potrazivanje - s.Dug) from finstavke s join Konta k on s.\"Sifra konta\" = k.Konto "
            "join finglava d on d.Record = s.RecGla where k.EvidentiranjePrometa = 1 "
            "and d.Datum between '2024-01-01' and '2024-12-31' and s.Sifra_podekonomske_klas = '91' group by k.Konto")));
}

} // namespace

// A fixed iteration count replaces the library's own search for one.
BENCHMARK(CustomerCard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CustomerBalances)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareCustomerBalances)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareOpenItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Turnover)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareTurnover)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark flags out of argc and argv before the data is built.
    benchmark::Initialize(&argc, argv);
    year();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
