#pragma once

// Primality and factorisation of any 64-bit number.
//
// isPrime is a deterministic Miller-Rabin test: the seven bases 2, 325, 9375, 28178, 450775,
// 9780504 and 1795265022 leave no strong pseudoprime below 2^64 (three bases, 2, 7 and 61, below
// 2^32). primeFactors divides out the primes below 1000 first, then splits what is left with
// Pollard's rho in Brent's form until every part passes the test. All arithmetic modulo n is
// Montgomery multiplication on unsigned 128-bit products: no division inside the loops.

#include <cstdint>
#include <string>
#include <vector>

namespace vardel {

// Whether n is prime: exact for every 64-bit n, in about a microsecond for a prime near 2^64.
[[nodiscard]] bool isPrime(std::uint64_t n) noexcept;

// The prime factors of n in ascending order, each as often as it divides n (8 gives 2 2 2); empty for
// 0 and 1. A product of two primes near 2^32, the hardest case, takes about half a millisecond.
[[nodiscard]] std::vector<std::uint64_t> primeFactors(std::uint64_t n);

// The smallest prime factor of n (n itself when n is prime); 0 for n < 2.
[[nodiscard]] std::uint64_t smallestPrimeFactor(std::uint64_t n);

// "TRUE" when x is prime, otherwise "FALSE - Divisible by %llu" with the smallest prime divisor: the
// text TestNumber gives for every x up to 4294967295, for every x up to 18446744073709551615. For
// 2 <= x; x < 2 gives the empty text.
[[nodiscard]] std::string testNumberText(std::uint64_t x);

} // namespace vardel
