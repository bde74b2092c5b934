// Backup archives on a generated data root: the database files of eight firms
// with two years each holding RULENDO_BENCH_SIZE journal lines in all (100k, 1m
// or 3m; bench/Pairs.h), thirty text exports of 1 MB and ten incompressible
// pictures of 1 MB. The data root is generated once per size into
// $RULENDO_BENCH_DIR (default /tmp).
//
// The bare side is `tar cf - | pigz -1 -p N` with the same N threads: the same
// files walked, read and deflated at level 1 on N cores into one file, which is
// what the archiver does (its chunks are deflated at the fastest level on N
// threads). It is the fair floor, not `tar czf`, which deflates on one core at
// gzip's default level: that is printed as a second line only. Restoring is set
// against `pigz -d -p N | tar xf -`. Both sides use N threads, so the figure is
// the elapsed time; the processor time of all threads is printed beside it,
// each as min / median / max over the runs of the ratio to the peer's run
// beside it. Sizes are set against pigz -1's.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "Pairs.h"
#include "codelists/BackupFile.h"
#include "platform/db/Database.h"

namespace {

// The size is part of the folder name, so each size keeps its own data root: 100000 gives
// /tmp/rulendo-bench-backup-100000. An empty variable counts as unset.
QString benchDir()
{
    const QByteArray env = qgetenv("RULENDO_BENCH_DIR");
    return (env.isEmpty() ? QStringLiteral("/tmp") : QString::fromLocal8Bit(env)) + QStringLiteral("/rulendo-bench-backup-") +
           QString::number(benchpairs::Size());
}
// The data lies one level below benchDir(), so the archives written beside it never become part of
// what is being packed.
QString dataRoot() { return benchDir() + QStringLiteral("/Data"); }

qint64 folderSize(const QString& folder)
{
    qint64 n = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        n += QFileInfo(it.next()).size();
    return n;
}

void makeDatabase(const QString& folder, int firm, int year, int rows)
{
    QDir().mkpath(folder);
    // Declared ahead of the database that is given its address, so it is destroyed after it.
    db::Session session(QStringLiteral("Radna"));
    db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    g.setFolder(folder);
    g.open(db::OpenMode::Create);
    g.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS finstavke (Record INTEGER PRIMARY KEY, RecGla INTEGER, "
                          "\"Sifra konta\" VARCHAR(10), Dug CURRENCY, Potrazivanje CURRENCY, Opis VARCHAR(250), "
                          "\"Sifra partnera\" VARCHAR(10), Datum TEXT)"));
    // The seed differs per database but not between runs: firm 3 with year 5 gives 305. The
    // contents are therefore repeatable without being the same in all files.
    std::mt19937 rng(unsigned(firm * 100 + year));
    static const char* const words[] = {"Uplata", "zarade", "za", "mesec", "racun", "dobavljaca", "PDV",
                                        "materijal", "kancelarijski", "usluge", "odrzavanja", "Beograd"};
    g.beginTransaction();
    for (int i = 0; i < rows; ++i) {
        QString opis;
        // Six words and a number make up each description. The 12 is the length of the words array
        // and must follow it.
        for (int w = 0; w < 6; ++w)
            opis += QString::fromLatin1(words[rng() % 12]) + QLatin1Char(' ');
        opis += QString::number(rng() % 100000);
        // Eight lines in a row share a RecGla, so rows 0 to 7 get 0. Amounts run from 0.00 to
        // 99999.99, and days stop at 28 so that every month yields a valid date.
        g.exec(QStringLiteral("INSERT INTO finstavke VALUES (NULL, :r, :k, :d, :p, :o, :s, :t)"),
               {{"r", i / 8}, {"k", QString::number(4110 + rng() % 700)}, {"d", double(rng() % 10000000) / 100},
                {"p", double(rng() % 10000000) / 100}, {"o", opis}, {"s", QString::number(rng() % 3000)},
                {"t", QStringLiteral("%1-%2-%3").arg(2020 + year).arg(1 + rng() % 12, 2, 10, QLatin1Char('0'))
                          .arg(1 + rng() % 28, 2, 10, QLatin1Char('0'))}});
    }
    g.commit();
}

