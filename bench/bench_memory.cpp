// The program's memory with a year of RULENDO_BENCH_SIZE journal lines (100k,
// 1m or 3m; 20 lines an entry): the resident set after the start-up and sign-in
// of every subsystem, and again with the journal window open at its last entry.
// The floor is the same start-up on a year with no lines, printed beside: what
// grows with the year is the difference. Goals: 60 MB after sign-in whatever the
// year's size, 80 MB with the journal window open on a 3,000,000-line year.
// RULENDO_BENCH_LIST=1 names the large datasets open after sign-in and the pages
// each connection caches.
// Not a google-benchmark run: memory is one figure per start, measured in a fresh
// process for each (the bench starts itself again with --year=N).
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include "LedgerYear.h"
#include "Pairs.h"
#include "app/Subsystems.h"
#include "ledger/windows/FinanF.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlUtil.h"
#include "shell/windows/Startup.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {

double residentMB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024;
}

double heapMB() { return double(mallinfo2().uordblks) / 1048576.0; }

// One start: the data root with `lines` journal lines, the start-up, the journal window.
int measure(long long lines)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
    shell::DeclareTables(app::Subsystems());
    QString error;
    if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
        !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error)) {
        std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        return 1;
    }
    if (lines > 0) {
        db::Session session(QStringLiteral("Priprema"));
        db::Database g(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        g.setFolder(core::joinPath(root, core::firmFolderName(1), core::yearFolderName(2024)));
        g.connect(db::OpenMode::Existing);
        const int entries = int(qMax(1LL, lines / 20));
        db::inTransaction(g, [&] {
            benchyear::Chart(g);
            benchyear::Vouchers(g, entries);
            benchyear::Lines(g, int(lines), entries, benchyear::anyAccount(), QStringLiteral("Finansijska"));
        });
    }
    malloc_trim(0);
    const double before = residentMB();
    core::setProgramFolder(program);
    double signedIn = 0, window = 0, heapSigned = 0, heapWindow = 0;
    {
        shell::Startup s(app::Subsystems());
        s.signIn = [] { return true; };
        if (!s.Run()) {
            std::fprintf(stderr, "the start-up did not reach the sign-in\n");
            return 1;
        }
        QCoreApplication::processEvents();
        malloc_trim(0);
        signedIn = residentMB();
        heapSigned = heapMB();
        if (qEnvironmentVariableIsSet("RULENDO_BENCH_LIST"))
            for (const auto& [name, ds] : s.Podaci()->RegisteredDatasets())
                if (ds->active() && ds->recordCount() > 1000)
                    std::fprintf(stderr, "open: %s %d rows\n", qPrintable(name), ds->recordCount());
        if (qEnvironmentVariableIsSet("RULENDO_BENCH_LIST")) {
            std::fprintf(stderr, "sqlite: %.1f MB\n", double(sqlite3_memory_used()) / 1048576.0);
            for (db::Database* d : {s.Podaci()->Godina, s.Podaci()->Firma, s.Podaci()->Root}) {
                int cur = 0, hi = 0;
                sqlite3_db_status(db::nativeHandle(*d), SQLITE_DBSTATUS_CACHE_USED, &cur, &hi, 0);
                std::fprintf(stderr, "%s: pages cached %.1f MB\n", qPrintable(d->name()), cur / 1048576.0);
            }
        }
        auto* item = qobject_cast<QAction*>(s.MainWindow()->OwnComponent(QStringLiteral("Glavnaknjiga1")));
        if (!item) {
            std::fprintf(stderr, "no journal menu item\n");
            return 1;
        }
        item->trigger();
        QCoreApplication::processEvents();
        malloc_trim(0);
        window = residentMB();
        heapWindow = heapMB();
    }
    std::printf("%lld %.1f %.1f %.1f %.1f %.1f\n", lines, before, signedIn, heapSigned, window, heapWindow);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--year=", 7) == 0)
            return measure(std::atoll(argv[i] + 7));
    // each figure in a process of its own: a freed heap does not give its pages back whole
    auto run = [&](long long lines) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--year=%1").arg(lines)});
        p.waitForFinished(-1);
        return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
    };
    const QStringList empty = run(0), full = run(benchpairs::Size());
    if (empty.size() < 6 || full.size() < 6) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    std::printf("resident set (heap in use), MB          %14s %14s %10s %7s\n", "no lines", "the year", "per line", "goal");
    auto row = [&](const char* what, int rss, int heap, double goal) {
        const double a = empty[rss].toDouble(), b = full[rss].toDouble();
        std::printf("%-40s %6.1f (%5.1f) %6.1f (%5.1f) %8.1f B %5.0f%s\n", what, a, empty[heap].toDouble(), b,
                    full[heap].toDouble(), (b - a) * 1048576.0 / double(benchpairs::Size()), goal,
                    goal > 0 ? (b > goal ? "  over" : "  met") : "");
    };
    std::printf("%-40s %6.1f         %6.1f\n", "before the start-up", empty[1].toDouble(), full[1].toDouble());
    row("after sign-in", 2, 3, 60);
    row("journal window open", 4, 5, benchpairs::Size() >= 3000000 ? 80 : 0);
    std::printf("size %lld, load %s\n", benchpairs::Size(), benchpairs::Load().constData());
    return 0;
}
