#pragma once
// What the benchmarks measure against their bare twins, and at which size.
//
// RULENDO_BENCH_SIZE chooses the size of the generated data: 100k (the default,
// so that a casual run is quick), 1m or 3m, or a number of rows or lines.
// RULENDO_BENCH_PAIRS says how many times each pair runs (5 unless set; the short
// ones run several times as often, with less work each). The two sides of a pair
// run one after the other, each in turn first, so that a load coming and going on
// the machine hits both alike. After the usual lines a table gives, per pair, the
// median times and the minimum, median and maximum over the runs of the ratio of
// processor time (the time of the benchmark's own thread, which other work on the
// machine disturbs least), against the pair's goal, and for the figures with a
// limit of their own (a window's action under 0.1 s) the median and maximum time.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace benchpairs {

// The number of rows or lines the benchmark generates.
inline long long Size()
{
    static const long long size = [] {
        const QByteArray v = qgetenv("RULENDO_BENCH_SIZE").trimmed().toLower();
        if (v.isEmpty() || v == "100k")
            return 100000LL;
        if (v == "1m")
            return 1000000LL;
        if (v == "3m")
            return 3000000LL;
        bool ok = false;
        const long long n = v.toLongLong(&ok);
        if (!ok || n < 1000) {
            std::fprintf(stderr, "RULENDO_BENCH_SIZE: 100k, 1m, 3m or a number of at least 1000, not '%s'\n", v.constData());
            std::exit(2);
        }
        return n;
    }();
    return size;
}

inline int PairsWanted()
{
    return qEnvironmentVariableIsSet("RULENDO_BENCH_PAIRS") ? qMax(1, qEnvironmentVariableIntValue("RULENDO_BENCH_PAIRS")) : 5;
}

// The load of the machine when the run ends (the first figure of /proc/loadavg).
inline QByteArray Load()
{
    FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f)
        return "?";
    char buf[128] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    return QByteArray(buf, int(n)).trimmed();
}

using Fn = std::function<void(benchmark::State&)>;

// A figure of ours against its bare twin: the processor-time ratio's goal (0: none).
struct Pair {
    std::string layer;
    Fn layerFn;
    std::string bare;
    Fn bareFn;
    double goal = 0;
    int iterations = 1;   // per run
    benchmark::TimeUnit unit = benchmark::kMillisecond;
    int share = 1;        // runs per pair: short runs interleave more often
};

// A figure with a limit of its own, in seconds of elapsed time (0: none), and
// optionally a bare twin shown beside it.
struct Single {
    std::string name;
    Fn fn;
    double limit = 0;
    int iterations = 1;
    benchmark::TimeUnit unit = benchmark::kMillisecond;
    int runs = 0;         // 0: as many as the pairs; -1: run as a side of a pair, only held to the limit
};

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter(std::vector<Pair> pairs, std::vector<Single> singles)
        : m_pairs(std::move(pairs)), m_singles(std::move(singles))
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0 || r.run_type != Run::RT_Iteration)
                continue;
            m_runs[r.run_name.function_name].push_back(
                Times{r.real_accumulated_time / double(r.iterations), r.cpu_accumulated_time / double(r.iterations)});
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nsize %lld, load %s\n", Size(), Load().constData());
        if (!m_pairs.empty())
            std::printf("%-32s %5s %12s %12s %22s %5s\n", "against the bare twin", "runs", "ours", "bare",
                        "processor min/med/max", "goal");
        for (const Pair& p : m_pairs) {
            const auto a = m_runs.find(p.layer), b = m_runs.find(p.bare);
            if (a == m_runs.end() || b == m_runs.end())
                continue;
            const size_t n = std::min(a->second.size(), b->second.size());
            std::vector<double> cpu, ours, bare;
            for (size_t k = 0; k < n; ++k) {
                const Times& x = a->second[k];
                const Times& y = b->second[k];
                ours.push_back(x.cpu);
                bare.push_back(y.cpu);
                if (y.cpu > 0)
                    cpu.push_back(x.cpu / y.cpu);
            }
            if (cpu.empty())
                continue;
            const double med = Median(cpu);
            std::printf("%-32s %5zu %9.3f ms %9.3f ms %6.2f %6.2f %6.2f %5s%s\n", p.layer.c_str(), n,
                        Median(ours) * 1e3, Median(bare) * 1e3, *std::min_element(cpu.begin(), cpu.end()), med,
                        *std::max_element(cpu.begin(), cpu.end()),
                        p.goal > 0 ? QByteArray::number(p.goal, 'f', 2).constData() : "-",
                        p.goal > 0 ? (med > p.goal ? "  over" : "  met") : "");
        }
        bool header = false;
        for (const Single& s : m_singles) {
            const auto a = m_runs.find(s.name);
            if (a == m_runs.end() || s.limit <= 0)
                continue;
            if (!header)
                std::printf("%-32s %5s %12s %12s %12s %8s\n", "against a limit (elapsed)", "runs", "median", "max",
                            "processor", "limit");
            header = true;
            std::vector<double> real, cpu;
            for (const Times& t : a->second) {
                real.push_back(t.real);
                cpu.push_back(t.cpu);
            }
            const double mx = *std::max_element(real.begin(), real.end());
            std::printf("%-32s %5zu %9.3f ms %9.3f ms %9.3f ms %6.3f s%s\n", s.name.c_str(), real.size(),
                        Median(real) * 1e3, mx * 1e3, Median(cpu) * 1e3, s.limit, Median(real) > s.limit ? "  over" : "  met");
        }
        std::fflush(stdout);
    }
private:
    struct Times { double real = 0, cpu = 0; };
    std::vector<Pair> m_pairs;
    std::vector<Single> m_singles;
    std::map<std::string, std::vector<Times>> m_runs;
};

// The k-th run of a pair's two sides: each side in turn first.
template <class First, class Second>
void InTurn(int k, First&& first, Second&& second)
{
    if (k % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

inline void Add(const std::string& name, const Fn& fn, int iterations, benchmark::TimeUnit unit)
{
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), fn);
    b->Unit(unit);
    if (iterations > 0)
        b->Iterations(iterations);
}

// Registers the pairs (interleaved, each side in turn first) and the singles and runs them.
inline void Run(const std::vector<Pair>& pairs, const std::vector<Single>& singles = {}, int wanted = PairsWanted())
{
    for (int k = 0; k < wanted; ++k) {
        for (const Pair& p : pairs) {
            for (int j = 0; j < p.share; ++j)
                InTurn(k * p.share + j, [&] { Add(p.layer, p.layerFn, p.iterations, p.unit); },
                       [&] { Add(p.bare, p.bareFn, p.iterations, p.unit); });
        }
        for (const Single& s : singles)
            if (s.runs >= 0 && k < (s.runs > 0 ? s.runs : wanted))
                Add(s.name, s.fn, s.iterations, s.unit);
    }
    Reporter reporter(pairs, singles);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace benchpairs
