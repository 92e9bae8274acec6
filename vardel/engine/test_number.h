#pragma once

// The primality test of a single number.

#include <cstdint>
#include <span>
#include <string>

namespace vardel {

// The smallest prime divisor of x (x itself when x is prime), for 2 <= x <= 4294967295; 0 for x < 2.
// Trial division by the primes up to sqrt(x): at most 6542 divisions, a few microseconds.
[[nodiscard]] std::uint32_t smallestPrimeDivisor(std::uint32_t x) noexcept;

// "TRUE" when x is prime, otherwise "FALSE - Divisible by %d" with the smallest prime divisor,
// written unsigned. For 2 <= x; x < 2 gives the empty text.
[[nodiscard]] std::string TestNumber(std::uint32_t x);

// The primes below 65536 (6542 of them, ascending): every prime that can divide a 32-bit number
// before its square root. Built once, on first use, safely from any thread.
[[nodiscard]] std::span<const std::uint32_t> smallPrimes() noexcept;

} // namespace vardel
