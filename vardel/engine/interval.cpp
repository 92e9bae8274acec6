#include "vardel/engine/interval.h"

#include "common/parallel.h"
#include "vardel/engine/config.h"
#include "vardel/engine/listing.h"
#include "vardel/engine/sieve.h"
#include "vardel/engine/test_number.h"
#include "vardel/engine/wheel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace vardel {

namespace {

using detail::kResidue;
using detail::SievingPrimes;
using Clock = std::chrono::steady_clock;

std::uint64_t squareRoot(std::uint64_t n)
{
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0xFFFFFFFFu || r * r > n)
        --r;
    while (r < 0xFFFFFFFFu && (r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// The byte after the last one that holds a number below stop.
std::uint64_t endByte(std::uint64_t stop)
{
    return stop / 30 + (stop % 30 != 0);
}

// The bits of byte i for the numbers n with start <= n < stop. 30i + 29 may pass 2^64 in the last
// byte, so offsets from 30i are compared instead (30i < stop for every byte below endByte(stop)).
std::uint8_t keepMask(std::uint64_t i, std::uint64_t start, std::uint64_t stop)
{
    const std::uint64_t base = 30 * i;
    std::uint8_t keep = 0;
    for (int j = 0; j < 8; ++j)
        if ((start <= base || kResidue[j] >= start - base) && kResidue[j] < stop - base)
            keep = static_cast<std::uint8_t>(keep | (1u << j));
    return keep;
}

std::uint64_t countBits(const std::uint8_t* bits, std::uint64_t bytes)
{
    std::uint64_t count = 0;
    std::uint64_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bits + i, 8);
        count += static_cast<std::uint64_t>(std::popcount(word));
    }
    for (; i < bytes; ++i)
        count += static_cast<std::uint64_t>(std::popcount(bits[i]));
    return count;
}

// A scattered prime p = 30a + kResidue[g] crosses off p*q, q = 30b + kResidue[w], at byte
// p*b + a*kResidue[w] + carry and under mask, both fixed by g and w.
struct ScatterStep {
    std::uint8_t carry;
    std::uint8_t mask;
};
constexpr auto kScatter = [] {
    std::array<std::array<ScatterStep, 8>, 8> steps{};
    for (std::size_t g = 0; g < 8; ++g)
        for (std::size_t w = 0; w < 8; ++w) {
            const std::uint32_t product = kResidue[g] * kResidue[w];
            steps[g][w] = {static_cast<std::uint8_t>(product / 30),
                           static_cast<std::uint8_t>(~(1u << detail::bitOfResidue(product % 30)))};
        }
    return steps;
}();
constexpr auto kNextIndex = [] {
    std::array<std::uint8_t, 30> next{};
    for (std::uint32_t r = 0; r < 30; ++r)
        next[r] = static_cast<std::uint8_t>(detail::nextResidueIndex(r));
    return next;
}();

// The crossings of scattered primes land anywhere in a round far larger than the caches, each a
// read and a write of a byte in memory. Done at once, each would wait for its cache line; instead the
// line is prefetched when the crossing is found and the crossing done kPending crossings later, by
// when the line has come, so that many lines are on their way at a time.
class PendingCrossings {
public:
    PendingCrossings() = default;
    PendingCrossings(const PendingCrossings&) = delete;
    PendingCrossings& operator=(const PendingCrossings&) = delete;
    ~PendingCrossings() { flush(); }

    void add(std::uint8_t* byte, std::uint8_t mask)
    {
        __builtin_prefetch(byte, 1);
        Crossing& slot = m_ring[m_next++ % kPending];
        if (slot.byte != nullptr)
            *slot.byte &= slot.mask;
        slot = {byte, mask};
    }

    void flush()
    {
        for (Crossing& slot : m_ring) {
            if (slot.byte != nullptr)
                *slot.byte &= slot.mask;
            slot = {};
        }
    }

private:
    static constexpr std::size_t kPending = 64;
    struct Crossing {
        std::uint8_t* byte = nullptr;
        std::uint8_t mask = 0;
    };
    std::array<Crossing, kPending> m_ring{};
    std::size_t m_next = 0;
};

// Crosses off the multiples p*q >= max(p*p, 30*lo) of p = 30a + kResidue[g], q coprime to 30, in
// bytes [lo, lo + bytes) of bits (bits[0] is byte lo). For primes above the segment's span, which
// cross off a round a few times at most: one division finds the first multiple.
inline void scatter(std::uint8_t* bits, std::uint64_t lo, std::uint64_t bytes, std::uint64_t a, unsigned g,
                    PendingCrossings& pending)
{
    const std::uint64_t p = 30 * a + kResidue[g];
    const std::uint64_t first = std::max(p * p, 30 * lo);
    std::uint64_t q = first / p;
    q += q * p < first;
    const std::uint64_t b = q / 30;
    unsigned w = kNextIndex[q - 30 * b];
    // The turn may begin below lo: the arithmetic wraps modulo 2^64, and the first byte reached,
    // at or past lo, is a true one.
    std::uint64_t cycle = p * b - lo;
    const auto& steps = kScatter[g];
    for (;;) {
        for (; w < 8; ++w) {
            const std::uint64_t at = cycle + a * kResidue[w] + steps[w].carry;
            if (at >= bytes)
                return;
            pending.add(bits + at, steps[w].mask);
        }
        w = 0;
        cycle += p;
    }
}

// Memory for a round: uninitialised, in huge pages where the system offers them. Throws std::bad_alloc.
struct FreeBytes {
    void operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }
};
using Bytes = std::unique_ptr<std::uint8_t[], FreeBytes>;

