// The cash desk over a busy year: 250 sheets of 20 items each (5,000 items).
// The running balance is recomputed at every keystroke of an amount, the
// voucher books a whole sheet in one transaction, the cashier's report of the
// year lays out every item.
#include <cstdio>
#include <benchmark/benchmark.h>
#include "Bare.h"
#include "Counted.h"
#include <QTemporaryDir>
#include "OffscreenMain.h"
#include "ledger/LedgerSubsystem.h"
#include "ledger/VoucherDrafts.h"
#include "payments/CashDesk.h"
#include "payments/CashDeskReports.h"
#include "payments/PaymentsSubsystem.h"
#include "platform/db/Dataset.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "assets/AssetTables.h"
#include "assets/Osf.h"
#include "codelists/CodeListTables.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

namespace {

// A fresh data root with the demo firm and year 2024, the ledger's and the
// cash desk's modules made as the start-up makes them.
struct Program {
    QTemporaryDir dir;
    ledger::LedgerSubsystem ledger;
    payments::PaymentsSubsystem payments;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<TOSF> osf;
    std::vector<std::unique_ptr<QObject>> modules;
    Program()
    {
        ledger.declareTables();
        payments.declareTables();
        assets::RegisterAssetTables();        // the fixed-asset module's datasets open with the year
        codelists::DeclareCodeListTables();   // the work units and the other firm lists
        const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        podaci = std::make_unique<TPodaciF>();
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        osf = std::make_unique<TOSF>(*podaci);
        podaci->OpenRootTables();
        modules = shell::CreateDataModules(*podaci, {&ledger, &payments});
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
    }
    ~Program()
    {
        modules.clear();
        osf.reset();
        dorv.reset();
        podaci.reset();
    }
    db::Database& godina() { return *podaci->Godina; }
};
std::unique_ptr<Program> g_program;
constexpr int kSheets = 250, kItems = 20;

void prepare()
{
    g_program = std::make_unique<Program>();
    TPodaciF& p = *g_program->podaci;
    db::Database& g = g_program->godina();
    db::Database& f = *p.Firma;
    f.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Konto\") VALUES "
                          "('Dokument glavna knjige', 'B01', 'Glavna blagajna', '243111')"));
    f.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\") VALUES "
                          "('Vrste promena u blagajni', '001', 'Uplata', NULL, '611111'), "
                          "('Vrste promena u blagajni', '002', 'Isplata', '411111', NULL)"));
    db::Transaction tx(g);
    for (int s = 0; s < kSheets; ++s) {
        const QDate od = QDate(2024, 1, 1).addDays(s);
        g.exec(QStringLiteral("INSERT INTO blagglava (\"Sif dokumenta\", \"Broj dnevnika\", \"Od\", \"Do\") VALUES "
                              "('B01', :n, :d, :d)"),
               {{QStringLiteral("n"), s + 1}, {QStringLiteral("d"), od}});
        const qint64 rec = g.scalar(QStringLiteral("SELECT max(\"Record\") FROM blagglava")).toLongLong();
        for (int i = 0; i < kItems; ++i) {
            const bool receipt = i % 3 != 2;
            g.exec(QStringLiteral("INSERT INTO blagstavke (\"RecG\", \"Vrsta dokumenta\", \"Broj\", \"Datum\", \"Iznos\", "
                                  "\"Kurs\", \"Sifra konta\", \"SifraPromene\", \"Opis stavke\", \"Godina\") VALUES "
                                  "(:g, :v, :b, :d, :i, 1, '243111', :p, 'Stavka', '2024')"),
                   {{QStringLiteral("g"), rec},
                    {QStringLiteral("v"), receipt ? payments::kReceipt : payments::kPayout},
                    {QStringLiteral("b"), i + 1},
                    {QStringLiteral("d"), od},
                    {QStringLiteral("i"), 100.0 + i * 12.37},
                    {QStringLiteral("p"), receipt ? QStringLiteral("001") : QStringLiteral("002")}});
        }
    }
    tx.commit();
    for (const char* n : {"GlKnjDok", "VrPromenaBlag", "BlagGlava"})
        if (db::Dataset* ds = p.DataSet(QString::fromLatin1(n)))
            ds->active() ? ds->refresh() : ds->open();
    payments::BlagajnaDM()->BlagGlava->last();   // the newest sheet
}

// What the window recomputes as an amount is keyed: the balance before the sheet
// over the whole year and the sheet's own totals.
void RunningBalanceOnTheLastSheet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(payments::BlagajnaDM()->CurrentSheetTotals().closing());
}

// The voucher of one sheet (20 items: 20 counter-entries and two cash lines),
// deleted again outside the timing.
void VoucherOfASheet(benchmark::State& state)
{
    payments::TBlagajnaDM& d = *payments::BlagajnaDM();
    for (auto _ : state) {
        qint64 draft = 0;
        if (d.MakeVoucher(QStringLiteral("01"), QStringLiteral("01"), &draft) != payments::TBlagajnaDM::Voucher::Made)
            state.SkipWithError("no voucher");
        state.PauseTiming();
        ledger::TemDM()->TemG->locate(QStringLiteral("Record"), draft);
        ledger::TemDM()->DeleteCurrentDraft();
        d.BlagGlava->refresh();
        state.ResumeTiming();
    }
}

// One item appended to the newest sheet and posted (its number taken inside
// the write), deleted again outside the timing; its commits counted.
void PostAnItem(benchmark::State& state)
{
    payments::TBlagajnaDM& d = *payments::BlagajnaDM();
    db::Table& s = *d.BlagStavke;
    bare::CommitCounter commits(g_program->godina());
    long long outside = 0;
    int i = 0;
    Counted counted(state, "PostAnItem");
    for (auto _ : state) {
        s.append();
        s[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromUnits(1000000 + ++i));
        s[QStringLiteral("SifraPromene")].setValue(QStringLiteral("001"));
        s[QStringLiteral("Opis stavke")].setValue(QStringLiteral("Stavka"));
        s.post();
        counted.pause();
        const long long before = commits.commits();
        s.deleteRecord();
        outside += commits.commits() - before;
        counted.resume();
    }
    state.counters["commits_per_post"] = double(commits.commits() - outside) / double(state.iterations());
}

// The cashier's report of the whole year: 5,000 rows laid out.
void CashierReportOfTheYear(benchmark::State& state)
{
    payments::JournalOptions o;
    o.title = QStringLiteral("Blagajnicki izvestaj");
    o.sifDokumenta = QStringLiteral("B01");
    o.from = QDate(2024, 1, 1);
    o.end = QDate(2025, 1, 1);
    o.openingBefore = o.from;
    int pages = 0;
    for (auto _ : state) {
        payments::CashReport r = payments::JournalReport(o);
        pages = r.layOut().pageCount();
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(RunningBalanceOnTheLastSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(PostAnItem)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(VoucherOfASheet)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CashierReportOfTheYear)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    const int rc = RunOffscreen(argc, argv, prepare);
    g_program.reset();
    return rc;
}
