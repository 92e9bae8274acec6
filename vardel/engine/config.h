#pragma once

// Tuning constants of the sieve and the results writer, each with the reason for its value.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vardel::config {

// Bytes of bitmap sieved at a time (30 numbers per byte), about half of a core's L2 cache: the
// larger the segment, the fewer times each of the thousands of sieving primes must be picked up and
// put down again, and most primes cross off only a few bytes per segment. Must be a multiple of
// kL1Bytes.
inline constexpr std::size_t kSegmentBytes = 256 * 1024;

// The primes that cross off many bytes per segment (p below kL1PrimeLimit) sieve it in pieces of
// this size, the L1 data cache, so that their dense crossings hit L1. Must be a multiple of
// kRankBlockBytes. A prime below 8000 crosses a piece 33 times or more; since the primes cross off
// in whole turns, a visit costs little, and 8000 took 3% off a count to 2^32 against 4000 (16000
// and 2000 did no better).
inline constexpr std::size_t kL1Bytes = 32 * 1024;
inline constexpr std::uint32_t kL1PrimeLimit = 8000;

// Sieving primes below this limit cross off in whole turns of the wheel (eight crossings), the
// turn that runs past a piece or segment done whole and again at the next: the branches that would
// stop mid-turn cost more than the eight crossings, as the processor cannot guess where they stop.
// The buffers keep this many bytes of room on either side for the turns that run past them (a turn
// of p takes p bytes). The primes above it cross off a segment a few times at most.
inline constexpr std::uint32_t kWholeTurnPrimeLimit = 1u << 16;

// A thread takes this many bytes of bitmap (a run of consecutive segments) at a time. Each take
// costs one division per sieving prime to find its first multiple, so a take must be long enough to
// hide that, and short enough that the takes share out evenly between threads.
inline constexpr std::size_t kMaxChunkBytes = 2 * 1024 * 1024;

// Counting an interval without a store: a thread takes up to this many bytes of bitmap (a run of
// segments) at a time. Each take costs one division per segment prime to find its first multiple.
inline constexpr std::size_t kMaxIntervalChunkBytes = 64 * 1024 * 1024;

// Sieving primes above this limit cross off a segment less than once on average (a segment spans
// 30 * kSegmentBytes = 7.9 million numbers), so they are not carried from segment to segment: each
// finds its first multiple in a round with one division and crosses off the round's bitmap directly
// ("scattered"). The primes below it sieve segment by segment as above.
inline constexpr std::uint64_t kScatterPrimeLimit = std::uint64_t{1} << 22;

// Bytes of bitmap in one shared round of an interval with scattered primes (30 numbers per byte), for
// a listing or a short count: every round costs a pass over the scattered primes (up to 203 million
// below 2^32), so rounds are long; the threads share the one bitmap: 384 MiB covers 1.2 * 10^10
// numbers.
inline constexpr std::size_t kRoundBytes = 384 * 1024 * 1024;
// A count of a long interval whose root passes kBucketPrimeFrom gives each thread one span of
// the interval; there, only the primes up to kBucketPrimeFrom sieve segment by segment (each costs
// some 20 ns a segment however few its crossings, which above this limit are a dozen or fewer), and
// the primes above them wait in buckets (each prime waits in the
// bucket of the segment its next crossing falls in: 8 bytes a prime, so a segment meets exactly the
// primes that cross it) as far as this memory allows; the primes above those cross off rounds of the
// span directly, as above. One thread: 448 MiB, which holds all 50.8 million primes below 10^9 in
// buckets; more threads share 896 MiB.
inline constexpr std::uint64_t kOneThreadBytes = 448ull * 1024 * 1024;
inline constexpr std::uint64_t kThreadsBytes = 896ull * 1024 * 1024;
// A shorter interval than this per thread is counted in shared rounds instead, the threads sharing
// out the scattered primes: every prime crosses it off once at most, and buckets would not pay.
inline constexpr std::uint64_t kMinSpanBytes = 4ull * 1024 * 1024;

inline constexpr std::uint64_t kBucketPrimeFrom = std::uint64_t{1} << 18;

// The segments of a count in spans are longer than the others: there every bucket prime below
// 30 * kSpanSegmentBytes crosses every segment, and the cost of taking it out of its bucket and
// putting it into the next one is shared by four times as many crossings; the segment then lies in
// the L3 cache rather than L2, which costs less than that (measured on 2 * 10^9 numbers from 10^12: 14%
// less time than with kSegmentBytes). The counts below 2^32 keep kSegmentBytes, which suits them.
inline constexpr std::size_t kSpanSegmentBytes = 1024 * 1024;

// The rounds of a listing without scattered primes, which need no long rounds.
inline constexpr std::size_t kListRoundBytes = 32 * 1024 * 1024;

// Bytes of bitmap per entry of the rank index (one 32-bit count per 64 bytes, about 6% of the bitmap).
// A row lookup pops at most 8 words after the binary search over the index.
inline constexpr std::size_t kRankBlockBytes = 64;

// Progress reports are at least this far apart, so the dialog is told at most ~30 times a second.
inline constexpr std::chrono::milliseconds kProgressInterval{33};

// Rows of the results file formatted per piece by the writer's threads (about 400 KB of text): large
// enough that each write call moves a lot, small enough that the pieces in flight (one per thread
// plus two) stay far below the size of the store, even with many threads.
inline constexpr std::size_t kWriteChunkRows = 1u << 14;

} // namespace vardel::config
