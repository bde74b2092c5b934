// Backup archives on a generated data root of about 200 MB (database files of
// eight firms with two years each, text exports and incompressible pictures),
// against tar czf and gzip -1 of the same files and tar xzf of the tar archive.
// The data root is generated once into $RULENDO_BENCH_DIR (default /tmp).
//   bench_backup --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "codelists/BackupFile.h"
#include "platform/db/Database.h"

namespace {

QString benchDir()
{
    const QByteArray env = qgetenv("RULENDO_BENCH_DIR");
    return (env.isEmpty() ? QStringLiteral("/tmp") : QString::fromLocal8Bit(env)) + QStringLiteral("/rulendo-bench-backup");
}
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
    db::Session session(QStringLiteral("Radna"));
    db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
    g.setFolder(folder);
    g.open(db::OpenMode::Create);
    g.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS finstavke (Record INTEGER PRIMARY KEY, RecGla INTEGER, "
                          "\"Sifra konta\" VARCHAR(10), Dug CURRENCY, Potrazivanje CURRENCY, Opis VARCHAR(250), "
                          "\"Sifra partnera\" VARCHAR(10), Datum TEXT)"));
    std::mt19937 rng(unsigned(firm * 100 + year));
    static const char* const words[] = {"Uplata", "zarade", "za", "mesec", "racun", "dobavljaca", "PDV",
                                        "materijal", "kancelarijski", "usluge", "odrzavanja", "Beograd"};
    g.beginTransaction();
    for (int i = 0; i < rows; ++i) {
        QString opis;
        for (int w = 0; w < 6; ++w)
            opis += QString::fromLatin1(words[rng() % 12]) + QLatin1Char(' ');
        opis += QString::number(rng() % 100000);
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
    if (QFileInfo::exists(benchDir() + QStringLiteral("/ready")))
        return;
    QDir(benchDir()).removeRecursively();
    const QString root = dataRoot();
    for (int firm = 1; firm <= 8; ++firm)
        for (int year = 4; year <= 5; ++year)
            makeDatabase(QStringLiteral("%1/Firma%2/godina202%3").arg(root).arg(firm).arg(year), firm, year, 92000);
    makeDatabase(root + QStringLiteral("/Stalne"), 0, 0, 20000);
    std::mt19937 rng(11);
    for (int i = 0; i < 30; ++i) {   // text exports, ~1 MB each
        QFile f(QStringLiteral("%1/Izvoz/izvoz%2.txt").arg(root).arg(i));
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        QByteArray b;
        while (b.size() < (1 << 20))
            b += "4111" + QByteArray::number(rng() % 1000) + ";" + QByteArray::number(rng() % 100000) + ",00;Opis stavke "
                 + QByteArray::number(rng() % 50) + "\r\n";
        f.write(b);
    }
    for (int i = 0; i < 10; ++i) {   // pictures, incompressible
        QFile f(QStringLiteral("%1/Slike/slika%2.jpg").arg(root).arg(i));
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        QByteArray b(1 << 20, Qt::Uninitialized);
        for (char& c : b)
            c = char(rng());
        f.write(b);
    }
    QFile ready(benchDir() + QStringLiteral("/ready"));
    ready.open(QIODevice::WriteOnly);
}

int run(const QString& command)
{
    return std::system(command.toLocal8Bit().constData());
}

QString archivePath() { return benchDir() + QStringLiteral("/pack.rlk"); }

void BM_Pack(benchmark::State& state)
{
    ensureDataRoot();
    codelists::TBackupFile arc;
    arc.BackupTitle = QStringLiteral("Rulendo 3 - BackUpFile");
    arc.Compression = codelists::CompressionLevel::clFastest;
    arc.Threads = int(state.range(0));
    for (auto _ : state) {
        if (!arc.Backup({dataRoot() + QStringLiteral("/*.* /s")}, archivePath()))
            state.SkipWithError("backup failed");
    }
    state.counters["data_MB"] = double(folderSize(dataRoot())) / 1e6;
    state.counters["archive_MB"] = double(QFileInfo(archivePath()).size()) / 1e6;
    state.counters["threads"] = arc.ThreadsUsed();
}
BENCHMARK(BM_Pack)->Arg(1)->Arg(6)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TarCzf(benchmark::State& state)
{
    ensureDataRoot();
    const QString out = benchDir() + QStringLiteral("/tar.tgz");
    for (auto _ : state)
        run(QStringLiteral("tar czf '%1' -C '%2' .").arg(out, dataRoot()));
    state.counters["archive_MB"] = double(QFileInfo(out).size()) / 1e6;
}
BENCHMARK(BM_TarCzf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Gzip1(benchmark::State& state)
{
    ensureDataRoot();
    const QString out = benchDir() + QStringLiteral("/tar1.gz");
    for (auto _ : state)
        run(QStringLiteral("tar cf - -C '%1' . | gzip -1 > '%2'").arg(dataRoot(), out));
    state.counters["archive_MB"] = double(QFileInfo(out).size()) / 1e6;
}
BENCHMARK(BM_Gzip1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Restore(benchmark::State& state)
{
    ensureDataRoot();
    const QString target = benchDir() + QStringLiteral("/Restore");
    codelists::TBackupFile arc;
    arc.Threads = int(state.range(0));
    arc.RestoreFullPath = true;
    if (!QFileInfo::exists(archivePath()))
        arc.Backup({dataRoot() + QStringLiteral("/*.* /s")}, archivePath());
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        if (!arc.Restore(archivePath(), target))
            state.SkipWithError("restore failed");
    }
    state.counters["threads"] = arc.ThreadsUsed();
}
BENCHMARK(BM_Restore)->Arg(1)->Arg(6)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TarXzf(benchmark::State& state)
{
    ensureDataRoot();
    const QString in = benchDir() + QStringLiteral("/tar.tgz");
    const QString target = benchDir() + QStringLiteral("/Untar");
    if (!QFileInfo::exists(in))
        run(QStringLiteral("tar czf '%1' -C '%2' .").arg(in, dataRoot()));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        run(QStringLiteral("tar xzf '%1' -C '%2'").arg(in, target));
    }
}
BENCHMARK(BM_TarXzf)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
