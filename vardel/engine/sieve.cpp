#include "vardel/engine/sieve.h"

#include "vardel/engine/config.h"
#include "vardel/engine/wheel.h"

#include <array>
#include <cstring>
#include <iterator>
#include <memory>

namespace vardel::detail {

namespace {

// The multiple p*q with q = 30b + kResidue[w] lies in byte p*b + a*kResidue[w] + rp*kResidue[w]/30
// (p = 30a + rp), at the bit of residue rp*kResidue[w] mod 30.
template <int G>
struct Turn {
    static constexpr std::uint32_t rp = kResidue[G];
    static constexpr std::uint32_t carry(int w) { return rp * kResidue[w] / 30; }
    static constexpr std::uint8_t mask(int w)
    {
        return static_cast<std::uint8_t>(~(1u << bitOfResidue(rp * kResidue[w] % 30)));
    }
};

// Crosses off the multiples of one prime below byte hi, from where it stopped, and keeps where it
// stops now.
template <int G>
inline void crossOffPrime(std::uint8_t* bits, std::uint32_t hi, SievingPrime& sp)
{
    using T = Turn<G>;
    constexpr std::uint8_t m0 = T::mask(0), m1 = T::mask(1), m2 = T::mask(2), m3 = T::mask(3),
                           m4 = T::mask(4), m5 = T::mask(5), m6 = T::mask(6), m7 = T::mask(7);
    constexpr std::uint8_t masks[8] = {m0, m1, m2, m3, m4, m5, m6, m7};
    const std::uint32_t a = sp.a;
    const std::uint32_t p = 30 * a + T::rp;
    const std::uint32_t off[8] = {a * 1 + T::carry(0),  a * 7 + T::carry(1),  a * 11 + T::carry(2),
                                  a * 13 + T::carry(3), a * 17 + T::carry(4), a * 19 + T::carry(5),
                                  a * 23 + T::carry(6), a * 29 + T::carry(7)};
    std::uint32_t cycle = sp.cycle;
    std::uint32_t w = sp.w;
    // Finish the turn the prime stopped in; it may run past this segment too.
    for (; w < 8; ++w) {
        const std::uint32_t pos = cycle + off[w];
        if (pos >= hi) {
            sp.w = w;
            return;
        }
        bits[pos] &= masks[w];
    }
    cycle += p;
    // Whole turns: eight crossings with fixed offsets each.
    while (cycle + off[7] < hi) {
        std::uint8_t* q = bits + cycle;
        q[off[0]] &= m0;
        q[off[1]] &= m1;
        q[off[2]] &= m2;
        q[off[3]] &= m3;
        q[off[4]] &= m4;
        q[off[5]] &= m5;
        q[off[6]] &= m6;
        q[off[7]] &= m7;
        cycle += p;
    }
    // The start of the turn that runs past the segment.
    for (w = 0; cycle + off[w] < hi; ++w)
        bits[cycle + off[w]] &= masks[w];
    sp.cycle = cycle;
    sp.w = w;
}

// The same for a prime below config::kWholeTurnPrimeLimit, without the partial turns' branches,
// whose outcome the processor cannot guess: the turn that runs past hi is crossed off whole, and
// again from its start by the next call. A crossing done twice changes nothing; the crossings of
// that turn lie less than p bytes before the previous call's hi and after this one's, in bytes
// sieved already or still to be pre-sieved, or in the room around the bytes (kCrossOffRoom).
template <int G>
inline void crossOffPrimeWhole(std::uint8_t* bits, std::int32_t hi, SievingPrime& sp)
{
    using T = Turn<G>;
    constexpr std::uint8_t m0 = T::mask(0), m1 = T::mask(1), m2 = T::mask(2), m3 = T::mask(3),
                           m4 = T::mask(4), m5 = T::mask(5), m6 = T::mask(6), m7 = T::mask(7);
    const auto a = static_cast<std::int32_t>(sp.a);
    const std::int32_t p = 30 * a + static_cast<std::int32_t>(T::rp);
    const std::int32_t o0 = a * 1 + T::carry(0), o1 = a * 7 + T::carry(1), o2 = a * 11 + T::carry(2),
                       o3 = a * 13 + T::carry(3), o4 = a * 17 + T::carry(4), o5 = a * 19 + T::carry(5),
                       o6 = a * 23 + T::carry(6), o7 = a * 29 + T::carry(7);
    auto cycle = static_cast<std::int32_t>(sp.cycle);
    if (cycle + o0 >= hi)
        return; // nothing of the prime's turn lies below hi (its square may lie further on)
    for (;;) {
        std::uint8_t* q = bits + cycle;
        q[o0] &= m0;
        q[o1] &= m1;
        q[o2] &= m2;
        q[o3] &= m3;
        q[o4] &= m4;
        q[o5] &= m5;
        q[o6] &= m6;
        q[o7] &= m7;
        if (cycle + o7 >= hi)
            break;
        cycle += p;
    }
    sp.cycle = static_cast<std::uint32_t>(cycle);
}

// The group's primes below config::kWholeTurnPrimeLimit, its first `whole`, in whole turns; the
// others turn by turn.
template <int G>
void crossOffGroup(std::uint8_t* bits, std::uint32_t hi, std::vector<SievingPrime>& group, std::size_t whole)
{
    SievingPrime* const first = group.data();
    for (SievingPrime* sp = first; sp != first + whole; ++sp)
        crossOffPrimeWhole<G>(bits, static_cast<std::int32_t>(hi), *sp);
    for (SievingPrime* sp = first + whole; sp != first + group.size(); ++sp)
        crossOffPrime<G>(bits, hi, *sp);
}

} // namespace

SievingPrimes::SievingPrimes(std::span<const std::uint32_t> primes)
{
    for (const std::uint32_t p : primes) {
        const auto g = static_cast<std::size_t>(bitOfResidue(p % 30));
        m_primes[g].push_back(p);
        m_whole[g] += p < config::kWholeTurnPrimeLimit;
    }
    for (std::size_t g = 0; g < 8; ++g)
        m_state[g].resize(m_primes[g].size());
}

void SievingPrimes::positionAt(std::uint64_t lo, std::uint64_t origin)
{
    for (std::size_t g = 0; g < 8; ++g) {
        for (std::size_t i = 0; i < m_primes[g].size(); ++i) {
            const std::uint64_t p = m_primes[g][i];
            const std::uint64_t start = std::max(p * p, 30 * lo);
            const std::uint64_t q = start / p + (start % p != 0); // start + p - 1 may pass 2^64
            const std::uint64_t b = q / 30;
            SievingPrime& sp = m_state[g][i];
            sp.a = static_cast<std::uint32_t>(p / 30);
            // The turn may begin before the origin: positions wrap modulo 2^32, and count as signed.
            sp.cycle = static_cast<std::uint32_t>(p * b - origin);
            sp.w = static_cast<std::uint32_t>(nextResidueIndex(static_cast<std::uint32_t>(q % 30)));
        }
    }
}

void SievingPrimes::crossOff(std::uint8_t* bits, std::uint32_t hi)
{
    crossOffGroup<0>(bits, hi, m_state[0], m_whole[0]);
    crossOffGroup<1>(bits, hi, m_state[1], m_whole[1]);
    crossOffGroup<2>(bits, hi, m_state[2], m_whole[2]);
    crossOffGroup<3>(bits, hi, m_state[3], m_whole[3]);
    crossOffGroup<4>(bits, hi, m_state[4], m_whole[4]);
    crossOffGroup<5>(bits, hi, m_state[5], m_whole[5]);
    crossOffGroup<6>(bits, hi, m_state[6], m_whole[6]);
    crossOffGroup<7>(bits, hi, m_state[7], m_whole[7]);
}

namespace {

// The pre-sieve's patterns: the primes 7 to 101 in ten groups, each group's pattern repeating
// every product-of-its-primes bytes. Together they take 66 KB, so they stay in the L2 cache beside
// the segment; a piece is the AND of the ten, 32 bytes at a time.
constexpr std::uint32_t kGroups[][4] = {{7, 11, 13, 17}, {19, 23, 29}, {31, 37}, {41, 43}, {47, 53},
                                        {59, 61}, {67, 71}, {73, 79}, {83, 89}, {97, 101}};
constexpr std::size_t kGroupCount = std::size(kGroups);

// A piece is ANDed in blocks of this many bytes, each read from every pattern at one offset; the
// patterns hold a block's worth past their period, so that no block wraps. Less than every period.
constexpr std::uint32_t kPatternBlock = 1024;

struct Pattern {
    std::uint32_t period;
    std::unique_ptr<std::uint8_t[]> bytes; // period + kPatternBlock bytes
};

// Built once per process, prime by prime: each prime's own pattern repeats every p bytes, so a
// group's pattern is the AND of a few short ones, with no division per byte (the process must
// start fast).
const std::array<Pattern, kGroupCount>& patterns()
{
    static const std::array<Pattern, kGroupCount> built = [] {
        std::array<Pattern, kGroupCount> out;
        for (std::size_t k = 0; k < kGroupCount; ++k) {
            std::uint32_t period = 1;
            for (const std::uint32_t p : kGroups[k])
                period *= p != 0 ? p : 1;
            const std::size_t size = period + kPatternBlock;
            auto bytes = std::make_unique<std::uint8_t[]>(size);
            std::memset(bytes.get(), 0xFF, size);
            for (const std::uint32_t p : kGroups[k]) {
                if (p == 0)
                    continue;
                // The prime's own pattern, repeated far enough that 8 bytes can be read from any
                // place in its period; the group's pattern is ANDed with it 8 bytes at a time.
                std::uint8_t own[101 + 8] = {};
                for (std::uint32_t i = 0; i < p; ++i) {
                    own[i] = 0xFF;
                    for (int j = 0; j < 8; ++j)
                        if ((30 * i + kResidue[j]) % p == 0)
                            own[i] = static_cast<std::uint8_t>(own[i] & ~(1u << j));
                }
                for (std::uint32_t i = p; i < p + 8; ++i)
                    own[i] = own[i - p];
                std::uint32_t r = 0;
                std::size_t i = 0;
                for (; i + 8 <= size; i += 8) {
                    std::uint64_t word;
                    std::uint64_t mask;
                    std::memcpy(&word, bytes.get() + i, 8);
                    std::memcpy(&mask, own + r, 8);
                    word &= mask;
                    std::memcpy(bytes.get() + i, &word, 8);
                    for (r += 8; r >= p;)
                        r -= p;
                }
                for (; i < size; ++i) {
                    bytes[i] &= own[r];
                    if (++r == p)
                        r = 0;
                }
            }
            out[k] = {period, std::move(bytes)};
        }
        return out;
    }();
    return built;
}

} // namespace

void presieve(std::uint8_t* bits, std::uint64_t lo, std::uint64_t hi)
{
    presieveInto(bits + lo, lo, hi);
}

// One pass over the piece: the ten patterns ANDed 32 bytes at a time, each byte written once.
// Built twice, for processors with AVX2 and for the others; the loader picks one.
__attribute__((target_clones("avx2", "default"))) void presieveInto(std::uint8_t* out, std::uint64_t lo,
                                                                     std::uint64_t hi)
{
    using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
    const auto& groups = patterns();
    std::array<const std::uint8_t*, kGroupCount> in{};
    std::array<std::uint32_t, kGroupCount> at{};
    for (std::size_t k = 0; k < kGroupCount; ++k) {
        in[k] = groups[k].bytes.get();
        at[k] = static_cast<std::uint32_t>(lo % groups[k].period);
    }
    const std::size_t size = hi - lo;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t block = std::min<std::size_t>(kPatternBlock, size - i);
        std::size_t j = 0;
        for (; j + 32 <= block; j += 32) {
            Bytes32 v;
            std::memcpy(&v, in[0] + at[0] + j, 32);
            for (std::size_t k = 1; k < kGroupCount; ++k) {
                Bytes32 w;
                std::memcpy(&w, in[k] + at[k] + j, 32);
                v &= w;
            }
            std::memcpy(out + i + j, &v, 32);
        }
        for (; j < block; ++j) {
            std::uint8_t v = in[0][at[0] + j];
            for (std::size_t k = 1; k < kGroupCount; ++k)
                v &= in[k][at[k] + j];
            out[i + j] = v;
        }
        for (std::size_t k = 0; k < kGroupCount; ++k) {
            at[k] += static_cast<std::uint32_t>(block);
            if (at[k] >= groups[k].period)
                at[k] -= groups[k].period;
        }
        i += block;
    }
}

void markPresievedPrimes(std::uint8_t* bits, std::uint64_t origin, std::uint64_t lo, std::uint64_t hi)
{
    const auto mark = [&](std::uint32_t p) {
        const std::uint64_t i = p / 30;
        if (lo <= i && i < hi)
            bits[i - origin] = static_cast<std::uint8_t>(bits[i - origin] | (1u << bitOfResidue(p % 30)));
    };
    if (lo == 0)
        bits[0 - origin] = static_cast<std::uint8_t>(bits[0 - origin] & ~1u); // 1 is no prime
    for (const auto& group : kGroups)
        for (const std::uint32_t p : group)
            if (p != 0)
                mark(p);
}

} // namespace vardel::detail