Bytes allocateBytes(std::size_t size)
{
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + kHugePage - 1) / kHugePage * kHugePage;
    void* bytes = size < kHugePage ? std::malloc(size + 8) : std::aligned_alloc(kHugePage, rounded);
    if (bytes == nullptr)
        throw std::bad_alloc();
    if (size >= kHugePage)
        (void)::madvise(bytes, rounded, MADV_HUGEPAGE); // a hint; without it the pages are just smaller
    return Bytes(static_cast<std::uint8_t*>(bytes));
}

// Bytes for the sieve to write in, with detail::kCrossOffRoom bytes of spare room on either side.
class SieveBuffer {
public:
    explicit SieveBuffer(std::size_t size) : m_bytes(allocateBytes(size + 2 * detail::kCrossOffRoom)) {}
    [[nodiscard]] std::uint8_t* get() const { return m_bytes.get() + detail::kCrossOffRoom; }

private:
    Bytes m_bytes;
};

// What every thread of a run shares: the interval in bytes and the sieving primes.
struct Plan {
    Plan(std::uint64_t start_, std::uint64_t stop_, unsigned threads_) : start(start_), stop(stop_)
    {
        threads = threads_ != 0 ? threads_ : std::max(1u, std::thread::hardware_concurrency());
        firstByte = start / 30;
        lastByte = endByte(stop);
        root = squareRoot(stop - 1);
        // Segment primes: 103 <= p <= root, up to the scatter limit (7 to 101 are in the patterns).
        const std::uint64_t segmentLimit = std::min<std::uint64_t>(root, config::kScatterPrimeLimit);
        if (segmentLimit >= detail::kFirstSievingPrime) {
            const ListingResult listed = listPrimes(static_cast<std::uint32_t>(segmentLimit + 1), {}, {1, {}, {}});
            if (listed.status != ListingStatus::Completed)
                throw std::bad_alloc();
            listed.primes->forEach(0, listed.primes->count(), [&](std::size_t, std::uint32_t p) {
                if (p >= detail::kFirstSievingPrime)
                    (p < config::kL1PrimeLimit ? l1Primes : largePrimes).push_back(p);
            });
        }
        // Scattered primes come from sieving [kScatterPrimeLimit + 1, root] with the primes up to
        // its root, which are at most 65535.
        scatters = root > config::kScatterPrimeLimit;
        if (root > config::kBucketPrimeFrom) {
            const std::uint64_t baseRoot = squareRoot(root);
            for (const std::uint32_t p : smallPrimes()) {
                if (p > baseRoot)
                    break;
                if (p >= detail::kFirstSievingPrime)
                    (p < config::kL1PrimeLimit ? baseL1Primes : baseLargePrimes).push_back(p);
            }
        }
    }

    std::uint64_t start;
    std::uint64_t stop;
    unsigned threads;
    std::uint64_t firstByte; // the bytes [firstByte, lastByte) hold the interval
    std::uint64_t lastByte;
    std::uint64_t root;      // the largest sieving prime is at most root
    bool scatters;           // primes above config::kScatterPrimeLimit take part
    // A count in spans (one per thread): the bucket primes are those up to bucketLimit, the primes
    // above it are scattered over rounds of spanRoundBytes of each span (0: none are left).
    std::uint64_t bucketLimit = 0;
    std::uint64_t spanRoundBytes = 0;
    std::vector<std::uint32_t> l1Primes;
    std::vector<std::uint32_t> largePrimes;
    std::vector<std::uint32_t> baseL1Primes;
    std::vector<std::uint32_t> baseLargePrimes;
};

// About how many primes there are up to x (from above, for x >= 2^22: x / (ln x - 1.1)).
std::uint64_t primesUpTo(std::uint64_t x)
{
    const double ln = std::log(static_cast<double>(std::max<std::uint64_t>(x, 3)));
    return static_cast<std::uint64_t>(static_cast<double>(x) / std::max(1.0, ln - 1.1));
}

// Shares a count's memory between the bucket primes and the rounds of the scattered ones, per thread:
// all the primes in buckets when they fit; else rounds up to half the share, and the buckets the rest.
void planSpans(Plan& plan)
{
    const std::uint64_t budget = plan.threads == 1 ? config::kOneThreadBytes : config::kThreadsBytes;
    const std::uint64_t share = budget / plan.threads;
    const auto bucketBytes = [](std::uint64_t limit) { return primesUpTo(limit) * 8 * 21 / 20; };
    if (bucketBytes(plan.root) <= share) {
        plan.bucketLimit = plan.root;
        return;
    }
    const std::uint64_t span = (plan.lastByte - plan.firstByte + plan.threads - 1) / plan.threads;
    const std::uint64_t segments = (span + config::kSpanSegmentBytes - 1) / config::kSpanSegmentBytes;
    const std::uint64_t maxSegments = std::max<std::uint64_t>(1, share / 2 / config::kSpanSegmentBytes);
    const std::uint64_t rounds = (segments + maxSegments - 1) / maxSegments;
    plan.spanRoundBytes = (segments + rounds - 1) / rounds * config::kSpanSegmentBytes;
    std::uint64_t lo = config::kBucketPrimeFrom;
    std::uint64_t hi = plan.root;
    while (lo < hi) { // the largest limit whose buckets fit beside a round
        const std::uint64_t mid = lo + (hi - lo + 1) / 2;
        if (bucketBytes(mid) + plan.spanRoundBytes <= share)
            lo = mid;
        else
            hi = mid - 1;
    }
    plan.bucketLimit = lo;
}

