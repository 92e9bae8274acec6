#pragma once

// Tuning constants of the sieve and the results writer, each with the reason for its value.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vardel::config {

// Bytes of bitmap crossed off at a time (30 numbers per byte). 32 KiB is the L1 data cache of the
// machines we run on: every crossing-off of a segment then hits L1, which is what makes the inner
// loop fast. Must be a multiple of kRankBlockBytes.
inline constexpr std::size_t kSegmentBytes = 32 * 1024;

// A thread takes this many bytes of bitmap (a run of consecutive segments) at a time. Each take
// costs one division per sieving prime to find its first multiple, so a take must be long enough to
// hide that, and short enough that the takes share out evenly between threads.
inline constexpr std::size_t kMaxChunkBytes = 2 * 1024 * 1024;

// Bytes of bitmap per entry of the rank index (one 32-bit count per 64 bytes, about 6% of the bitmap).
// A row lookup pops at most 8 words after the binary search over the index.
inline constexpr std::size_t kRankBlockBytes = 64;

// Progress reports are at least this far apart, so the dialog is told at most ~30 times a second.
inline constexpr std::chrono::milliseconds kProgressInterval{33};

// Rows of the results file formatted per piece by the writer's threads (about 850 KB of text): large
// enough that each write call moves a lot, small enough that the two pieces in flight per thread stay
// far below the size of the store, even with many threads.
inline constexpr std::size_t kWriteChunkRows = 1u << 15;

} // namespace vardel::config
