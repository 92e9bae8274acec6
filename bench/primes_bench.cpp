// The prime engine: listing runs into the store, the results file, the primality test, counts of
// intervals, and testing and factoring 64-bit numbers.

#include "vardel/engine/factor.h"
#include "vardel/engine/interval.h"
#include "vardel/engine/listing.h"
#include "vardel/engine/results_file.h"
#include "vardel/engine/test_number.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>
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

// From a stop request to the end of the run (everything freed) at n = 4294967295. The request is
// made as the phase begins, or for the crossing-off 50 ms into it. Args: phase, threads.
void BM_CancelLatency(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto phase = static_cast<vardel::ListingPhase>(state.range(0));
    for (auto _ : state) {
        std::stop_source stop;
        std::atomic<bool> sieving{false};
        Clock::time_point requested{};
        vardel::ListingOptions options;
        options.threads = static_cast<unsigned>(state.range(1));
        options.phase = [&](vardel::ListingPhase p) {
            if (p != phase)
                return;
            if (p == vardel::ListingPhase::Sieving) {
                sieving = true;
                return;
            }
            requested = Clock::now();
            stop.request_stop();
        };
        vardel::ListingResult result;
        std::jthread run([&] { result = vardel::listPrimes(4294967295u, stop.get_token(), options); });
        if (phase == vardel::ListingPhase::Sieving) {
            while (!sieving)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            requested = Clock::now();
            stop.request_stop();
        }
        run.join();
        const auto ended = Clock::now();
        if (result.status != vardel::ListingStatus::Cancelled)
            state.SkipWithError("the run was not cancelled");
        state.SetIterationTime(std::chrono::duration<double>(ended - requested).count());
    }
}
BENCHMARK(BM_CancelLatency)
    ->ArgNames({"phase", "threads"})
    ->Args({static_cast<int>(vardel::ListingPhase::Allocating), 0})
    ->Args({static_cast<int>(vardel::ListingPhase::Sieving), 1})
    ->Args({static_cast<int>(vardel::ListingPhase::Sieving), 0})
    ->Args({static_cast<int>(vardel::ListingPhase::Indexing), 0})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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

// The median time per number of factoring (arg 0) or testing (arg 1, smallestPrimeFactor, what
// vardel-cli test does) 20,000 random 64-bit numbers; the benchmark's own time is their mean.
void BM_RandomNumbers(benchmark::State& state)
{
    std::mt19937_64 random(64);
    std::vector<std::uint64_t> numbers(20000);
    for (std::uint64_t& n : numbers)
        n = random();
    std::vector<double> times;
    times.reserve(numbers.size());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::uint64_t n = numbers[i++ % numbers.size()];
        const auto begun = std::chrono::steady_clock::now();
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(vardel::primeFactors(n));
        else
            benchmark::DoNotOptimize(vardel::smallestPrimeFactor(n));
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun).count());
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    state.counters["median_us"] = times.empty() ? 0.0 : times[times.size() / 2];
}
BENCHMARK(BM_RandomNumbers)->ArgName("test")->Arg(0)->Arg(1)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Counting 10^10 numbers from 10^k (args: k, 0 for the last 10^10 numbers below 2^64; threads, 0
// for one per hardware thread).
void BM_CountInterval(benchmark::State& state)
{
    const std::uint64_t start = state.range(0) == 0 ? 18446744063709551615u
                                                    : static_cast<std::uint64_t>(std::pow(10.0, state.range(0)));
    vardel::IntervalOptions options;
    options.threads = static_cast<unsigned>(state.range(1));
    std::uint64_t count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(count = vardel::countPrimes(start, start + 10000000000u, {}, options).count);
    state.counters["primes"] = static_cast<double>(count);
}
BENCHMARK(BM_CountInterval)
    ->ArgNames({"from10^", "threads"})
    ->Args({12, 1})
    ->Args({12, 0})
    ->Args({18, 0})
    ->Args({0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
