#include "vardel/engine/nth_prime.h"
#include "vardel/engine/factor.h"

#include <gtest/gtest.h>

#include <random>

namespace vardel {
namespace {

TEST(NthPrime, PublishedValues)
{
    const struct {
        std::uint64_t k;
        std::uint64_t prime;
    } cases[] = {
        {1, 2},
        {2, 3},
        {3, 5},
        {4, 7},
        {10, 29},
        {100, 541},
        {1000, 7919},
        {10000, 104729},
        {100000, 1299709},
        {1000000, 15485863},
        {10000000, 179424673},
        {100000000, 2038074743},
        {1000000000, 22801763489u},
        {10000000000u, 252097800623u},
        {50847534, 999999937},       // the last prime below 10^9, where the table's first step ends
        {50847535, 1000000007},      // and the first of the next
        {4118054813u, 99999999977u}, // around 10^11
        {4118054814u, 100000000003u},
        {kLargestNth, 999999999989u}, // the last prime below 10^12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        const NthPrime found = nthPrime(c.k);
        EXPECT_EQ(found.status, IntervalStatus::Completed);
        EXPECT_EQ(found.prime, c.prime);
    }
    EXPECT_EQ(nthPrime(0).prime, 0u);
    EXPECT_EQ(nthPrime(kLargestNth + 1).prime, 0u);
}

// The table of counts holds the published values of pi(10^9), pi(10^10), pi(10^11) and pi(10^12),
// and each step agrees with the sieve's count; nth(pi(x)) is the last prime below x and
// nth(pi(x) + 1) the first after it.
TEST(NthPrime, TheTableAgreesWithTheSieveAndItsStepsMeet)
{
    EXPECT_EQ(primesBelowStep(0), 0u);
    EXPECT_EQ(primesBelowStep(1), 50847534u);
    EXPECT_EQ(primesBelowStep(10), 455052511u);
    EXPECT_EQ(primesBelowStep(100), 4118054813u);
    EXPECT_EQ(primesBelowStep(1000), 37607912018u);
    std::mt19937 random(9);
    for (int i = 0; i < 3; ++i) {
        const std::size_t step = 1 + random() % 999;
        SCOPED_TRACE(step);
        const IntervalCount c = countPrimes(step * 1000000000, (step + 1) * 1000000000);
        EXPECT_EQ(c.count, primesBelowStep(step + 1) - primesBelowStep(step));
        const std::uint64_t below = nthPrime(primesBelowStep(step)).prime;
        const std::uint64_t above = nthPrime(primesBelowStep(step) + 1).prime;
        EXPECT_LT(below, step * 1000000000);
        EXPECT_GE(above, step * 1000000000);
        EXPECT_TRUE(isPrime(below));
        EXPECT_TRUE(isPrime(above));
        for (std::uint64_t n = below + 1; n < above; ++n)
            ASSERT_FALSE(isPrime(n)) << n;
    }
}

TEST(NthPrime, AStopEndsTheSearch)
{
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(nthPrime(kLargestNth, stop.get_token()).status, IntervalStatus::Cancelled);
}

} // namespace
} // namespace vardel
