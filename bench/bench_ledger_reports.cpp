// The ledger's reports over a year of RULENDO_BENCH_SIZE journal lines (100k,
// 1m or 3m; bench/Pairs.h) in one voucher per 50 lines: the trial balance at
// level 3, per analytic and over every level, and form 5, each against a bare
// twin in the same run (pairs interleaved, processor time, min/median/max of the
// ratio). The bare twin is one grouped pass of SQLite over the same lines joined
// with their vouchers, summing with SQLite's own sum(): no statement gets the
// same figures with less work, so it is the floor. Ours sums exactly in
// ten-thousandths (money_sum) and builds the rows the report prints. For every
// level the twin is the one grouped pass by account that all levels' figures
// are sums of (ours rolls the few hundred groups up in code); it does not join
// every line once per level. Besides, without twins: the card of the busiest
// account (a tenth of the lines) laid out and written as PDF; the account report
// and the posting orders; all cards of the year (every line) read against the
// bare statement, laid out and written as PDF; the year's ledger export and
// journal filled and saved as xlsx.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <chrono>
#include <QTemporaryDir>
#include "LedgerYear.h"
#include "OffscreenMain.h"
#include "Pairs.h"
#include "ledger/BalanceQueries.h"
#include "ledger/IzvFinF.h"
#include "ledger/KartKum.h"
#include "ledger/LedgerExport.h"
#include "ledger/LedgerTables.h"
#include "ledger/Obrazac5.h"
#include "ledger/windows/PostingOrderPage.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/report/Render.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {

const int Lines = int(benchpairs::Size());
const int Headers = qMax(1, Lines / 50);

struct Year {
    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    db::Database godina{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};
    Year()
    {
        ledger::RegisterLedgerTables();
        godina.setFolder(dir.path());
        godina.connect(db::OpenMode::Create);
        db::inTransaction(godina, [&] {
            // A chart of 1-, 2-, 3-, 4- and 6-character accounts in classes 1 to 9.
            benchyear::Chart(godina);
            for (int len : {1, 2, 3, 4})
                godina.exec(QStringLiteral("insert or ignore into Konta (Konto, Naziv, \"Tip konta\") "
                                           "select distinct substr(Konto, 1, %1), 'Grupa', 'sinteticki' from Konta "
                                           "where length(Konto) = 6").arg(len));
            benchyear::Vouchers(godina, Headers, {{QStringLiteral("Pocetno_stanje"), QStringLiteral("i = 1")}});
            // Every tenth line on the busiest account 241111: 100,000 lines.
            benchyear::Lines(godina, Lines, Headers, benchyear::busiestEveryTenth(), QStringLiteral("Finansijska"),
                             {{QStringLiteral("Sifra_izvora_finan"), QStringLiteral("printf('%02d', 1 + i % 8)")},
                              {QStringLiteral("SifVrstaAnalitike"), QStringLiteral("case when i % 4 = 0 then '012X3' end")},
                              {QStringLiteral("SifProj"), QStringLiteral("case when i % 4 = 0 then printf('%04d', i % 500) end")},
                              {QStringLiteral("Sifra_podizvora_finan"),
                               QStringLiteral("case when i % 3 = 0 then '02' else null end")}});
        });
    }
};

Year& year()
{
    static Year y;
    return y;
}

const QDate Day(2024, 12, 31);

