// The program's memory with a year of RULENDO_BENCH_SIZE journal lines (100k,
// 1m or 3m; 20 lines an entry), as a user's machine holds it: the program
// itself (the rulendo binary in a program folder laid out as scripts/run lays it
// out, scripts/lay-out-program) on a display (Xvfb, through xvfb-run), driven as
// a user drives it, with keys and clicks sent by xdotool: its sign-in window
// answered with Enter (the only user, no password), any question after it with
// Escape (No), the main window shown maximized, then the finance menus chosen (Ctrl+F)
// and "Glavna knjiga" opened from the first of them. The resident set (VmRSS of
// /proc/PID/status, nothing trimmed) is read at each point once the program has
// used no processor time for a while: with the sign-in window up (what the
// program holds before sign-in must not grow with the year), after sign-in and
// with the journal window open (goal 60 MB at every size). The same start on a
// year with no lines is printed beside: what grows with the year is the
// difference. Each figure is the median of RULENDO_BENCH_PAIRS starts (5 unless
// set), the two years' starts interleaved.
// RULENDO_BENCH_SHOT=FILE.png keeps a screenshot of the display with the journal
// window open (the last start's), to see that it really opened;
// RULENDO_BENCH_SMAPS=PREFIX keeps the program's /proc/PID/smaps at each point
// (PREFIX-signin, -main, -journal) of the year's last start; RULENDO_BENCH_WRAP
// is a command the program runs under (heaptrack; the program's own process is
// found by its sign-in window); RULENDO_BENCH_HOLD=SECONDS keeps it open so long
// with the journal window, for a look with other tools. --make=FOLDER makes a program folder FOLDER/prog
// over such a year and keeps it; --drive=FOLDER/prog on a display starts it once.
// Not a google-benchmark run: memory is one figure per start of the program.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <vector>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include "LedgerYear.h"
#include "Pairs.h"
#include "app/Subsystems.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "shell/DataRoot.h"

namespace {

// ---- the driver: runs on the display, starts the program and reads its memory

QList<std::pair<QString, QString>> shownWindows(qint64 pid = 0);

struct Status {
    double rss = -1, anon = -1, file = -1;   // MB
};

Status statusOf(qint64 pid, const char* point)
{
    Status s;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto mb = [&](const char* key, double& to) {
            if (line.startsWith(key))
                to = line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
        };
        mb("VmRSS:", s.rss);
        mb("RssAnon:", s.anon);
        mb("RssFile:", s.file);
    }
    if (qEnvironmentVariableIsSet("RULENDO_BENCH_TRACE")) {
        std::fprintf(stderr, "%s: %.1f MB; shown:", point, s.rss);
        for (const auto& [id, title] : shownWindows(pid))
            std::fprintf(stderr, " [%s]", qPrintable(title));
        std::fprintf(stderr, "\n");
    }
    if (const QString prefix = qEnvironmentVariable("RULENDO_BENCH_SMAPS"); !prefix.isEmpty()) {
        QFile from(QStringLiteral("/proc/%1/smaps").arg(pid)), to(prefix + QLatin1String(point));
        if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate))
            to.write(from.readAll());
    }
    return s;
}

// Processor time the process has used, in clock ticks (user + system).
long long ticksOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // the fields after the command's name, which is in parentheses and may hold spaces
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

QString xdotool(const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(30000);
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The titled windows shown on the display, by id, with their titles: of the
// process pid, or any (the program's alone: the display is the driver's own).
QList<std::pair<QString, QString>> shownWindows(qint64 pid)
{
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible")};
    if (pid > 0)
        args << QStringLiteral("--pid") << QString::number(pid);
    args << QStringLiteral("--name") << QStringLiteral(".");   // the pattern last
    QList<std::pair<QString, QString>> out;
    for (const QString& id : xdotool(args).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const QString title = xdotool({QStringLiteral("getwindowname"), id}); !title.isEmpty())
            out.append({id, title});
    return out;
}

// Waits until the program has used no processor time for idleMs (its paints,
// reads and timers done), at most limitMs.
bool settle(qint64 pid, int idleMs = 1000, int limitMs = 120000)
{
    QElapsedTimer total, idle;
    total.start();
    idle.start();
    long long last = ticksOf(pid);
    while (total.elapsed() < limitMs) {
        QThread::msleep(100);
        const long long now = ticksOf(pid);
        if (now < 0)
            return false;
        if (now != last) {
            last = now;
            idle.restart();
        } else if (idle.elapsed() >= idleMs) {
            return true;
        }
    }
    return false;
}

// Waits for a shown window of the program whose title contains `part`.
QString waitForWindow(const QProcess& program, const QString& part, int limitMs = 300000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limitMs) {
        for (const auto& [id, title] : shownWindows())
            if (title.contains(part))
                return id;
        if (program.state() == QProcess::NotRunning)
            return {};
        QThread::msleep(100);
    }
    return {};
}

