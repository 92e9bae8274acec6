#pragma once

// The k-th prime (1-based: the first is 2) for every k whose prime is below 10^12.
//
// A table of the prime counts at every multiple of 10^9 up to 10^12 names the stretch of 10^9
// numbers that holds the k-th prime; that stretch alone is sieved (about 0.3 s on one thread).

#include "vardel/engine/interval.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>

namespace vardel {

// pi(10^12): the number of primes below 10^12, the largest k answered. Its prime is 999999999989.
inline constexpr std::uint64_t kLargestNth = 37607912018u;

struct NthPrime {
    IntervalStatus status = IntervalStatus::Cancelled;
    std::uint64_t prime = 0; // 0 when k is 0 or above kLargestNth (status Completed then)
};

// The k-th prime. A stop requested through cancel ends the search within a few milliseconds.
[[nodiscard]] NthPrime nthPrime(std::uint64_t k, std::stop_token cancel = {}, const IntervalOptions& options = {});

// The number of primes below step * 10^9, for step from 0 to 1000.
[[nodiscard]] std::uint64_t primesBelowStep(std::size_t step) noexcept;

} // namespace vardel
