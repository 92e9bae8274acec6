// The prime engine: listing runs into the store, the results file, the primality test.

#include "vardel/engine/listing.h"
#include "vardel/engine/resultsfile.h"
#include "vardel/engine/testnumber.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Args: bound, threads (0: one per hardware thread).
void BM_ListPrimes(benchmark::State& state)
{
    vardel::ListingOptions options;
    options.threads = static_cast<unsigned>(state.range(1));
    const auto n = static_cast<std::uint32_t>(state.range(0));
    std::size_t count = 0;
    for (auto _ : state) {
        const vardel::ListingResult result = vardel::listPrimes(n, {}, options);
        count = result.primes->count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["primes"] = static_cast<double>(count);
}
BENCHMARK(BM_ListPrimes)
    ->ArgNames({"n", "threads"})
    ->Args({100000000, 1})
    ->Args({100000000, 0})
    ->Args({1000000000, 1})
    ->Args({1000000000, 0})
    ->Args({4294967295, 1})
    ->Args({4294967295, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole results file of a run for n to /dev/null. Args: bound, threads.
void BM_WriteResults(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const auto store = vardel::listPrimes(n).primes;
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::tm when = vardel::localTimeNow();
    for (auto _ : state) {
        auto error = vardel::writeResults(fd, "/dev/null", *store, n, when, static_cast<unsigned>(state.range(1)));
        benchmark::DoNotOptimize(error);
    }
    ::close(fd);
    // Bytes of text: about 22 per prime at these sizes.
    state.counters["rows"] = static_cast<double>(store->count());
}
BENCHMARK(BM_WriteResults)
    ->ArgNames({"n", "threads"})
    ->Args({100000000, 1})
    ->Args({1000000000, 1})
    ->Args({1000000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RowLookup(benchmark::State& state)
{
    const auto store = vardel::listPrimes(4294967295u).primes;
    std::size_t k = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->prime(k));
        k = (k * 2654435761u + 1) % store->count();
    }
}
BENCHMARK(BM_RowLookup);

void BM_TestNumber(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(vardel::TestNumber(4294967291u)); // prime: every divisor is tried
}
BENCHMARK(BM_TestNumber);

} // namespace
