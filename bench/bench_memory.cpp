// The program's memory with a year of RULENDO_BENCH_SIZE journal lines (100k,
// 1m or 3m; 20 lines an entry), as a user's machine holds it: the program's
// start-up on a display (xcb on Xvfb, started with xvfb-run when no display is
// set), its own sign-in window answered by selecting the user and pressing
// "Prihvati", the main window shown maximized, then the journal window opened
// from its menu item. The resident set is read from /proc at each point after
// the events settle, with nothing trimmed: when the sign-in window is up (what
// the program holds before sign-in must not grow with the year), after sign-in
// and with the journal window open (goal 60 MB at every size). The same start
// on a year with no lines is printed beside: what grows with the year is the
// difference. RULENDO_BENCH_LIST=1 names the large datasets open after sign-in
// and the pages each connection caches.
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
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include "LedgerYear.h"
#include "Pairs.h"
#include "app/Subsystems.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "shell/DataRoot.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/PodaciF.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlUtil.h"
#include "shell/windows/Startup.h"
#include "platform/ui/Application.h"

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

// Lets the program's events run for ms milliseconds (paints, timers, the windows' reads).
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One start: the data root with `lines` journal lines, the start-up with its
// sign-in window, the main window, the journal window.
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
    // what making the data took is given back before the program starts, as a
    // fresh process would start
    malloc_trim(0);
    const double before = residentMB();
    core::setProgramFolder(program);
    double atSignIn = -1, signedIn = 0, window = 0, heapSigned = 0, heapWindow = 0;
    // The user at the sign-in window: the window shown and painted, then the
    // user selected and "Prihvati" pressed; any question after it answered
    // with its default button.
    QTimer user;
    user.setInterval(50);
    QPointer<QWidget> answered;   // a window answered once (its answer may still be on its way)
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == answered)
            return;
        if (auto* d = qobject_cast<TIdentifikacijaF*>(w)) {
            if (atSignIn < 0) {
                atSignIn = residentMB();
                return;
            }
            answered = d;
            d->selectUser(QStringLiteral("Administrator"));
            // pressed from the event loop, as a click comes: the questions it
            // asks then are answered by the next ticks
            QMetaObject::invokeMethod(d->BitBtn1, &QAbstractButton::click, Qt::QueuedConnection);
        } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
            answered = m;
            if (QAbstractButton* b = m->defaultButton())
                QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(m, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    user.start();
    {
        shell::Startup s(app::Subsystems());
        if (!s.Run()) {
            std::fprintf(stderr, "the start-up did not sign in\n");
            return 1;
        }
        if (!s.MainWindow()->isVisible())
            s.MainWindow()->showMaximized();
        settle(500);
        signedIn = residentMB();
        heapSigned = heapMB();
        if (qEnvironmentVariableIsSet("RULENDO_BENCH_LIST")) {
            for (const auto& [name, ds] : s.Podaci()->RegisteredDatasets())
                if (ds->active() && ds->recordCount() > 1000)
                    std::fprintf(stderr, "open: %s %d rows\n", qPrintable(name), ds->recordCount());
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
        settle(1000);
        window = residentMB();
        heapWindow = heapMB();
        user.stop();
    }
    std::printf("%lld %.1f %.1f %.1f %.1f %.1f %.1f\n", lines, before, atSignIn, signedIn, heapSigned, window, heapWindow);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--year=", 7) == 0) {
            ui::Application app(argc, argv);
            return measure(std::atoll(argv[i] + 7));
        }
    QCoreApplication app(argc, argv);
    // each figure in a process of its own on a display: a freed heap does not give its pages back whole
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    auto run = [&](long long lines) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        const QStringList args{QStringLiteral("--year=%1").arg(lines)};
        if (display)
            p.start(QCoreApplication::applicationFilePath(), args);
        else
            p.start(QStringLiteral("xvfb-run"), QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                                            QStringLiteral("-screen 0 1280x1024x24"),
                                                            QCoreApplication::applicationFilePath()} + args);
        p.waitForFinished(-1);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    };
    const QStringList empty = run(0), full = run(benchpairs::Size());
    if (empty.size() < 7 || full.size() < 7) {
        std::fprintf(stderr, "a measuring run failed\n");
        return 1;
    }
    std::printf("resident set (heap in use), MB          %14s %14s %10s %7s\n", "no lines", "the year", "per line", "goal");
    auto row = [&](const char* what, int rss, int heap, double goal) {
        const double a = empty[rss].toDouble(), b = full[rss].toDouble();
        const QString ha = heap > 0 ? QStringLiteral("(%1)").arg(empty[heap].toDouble(), 5, 'f', 1) : QString(7, QLatin1Char(' '));
        const QString hb = heap > 0 ? QStringLiteral("(%1)").arg(full[heap].toDouble(), 5, 'f', 1) : QString(7, QLatin1Char(' '));
        std::printf("%-40s %6.1f %s %6.1f %s %8.1f B %5.0f%s\n", what, a, qPrintable(ha), b, qPrintable(hb),
                    (b - a) * 1048576.0 / double(benchpairs::Size()), goal,
                    goal > 0 ? (b > goal ? "  over" : "  met") : "");
    };
    std::printf("%-40s %6.1f         %6.1f\n", "before the start-up", empty[1].toDouble(), full[1].toDouble());
    row("the sign-in window shown", 2, 0, 0);
    row("after sign-in, main window shown", 3, 4, 60);
    row("journal window open", 5, 6, 60);
    std::printf("size %lld, load %s\n", benchpairs::Size(), benchpairs::Load().constData());
    return 0;
}