// RULENDO_BENCH_TRACE=1: each key the driver sends, on the standard error
void press(const QString& window, const QString& keys)
{
    if (qEnvironmentVariableIsSet("RULENDO_BENCH_TRACE"))
        std::fprintf(stderr, "key %s to %s \"%s\"\n", qPrintable(keys), qPrintable(window),
                     qPrintable(xdotool({QStringLiteral("getwindowname"), window})));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

int drive(const QString& programFolder)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(programFolder);
    // RULENDO_BENCH_WRAP: a command the program runs under (heaptrack, valgrind --tool=massif)
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("RULENDO_BENCH_WRAP"));
    command.append(QDir(programFolder).filePath(QStringLiteral("rulendo")));
    program.start(command.takeFirst(), command);
    if (!program.waitForStarted()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s; the windows shown:", what);
        for (const auto& [id, title] : shownWindows())
            std::fprintf(stderr, " [%s]", qPrintable(title));
        std::fprintf(stderr, "\n");
        program.kill();
        program.waitForFinished();
        return 1;
    };
    // the pointer out of the way of the windows (no tooltip)
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")});

    const QString signIn = waitForWindow(program, QStringLiteral("Identifikacija korisnika"));
    if (signIn.isEmpty())
        return fail("no sign-in window");
    // the program's own process, also under a wrapper
    const qint64 pid = xdotool({QStringLiteral("getwindowpid"), signIn}).toLongLong();
    settle(pid);
    const Status atSignIn = statusOf(pid, "-signin");

    // Enter: "Prihvati" for the selected user; then every question the sign-in
    // asks is answered with Escape (No: the demo firm's reminder of a backup is
    // not taken up) until the main window alone is shown.
    press(signIn, QStringLiteral("Return"));
    const QString mainTitle = QStringLiteral("Rulendo 3 - brindal edition");
    QString mainWindow;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300000) {
        settle(pid, 500);
        QString question;
        bool signInShown = false;
        mainWindow.clear();
        for (const auto& [id, title] : shownWindows(pid)) {
            if (title.startsWith(mainTitle))
                mainWindow = id;
            else if (id == signIn)
                signInShown = true;
            else
                question = id;
        }
        if (!question.isEmpty())
            press(question, QStringLiteral("Escape"));
        else if (!mainWindow.isEmpty() && !signInShown)
            break;
        if (program.state() == QProcess::NotRunning)
            return fail("the program ended at sign-in");
    }
    if (mainWindow.isEmpty())
        return fail("no main window after sign-in");
    // the display has no window manager to maximize it, as the program asks: done here
    xdotool({QStringLiteral("windowmove"), mainWindow, QStringLiteral("0"), QStringLiteral("0")});
    xdotool({QStringLiteral("windowsize"), mainWindow, QStringLiteral("100%"), QStringLiteral("100%")});
    settle(pid);
    const Status signedIn = statusOf(pid, "-main");

    // Ctrl+F chooses the finance menus; their first menu's first item is "Glavna knjiga".
    press(mainWindow, QStringLiteral("ctrl+f"));
    settle(pid, 500);
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mainWindow});
    int x = 0, y = 0;
    for (const QString& line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            x = line.mid(2).toInt();
        if (line.startsWith(QLatin1String("Y=")))
            y = line.mid(2).toInt();
    }
    // the first title of the menu bar ("Finansijsko knjigovodstvo"), then its first item
    xdotool({QStringLiteral("mousemove"), QString::number(x + 20), QString::number(y + 10), QStringLiteral("click"),
             QStringLiteral("1")});
    settle(pid, 300);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")});
    for (const char* key : {"Down", "Return"}) {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        settle(pid, 300);
    }
    settle(pid, 2000);
    const Status window = statusOf(pid, "-journal");
    if (const QString shot = qEnvironmentVariable("RULENDO_BENCH_SHOT"); !shot.isEmpty() && qGuiApp)
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    // RULENDO_BENCH_HOLD=SECONDS: the program kept open so long, for a look with other tools
    if (const int hold = qEnvironmentVariableIntValue("RULENDO_BENCH_HOLD"); hold > 0) {
        std::fprintf(stderr, "the program (process %lld) stays open for %d s\n", pid, hold);
        QThread::sleep(hold);
    }
    const bool alive = ticksOf(pid) >= 0;
    ::kill(pid_t(pid), SIGKILL);
    program.kill();
    program.waitForFinished();
    if (!alive)
        return fail("the program ended with the journal window");
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", atSignIn.rss, atSignIn.anon, atSignIn.file, signedIn.rss,
                signedIn.anon, signedIn.file, window.rss, window.anon, window.file);
    return 0;
}