void ensureDataRoot()
{
    // The marker is written last, so a generation that was broken off is started over. Once it
    // exists nothing is generated again: after a change to the generator the folder has to be
    // deleted by hand.
    if (QFileInfo::exists(benchDir() + QStringLiteral("/ready")))
        return;
    QDir(benchDir()).removeRecursively();
    const QString root = dataRoot();
    // Eight firms with two years make 16 databases, each with a sixteenth of the lines: a size of
    // 100000 gives 6250 rows apiece.
    for (int firm = 1; firm <= 8; ++firm)
        for (int year = 4; year <= 5; ++year)
            makeDatabase(QStringLiteral("%1/Firma%2/godina202%3").arg(root).arg(firm).arg(year), firm, year,
                         int(benchpairs::Size() / 16));
    // These 2,000 rows come on top of the journal lines that the size counts.
    makeDatabase(root + QStringLiteral("/Stalne"), 0, 0, 2000);
    std::mt19937 rng(11);
    for (int i = 0; i < 30; ++i) {   // text exports, ~1 MB each
        QFile f(QStringLiteral("%1/Izvoz/izvoz%2.txt").arg(root).arg(i));
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        QByteArray b;
        // Whole lines are added until the buffer reaches 1,048,576 bytes, so each export ends
        // slightly above that.
        while (b.size() < (1 << 20))
            b += "4111" + QByteArray::number(rng() % 1000) + ";" + QByteArray::number(rng() % 100000) + ",00;Opis stavke "
                 + QByteArray::number(rng() % 50) + "\r\n";
        f.write(b);
    }
    for (int i = 0; i < 10; ++i) {   // pictures, incompressible
        QFile f(QStringLiteral("%1/Slike/slika%2.jpg").arg(root).arg(i));
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        // Left uninitialized because the loop below overwrites every byte with the low eight bits
        // of a random number, which leaves deflate nothing to shrink.
        QByteArray b(1 << 20, Qt::Uninitialized);
        for (char& c : b)
            c = char(rng());
        f.write(b);
    }
    // Opening it for writing is enough to create it; only its existence is tested.
    QFile ready(benchDir() + QStringLiteral("/ready"));
    ready.open(QIODevice::WriteOnly);
}

