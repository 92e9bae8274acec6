#include "vardel/engine/listing.h"
#include "vardel/engine/test_number.h"
#include "naive.h"

#include <gtest/gtest.h>

#include <random>

namespace vardel {
namespace {

std::shared_ptr<const PrimeStore> list(std::uint32_t n, unsigned threads = 0)
{
    ListingOptions options;
    options.threads = threads;
    ListingResult result = listPrimes(n, {}, options);
    EXPECT_EQ(result.status, ListingStatus::Completed);
    EXPECT_EQ(result.bound, n);
    return result.primes;
}

std::vector<std::uint32_t> all(const PrimeStore& store)
{
    std::vector<std::uint32_t> out;
    store.forEach(0, store.count(), [&](std::size_t row, std::uint32_t p) {
        EXPECT_EQ(row, out.size());
        out.push_back(p);
    });
    return out;
}

TEST(Sieve, KnownCounts)
{
    const struct {
        std::uint32_t n;
        std::size_t count;
    } cases[] = {
        {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {10, 4}, {11, 4}, {12, 5},
        {30, 10}, {31, 10}, {32, 11}, {100, 25}, {1000, 168}, {10000, 1229}, {100000, 9592},
        {1000000, 78498}, {10000000, 664579}, {100000000, 5761455}, {1000000000, 50847534},
        {4294967295u, 203280221},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(list(c.n)->count(), c.count);
    }
}

TEST(Sieve, BelowTwoIsEmpty)
{
    for (std::uint32_t n : {0u, 1u}) {
        const ListingResult result = listPrimes(n);
        ASSERT_EQ(result.status, ListingStatus::Completed);
        EXPECT_EQ(result.primes->count(), 0u);
    }
}

TEST(Sieve, EveryBoundUpTo2000MatchesTheNaiveMethod)
{
    // Crosses every wheel position of the bound, and the pre-sieved primes 7 to 19 at both ends.
    for (std::uint32_t n = 2; n <= 2000; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(all(*list(n, 1)), test::naivePrimesBelow(n));
    }
}

TEST(Sieve, LargeBoundsMatchTheNaiveMethod)
{
    // Bounds at and around segment (983040 numbers) and chunk edges, with several threads so that
    // chunks begin at many places, and bounds just past a square of a prime.
    const std::uint32_t bounds[] = {983040, 983041, 983039, 1966081, 3 * 983040 + 7,
                                    529 * 529 + 1, 65521u * 65521u / 1000, 20000000};
    for (std::uint32_t n : bounds) {
        SCOPED_TRACE(n);
        const auto expected = test::naivePrimesBelow(n);
        for (unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(threads);
            ASSERT_EQ(all(*list(n, threads)), expected);
        }
    }
}

TEST(Sieve, TheStoreIsTheSameForEveryThreadCount)
{
    const std::uint32_t n = 30000001;
    const auto one = all(*list(n, 1));
    for (unsigned threads : {2u, 5u, 16u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(all(*list(n, threads)), one);
    }
}

TEST(Sieve, RowLookupAgreesWithTheSequentialRead)
{
    const std::uint32_t n = 10000000;
    const auto store = list(n);
    const auto primes = all(*store);
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::size_t k = random() % primes.size();
        ASSERT_EQ(store->prime(k), primes[k]) << k;
    }
    EXPECT_EQ(store->prime(0), 2u);
    EXPECT_EQ(store->prime(primes.size() - 1), 9999991u);
    // A range read that starts and ends anywhere.
    for (int i = 0; i < 200; ++i) {
        const std::size_t first = random() % primes.size();
        const std::size_t last = std::min(primes.size(), first + random() % 3000);
        std::size_t row = first;
        store->forEach(first, last, [&](std::size_t r, std::uint32_t p) {
            ASSERT_EQ(r, row);
            ASSERT_EQ(p, primes[row]);
            ++row;
        });
        ASSERT_EQ(row, last);
    }
}

TEST(Sieve, TheLargestBoundEndsAtTheLargest32BitPrime)
{
    const auto store = list(4294967295u);
    ASSERT_EQ(store->count(), 203280221u);
    EXPECT_EQ(store->prime(store->count() - 1), 4294967291u);
    EXPECT_EQ(store->prime(store->count() - 2), 4294967279u);
    EXPECT_EQ(store->prime(105097564), 2147483647u); // pi(2^31) = 105097565
    // Far less than the 4 bytes per number of a flag array, and less than a plain array of primes.
    EXPECT_LT(store->memoryBytes(), 160u * 1000 * 1000);

    // Windows far beyond the naive method's reach, against trial division (every sieving prime is
    // at work there): just below 2^31 and at the very top.
    for (const std::uint64_t end : {std::uint64_t{1} << 31, std::uint64_t{4294967295u}}) {
        const std::uint64_t start = end - 300000;
        std::vector<std::uint32_t> expected;
        for (std::uint64_t x = start; x < end; ++x)
            if (smallestPrimeDivisor(static_cast<std::uint32_t>(x)) == x)
                expected.push_back(static_cast<std::uint32_t>(x));
        // The first row whose prime is at least v, by bisection over the rows.
        const auto rowOf = [&](std::uint64_t v) {
            std::size_t lo = 0;
            std::size_t hi = store->count();
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (store->prime(mid) < v)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        };
        const std::size_t first = rowOf(start);
        const std::size_t last = rowOf(end);
        std::vector<std::uint32_t> listed;
        store->forEach(first, last, [&](std::size_t, std::uint32_t p) { listed.push_back(p); });
        EXPECT_EQ(listed, expected) << end;
    }
}

} // namespace
} // namespace vardel