// Sieves bytes [lo, hi) with the segment primes, which follow on from the previous call; bits
// stands for the byte the primes were positioned from, and only bits + (lo - origin) onward is
// written.
void sieveSegment(std::uint8_t* bits, std::uint64_t origin, std::uint64_t lo, std::uint64_t hi,
                  SievingPrimes& l1Primes, SievingPrimes& largePrimes)
{
    for (std::uint64_t piece = lo; piece < hi; piece += config::kL1Bytes) {
        const std::uint64_t end = std::min<std::uint64_t>(piece + config::kL1Bytes, hi);
        detail::presieveInto(bits + (piece - origin), piece, end);
        l1Primes.crossOff(bits, static_cast<std::uint32_t>(end - origin));
    }
    largePrimes.crossOff(bits, static_cast<std::uint32_t>(hi - origin));
    if (lo < detail::kPresievedPrimeBytes)
        detail::markPresievedPrimes(bits, origin, lo, hi);
}

// A pointer that stands for byte `origin` of a bitmap of which only `buffer`, byte lo onward, is
// held: the sieve's positions count from the origin, the bytes it writes all lie in the buffer.
std::uint8_t* shifted(std::uint8_t* buffer, std::uint64_t lo, std::uint64_t origin)
{
    return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(buffer) - (lo - origin));
}

// The primes p with above < p <= upTo (upTo <= plan.root), ascending, as p = 30a + kResidue[g],
// sieved a segment at a time as they are asked for.
class BasePrimes {
public:
    // A stop requested through cancel ends the primes at the next segment.
    BasePrimes(const Plan& plan, std::uint64_t above, std::uint64_t upTo, std::stop_token cancel)
        : m_above(above), m_upTo(upTo), m_cancel(std::move(cancel)), m_l1(plan.baseL1Primes),
          m_large(plan.baseLargePrimes),
          m_buffer(config::kSegmentBytes), m_from((above + 1) / 30), m_end(endByte(upTo + 1)),
          m_lo(m_from), m_hi(m_from), m_i(m_from)
    {
        m_l1.positionAt(m_from, m_from);
        m_large.positionAt(m_from, m_from);
    }

    // The next prime; false once there is none.
    bool next(std::uint64_t& a, unsigned& g)
    {
        for (;;) {
            while (m_byte == 0) {
                if (++m_i >= m_hi && !fill())
                    return false;
                m_byte = m_buffer.get()[m_i - m_lo];
            }
            g = static_cast<unsigned>(std::countr_zero(m_byte));
            m_byte &= m_byte - 1;
            a = m_i;
            const std::uint64_t p = 30 * a + kResidue[g];
            if (p > m_upTo)
                return false;
            if (p > m_above)
                return true;
        }
    }

private:
    bool fill()
    {
        if (m_hi >= m_end || m_cancel.stop_requested())
            return false;
        m_lo = m_hi;
        m_hi = std::min<std::uint64_t>(m_lo + config::kSegmentBytes, m_end);
        sieveSegment(shifted(m_buffer.get(), m_lo, m_from), m_from, m_lo, m_hi, m_l1, m_large);
        m_i = m_lo;
        return true;
    }

    std::uint64_t m_above;
    std::uint64_t m_upTo;
    std::stop_token m_cancel;
    SievingPrimes m_l1;
    SievingPrimes m_large;
    SieveBuffer m_buffer;
    std::uint64_t m_from;
    std::uint64_t m_end;
    std::uint64_t m_lo; // the sieved segment, bytes [m_lo, m_hi)
    std::uint64_t m_hi;
    std::uint64_t m_i;  // the byte being read
    unsigned m_byte = 0;
};

// The primes above `above` up to the root, found by sieving, handed to f(a, g) as p = 30a +
// kResidue[g], ascending, for the share [from, to) of the bytes of those primes.
class ScatterPrimes {
public:
    ScatterPrimes(const Plan& plan, std::uint64_t above)
        : m_plan(plan), m_above(above), m_l1(plan.baseL1Primes), m_large(plan.baseLargePrimes),
          m_buffer(config::kSegmentBytes)
    {
    }

    // The bytes that hold the scattered primes.
    static std::uint64_t firstByte(std::uint64_t above) { return (above + 1) / 30; }
    static std::uint64_t lastByte(const Plan& plan) { return endByte(plan.root + 1); }

