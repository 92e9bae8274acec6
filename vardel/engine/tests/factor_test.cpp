/*
 * Checks 64-bit factoring and primality in three ways: against a table of known factorizations,
 * against a naive sieve and the 32-bit trial division, and by multiplying the factors of random
 * numbers back together. The random generators have fixed seeds, so a failing number comes up
 * again on the next run.
 */
#include "vardel/engine/factor.h"
#include "vardel/engine/test_number.h"
#include "naive.h"

#include <gtest/gtest.h>

#include <random>

namespace vardel {
namespace {

using Factors = std::vector<std::uint64_t>;

TEST(Factor, HardCases)
{
    const struct {
        std::uint64_t n;
        Factors factors;
    } cases[] = {
        {0, {}},
        {1, {}},
        {2, {2}},
        {8, {2, 2, 2}},
        {997 * 997, {997, 997}},
        {1009ull * 1013, {1009, 1013}}, // the first product past the trial primes
        {18446744073709551615ull, {3, 5, 17, 257, 641, 65537, 6700417}},   // 2^64 - 1
        {18446744073709551614ull, {2, 7, 7, 73, 127, 337, 92737, 649657}}, // 2^64 - 2
        {18446744073709551557ull, {18446744073709551557ull}},             // the largest 64-bit prime
        {18446744030759878681ull, {4294967291, 4294967291}},             // the largest prime square
        {18446743979220271189ull, {4294967279, 4294967291}},             // the two largest 32-bit primes
        {4611686014132420609ull, {2147483647, 2147483647}},
        {1000000016000000063ull, {1000000007, 1000000009}},
        {9223253290108583207ull, {2097143, 2097143, 2097143}}, // a cube near 2^63
        {12157665459056928801ull, Factors(40, 3)},            // 3^40
        {9223372036854775808ull, Factors(63, 2)},             // 2^63
        {9223372036854775837ull, {9223372036854775837ull}},   // the first prime past 2^63
        {13835058055282164117ull, {3, 4611686018427388039ull}},
        {2305843009213693951ull, {2305843009213693951ull}}, // 2^61 - 1
        // Carmichael numbers and strong pseudoprimes to the first prime bases
        {561, {3, 11, 17}},
        {41041, {7, 11, 13, 41}},
        {825265, {5, 7, 17, 19, 73}},
        {321197185, {5, 19, 23, 29, 37, 137}},
        {2047, {23, 89}},
        {3215031751ull, {151, 751, 28351}},
        {3825123056546413051ull, {149491, 747451, 34233211}},
        {4294967295ull, {3, 5, 17, 257, 65537}},
        {4293001441ull, {65521, 65521}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // The comparison covers order and multiplicity, so 8 must give 2 three times.
        EXPECT_EQ(primeFactors(c.n), c.factors);
        // A prime is its own single factor; 0 and 1 have an empty list, so they must count as not
        // prime and have 0 as their smallest factor.
        EXPECT_EQ(isPrime(c.n), c.factors.size() == 1);
        EXPECT_EQ(smallestPrimeFactor(c.n), c.factors.empty() ? 0 : c.factors.front());
    }
}

TEST(Factor, AgreesWithTheSieveAndTheDialogsTestBelowAMillion)
{
    constexpr std::uint32_t kLimit = 1000000;
    const auto primes = test::naivePrimesBelow(kLimit);
    std::vector<bool> prime(kLimit, false);
    for (const auto p : primes)
        prime[p] = true;
    for (std::uint32_t x = 0; x < kLimit; ++x) {
        // ASSERT ends the test at the first mismatch, where EXPECT could print up to a million
        // failures.
        ASSERT_EQ(isPrime(x), prime[x]) << x;
        if (x >= 2) {
            ASSERT_EQ(smallestPrimeFactor(x), smallestPrimeDivisor(x)) << x;
        }
    }
    std::mt19937 random(20);
    for (int i = 0; i < 20000; ++i) {
        // Draws of 0 and 1 become 2, so each text compared here is a verdict; the empty text for 1
        // is checked after the loop.
        const std::uint32_t x = std::max<std::uint32_t>(2, static_cast<std::uint32_t>(random()));
        ASSERT_EQ(testNumberText(x), TestNumber(x)) << x;
    }
    EXPECT_EQ(testNumberText(1), "");
    // These two exceed 32 bits, beyond what TestNumber can take, so their expected texts are
    // written out.
    EXPECT_EQ(testNumberText(18446744073709551557ull), "TRUE");
    EXPECT_EQ(testNumberText(18446743979220271189ull), "FALSE - Divisible by 4294967279");
}

TEST(Factor, RandomNumbersFactorIntoAscendingPrimes)
{
    std::mt19937_64 random(64);
    for (int i = 0; i < 3000; ++i) {
        // Every width of number, so that cofactors of every size come up.
        const std::uint64_t n = random() >> (i % 64);
        SCOPED_TRACE(n);
        const Factors factors = primeFactors(n);
        std::uint64_t product = 1;
        for (std::size_t k = 0; k < factors.size(); ++k) {
            // Needs no reference list: a number has one factorization into ascending primes, so
            // primality, order and product together pin it down. Equal neighbours are allowed for
            // repeated factors.
            ASSERT_TRUE(isPrime(factors[k])) << factors[k];
            ASSERT_TRUE(k == 0 || factors[k - 1] <= factors[k]);
            product *= factors[k];
        }
        // With no factors the product stays 1, which is also what n = 0 must give.
        ASSERT_EQ(product, n < 2 ? 1 : n);
        ASSERT_EQ(smallestPrimeFactor(n), factors.empty() ? 0 : factors.front());
    }
}

} // namespace
} // namespace vardel
