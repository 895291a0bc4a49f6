#include "dates/FormatDate.h"
#include "gestation/GestationResults.h"

#include <benchmark/benchmark.h>

using namespace orvana;

static void BM_ComputeGestation(benchmark::State& state)
{
    const DateValue today = DateFromCivil(2026, 12, 17);
    DateValue lmp = today - 300;
    std::string sign;
    for (auto _ : state) {
        GestationResults r = ComputeGestation(lmp, today, true, sign);
        benchmark::DoNotOptimize(r);
        lmp = lmp >= today ? today - 300 : lmp + 1;
    }
}
BENCHMARK(BM_ComputeGestation);

// What the main window does on each change: the computation and the six date texts.
static void BM_ComputeAndFormat(benchmark::State& state)
{
    const DateNames names = DateNames::english();
    const DateValue today = DateFromCivil(2026, 12, 17);
    DateValue lmp = today - 300;
    for (auto _ : state) {
        GestationResults r = ComputeGestation(lmp, today, true);
        std::string texts[] = {FormatDate("dd mmmm yyyy", r.conceptionDate, names),
                               FormatDate("dd mmmm yyyy", r.secondTrimesterDate, names),
                               FormatDate("dd mmmm yyyy", r.thirdTrimesterDate, names),
                               FormatDate("dd mmmm yyyy", r.arrivalFromDate, names),
                               FormatDate("dd mmmm yyyy", r.arrivalToDate, names),
                               FormatDate("dddd dd mmmm yyyy", r.deliveryDate, names)};
        benchmark::DoNotOptimize(texts);
        lmp = lmp >= today ? today - 300 : lmp + 1;
    }
}
BENCHMARK(BM_ComputeAndFormat);

BENCHMARK_MAIN();