// Processor time of this process's threads and of its waited-for children, in seconds.
double processorSelf()
{
    // User and system time are added together, over all threads of the process, so with several
    // busy threads the result can exceed the elapsed time.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
double processorChildren()
{
    // A child is counted only after it has ended and been waited for. std::system returns after
    // waiting for the shell, so a reading taken after it includes the finished command.
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void run(benchmark::State& state, const QString& command)
{
    if (std::system(command.toLocal8Bit().constData()) != 0)
        state.SkipWithError("command failed");
}

// One archive serves both thread counts, while pigz has a file for each. In a full run both
// restores of a round read what the 15-thread pack just before them wrote.
QString archivePath() { return benchDir() + QStringLiteral("/pack.rlk"); }
QString pigzPath(int threads) { return benchDir() + QStringLiteral("/pigz%1.tar.gz").arg(threads); }
QString tgzPath() { return benchDir() + QStringLiteral("/tar.tgz"); }

// Elapsed and processor seconds of every run, by figure, for the table at the end.
struct Figure {
    // Both vectors grow together, one entry per run, so the same index means the same run.
    // ratios() depends on this when it sets ours against the peer's.
    std::vector<double> elapsed, processor;
    double bytes = 0;
};
std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> f;
    return f;
}

// Times work() by hand and stores the result under name. The children flag chooses whose processor
// time is read: this process's for the archiver, the waited-for commands' for tar and pigz.
// Anything that shouldn't count, such as generating data, must happen before the call.
template <class Work>
void timed(benchmark::State& state, const std::string& name, bool children, Work work)
{
    for (auto _ : state) {
        const double p0 = children ? processorChildren() : processorSelf();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double p = (children ? processorChildren() : processorSelf()) - p0;
        figures()[name].elapsed.push_back(elapsed);
        figures()[name].processor.push_back(p);
        // The benchmarks are registered with UseManualTime, so this is the time the library
        // reports.
        state.SetIterationTime(elapsed);
        state.counters["processor_s"] = p;
    }
}

void pack(benchmark::State& state, int threads)
{
    ensureDataRoot();
    codelists::TBackupFile arc;
    arc.BackupTitle = QStringLiteral("Rulendo 3 - BackUpFile");
    arc.Compression = codelists::CompressionLevel::clFastest;
    arc.Threads = threads;
    // summary() looks the figures up by this exact text, so a change here has to be made there
    // too.
    const std::string name = "pack/" + std::to_string(threads);
    timed(state, name, false, [&] {
        if (!arc.Backup({dataRoot() + QStringLiteral("/*.* /s")}, archivePath()))
            state.SkipWithError("backup failed");
    });
    figures()[name].bytes = double(QFileInfo(archivePath()).size());
    state.counters["archive_MB"] = figures()[name].bytes / 1e6;
    state.counters["threads"] = arc.ThreadsUsed();
}

void pigz(benchmark::State& state, int threads)
{
    ensureDataRoot();
    const std::string name = "pigz/" + std::to_string(threads);
    timed(state, name, true, [&] {
        // tar changes into the data root first, so the names in the archive are relative and can
        // be unpacked under another folder.
        run(state, QStringLiteral("tar cf - -C '%1' . | pigz -1 -p %2 > '%3'").arg(dataRoot()).arg(threads).arg(pigzPath(threads)));
    });
    figures()[name].bytes = double(QFileInfo(pigzPath(threads)).size());
    state.counters["archive_MB"] = figures()[name].bytes / 1e6;
}

void tarCzf(benchmark::State& state)
{
    ensureDataRoot();
    timed(state, "tar czf", true, [&] { run(state, QStringLiteral("tar czf '%1' -C '%2' .").arg(tgzPath(), dataRoot())); });
    figures()["tar czf"].bytes = double(QFileInfo(tgzPath()).size());
    state.counters["archive_MB"] = figures()["tar czf"].bytes / 1e6;
}

void restore(benchmark::State& state, int threads)
{
    ensureDataRoot();
    const QString target = benchDir() + QStringLiteral("/Restore");
    codelists::TBackupFile arc;
    arc.Threads = threads;
    arc.RestoreFullPath = true;
    // Covers a run in which a filter left out the packing; the archive is then made here, outside
    // the timing.
    if (!QFileInfo::exists(archivePath()))
        arc.Backup({dataRoot() + QStringLiteral("/*.* /s")}, archivePath());
    // The target is emptied once per call, not per iteration. With the single iteration set in
    // main, each timed restore starts from an empty folder.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    timed(state, "restore/" + std::to_string(threads), false, [&] {
        if (!arc.Restore(archivePath(), target))
            state.SkipWithError("restore failed");
    });
    state.counters["threads"] = arc.ThreadsUsed();
}

void unpigz(benchmark::State& state, int threads)
{
    ensureDataRoot();
    const QString target = benchDir() + QStringLiteral("/Untar");
    // As with restore(), a missing input is made before the timing starts, here with the same
    // thread count as the unpacking.
    if (!QFileInfo::exists(pigzPath(threads)))
        run(state, QStringLiteral("tar cf - -C '%1' . | pigz -1 -p %2 > '%3'").arg(dataRoot()).arg(threads).arg(pigzPath(threads)));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    timed(state, "unpigz/" + std::to_string(threads), true, [&] {
        run(state, QStringLiteral("pigz -d -p %1 < '%2' | tar xf - -C '%3'").arg(threads).arg(pigzPath(threads), target));
    });
}

double median(const std::vector<double>& v) { return benchpairs::Median(v); }

// min / median / max over the runs of ours against the peer's run beside it.
struct Ratios {
    double min = 0, med = 0, max = 0;
};
// The k-th run of ours is divided by the k-th run of the peer, and a surplus on either side is
// ignored. The median is taken over the ratios, not the times: 2, 3, 10 against 1, 3, 5 gives 2,
// 1, 2 and so 2, where the medians alone would give 1. Peer times of zero are skipped, and with no
// ratios left all three results are 0.
Ratios ratios(const std::vector<double>& ours, const std::vector<double>& peer)
{
    std::vector<double> r;
    for (size_t k = 0; k < std::min(ours.size(), peer.size()); ++k)
        if (peer[k] > 0)
            r.push_back(ours[k] / peer[k]);
    if (r.empty())
        return {};
    return {*std::min_element(r.begin(), r.end()), median(r), *std::max_element(r.begin(), r.end())};
}