    // Returns false when stopped.
    template <class F>
    bool forEach(std::uint64_t from, std::uint64_t to, const std::stop_token& cancel, F&& f)
    {
        m_l1.positionAt(from, from);
        m_large.positionAt(from, from);
        for (std::uint64_t lo = from; lo < to; lo += config::kSegmentBytes) {
            if (cancel.stop_requested())
                return false;
            const std::uint64_t hi = std::min<std::uint64_t>(lo + config::kSegmentBytes, to);
            std::uint8_t* bits = shifted(m_buffer.get(), lo, from);
            sieveSegment(bits, from, lo, hi, m_l1, m_large);
            const std::uint8_t* segment = m_buffer.get();
            for (std::uint64_t i = lo; i < hi; ++i) {
                for (unsigned byte = segment[i - lo]; byte != 0; byte &= byte - 1) {
                    const auto g = static_cast<unsigned>(std::countr_zero(byte));
                    const std::uint64_t p = 30 * i + kResidue[g];
                    if (p > m_above && p <= m_plan.root)
                        f(i, g);
                }
            }
        }
        return true;
    }

private:
    const Plan& m_plan;
    std::uint64_t m_above;
    SievingPrimes m_l1;
    SievingPrimes m_large;
    SieveBuffer m_buffer;
};

// Per-segment offsets of the bucket primes' crossings: from crossing w of a turn to the next,
// a prime p = 30a + kResidue[g] moves a * kResidueStep[w] + kCarryStep[g][w] bytes.
constexpr std::array<std::uint32_t, 8> kResidueStep = {6, 4, 2, 4, 2, 4, 6, 2};
constexpr auto kCarryStep = [] {
    std::array<std::array<std::uint8_t, 8>, 8> steps{};
    for (std::size_t g = 0; g < 8; ++g)
        for (std::size_t w = 0; w < 8; ++w)
            steps[g][w] = static_cast<std::uint8_t>(kScatter[g][(w + 1) % 8].carry - kScatter[g][w].carry +
                                                    (w == 7 ? kResidue[g] : 0));
    return steps;
}();

// The bucket sieve of the primes between the segment primes and the scattered ones: each prime
// waits, with the place of its next crossing, in the bucket of the segment that crossing falls in,
// so that a segment meets exactly the primes that cross it off, whatever their number. Buckets are
// chains of blocks in a ring of one per segment ahead that a prime can reach.
class BucketSieve {
public:
    BucketSieve(const Plan& plan, std::uint64_t above, std::uint64_t upTo, std::stop_token cancel)
        : m_primes(plan, above, upTo, std::move(cancel))
    {
        std::uint64_t ahead = 2 + upTo / 5 / config::kSpanSegmentBytes; // the longest step, in segments
        m_ring = std::bit_ceil(ahead + 1);
        m_buckets.assign(m_ring, nullptr);
    }
    BucketSieve(const BucketSieve&) = delete;
    BucketSieve& operator=(const BucketSieve&) = delete;

    // Takes every prime whose first crossing at or past byte lo lies in the `segments` segments from
    // lo; a prime whose square lies further on joins when the sieve comes near it.
    void positionAt(std::uint64_t lo, std::uint64_t segments)
    {
        m_lo = lo;
        m_segments = segments;
        m_pendingSegment = 0;
        m_hasPending = m_primes.next(m_pendingA, m_pendingG);
        takePending(0);
    }

    // Crosses off segment k of the bytes from lo (bits[0] is its first byte); k = 0, 1, 2, ... in turn.
    void crossOff(std::uint8_t* bits, std::uint64_t k)
    {
        takePending(k);
        Block* block = std::exchange(m_buckets[k & (m_ring - 1)], nullptr);
        while (block != nullptr) {
            for (std::uint32_t i = 0; i < block->size; ++i) {
                const Entry e = block->entries[i];
                const std::uint32_t a = e.prime >> 3;
                const unsigned g = e.prime & 7;
                std::uint32_t at = e.at >> 3;
                unsigned w = e.at & 7;
                do {
                    bits[at] &= kScatter[g][w].mask;
                    at += a * kResidueStep[w] + kCarryStep[g][w];
                    w = (w + 1) & 7;
                } while (at < config::kSpanSegmentBytes);
                const std::uint64_t target = k + at / config::kSpanSegmentBytes;
                if (target < m_segments)
                    push(target, {e.prime, static_cast<std::uint32_t>((at % config::kSpanSegmentBytes) << 3 | w)});
            }
            Block* next = block->next;
            block->next = m_free;
            m_free = block;
            block = next;
        }
    }

private:
    struct Entry {
        std::uint32_t prime; // a << 3 | g
        std::uint32_t at;    // byte within the segment << 3 | w
    };
    static constexpr std::size_t kBlockEntries = 1023;
    struct Block {
        Block* next;
        std::uint32_t size;
        Entry entries[kBlockEntries];
    };