// ---- the bench: makes the years and the program folders, starts the driver on a display

// A program folder as scripts/run lays it out, signed in to firm 1 of its data
// root in 2024, whose year holds `lines` journal lines.
bool prepare(const QString& folder, long long lines)
{
    const QString program = QDir(folder).filePath(QStringLiteral("prog")), root = QDir(folder).filePath(QStringLiteral("data"));
    QString error;
    if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
        !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error)) {
        std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        return false;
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
    if (QProcess::execute(QStringLiteral(RULENDO_SOURCE_DIR "/scripts/lay-out-program"),
                          {program, QStringLiteral(RULENDO_BUILD_DIR)}) != 0) {
        std::fprintf(stderr, "scripts/lay-out-program failed\n");
        return false;
    }
    return true;
}

QList<double> start(const QString& folder)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList args{QStringLiteral("--drive=%1").arg(QDir(folder).filePath(QStringLiteral("prog")))};
    const bool display = qEnvironmentVariableIsSet("DISPLAY");
    if (display)
        p.start(QCoreApplication::applicationFilePath(), args);
    else
        p.start(QStringLiteral("xvfb-run"), QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                                        QStringLiteral("-screen 0 1280x1024x24"),
                                                        QCoreApplication::applicationFilePath()} + args);
    p.waitForFinished(-1);
    QList<double> out;
    for (const QString& v : QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' ')))
        out.append(v.toDouble());
    return out.size() == 9 ? out : QList<double>{};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--drive=", 8) == 0) {
            // a connection to the display of its own only for the screenshot
            if (qEnvironmentVariableIsSet("RULENDO_BENCH_SHOT")) {
                qputenv("QT_QPA_PLATFORM", "xcb");
                QGuiApplication app(argc, argv);
                return drive(QString::fromLocal8Bit(argv[i] + 8));
            }
            QCoreApplication app(argc, argv);
            return drive(QString::fromLocal8Bit(argv[i] + 8));
        }
    QCoreApplication app(argc, argv);
    shell::DeclareTables(app::Subsystems());
    // --make=FOLDER: a program folder (FOLDER/prog) over a year of RULENDO_BENCH_SIZE
    // lines, kept, for a look with other tools (--drive=FOLDER/prog on a display)
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--make=", 7) == 0)
            return prepare(QString::fromLocal8Bit(argv[i] + 7), benchpairs::Size()) ? 0 : 1;
    QTemporaryDir empty, full;
    if (!prepare(empty.path(), 0) || !prepare(full.path(), benchpairs::Size()))
        return 1;
    std::vector<std::vector<double>> a(9), b(9);
    const int starts = benchpairs::PairsWanted();
    for (int i = 0; i < starts; ++i)
        for (auto [folder, to] : {std::pair{&empty, &a}, std::pair{&full, &b}}) {
            const QList<double> f = start(folder->path());
            if (f.isEmpty()) {
                std::fprintf(stderr, "a start of the program failed\n");
                return 1;
            }
            for (int k = 0; k < 9; ++k)
                (*to)[k].push_back(f[k]);
        }
    std::printf("resident set, MB (median of %d starts)   %9s %9s %10s %6s\n", starts, "no lines", "the year", "per line",
                "goal");
    const char* points[] = {"the sign-in window shown", "after sign-in, main window shown", "journal window open"};
    for (int p = 0; p < 3; ++p) {
        const double x = median(a[p * 3]), y = median(b[p * 3]);
        const double goal = p == 0 ? 0 : 60;
        std::printf("%-40s %9.1f %9.1f %8.1f B %6.0f%s\n", points[p], x, y, (y - x) * 1048576.0 / double(benchpairs::Size()),
                    goal, goal > 0 ? (y > goal ? "  over" : "  met") : "");
        std::printf("  %-38s %9.1f %9.1f\n", "of it anonymous (heap, stacks)", median(a[p * 3 + 1]), median(b[p * 3 + 1]));
        std::printf("  %-38s %9.1f %9.1f\n", "of it file pages (code, fonts)", median(a[p * 3 + 2]), median(b[p * 3 + 2]));
        std::printf("  %-38s %9.1f %9.1f\n", "of it shared with the display (images)", x - median(a[p * 3 + 1]) - median(a[p * 3 + 2]),
                    y - median(b[p * 3 + 1]) - median(b[p * 3 + 2]));
        std::printf("  %-38s", "every start, the year");
        for (double v : b[p * 3])
            std::printf(" %.1f", v);
        std::printf("\n");
    }
    std::printf("size %lld, load %s\n", benchpairs::Size(), benchpairs::Load().constData());
    return 0;
}
