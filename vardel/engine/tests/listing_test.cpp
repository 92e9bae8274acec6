/*
 * Checks how listPrimes and GenerateThread end a run: completed, cancelled or out of memory. The
 * stops in mid-run are requested from inside the run's own phase and progress callbacks, so their
 * moment depends on the run's progress and not on a timer. The GenerateThread tests count calls of
 * the finish callback, which must come once per run whether the run completes, is cancelled or is
 * destroyed. The memory test lowers its limit in a child process, so the tests after it keep
 * theirs.
 */
#include "vardel/engine/listing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <sys/resource.h>
#include <unistd.h>

namespace vardel {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test has its own nested #if because a preprocessor without __has_feature could not parse the
// call, even behind a defined() on the same line.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(Listing, AStopRequestedBeforeTheStartListsNothing)
{
    std::stop_source stop;
    stop.request_stop();
    const ListingResult result = listPrimes(100, stop.get_token());
    EXPECT_EQ(result.status, ListingStatus::Cancelled);
    EXPECT_EQ(result.primes, nullptr);
}

// A stop requested as each phase begins ends the run there; the sanitizers check that nothing is
// left behind.
TEST(Listing, AStopInEveryPhaseEndsTheRunAndFreesEverything)
{
    for (ListingPhase when : {ListingPhase::Allocating, ListingPhase::Sieving, ListingPhase::Indexing}) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(static_cast<int>(when));
            SCOPED_TRACE(threads);
            std::stop_source stop;
            std::vector<ListingPhase> seen;
            ListingOptions options;
            options.threads = threads;
            options.phase = [&](ListingPhase phase) {
                // Recorded before the stop is requested, so the phase that asked for it is itself
                // the last entry if the run ends there.
                seen.push_back(phase);
                if (phase == when)
                    stop.request_stop();
            };
            const ListingResult result = listPrimes(50000000, stop.get_token(), options);
            EXPECT_EQ(result.status, ListingStatus::Cancelled);
            EXPECT_EQ(result.primes, nullptr);
            // back() on an empty vector is undefined, so this has to end the test rather than just
            // note a failure.
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back(), when); // no later phase began
        }
    }
}

TEST(Listing, AStopDuringTheCrossingOffEndsItEarly)
{
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::stop_source stop;
        ListingOptions options;
        options.threads = threads;
        double last = 0;
        int reports = 0;
        options.progress = [&](double share) {
            ++reports;
            last = share;
            // The first report asks for the stop, so a count of 1 afterwards means that no
            // worker's progress was reported once the stop was in.
            stop.request_stop();
        };
        const ListingResult result = listPrimes(4294967295u, stop.get_token(), options);
        EXPECT_EQ(result.status, ListingStatus::Cancelled);
        EXPECT_EQ(reports, 1);
        EXPECT_LT(last, 1.0);
    }
}

TEST(Listing, ProgressGrowsFromZeroToAtMostOne)
{
    ListingOptions options;
    options.threads = 2;
    std::vector<double> shares;
    options.progress = [&](double share) { shares.push_back(share); };
    const ListingResult result = listPrimes(1000000000, {}, options);
    ASSERT_EQ(result.status, ListingStatus::Completed);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], 0.0);
        EXPECT_LE(shares[i], 1.0);
        if (i > 0) {
            // Equal neighbours pass: a share may repeat but not fall back.
            EXPECT_GE(shares[i], shares[i - 1]);
        }
    }
}

TEST(Listing, GenerateThreadReportsItsResultOnce)
{
    // Both are declared before the run, so they outlive the thread that calls back into them.
    std::promise<ListingResult> done;
    std::atomic<int> calls{0};
    GenerateThread run(1000, 2, {{}, [&](ListingResult result) {
                                     ++calls;
                                     done.set_value(std::move(result));
                                 }});
    const ListingResult result = done.get_future().get();
    // The future is ready while the callback may still be returning. Waiting for the run first
    // lets a second call show up in the count.
    run.wait();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(result.status, ListingStatus::Completed);
    EXPECT_EQ(result.primes->count(), 168u);
}

TEST(Listing, GenerateThreadCancelledOrDestroyedMidRunStillReportsOnce)
{
    std::atomic<int> calls{0};
    std::atomic<int> cancelled{0};
    auto finished = [&](ListingResult result) {
        ++calls;
        // The comparison adds 1 for a cancelled run and 0 for another, so two cancelled runs give
        // 2.
        cancelled += result.status == ListingStatus::Cancelled;
    };
    {
        GenerateThread run(4294967295u, 2, {{}, finished});
        run.requestCancel();
        run.wait();
    }
    {
        GenerateThread run(4294967295u, 2, {{}, finished});
    } // the destructor stops and joins
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(cancelled, 2);
}

// Runs in the death test's child: lists under a 64 MB address-space limit.
[[noreturn]] void listUnderMemoryLimit()
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 64u << 20;
    setrlimit(RLIMIT_AS, &limit);
    const ListingResult result = listPrimes(4294967295u);
    const bool ok = result.status == ListingStatus::OutOfMemory && result.primes == nullptr &&
                    result.message == "Not enough memory to list the primes below 4294967295.";
    // A smaller bound still fits.
    const ListingResult small = listPrimes(1000000);
    // The exit status is the child's whole answer: 0 when both listings came out as expected.
    // _exit skips the exit handlers and static destructors that the child shares with the test
    // program.
    _exit(ok && small.status == ListingStatus::Completed && small.primes->count() == 78498 ? 0 : 1);
}

TEST(Listing, WithoutMemoryTheRunSaysSoInsteadOfCrashing)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    EXPECT_EXIT(listUnderMemoryLimit(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vardel