    // The primes whose first crossing falls before segment k + ring.
    void takePending(std::uint64_t k)
    {
        while (m_hasPending) {
            if (m_pendingSegment == 0) {
                const std::uint64_t a = m_pendingA;
                const unsigned g = m_pendingG;
                const std::uint64_t p = 30 * a + kResidue[g];
                const std::uint64_t first = std::max(p * p, 30 * m_lo);
                std::uint64_t q = first / p;
                q += q * p < first;
                const std::uint64_t b = q / 30;
                const unsigned w = kNextIndex[q - 30 * b];
                const std::uint64_t at = p * b + a * kResidue[w] + kScatter[g][w].carry - m_lo;
                m_pendingSegment = at / config::kSpanSegmentBytes + 1; // + 1: 0 means "not yet placed"
                m_pendingAt = static_cast<std::uint32_t>((at % config::kSpanSegmentBytes) << 3 | w);
                m_pendingFromSquare = p * p > 30 * m_lo;
            }
            const std::uint64_t segment = m_pendingSegment - 1;
            if (segment >= m_segments) {
                // Past the end: a prime whose first crossing is its square takes every later prime
                // with it, as their squares lie further on; any other is just left out.
                m_pendingSegment = 0;
                m_hasPending = !m_pendingFromSquare && m_primes.next(m_pendingA, m_pendingG);
                continue;
            }
            if (segment >= k + m_ring - 1)
                return;
            push(segment, {static_cast<std::uint32_t>(m_pendingA << 3 | m_pendingG), m_pendingAt});
            m_pendingSegment = 0;
            m_hasPending = m_primes.next(m_pendingA, m_pendingG);
        }
    }

    void push(std::uint64_t segment, Entry e)
    {
        Block*& head = m_buckets[segment & (m_ring - 1)];
        if (head == nullptr || head->size == kBlockEntries) {
            Block* block = m_free;
            if (block != nullptr) {
                m_free = block->next;
            } else {
                m_pool.push_back(std::make_unique<Block>());
                block = m_pool.back().get();
            }
            block->next = head;
            block->size = 0;
            head = block;
        }
        head->entries[head->size++] = e;
    }

    BasePrimes m_primes;
    std::uint64_t m_ring = 1;
    std::vector<Block*> m_buckets;
    Block* m_free = nullptr;
    std::vector<std::unique_ptr<Block>> m_pool;
    std::uint64_t m_lo = 0;
    std::uint64_t m_segments = 0;
    bool m_hasPending = false;
    std::uint64_t m_pendingA = 0;
    unsigned m_pendingG = 0;
    std::uint64_t m_pendingSegment = 0;
    std::uint32_t m_pendingAt = 0;
    bool m_pendingFromSquare = false;
};

// One run over [start, stop): the threads, the progress and the stop.
class IntervalRun {
public:
    IntervalRun(std::uint64_t start, std::uint64_t stop, std::stop_token cancel, const IntervalOptions& options)
        : m_plan(start, stop, options.threads), m_cancel(std::move(cancel)), m_options(options)
    {
    }

    IntervalCount count();
    IntervalStatus rounds(std::uint64_t roundBytes, const std::function<bool(const SievedRound&)>& visit);

private:
    [[nodiscard]] bool cancelled() const { return m_cancel.stop_requested(); }
    [[nodiscard]] std::uint64_t totalBytes() const { return m_plan.lastByte - m_plan.firstByte; }

    // Runs work(t) for t in [0, tasks) on threads of their own while this thread reports progress;
    // tasks whose thread cannot be started run here afterwards.
    template <class Work>
    void runTasks(unsigned tasks, const Work& work);
    void report(bool force);

    // The count of one thread's span [lo, hi) with bucket and scattered primes.
    std::uint64_t countSpan(std::uint64_t lo, std::uint64_t hi);
    IntervalCount countSpans(std::uint64_t small);

    // The segment-prime count of bytes [lo, hi), a chunk: sieved a segment at a time in buffer.
    std::uint64_t countChunk(std::uint64_t lo, std::uint64_t hi, SievingPrimes& l1, SievingPrimes& large,
                             std::uint8_t* buffer);
    // Sieves the round [lo, hi) into round (round[0] is byte lo).
    void sieveRound(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi);
    // Clears the bits of the interval's first and last bytes that stand for numbers outside
    // [start, stop), where those bytes lie in [lo, hi) (round[0] is byte lo).
    void clearOutsideEnds(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi) const;

    Plan m_plan;
    const std::stop_token m_cancel;
    const IntervalOptions& m_options;
    // Progress: whole rounds done, and the share of the current one in units of m_roundUnits.
    std::atomic<std::uint64_t> m_doneUnits{0};
    std::uint64_t m_unitsBefore = 0;
    std::uint64_t m_totalUnits = 1;
    std::uint64_t m_roundBytes = config::kRoundBytes; // the memory a round may take, copies included
    Clock::time_point m_lastReport{};
};

template <class Work>
void IntervalRun::runTasks(unsigned tasks, const Work& work)
{
    common::ThreadGroup group;
    group.reserve(tasks);
    unsigned started = 0;
    for (; started < tasks; ++started)
        if (!group.tryStart([&work, started] { work(started); }))
            break;
    group.join(config::kProgressInterval, [this] { report(false); });
    for (unsigned t = started; t < tasks; ++t)
        work(t);
}

void IntervalRun::report(bool force)
{
    if (!m_options.progress || cancelled())
        return;
    const auto now = Clock::now();
    if (!force && now - m_lastReport < config::kProgressInterval)
        return;
    m_lastReport = now;
    const double done = static_cast<double>(m_unitsBefore + m_doneUnits.load(std::memory_order_relaxed));
    m_options.progress(std::min(1.0, done / static_cast<double>(m_totalUnits)));
}

