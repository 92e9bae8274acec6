/*
 * Times SizeText on a growing series of numbers that restarts at 1 past 2^40, and a sort of
 * generated catalogue entries by path.
 */
#include "diskory/core/catalogue.h"
#include "diskory/core/sizetext.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_SizeText(benchmark::State& state)
{
    std::int64_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(diskory::SizeText(n));
        n = n * 7 + 13;
        if (n > (std::int64_t{1} << 40))
            n = 1;
    }
}
BENCHMARK(BM_SizeText);

void BM_SortByPath(benchmark::State& state)
{
    // The fixed seed gives the same paths on every run.
    std::mt19937 random(42);
    std::vector<diskory::CatalogueEntry> rows(static_cast<std::size_t>(state.range(0)));
    for (auto& row : rows)
        row.Path = QStringLiteral("/folder%1/sub-%2").arg(random() % 1000).arg(random());
    for (auto _ : state) {
        // Each pass sorts a new catalogue, so its construction is timed too.
        diskory::Catalogue catalogue(rows);
        catalogue.sort(diskory::SortColumn::Path);
        benchmark::DoNotOptimize(catalogue.count());
    }
}
BENCHMARK(BM_SortByPath)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