// The elapsed verdict rests on the median ratio, so a single slow run doesn't decide it. Processor
// time is printed without a verdict. A size up to 3% above the peer's passes: 102 MB against 100
// is "met", 104 is "over".
void line(const std::string& what, const Figure& a, const Figure& b, bool sizes)
{
    const Ratios e = ratios(a.elapsed, b.elapsed), p = ratios(a.processor, b.processor);
    std::printf("%-20s %8.0f %8.0f  %5.2f %5.2f %5.2f %8s  %8.0f %8.0f  %5.2f %5.2f %5.2f", what.c_str(),
                median(a.elapsed) * 1e3, median(b.elapsed) * 1e3, e.min, e.med, e.max, e.med <= 1 ? "met" : "over",
                median(a.processor) * 1e3, median(b.processor) * 1e3, p.min, p.med, p.max);
    if (sizes)
        std::printf("  %6.3f %s", a.bytes / b.bytes, a.bytes / b.bytes <= 1.03 ? "met" : "over");
    std::printf("\n");
}

void summary()
{
    std::map<std::string, Figure>& f = figures();
    std::printf("\nsize %lld journal lines in 16 years, %.0f MB of files, load %s, %zu runs\n", benchpairs::Size(),
                double(folderSize(dataRoot())) / 1e6, benchpairs::Load().constData(), f["pack/8"].elapsed.size());
    std::printf("%-20s %8s %8s  %-17s %8s  %8s %8s  %-17s  %s\n", "", "ours ms", "peer ms", "elapsed min/med/max",
                "(<=1)", "ours cpu", "peer cpu", "processor min/med/max", "size (<=1.03)");
    for (int n : {8, 15}) {
        // Looking up a name that never ran adds an empty figure, which the test below skips. The
        // references stay valid meanwhile, as inserting into a std::map doesn't move its elements.
        const Figure& a = f["pack/" + std::to_string(n)];
        const Figure& b = f["pigz/" + std::to_string(n)];
        if (!a.elapsed.empty() && !b.elapsed.empty())
            line("pack, " + std::to_string(n) + " threads", a, b, true);
    }
    for (int n : {8, 15}) {
        const Figure& a = f["restore/" + std::to_string(n)];
        const Figure& b = f["unpigz/" + std::to_string(n)];
        if (!a.elapsed.empty() && !b.elapsed.empty())
            line("restore, " + std::to_string(n) + " threads", a, b, false);
    }
    const Figure& t = f["tar czf"];
    if (!t.elapsed.empty())
        std::printf("second line: tar czf (one core, default level) %.0f ms, %.1f MB\n", median(t.elapsed) * 1e3, t.bytes / 1e6);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto add = [](const std::string& name, std::function<void(benchmark::State&)> fn) {
        // One iteration per registration: the repeats come from registering the same name once per
        // round below, which is what lets the two sides alternate.
        benchmark::RegisterBenchmark(name.c_str(), fn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
    };
    // each pair in turn first, several times: a load coming and going hits both alike
    const int runs = benchpairs::PairsWanted();
    for (int k = 0; k < runs; ++k) {
        for (int n : {8, 15}) {
            const std::string a = "pack/" + std::to_string(n), b = "pigz/" + std::to_string(n);
            // Even rounds run ours first, odd rounds the peer, so neither side always gains from
            // files the other has just brought into the cache.
            if (k % 2 == 0) {
                add(a, [n](benchmark::State& s) { pack(s, n); });
                add(b, [n](benchmark::State& s) { pigz(s, n); });
            } else {
                add(b, [n](benchmark::State& s) { pigz(s, n); });
                add(a, [n](benchmark::State& s) { pack(s, n); });
            }
        }
        for (int n : {8, 15}) {
            const std::string a = "restore/" + std::to_string(n), b = "unpigz/" + std::to_string(n);
            if (k % 2 == 0) {
                add(a, [n](benchmark::State& s) { restore(s, n); });
                add(b, [n](benchmark::State& s) { unpigz(s, n); });
            } else {
                add(b, [n](benchmark::State& s) { unpigz(s, n); });
                add(a, [n](benchmark::State& s) { restore(s, n); });
            }
        }
    }
    // Registered once, outside the rounds, because it is no part of a ratio and gets just one line
    // under the table.
    add("tar czf", tarCzf);
    benchmark::RunSpecifiedBenchmarks();
    // Has to follow the run, which fills the figures it prints.
    summary();
    benchmark::Shutdown();
    return 0;
}