std::uint64_t IntervalRun::countChunk(std::uint64_t lo, std::uint64_t hi, SievingPrimes& l1, SievingPrimes& large,
                                      std::uint8_t* buffer)
{
    l1.positionAt(lo, lo);
    large.positionAt(lo, lo);
    std::uint64_t count = 0;
    for (std::uint64_t s = lo; s < hi; s += config::kSegmentBytes) {
        if (cancelled())
            return 0;
        const std::uint64_t e = std::min<std::uint64_t>(s + config::kSegmentBytes, hi);
        sieveSegment(shifted(buffer, s, lo), lo, s, e, l1, large);
        clearOutsideEnds(buffer, s, e);
        count += countBits(buffer, e - s);
        m_doneUnits.fetch_add(e - s, std::memory_order_relaxed);
    }
    return count;
}

std::uint64_t IntervalRun::countSpan(std::uint64_t lo, std::uint64_t hi)
{
    SievingPrimes l1(m_plan.l1Primes);
    const auto segmentPrimes = static_cast<std::size_t>(
        std::upper_bound(m_plan.largePrimes.begin(), m_plan.largePrimes.end(), config::kBucketPrimeFrom) -
        m_plan.largePrimes.begin());
    SievingPrimes large(std::span(m_plan.largePrimes).first(segmentPrimes));
    BucketSieve buckets(m_plan, config::kBucketPrimeFrom, m_plan.bucketLimit, m_cancel);
    const std::uint64_t segments = (hi - lo + config::kSpanSegmentBytes - 1) / config::kSpanSegmentBytes;
    buckets.positionAt(lo, segments);
    const std::uint64_t roundBytes = m_plan.spanRoundBytes != 0 ? m_plan.spanRoundBytes : config::kMaxIntervalChunkBytes;
    const SieveBuffer buffer((m_plan.spanRoundBytes != 0 ? roundBytes : 0) + config::kSpanSegmentBytes);
    std::unique_ptr<ScatterPrimes> scattered;
    if (m_plan.spanRoundBytes != 0)
        scattered = std::make_unique<ScatterPrimes>(m_plan, m_plan.bucketLimit);
    std::uint64_t count = 0;
    // Rounds of whole segments; the segment primes are placed again at each (their places count
    // from the round's first byte, in 32 bits).
    for (std::uint64_t round = lo; round < hi && !cancelled(); round += roundBytes) {
        const std::uint64_t end = std::min(round + roundBytes, hi);
        l1.positionAt(round, round);
        large.positionAt(round, round);
        for (std::uint64_t s = round; s < end && !cancelled(); s += config::kSpanSegmentBytes) {
            const std::uint64_t e = std::min<std::uint64_t>(s + config::kSpanSegmentBytes, end);
            std::uint8_t* segment = scattered ? buffer.get() + (s - round) : buffer.get();
            sieveSegment(shifted(segment, s, round), round, s, e, l1, large);
            buckets.crossOff(segment, (s - lo) / config::kSpanSegmentBytes);
            if (!scattered) {
                clearOutsideEnds(segment, s, e);
                count += countBits(segment, e - s);
            }
            m_doneUnits.fetch_add(e - s, std::memory_order_relaxed);
        }
        if (!scattered)
            continue;
        PendingCrossings pending;
        (void)scattered->forEach(ScatterPrimes::firstByte(m_plan.bucketLimit), ScatterPrimes::lastByte(m_plan),
                                 m_cancel, [&](std::uint64_t a, unsigned g) {
                                     scatter(buffer.get(), round, end - round, a, g, pending);
                                 });
        pending.flush();
        clearOutsideEnds(buffer.get(), round, end);
        count += countBits(buffer.get(), end - round);
        m_doneUnits.fetch_add(end - round, std::memory_order_relaxed);
    }
    return count;
}

IntervalCount IntervalRun::countSpans(std::uint64_t small)
{
    planSpans(m_plan);
    const std::uint64_t total = totalBytes();
    const unsigned threads = m_plan.threads;
    // Spans of whole segments, as equal as they can be.
    const std::uint64_t segments = (total + config::kSpanSegmentBytes - 1) / config::kSpanSegmentBytes;
    const std::uint64_t spanSegments = (segments + threads - 1) / threads;
    m_totalUnits = std::max<std::uint64_t>(total * (m_plan.spanRoundBytes != 0 ? 2 : 1), 1);
    std::atomic<std::uint64_t> count{0};
    runTasks(threads, [&](unsigned t) {
        const std::uint64_t lo = m_plan.firstByte + std::min(total, t * spanSegments * config::kSpanSegmentBytes);
        const std::uint64_t hi = m_plan.firstByte + std::min(total, (t + 1) * spanSegments * config::kSpanSegmentBytes);
        if (lo < hi)
            count += countSpan(lo, hi);
    });
    IntervalCount result;
    if (cancelled())
        return result;
    result.status = IntervalStatus::Completed;
    result.count = count + small;
    return result;
}

