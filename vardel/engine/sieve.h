#pragma once

// The segmented sieve's kernel: internal to the engine.
//
// The bitmap is crossed off in segments of config::kSegmentBytes. Each segment starts as the AND of
// ten pre-sieved patterns, in which the multiples of the primes 7 to 101 are already gone (the
// primes in groups, each group's pattern repeating every product-of-its-primes bytes), and then
// every sieving prime 103 <= p, p*p < n crosses off its multiples in the segment. A prime's
// multiples p*q with q coprime to 30 fall, over each turn of the wheel (q growing by 30), at eight
// byte offsets and bit masks that depend only on p mod 30: so the primes are grouped by p mod 30 and
// each group runs its own unrolled loop of eight crossings a turn.

#include "vardel/engine/config.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vardel::detail {

// One sieving prime p = 30a + kResidue[group], and where its next multiple falls: the turn of the
// wheel starting at byte cycle (p*b for some b) and the residue index w of q within that turn.
struct SievingPrime {
    std::uint32_t a;
    std::uint32_t cycle;
    std::uint32_t w;
};

// The sieving primes of a run, grouped by p mod 30, each positioned at its first multiple at or
// past byte lo (and never below p*p). One set per thread; rebuilt for each chunk a thread takes.
class SievingPrimes {
public:
    // primes: every prime to use, all >= kFirstSievingPrime, ascending.
    explicit SievingPrimes(std::span<const std::uint32_t> primes);
    // Positions every prime at its first multiple at or past byte lo, counting bytes from origin:
    // crossOff then takes bits pointing at byte origin of the bitmap (origin <= lo).
    void positionAt(std::uint64_t lo, std::uint64_t origin = 0);
    // Crosses off bytes [lo, hi) of bits, which must follow on from the previous call; positions
    // are counted from the origin, and every byte below hi must lie within 2^31 of it. The
    // kCrossOffRoom bytes before lo (the previous call's hi, or where the primes were positioned) and
    // after hi may be crossed off too: they must be bytes of this bitmap sieved already, bytes still
    // to be pre-sieved, or spare room.
    void crossOff(std::uint8_t* bits, std::uint32_t hi);

private:
    std::array<std::vector<std::uint32_t>, 8> m_primes;
    std::array<std::vector<SievingPrime>, 8> m_state;
    std::array<std::size_t, 8> m_whole{}; // the primes below config::kWholeTurnPrimeLimit come first
};

// The room a buffer needs before and after the bytes it sieves (see SievingPrimes::crossOff): a
// prime below config::kWholeTurnPrimeLimit turns in fewer bytes.
inline constexpr std::size_t kCrossOffRoom = config::kWholeTurnPrimeLimit;

// Copies the pre-sieved pattern into bytes [lo, hi) of bits (hi - lo <= config::kL1Bytes).
void presieve(std::uint8_t* bits, std::uint64_t lo, std::uint64_t hi);
// The same for a buffer that starts at byte lo: out[0] receives byte lo.
void presieveInto(std::uint8_t* out, std::uint64_t lo, std::uint64_t hi);

// The patterns cross off the multiples of every prime from 7 to 101; the sieving primes start at
// kFirstSievingPrime.
inline constexpr std::uint32_t kFirstSievingPrime = 103;

// After the pattern, in bytes [lo, hi) of the bitmap (bits[i - origin] is byte i): marks the
// pattern's own primes (in bytes 0 to 3), crossed off as multiples of themselves, as primes again,
// and 1 as no prime.
void markPresievedPrimes(std::uint8_t* bits, std::uint64_t origin, std::uint64_t lo, std::uint64_t hi);
// The pattern's primes lie below this byte.
inline constexpr std::uint64_t kPresievedPrimeBytes = 4;

} // namespace vardel::detail
