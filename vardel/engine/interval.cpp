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

// What every thread of a run shares: the interval in bytes and the sieving primes.
struct Plan {
    Plan(std::uint64_t start_, std::uint64_t stop_, unsigned threads_) : start(start_), stop(stop_)
    {
        threads = threads_ != 0 ? threads_ : std::max(1u, std::thread::hardware_concurrency());
        firstByte = start / 30;
        lastByte = endByte(stop);
        root = squareRoot(stop - 1);
        // Segment primes: 23 <= p <= root, up to the scatter limit (7 to 19 are in the pattern).
        const std::uint64_t segmentLimit = std::min<std::uint64_t>(root, config::kScatterPrimeLimit);
        if (segmentLimit >= 23) {
            const ListingResult listed = listPrimes(static_cast<std::uint32_t>(segmentLimit + 1), {}, {1, {}, {}});
            if (listed.status != ListingStatus::Completed)
                throw std::bad_alloc();
            listed.primes->forEach(0, listed.primes->count(), [&](std::size_t, std::uint32_t p) {
                if (p >= 23)
                    (p < config::kL1PrimeLimit ? l1Primes : largePrimes).push_back(p);
            });
        }
        // Scattered primes come from sieving [kScatterPrimeLimit + 1, root] with the primes up to
        // its root, which are at most 65535.
        scatters = root > config::kScatterPrimeLimit;
        if (scatters) {
            const std::uint64_t baseRoot = squareRoot(root);
            for (const std::uint32_t p : smallPrimes()) {
                if (p > baseRoot)
                    break;
                if (p >= 23)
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
    std::vector<std::uint32_t> l1Primes;
    std::vector<std::uint32_t> largePrimes;
    std::vector<std::uint32_t> baseL1Primes;
    std::vector<std::uint32_t> baseLargePrimes;
};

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
    if (lo == 0)
        bits[0] = static_cast<std::uint8_t>((bits[0] & ~1u) | detail::kPresievedPrimeBits); // 1 is no prime
}

// A pointer that stands for byte `origin` of a bitmap of which only `buffer`, byte lo onward, is
// held: the sieve's positions count from the origin, the bytes it writes all lie in the buffer.
std::uint8_t* shifted(std::uint8_t* buffer, std::uint64_t lo, std::uint64_t origin)
{
    return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(buffer) - (lo - origin));
}

// The primes above config::kScatterPrimeLimit up to the root, found by sieving, handed to f(a, g)
// as p = 30a + kResidue[g], ascending, for the share [from, to) of the bytes of those primes.
class ScatterPrimes {
public:
    explicit ScatterPrimes(const Plan& plan)
        : m_plan(plan), m_l1(plan.baseL1Primes), m_large(plan.baseLargePrimes),
          m_buffer(allocateBytes(config::kSegmentBytes))
    {
    }

    // The bytes that hold the scattered primes.
    static std::uint64_t firstByte() { return (config::kScatterPrimeLimit + 1) / 30; }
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
                    if (p > config::kScatterPrimeLimit && p <= m_plan.root)
                        f(i, g);
                }
            }
        }
        return true;
    }

private:
    const Plan& m_plan;
    SievingPrimes m_l1;
    SievingPrimes m_large;
    Bytes m_buffer;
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

    // The segment-prime count of bytes [lo, hi), a chunk: sieved a segment at a time in buffer.
    std::uint64_t countChunk(std::uint64_t lo, std::uint64_t hi, SievingPrimes& l1, SievingPrimes& large,
                             std::uint8_t* buffer);
    // Sieves the round [lo, hi) into round (round[0] is byte lo).
    void sieveRound(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi);
    void masksAndSmallPrimes(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi) const;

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
        if (s <= m_plan.firstByte)
            buffer[m_plan.firstByte - s] &= keepMask(m_plan.firstByte, m_plan.start, m_plan.stop);
        if (e == m_plan.lastByte)
            buffer[e - 1 - s] &= keepMask(e - 1, m_plan.start, m_plan.stop);
        count += countBits(buffer, e - s);
        m_doneUnits.fetch_add(e - s, std::memory_order_relaxed);
    }
    return count;
}

IntervalCount IntervalRun::count()
{
    IntervalCount result;
    const std::uint64_t small = wheelPrimesIn(m_plan.start, m_plan.stop);
    m_lastReport = Clock::now();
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
        const Bytes buffer = allocateBytes(config::kSegmentBytes);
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
        for (std::uint64_t part = next.fetch_add(1); part < parts && !cancelled(); part = next.fetch_add(1)) {
            const std::uint64_t from = lo + part * partBytes;
            const std::uint64_t to = std::min(from + partBytes, hi);
            l1.positionAt(from, lo);
            large.positionAt(from, lo);
            for (std::uint64_t s = from; s < to && !cancelled(); s += config::kSegmentBytes) {
                const std::uint64_t e = std::min<std::uint64_t>(s + config::kSegmentBytes, to);
                sieveSegment(round, lo, s, e, l1, large);
                m_doneUnits.fetch_add(e - s, std::memory_order_relaxed);
            }
        }
    });
    if (!m_plan.scatters || cancelled())
        return;

    // The scattered primes. When a copy of the round per thread fits, the threads share the primes
    // out, each crossing off in a copy of its own, and the copies are ANDed together; otherwise
    // each thread takes a part of the round and every prime.
    const std::uint64_t primeBytes = ScatterPrimes::lastByte(m_plan) - ScatterPrimes::firstByte();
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
            ScatterPrimes primes(m_plan);
            PendingCrossings pending;
            std::uint8_t* target = c == 0 ? round : extra[c - 1].get();
            const std::uint64_t from = ScatterPrimes::firstByte() + std::min(primeBytes, c * share);
            const std::uint64_t to = ScatterPrimes::firstByte() + std::min(primeBytes, (c + 1) * share);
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
        ScatterPrimes primes(m_plan);
        PendingCrossings pending;
        const std::uint64_t from = std::min(bytes, t * part);
        const std::uint64_t to = std::min(bytes, from + part);
        if (from == to)
            return;
        std::uint8_t* target = round + from;
        const std::uint64_t shareUnits = to - from;
        std::uint64_t reported = 0;
        std::uint64_t seen = 0;
        (void)primes.forEach(ScatterPrimes::firstByte(), ScatterPrimes::lastByte(m_plan), m_cancel,
                             [&](std::uint64_t a, unsigned g) {
                                 scatter(target, lo + from, to - from, a, g, pending);
                                 if ((++seen & 0xFFFF) == 0) {
                                     const std::uint64_t now = shareUnits * (a - ScatterPrimes::firstByte()) / primeBytes;
                                     m_doneUnits.fetch_add(now - std::min(now, reported), std::memory_order_relaxed);
                                     reported = std::max(now, reported);
                                 }
                             });
        pending.flush();
        m_doneUnits.fetch_add(shareUnits - std::min(shareUnits, reported), std::memory_order_relaxed);
    });
}

void IntervalRun::masksAndSmallPrimes(std::uint8_t* round, std::uint64_t lo, std::uint64_t hi) const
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
        masksAndSmallPrimes(round.get(), lo, hi);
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
