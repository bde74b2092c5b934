// The partner reports' queries over a year of 1,000,000 journal lines, of
// which 50,000 are payments of 1,000 partners, and 10,000 outgoing invoices
// of three lines each: one customer's card, the customers' balances, the open
// items of domestic customers and the turnover of marked accounts, each
// beside the bare SQL of the same figures (plain sum(), no names, no
// calculated fields) where there is one.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include "LedgerYear.h"
#include "commerce/CommerceSubsystem.h"
#include "ledger/LedgerTables.h"
#include "ledger/PartnerQueries.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "shell/Tables.h"

namespace {

constexpr int Lines = 1000000;
constexpr int Headers = 20000;
constexpr int Partners = 1000;
constexpr int Invoices = 10000;

// A generator statement with the sizes put in for $L, $H, $P and $I (QString::arg
// would take printf's "%04d" for a place marker).
QString sized(QString sql)
{
    return sql.replace(QLatin1String("$L"), QString::number(Lines))
        .replace(QLatin1String("$H"), QString::number(Headers))
        .replace(QLatin1String("$P"), QString::number(Partners))
        .replace(QLatin1String("$I"), QString::number(Invoices));
}

struct Year {
    QTemporaryDir dir, stalniDir;
    db::Session session{QStringLiteral("Radna")};
    db::Database godina{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};
    db::Database stalni{QStringLiteral("Stalni"), db::DatabaseKind::Stalni, &session};
    Year()
    {
        shell::RegisterShellTables();
        ledger::RegisterLedgerTables();
        commerce::RegisterInvoiceTables();
        godina.setFolder(dir.path());
        godina.connect(db::OpenMode::Create);
        stalni.setFolder(stalniDir.path());
        stalni.connect(db::OpenMode::Create);
        // Partners P0000..P0999: even ones customers, odd ones suppliers; every tenth foreign.
        db::inTransaction(stalni, [&] {
            stalni.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < $P - 1) "
                "insert into ImenikFirme (Sifra, Naziv, Tip) "
                "select printf('P%04d', i), 'Partner ' || i, case when i % 10 = 9 then 'strana' else 'domaca' end "
                "from n")));
        });
        db::inTransaction(godina, [&] {
            benchyear::Chart(godina, {{QStringLiteral("EvidentiranjePrometa"), QStringLiteral("i % 45 = 1")}});
            benchyear::Vouchers(godina, Headers, {{QStringLiteral("Pocetno_stanje"), QStringLiteral("0")}});
            // Every twentieth line a payment of a partner, linked to one of its invoices.
            benchyear::Lines(
                godina, Lines, Headers, benchyear::anyAccount(), QStringLiteral("Finansijska"),
                {{QStringLiteral("Tabela"), QStringLiteral("case when i % 20 = 0 then 'ImenikFirme' end")},
                 {QStringLiteral("SifVrstaAnalitike"),
                  QStringLiteral("case when i % 20 = 0 then case when (i / 20) % 2 = 0 then '006X3' else '007X3' end end")},
                 {QStringLiteral("SifProj"), sized(QStringLiteral("case when i % 20 = 0 then printf('P%04d', (i / 20) % $P) end"))},
                 {QStringLiteral("VezniDokument"), sized(QStringLiteral("case when i % 20 = 0 then cast(1 + (i / 20) % $I as text) end"))},
                 {QStringLiteral("Sifra_podekonomske_klas"), QStringLiteral("printf('9%d', i % 4)")}});
            // Customers' payments are credits, suppliers' debits.
            godina.exec(QStringLiteral("update finstavke set Potrazivanje = 10, Dug = 0 where SifVrstaAnalitike = '006X3'"));
            godina.exec(QStringLiteral("update finstavke set Dug = 10, Potrazivanje = 0 where SifVrstaAnalitike = '007X3'"));
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < $I) "
                "insert into RacGlava (Record, Vrsta_racuna, Broj, Datum, \"Sifra partnera\") "
                "select i, 'racun', i, date('2024-01-01', '+' || (i % 365) || ' days'), printf('P%04d', (2 * i) % $P) "
                "from n")));
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < 3 * $I - 1) "
                "insert into RacStavke (Record, RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", Rabat) "
                "select i + 1, 1 + i / 3, 'A', 1 + i % 5, (i % 1000) / 10.0, i % 20 from n")));
            godina.exec(QStringLiteral("insert into racporezi (RecGla, RecSta, Procenat, Oslobodjenje) "
                                       "select RecGla, Record, 20, 0 from RacStavke"));
        });
    }
};

Year& year()
{
    static Year y;
    return y;
}

const QString Busy = QStringLiteral("P0000");

void CustomerCard(benchmark::State& st)
{
    for (auto _ : st) {
        const auto rows = ledger::KarKup(year().godina, Busy, QDate(2024, 1, 1), QDate(2025, 1, 1));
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
void Turnover(benchmark::State& st)
{
    for (auto _ : st) {
        const auto rows = ledger::PDVIzv(year().godina, QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("91"));
        st.counters["rows"] = double(rows.size());
    }
}
void BareTurnover(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select k.Konto, sum(s.Potrazivanje - s.Dug) from finstavke s join Konta k on s.\"Sifra konta\" = k.Konto "
            "join finglava d on d.Record = s.RecGla where k.EvidentiranjePrometa = 1 "
            "and d.Datum between '2024-01-01' and '2024-12-31' and s.Sifra_podekonomske_klas = '91' group by k.Konto")));
}

} // namespace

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
    benchmark::Initialize(&argc, argv);
    year();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
