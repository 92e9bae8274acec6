/*
 * Times diskory::SizeText on a repeating series of numbers, 1, 20, 153 and so on, none above 2^40.
 */
#include "diskory/core/size_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>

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

} // namespace
