#pragma once

// The segmented sieve's kernel: internal to the engine.
//
// The bitmap is crossed off in segments of config::kSegmentBytes. Each segment starts as a copy of a
// pre-sieved pattern, in which the multiples of 7, 11, 13, 17 and 19 are already gone (the pattern
// repeats every 7*11*13*17*19 bytes), and then every sieving prime 23 <= p, p*p < n crosses off its
// multiples in the segment. A prime's multiples p*q with q coprime to 30 fall, over each turn of the
// wheel (q growing by 30), at eight byte offsets and bit masks that depend only on p mod 30: so the
// primes are grouped by p mod 30 and each group runs its own unrolled loop.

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
    // primes: every prime to use, all >= 23, ascending.
    explicit SievingPrimes(std::span<const std::uint32_t> primes);
    // Positions every prime at its first multiple at or past byte lo, counting bytes from origin:
    // crossOff then takes bits pointing at byte origin of the bitmap (origin <= lo).
    void positionAt(std::uint64_t lo, std::uint64_t origin = 0);
    // Crosses off bytes [lo, hi) of bits, which must follow on from the previous call; positions
    // are counted from the origin, and every byte below hi must lie within 2^32 of it.
    void crossOff(std::uint8_t* bits, std::uint32_t hi);

private:
    std::array<std::vector<std::uint32_t>, 8> m_primes;
    std::array<std::vector<SievingPrime>, 8> m_state;
};

// Copies the pre-sieved pattern into bytes [lo, hi) of bits (hi - lo <= config::kL1Bytes).
void presieve(std::uint8_t* bits, std::uint64_t lo, std::uint64_t hi);
// The same for a buffer that starts at byte lo: out[0] receives byte lo.
void presieveInto(std::uint8_t* out, std::uint64_t lo, std::uint64_t hi);

// Bits for 7, 11, 13, 17 and 19 in byte 0, which the pattern crosses out as multiples of themselves.
inline constexpr std::uint8_t kPresievedPrimeBits = 0x3E;

} // namespace vardel::detail
