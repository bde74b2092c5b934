#pragma once
// Under callgrind (started with --collect-atstart=no) only the timed work is
// counted: from a Counted's start to the end of its scope, less what is paused.
// Each run's count is written with its name and iterations
// (bench/callgrind-db adds them up per benchmark; callgrind_annotate reads
// each dump).
#include <string>
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

class Counted {
public:
    Counted(benchmark::State& state, const char* name) : m_state(state), m_name(name) { CALLGRIND_TOGGLE_COLLECT; }
    ~Counted()
    {
        CALLGRIND_TOGGLE_COLLECT;
        const std::string dump = m_name + " " + std::to_string(m_state.iterations());
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    void pause()
    {
        m_state.PauseTiming();
        CALLGRIND_TOGGLE_COLLECT;
    }
    void resume()
    {
        CALLGRIND_TOGGLE_COLLECT;
        m_state.ResumeTiming();
    }
private:
    benchmark::State& m_state;
    std::string m_name;
};
