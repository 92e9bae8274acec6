#include "vardel/engine/listing.h"

#include "common/parallel.h"
#include "vardel/engine/config.h"
#include "vardel/engine/sieve.h"
#include "vardel/engine/test_number.h"
#include "vardel/engine/wheel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace vardel {

std::string notEnoughMemoryText(std::uint32_t n)
{
    return "Not enough memory to list the primes below " + std::to_string(n) + ".";
}

namespace detail {

// One listing run: owns the store being filled until it is complete.
class SieveRun {
public:
    SieveRun(std::uint32_t n, std::stop_token cancel, const ListingOptions& options)
        : m_n(std::max<std::uint32_t>(n, 2)), m_cancel(std::move(cancel)), m_options(options)
    {
    }

    ListingResult run();

private:
    using Clock = std::chrono::steady_clock;

    void enter(ListingPhase phase)
    {
        if (m_options.phase)
            m_options.phase(phase);
    }
    [[nodiscard]] bool cancelled() const { return m_cancel.stop_requested(); }
    void work(bool reporter);
    // Takes chunks and crosses them off until none is left or the run stops. Throws std::bad_alloc.
    void sieveChunks(bool reporter);
    // Sieves bytes [lo, hi) in segment (segment[0] is byte lo, with kCrossOffRoom bytes of room on
    // either side), then copies them into the store and counts their primes.
    void sieveSegment(SievingPrimes& l1Primes, SievingPrimes& largePrimes, std::uint64_t lo, std::uint64_t hi,
                      std::uint8_t* segment);
    void report(bool force);

    const std::uint32_t m_n;
    const std::stop_token m_cancel;
    const ListingOptions& m_options;

    std::unique_ptr<PrimeStore> m_store;
    std::uint8_t* m_bytes = nullptr;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_chunkBytes = 0;
    std::uint64_t m_chunks = 0;
    std::vector<std::uint32_t> m_l1Primes;    // sieved in L1-sized pieces of a segment
    std::vector<std::uint32_t> m_largePrimes; // sieved over whole segments

    std::atomic<std::uint64_t> m_nextChunk{0};
    std::atomic<std::uint64_t> m_doneBytes{0};
    std::atomic<bool> m_outOfMemory{false};
    Clock::time_point m_lastReport{};
};

ListingResult SieveRun::run()
{
    ListingResult result;
    result.bound = m_n;

    // 1. Take the bitmap and the rank index. The bitmap is not cleared: the pre-sieve writes every
    //    byte before anything reads it, so each page is first touched by the thread that sieves it.
    enter(ListingPhase::Allocating);
    if (cancelled())
        return result;
    m_store = std::make_unique<PrimeStore>();
    const std::uint64_t bytes = (std::uint64_t{m_n} + 29) / 30;
    const std::uint64_t blocks = (bytes + config::kRankBlockBytes - 1) / config::kRankBlockBytes;
    m_store->m_bound = m_n;
    m_store->m_small = static_cast<std::uint32_t>(std::count_if(
        std::begin(PrimeStore::kSmall), std::end(PrimeStore::kSmall), [&](std::uint32_t p) { return p < m_n; }));
    m_store->m_words = blocks * PrimeStore::kWordsPerBlock;
    m_store->m_bits.reset(PrimeStore::allocateBits(m_store->m_words));
    m_store->m_rank = std::make_unique_for_overwrite<std::uint32_t[]>(blocks);
    m_bytes = reinterpret_cast<std::uint8_t*>(m_store->m_bits.get());
    m_totalBytes = blocks * config::kRankBlockBytes;

    // 2. The sieving primes: 103 <= p with p*p < n (7 to 101 are in the pre-sieved patterns).
    for (const std::uint64_t p : smallPrimes()) {
        if (p * p >= m_n)
            break;
        if (p >= kFirstSievingPrime)
            (p < config::kL1PrimeLimit ? m_l1Primes : m_largePrimes).push_back(static_cast<std::uint32_t>(p));
    }

    // 3. Share the bitmap out in chunks of whole segments, about four per thread, so that threads
    //    that finish early take over the rest.
    unsigned threads = m_options.threads != 0 ? m_options.threads : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t segments = (m_totalBytes + config::kSegmentBytes - 1) / config::kSegmentBytes;
    const std::uint64_t segmentsPerChunk = std::clamp<std::uint64_t>(
        segments / (std::uint64_t{threads} * 4), 1, config::kMaxChunkBytes / config::kSegmentBytes);
    m_chunkBytes = segmentsPerChunk * config::kSegmentBytes;
    m_chunks = (m_totalBytes + m_chunkBytes - 1) / m_chunkBytes;
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, m_chunks));

    // 4. Cross off, on this thread and threads - 1 helpers. A helper that cannot be started leaves
    //    its share to the others.
    enter(ListingPhase::Sieving);
    m_lastReport = Clock::now();
    {
        common::ThreadGroup helpers;
        helpers.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t)
            if (!helpers.tryStart([this] { work(false); }))
                break;
        work(true);
        helpers.join(config::kProgressInterval, [this] { report(false); });
    }
    if (m_outOfMemory)
        throw std::bad_alloc();
    if (cancelled())
        return result;

    // 5. Turn the per-block counts into ranks (primes before each block), and note the block of every
    //    PrimeStore::kSelectStep-th prime of the bitmap.
    enter(ListingPhase::Indexing);
    std::uint64_t total = 0;
    for (std::uint64_t b = 0; b < blocks; ++b)
        total += m_store->m_rank[b];
    m_store->m_select = std::make_unique_for_overwrite<std::uint32_t[]>(total / PrimeStore::kSelectStep + 2);
    total = 0;
    std::uint64_t sample = 0;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        const std::uint32_t here = m_store->m_rank[b];
        m_store->m_rank[b] = static_cast<std::uint32_t>(total);
        total += here;
        for (; sample * PrimeStore::kSelectStep < total; ++sample)
            m_store->m_select[sample] = static_cast<std::uint32_t>(b);
        if ((b & 0xFFFFF) == 0 && cancelled())
            return result;
    }
    m_store->m_select[sample] = static_cast<std::uint32_t>(blocks - 1); // ends the last search range
    m_store->m_count = m_store->m_small + total;

    result.primes = std::shared_ptr<const PrimeStore>(std::move(m_store));
    result.status = ListingStatus::Completed;
    return result;
}

