/*
 * Checks the exact answer text for chosen numbers, and smallestPrimeDivisor for every number from
 * 2 to 99999 against a naively built prime list. The second test needs no table of divisors: it
 * accepts d when d is prime, divides x and no smaller prime does.
 */
#include "vardel/engine/test_number.h"
#include "naive.h"

#include <gtest/gtest.h>

namespace vardel {
namespace {

TEST(TestNumber, KnownAnswers)
{
    const struct {
        std::uint32_t x;
        const char* text;
    } cases[] = {
        {2, "TRUE"},
        {3, "TRUE"},
        {4, "FALSE - Divisible by 2"},
        {5, "TRUE"},
        {8, "FALSE - Divisible by 2"},
        {9, "FALSE - Divisible by 3"},
        {25, "FALSE - Divisible by 5"},
        {49, "FALSE - Divisible by 7"},
        {65536, "FALSE - Divisible by 2"},
        {65537, "TRUE"},
        {2147483647, "TRUE"},
        {4293001441u, "FALSE - Divisible by 65521"}, // 65521^2, the largest prime square below 2^32
        {4294967291u, "TRUE"},
        {4294967295u, "FALSE - Divisible by 3"},     // 3 * 5 * 17 * 257 * 65537
        {4294967279u, "TRUE"},
        {4294836225u, "FALSE - Divisible by 3"},     // 65535^2
        {4292870399u, "FALSE - Divisible by 65519"}, // 65519 * 65521, two primes near the root
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TestNumber(c.x), c.text);
    }
}

TEST(TestNumber, SmallestDivisorAgreesWithTheSieveBelow100000)
{
    const auto primes = test::naivePrimesBelow(100000);
    // Indexed by the number itself; a divisor of x is at most x, so 100000 entries cover the whole
    // loop.
    std::vector<bool> prime(100000, false);
    for (auto p : primes)
        prime[p] = true;
    for (std::uint32_t x = 2; x < 100000; ++x) {
        const std::uint32_t d = smallestPrimeDivisor(x);
        ASSERT_TRUE(prime[d]) << x;
        ASSERT_EQ(x % d, 0u) << x;
        // No smaller prime divides x; past the root of x none can without a smaller cofactor.
        for (auto p : primes) {
            // For x = 91 and d = 7 this tries 2, 3 and 5; for the prime 97 it stops at 11, since
            // 121 > 97. p * p gets no further than 317 * 317 = 100489, far from overflow.
            if (p >= d || p * p > x)
                break;
            ASSERT_NE(x % p, 0u) << x;
        }
    }
}

TEST(TestNumber, BelowTwoHasNoAnswer)
{
    EXPECT_EQ(TestNumber(0), "");
    EXPECT_EQ(TestNumber(1), "");
}

} // namespace
} // namespace vardel