void TrialBalanceLevel3(benchmark::State& st)
{
    ledger::BalanceParams p;
    p.to = Day;
    p.length = 3;
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::BrutBilDrelk(year().godina, p));
}
void BareLevel3(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select substr(s.\"Sifra konta\", 1, 3), sum(case when d.Pocetno_stanje = 1 then s.Dug end), "
            "sum(case when d.Pocetno_stanje = 1 then s.Potrazivanje end), "
            "sum(case when d.Pocetno_stanje is not 1 then s.Dug end), sum(case when d.Pocetno_stanje is not 1 then s.Potrazivanje end) "
            "from finstavke s join finglava d on d.Record = s.RecGla where d.Datum <= :d group by 1"), {{"d", Day}}));
}
void TrialBalancePerAnalytic(benchmark::State& st)
{
    ledger::BalanceParams p;
    p.to = Day;
    p.perAnalytic = true;
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::BrutBilDrelk(year().godina, p));
}
void BarePerAnalytic(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select s.\"Sifra konta\", s.SifProj, s.SifVrstaAnalitike, s.Tabela, s.Filteri, "
            "sum(case when d.Pocetno_stanje = 1 then s.Dug end), "
            "sum(case when d.Pocetno_stanje = 1 then s.Potrazivanje end), "
            "sum(case when d.Pocetno_stanje is not 1 then s.Dug end), sum(case when d.Pocetno_stanje is not 1 then s.Potrazivanje end) "
            "from finstavke s join finglava d on d.Record = s.RecGla where d.Datum <= :d group by 1, 2, 3, 4, 5 order by 1, 2, 3, 4, 5"),
            {{"d", Day}}));
}
void TrialBalanceAllLevels(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::AllLevels(year().godina, Day, 6));
}
void BareAllLevels(benchmark::State& st)
{
    // One grouped pass over the lines by account: every level's figures are sums
    // of these few hundred groups, which cost nothing beside the pass.
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select s.\"Sifra konta\", sum(case when d.Pocetno_stanje = 1 then s.Dug end), "
            "sum(case when d.Pocetno_stanje = 1 then s.Potrazivanje end), "
            "sum(case when d.Pocetno_stanje is not 1 and d.Datum <= :d then s.Dug end), "
            "sum(case when d.Pocetno_stanje is not 1 and d.Datum <= :d then s.Potrazivanje end) "
            "from finstavke s join finglava d on d.Record = s.RecGla group by 1"), {{"d", Day}}));
}
void Form5(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::Obr5(year().godina, QDate(2024, 1, 1), Day));
}
void BareForm5(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select substr(s.\"Sifra konta\", 1, 4), s.Sifra_izvora_finan, s.Sifra_podizvora_finan, sum(s.Potrazivanje), sum(s.Dug) "
            "from finstavke s join finglava d on d.Record = s.RecGla where d.Datum between :a and :b "
            "and substr(s.\"Sifra konta\", 1, 1) in ('4','5','6','7','8','9') group by 1, 2, 3"),
            {{"a", QDate(2024, 1, 1)}, {"b", Day}}));
}
void BusiestCardToPdf(benchmark::State& st)
{
    QTemporaryDir out;
    for (auto _ : st) {
        ledger::Card card{QStringLiteral("241111"), QStringLiteral("241111 Dobavljaci"),
                          ledger::KarGlKnji(year().godina, QStringLiteral("241111"), QDate(2024, 1, 1), Day)};
        ledger::LedgerReport lr = ledger::KarGlKnjigeReport({card}, {}, {});
        const report::Document doc = lr.layOut();
        report::writePdf(doc, out.filePath(QStringLiteral("kartica.pdf")));
        st.counters["pages"] = doc.pageCount();
    }
}

// The account report (page 28) over classes 1 to 9 marked: every chart
// account with the sums of the accounts below it, against the bare
// aggregate of the same figures per level.
void AccountReportAllClasses(benchmark::State& st)
{
    const QStringList marked{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                             QStringLiteral("9")};
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::AccountReport(year().godina, marked, QDate(2024, 1, 1), Day));
}
void BareAccountReport(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select s.\"Sifra konta\", sum(case when d.Pocetno_stanje = 1 then s.Dug end), "
            "sum(case when d.Pocetno_stanje = 1 then s.Potrazivanje end), "
            "sum(case when d.Pocetno_stanje is not 1 and d.Datum >= :a and d.Datum < :b then s.Dug end), "
            "sum(case when d.Pocetno_stanje is not 1 and d.Datum >= :a and d.Datum < :b then s.Potrazivanje end) "
            "from finstavke s join finglava d on d.Record = s.RecGla group by 1"),
            {{"a", QDate(2024, 1, 1)}, {"b", Day}}));
}
// The posting order of the last entry (50 lines) read and laid out, and the
// year's 1,000,000 lines read for the posting orders of the whole year.
void PostingOrderOfOneEntry(benchmark::State& st)
{
    for (auto _ : st) {
        const QList<ledger::PostingEntry> e = ledger::PostingEntries(year().godina, Headers);
        ledger::LedgerReport lr = ledger::NalKnjiReport(e.first(), {}, {});
        st.counters["pages"] = lr.layOut().pageCount();
    }
}
void PostingOrdersOfTheYearRead(benchmark::State& st)
{
    for (auto _ : st)
        st.counters["entries"] = double(ledger::PostingEntries(year().godina, std::nullopt).size());
}

} // namespace