void SieveRun::work(bool reporter)
{
    try {
        sieveChunks(reporter);
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
    }
}

void SieveRun::sieveChunks(bool reporter)
{
    SievingPrimes l1Primes(m_l1Primes);
    SievingPrimes largePrimes(m_largePrimes);
    // The sieve's turns run past the bytes it sieves: each segment is sieved in a buffer of this
    // thread's and then copied into the store, whose neighbouring bytes other threads write.
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(config::kSegmentBytes + 2 * kCrossOffRoom);
    for (;;) {
        const std::uint64_t chunk = m_nextChunk.fetch_add(1);
        if (chunk >= m_chunks)
            return;
        const std::uint64_t lo = chunk * m_chunkBytes;
        const std::uint64_t hi = std::min(lo + m_chunkBytes, m_totalBytes);
        l1Primes.positionAt(lo);
        largePrimes.positionAt(lo);
        for (std::uint64_t s = lo; s < hi; s += config::kSegmentBytes) {
            if (cancelled() || m_outOfMemory)
                return;
            const std::uint64_t e = std::min(s + config::kSegmentBytes, hi);
            sieveSegment(l1Primes, largePrimes, s, e, buffer.get() + kCrossOffRoom);
            m_doneBytes.fetch_add(e - s, std::memory_order_relaxed);
            if (reporter)
                report(false);
        }
    }
}

void SieveRun::sieveSegment(SievingPrimes& l1Primes, SievingPrimes& largePrimes, std::uint64_t lo,
                            std::uint64_t hi, std::uint8_t* segment)
{
    // The sieve's positions count from byte 0 of the bitmap.
    auto* const bits = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(segment) - lo);
    for (std::uint64_t piece = lo; piece < hi; piece += config::kL1Bytes) {
        const std::uint64_t end = std::min(piece + config::kL1Bytes, hi);
        presieveInto(segment + (piece - lo), piece, end);
        l1Primes.crossOff(bits, static_cast<std::uint32_t>(end));
    }
    largePrimes.crossOff(bits, static_cast<std::uint32_t>(hi));
    if (lo < kPresievedPrimeBytes)
        markPresievedPrimes(bits, 0, lo, hi);

    // Nothing at or above the bound is listed, the bound itself included.
    if (hi * 30 > m_n) {
        for (std::uint64_t i = std::max(lo, std::uint64_t{m_n} / 30); i < hi; ++i) {
            std::uint8_t keep = 0;
            for (int j = 0; j < 8; ++j)
                if (30 * i + kResidue[j] < m_n)
                    keep |= static_cast<std::uint8_t>(1u << j);
            segment[i - lo] &= keep;
        }
    }
    std::memcpy(m_bytes + lo, segment, hi - lo);

    // lo and hi are multiples of the block size.
    for (std::uint64_t b = lo / config::kRankBlockBytes; b < hi / config::kRankBlockBytes; ++b) {
        std::uint32_t count = 0;
        for (std::size_t w = 0; w < PrimeStore::kWordsPerBlock; ++w) {
            std::uint64_t word;
            std::memcpy(&word, segment + (b * config::kRankBlockBytes - lo) + w * 8, 8);
            count += static_cast<std::uint32_t>(std::popcount(word));
        }
        m_store->m_rank[b] = count;
    }
}

void SieveRun::report(bool force)
{
    // A run asked to stop reports nothing more: the helpers may still be finishing their segments,
    // and the share they add belongs to a run that is already over for the caller.
    if (!m_options.progress || cancelled())
        return;
    const auto now = Clock::now();
    if (!force && now - m_lastReport < config::kProgressInterval)
        return;
    m_lastReport = now;
    m_options.progress(static_cast<double>(m_doneBytes.load(std::memory_order_relaxed)) /
                       static_cast<double>(m_totalBytes));
}

} // namespace detail

ListingResult listPrimes(std::uint32_t n, std::stop_token cancel, const ListingOptions& options)
{
    try {
        return detail::SieveRun(n, std::move(cancel), options).run();
    } catch (const std::bad_alloc&) {
        ListingResult result;
        result.status = ListingStatus::OutOfMemory;
        result.bound = n;
        result.message = notEnoughMemoryText(n);
        return result;
    }
}

GenerateThread::GenerateThread(std::uint32_t n, unsigned threads, Callbacks callbacks)
    : m_thread([n, threads, callbacks = std::move(callbacks)](std::stop_token stop) {
          ListingOptions options;
          options.threads = threads;
          options.progress = callbacks.progress;
          ListingResult result = listPrimes(n, stop, options);
          if (callbacks.finished)
              callbacks.finished(std::move(result));
      })
{
}

GenerateThread::~GenerateThread() = default; // std::jthread requests the stop and joins

void GenerateThread::requestCancel() noexcept
{
    m_thread.request_stop();
}

void GenerateThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vardel
