#pragma once

// The primes of any interval [start, stop) of 64-bit numbers: counted, or handed out in ascending
// rounds of the sieve's bitmap for the results file.
//
// The interval is sieved in segments with the primes up to the square root of stop - 1 (at most
// 2^32), in time proportional to stop - start plus the number of those primes, and in bounded memory:
// a few megabytes per thread, plus for long counts buckets and rounds within config::kOneThreadBytes
// (one thread) or config::kThreadsBytes (more), and for the other runs one round of bitmap of at most
// config::kRoundBytes shared by the threads. How it works is told in README.md beside this file.

#include <cstdint>
#include <functional>
#include <stop_token>

namespace vardel {

enum class IntervalStatus {
    Completed,
    Cancelled,   // a stop was requested
    OutOfMemory, // a round or a thread's buffers could not be had
};

struct IntervalOptions {
    // Sieving threads; 0 takes one per hardware thread. No result depends on the count.
    unsigned threads = 0;
    // Share of the work done, from 0 to 1, called on the caller's thread at most every ~33 ms.
    std::function<void(double share)> progress;
    // For tests: the least bytes of bitmap per thread that a count gives each thread a span of its
    // own for (0: config::kMinSpanBytes).
    std::uint64_t minSpanBytes = 0;
};

struct IntervalCount {
    IntervalStatus status = IntervalStatus::Cancelled;
    std::uint64_t count = 0; // set only when Completed
};

// The number of primes p with start <= p < stop (0 when start >= stop). A stop requested through
// cancel ends the count within a few milliseconds.
[[nodiscard]] IntervalCount countPrimes(std::uint64_t start, std::uint64_t stop, std::stop_token cancel = {},
                                        const IntervalOptions& options = {});

// Consecutive bytes of the sieve's bitmap, byte i standing for the numbers 30i .. 30i + 29 and its bit
// j for 30i + kResidue[j] (1, 7, 11, 13, 17, 19, 23, 29): a bit is set exactly for the primes of the
// interval other than 2, 3 and 5, which the bitmap cannot hold.
struct SievedRound {
    const std::uint8_t* bits;
    std::uint64_t firstByte; // the byte that bits[0] stands for
    std::uint64_t bytes;
};

// Sieves [start, stop) round by round, in ascending order, and calls visit(round) on the caller's
// thread with each; the round's bits are valid until visit returns. visit returns false to stop (the
// result is then Cancelled), and may use threads of its own meanwhile. roundBytes bounds the rounds'
// length (0: the engine's own bound). progress covers the sieving only.
[[nodiscard]] IntervalStatus forEachRound(std::uint64_t start, std::uint64_t stop, std::stop_token cancel,
                                          const IntervalOptions& options, std::uint64_t roundBytes,
                                          const std::function<bool(const SievedRound&)>& visit);

// How many of 2, 3 and 5 lie in [start, stop).
[[nodiscard]] unsigned wheelPrimesIn(std::uint64_t start, std::uint64_t stop) noexcept;

} // namespace vardel