IntervalCount IntervalRun::count()
{
    IntervalCount result;
    const std::uint64_t small = wheelPrimesIn(m_plan.start, m_plan.stop);
    m_lastReport = Clock::now();
    const std::uint64_t minSpan = m_options.minSpanBytes != 0 ? m_options.minSpanBytes : config::kMinSpanBytes;
    if (m_plan.root > config::kBucketPrimeFrom && totalBytes() >= std::uint64_t{m_plan.threads} * minSpan)
        return countSpans(small);
    if (m_plan.scatters) {
        std::uint64_t count = 0;
        const IntervalStatus status = rounds(0, [&](const SievedRound& round) {
            count += countBits(round.bits, round.bytes);
            return true;
        });
        result.status = status;
        result.count = status == IntervalStatus::Completed ? count + small : 0;
        return result;
    }

    // Without scattered primes nothing needs a round: each thread takes chunks of whole segments,
    // about eight per thread, and counts each segment while it is in the cache.
    const std::uint64_t total = totalBytes();
    const unsigned threads = m_plan.threads;
    const std::uint64_t segments = (total + config::kSegmentBytes - 1) / config::kSegmentBytes;
    const std::uint64_t chunkSegments = std::clamp<std::uint64_t>(
        segments / (std::uint64_t{threads} * 8), 1, config::kMaxIntervalChunkBytes / config::kSegmentBytes);
    const std::uint64_t chunkBytes = chunkSegments * config::kSegmentBytes;
    const std::uint64_t chunks = (total + chunkBytes - 1) / chunkBytes;
    m_totalUnits = std::max<std::uint64_t>(total, 1);
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> count{0};
    const auto work = [&](unsigned) {
        SievingPrimes l1(m_plan.l1Primes);
        SievingPrimes large(m_plan.largePrimes);
        const SieveBuffer buffer(config::kSegmentBytes);
        std::uint64_t mine = 0;
        for (std::uint64_t chunk = next.fetch_add(1); chunk < chunks && !cancelled(); chunk = next.fetch_add(1)) {
            const std::uint64_t lo = m_plan.firstByte + chunk * chunkBytes;
            mine += countChunk(lo, std::min(lo + chunkBytes, m_plan.lastByte), l1, large, buffer.get());
        }
        count += mine;
    };
    runTasks(static_cast<unsigned>(std::min<std::uint64_t>(threads, chunks)), work);
    if (cancelled())
        return result;
    result.status = IntervalStatus::Completed;
    result.count = count + small;
    return result;
}

void IntervalRun::sieveRound(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi)
{
    const std::uint64_t bytes = hi - lo;
    const unsigned threads = m_plan.threads;
    // The segment primes: parts of whole segments, a few per thread, taken in turn.
    const std::uint64_t segments = (bytes + config::kSegmentBytes - 1) / config::kSegmentBytes;
    const std::uint64_t partSegments = std::max<std::uint64_t>(1, segments / (std::uint64_t{threads} * 4));
    const std::uint64_t partBytes = partSegments * config::kSegmentBytes;
    const std::uint64_t parts = (bytes + partBytes - 1) / partBytes;
    std::atomic<std::uint64_t> next{0};
    runTasks(static_cast<unsigned>(std::min<std::uint64_t>(threads, parts)), [&](unsigned) {
        SievingPrimes l1(m_plan.l1Primes);
        SievingPrimes large(m_plan.largePrimes);
        // Each segment is sieved in a buffer of this thread's, since its turns run past it, and
        // copied into the round.
        const SieveBuffer buffer(config::kSegmentBytes);
        for (std::uint64_t part = next.fetch_add(1); part < parts && !cancelled(); part = next.fetch_add(1)) {
            const std::uint64_t from = lo + part * partBytes;
            const std::uint64_t to = std::min(from + partBytes, hi);
            l1.positionAt(from, from);
            large.positionAt(from, from);
            for (std::uint64_t s = from; s < to && !cancelled(); s += config::kSegmentBytes) {
                const std::uint64_t e = std::min<std::uint64_t>(s + config::kSegmentBytes, to);
                sieveSegment(shifted(buffer.get(), s, from), from, s, e, l1, large);
                std::memcpy(round + (s - lo), buffer.get(), e - s);
                m_doneUnits.fetch_add(e - s, std::memory_order_relaxed);
            }
        }
    });
    if (!m_plan.scatters || cancelled())
        return;

    // The scattered primes. When a copy of the round per thread fits, the threads share the primes
    // out, each crossing off in a copy of its own, and the copies are ANDed together; otherwise
    // each thread takes a part of the round and every prime.
    const std::uint64_t primeBytes = ScatterPrimes::lastByte(m_plan) - ScatterPrimes::firstByte(config::kScatterPrimeLimit);
    const unsigned copies = bytes * threads <= m_roundBytes ? threads : 1;
    if (copies > 1) {
        std::vector<Bytes> extra;
        extra.reserve(copies - 1);
        for (unsigned c = 1; c < copies; ++c) {
            extra.push_back(allocateBytes(bytes));
            std::memset(extra.back().get(), 0xFF, bytes);
        }
        const std::uint64_t share = (primeBytes + copies - 1) / copies;
        runTasks(copies, [&](unsigned c) {
            ScatterPrimes primes(m_plan, config::kScatterPrimeLimit);
            PendingCrossings pending;
            std::uint8_t* target = c == 0 ? round : extra[c - 1].get();
            const std::uint64_t from = ScatterPrimes::firstByte(config::kScatterPrimeLimit) + std::min(primeBytes, c * share);
            const std::uint64_t to = ScatterPrimes::firstByte(config::kScatterPrimeLimit) + std::min(primeBytes, (c + 1) * share);
            (void)primes.forEach(from, to, m_cancel, [&](std::uint64_t a, unsigned g) { scatter(target, lo, bytes, a, g, pending); });
            pending.flush();
            m_doneUnits.fetch_add((to - from) * bytes / primeBytes + 1, std::memory_order_relaxed);
        });
        if (cancelled())
            return;
        runTasks(copies, [&](unsigned c) {
            const std::uint64_t piece = (bytes + copies - 1) / copies;
            const std::uint64_t from = std::min(bytes, c * piece);
            const std::uint64_t to = std::min(bytes, from + piece);
            for (const Bytes& copy : extra)
                for (std::uint64_t i = from; i < to; ++i)
                    round[i] &= copy[i];
        });
        return;
    }
    const std::uint64_t part = (bytes + threads - 1) / threads;
    runTasks(threads, [&](unsigned t) {
        ScatterPrimes primes(m_plan, config::kScatterPrimeLimit);
        PendingCrossings pending;
        const std::uint64_t from = std::min(bytes, t * part);
        const std::uint64_t to = std::min(bytes, from + part);
        if (from == to)
            return;
        std::uint8_t* target = round + from;
        const std::uint64_t shareUnits = to - from;
        std::uint64_t reported = 0;
        std::uint64_t seen = 0;
        (void)primes.forEach(ScatterPrimes::firstByte(config::kScatterPrimeLimit), ScatterPrimes::lastByte(m_plan), m_cancel,
                             [&](std::uint64_t a, unsigned g) {
                                 scatter(target, lo + from, to - from, a, g, pending);
                                 if ((++seen & 0xFFFF) == 0) {
                                     const std::uint64_t now = shareUnits * (a - ScatterPrimes::firstByte(config::kScatterPrimeLimit)) / primeBytes;
                                     m_doneUnits.fetch_add(now - std::min(now, reported), std::memory_order_relaxed);
                                     reported = std::max(now, reported);
                                 }
                             });
        pending.flush();
        m_doneUnits.fetch_add(shareUnits - std::min(shareUnits, reported), std::memory_order_relaxed);
    });
}