void AllCardsRead(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::KartKumAccounts(year().godina, QDate(2024, 1, 1), QDate(2025, 1, 1), false));
}
void BareAllCards(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, QStringLiteral(
            "select s.\"Sifra konta\", d.Datum, d.\"Broj knjizenja\", d.Broj, d.\"Sifra dokumenta\", s.Opis, s.Dug, "
            "s.Potrazivanje from finglava d cross join finstavke s on d.Record = s.RecGla "
            "where d.Datum >= :a and d.Datum < :b order by s.\"Sifra konta\", d.Datum, d.\"Broj knjizenja\", s.Record"),
            {{"a", QDate(2024, 1, 1)}, {"b", QDate(2025, 1, 1)}}));
}
void AllCardsLaidOutToPdf(benchmark::State& st)
{
    QTemporaryDir out;
    for (auto _ : st) {
        ledger::KartKumOptions o;
        o.from = QDate(2024, 1, 1);
        o.to = QDate(2025, 1, 1);
        ledger::KartKumLayout kl = ledger::KartKumReport(ledger::KartKumAccounts(year().godina, o.from, o.to, false), {}, o);
        const auto t0 = std::chrono::steady_clock::now();
        const report::Document doc = kl.layOut();
        const auto t1 = std::chrono::steady_clock::now();
        report::writePdf(doc, out.filePath(QStringLiteral("kartice.pdf")));
        const auto t2 = std::chrono::steady_clock::now();
        st.counters["pages"] = doc.pageCount();
        st.counters["layout_s"] = std::chrono::duration<double>(t1 - t0).count();
        st.counters["pdf_s"] = std::chrono::duration<double>(t2 - t1).count();
    }
}

// The firm's list of ledger document kinds beside the year.
db::Database& firm()
{
    static QTemporaryDir dir;
    static db::Database f{QStringLiteral("Firma"), db::DatabaseKind::Firma, &year().session};
    if (!f.isConnected()) {
        f.setFolder(dir.path());
        f.setApplySchemaOnConnect(false);
        f.connect(db::OpenMode::Create);
        f.exec(QStringLiteral("create table Sifrarnici (Sifrarnik varchar(50), Sifra varchar(20), Naziv varchar(200))"));
        f.exec(QStringLiteral("insert into Sifrarnici values ('Dokument glavna knjige', 'NAL', 'Nalog za knjizenje')"));
    }
    return f;
}
void LedgerExportToXlsx(benchmark::State& st)
{
    QTemporaryDir out;
    for (auto _ : st) {
        workbook::Workbook wb = ledger::LedgerExportWorkbook(year().godina, firm());
        wb.save(out.filePath(QStringLiteral("izvoz.xlsx")));
        st.counters["sheets"] = wb.sheetCount();
    }
}
void JournalToXlsx(benchmark::State& st)
{
    QTemporaryDir out;
    for (auto _ : st) {
        workbook::Workbook wb = ledger::JournalWorkbook(year().godina, firm(), {});
        wb.save(out.filePath(QStringLiteral("dnevnik.xlsx")));
        st.counters["sheets"] = wb.sheetCount();
    }
}

BENCHMARK(AccountReportAllClasses)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareAccountReport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PostingOrderOfOneEntry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PostingOrdersOfTheYearRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BusiestCardToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AllCardsRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareAllCards)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AllCardsLaidOutToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LedgerExportToXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(JournalToXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    benchmark::Initialize(&argc, argv);
    year();
    // the goal holds at 1m and 3m; at 100k it is printed for reference
    const double goal = Lines >= 1000000 ? 1.2 : 0;
    benchpairs::Run({{"TrialBalanceLevel3", TrialBalanceLevel3, "BareLevel3", BareLevel3, goal},
                     {"TrialBalancePerAnalytic", TrialBalancePerAnalytic, "BarePerAnalytic", BarePerAnalytic, goal},
                     {"TrialBalanceAllLevels", TrialBalanceAllLevels, "BareAllLevels", BareAllLevels, goal},
                     {"Form5", Form5, "BareForm5", BareForm5, goal}});
    benchmark::Shutdown();
    return 0;
}
