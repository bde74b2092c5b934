// Core number units: summing money and rounding, the inner loops of payroll and ledger work.
#include <benchmark/benchmark.h>
#include "platform/core/Currency.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"

// Each pass sums 1,000 products of a fixed amount and a changing factor; the items count is set to
// match, so the rate reads per product, not per pass.
static void BM_CurrencySum(benchmark::State& state)
{
    const core::Currency step = core::Currency::fromRaw(12345);
    for (auto _ : state) {
        core::Currency sum;
        for (int i = 0; i < 1000; ++i) sum += step * core::Currency::fromRaw(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CurrencySum);

static void BM_RoundTo(benchmark::State& state)
{
    double x = 1234.565;
    for (auto _ : state) {
        // The argument moves by 0.001 each pass, so the rounding meets different last digits and
        // cannot be computed once and reused.
        benchmark::DoNotOptimize(core::RoundTo(x, -2));
        x += 0.001;
    }
}
BENCHMARK(BM_RoundTo);

static void BM_FormatMoney(benchmark::State& state)
{
    core::Currency v = core::Currency::fromRaw(12345678901);
    // The same amount each time; DoNotOptimize keeps the unused text from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(core::formatMoney(v));
}
BENCHMARK(BM_FormatMoney);

BENCHMARK_MAIN();