void IntervalRun::clearOutsideEnds(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi) const
{
    if (lo <= m_plan.firstByte && m_plan.firstByte < hi)
        round[m_plan.firstByte - lo] &= keepMask(m_plan.firstByte, m_plan.start, m_plan.stop);
    if (hi == m_plan.lastByte)
        round[hi - 1 - lo] &= keepMask(hi - 1, m_plan.start, m_plan.stop);
}

IntervalStatus IntervalRun::rounds(std::uint64_t roundBytes, const std::function<bool(const SievedRound&)>& visit)
{
    const std::uint64_t total = totalBytes();
    if (roundBytes == 0)
        roundBytes = m_plan.scatters ? config::kRoundBytes : config::kListRoundBytes;
    m_roundBytes = roundBytes;
    // Rounds of equal length, so that the last one is not a sliver that costs a whole pass over the
    // scattered primes.
    const std::uint64_t count = std::max<std::uint64_t>(1, (total + roundBytes - 1) / roundBytes);
    const std::uint64_t length = (total + count - 1) / count;
    // Each round counts its bytes twice when primes are scattered: once for the segment primes, once for the others.
    const std::uint64_t perByte = m_plan.scatters ? 2 : 1;
    m_totalUnits = std::max<std::uint64_t>(total * perByte, 1);
    m_lastReport = Clock::now();
    const Bytes round = allocateBytes(std::min(length, total) + 8);
    for (std::uint64_t lo = m_plan.firstByte; lo < m_plan.lastByte; lo += length) {
        const std::uint64_t hi = std::min(lo + length, m_plan.lastByte);
        m_unitsBefore = (lo - m_plan.firstByte) * perByte;
        m_doneUnits = 0;
        sieveRound(round.get(), lo, hi);
        if (cancelled())
            return IntervalStatus::Cancelled;
        clearOutsideEnds(round.get(), lo, hi);
        m_unitsBefore = (hi - m_plan.firstByte) * perByte;
        m_doneUnits = 0;
        report(true);
        if (!visit(SievedRound{round.get(), lo, hi - lo}))
            return IntervalStatus::Cancelled;
    }
    return IntervalStatus::Completed;
}

} // namespace

unsigned wheelPrimesIn(std::uint64_t start, std::uint64_t stop) noexcept
{
    unsigned count = 0;
    for (const std::uint64_t p : {2u, 3u, 5u})
        count += start <= p && p < stop;
    return count;
}

IntervalCount countPrimes(std::uint64_t start, std::uint64_t stop, std::stop_token cancel,
                          const IntervalOptions& options)
{
    if (start >= stop)
        return {IntervalStatus::Completed, 0};
    try {
        return IntervalRun(start, stop, std::move(cancel), options).count();
    } catch (const std::bad_alloc&) {
        return {IntervalStatus::OutOfMemory, 0};
    }
}

IntervalStatus forEachRound(std::uint64_t start, std::uint64_t stop, std::stop_token cancel,
                            const IntervalOptions& options, std::uint64_t roundBytes,
                            const std::function<bool(const SievedRound&)>& visit)
{
    if (start >= stop)
        return IntervalStatus::Completed;
    try {
        return IntervalRun(start, stop, std::move(cancel), options).rounds(roundBytes, visit);
    } catch (const std::bad_alloc&) {
        return IntervalStatus::OutOfMemory;
    }
}

} // namespace vardel
