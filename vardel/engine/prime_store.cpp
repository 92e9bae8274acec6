/*
 * Finds the prime in a given row without unpacking the bitmap, and takes and frees the bitmap's
 * memory. prime() answers the first rows from a small table; for the others locate() narrows from
 * samples to block to word, and prime() picks the bit. Rows are not checked, so callers must stay
 * below count().
 */
#include "vardel/engine/prime_store.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace vardel {

PrimeStore::PrimeStore() = default;
PrimeStore::PrimeStore(PrimeStore&&) noexcept = default;
PrimeStore& PrimeStore::operator=(PrimeStore&&) noexcept = default;
PrimeStore::~PrimeStore() = default;

std::uint64_t* PrimeStore::allocateBits(std::size_t words)
{
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = words * sizeof(std::uint64_t);
    if (bytes < kHugePage) {
        void* small = std::malloc(bytes);
        if (small == nullptr)
            throw std::bad_alloc();
        return static_cast<std::uint64_t*>(small);
    }
    // aligned_alloc wants a size that is a multiple of the alignment: 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* bits = std::aligned_alloc(kHugePage, rounded);
    if (bits == nullptr)
        throw std::bad_alloc();
    (void)::madvise(bits, rounded, MADV_HUGEPAGE); // a hint; without it the pages are just smaller
    return static_cast<std::uint64_t*>(bits);
}

void PrimeStore::FreeBits::operator()(std::uint64_t* bits) const noexcept
{
    std::free(bits);
}

void PrimeStore::locate(std::size_t r, std::size_t& word, std::size_t& rank) const noexcept
{
    // The last block whose rank is <= r holds row r: every later block starts past it. It lies
    // between the blocks of the samples on either side of r.
    const std::size_t first = m_select[r / kSelectStep];
    // One past the sampled block, as the search range is half-open. The closing sample keeps this
    // entry present for the last rows too.
    const std::size_t last = std::size_t{m_select[r / kSelectStep + 1]} + 1;
    const auto* it = std::upper_bound(m_rank.get() + first, m_rank.get() + last, static_cast<std::uint32_t>(r));
    // With ranks 0, 50, 50, 90 and r = 50 this gives block 2, passing over block 1, which holds no
    // primes.
    const std::size_t block = static_cast<std::size_t>(it - m_rank.get()) - 1;
    rank = m_rank[block];
    word = block * kWordsPerBlock;
    for (;;) {
        const auto here = static_cast<std::size_t>(std::popcount(m_bits[word]));
        if (rank + here > r)
            return;
        rank += here;
        ++word;
    }
}

std::uint32_t PrimeStore::prime(std::size_t k) const noexcept
{
    if (k < m_small)
        return kSmall[k];
    std::size_t word = 0;
    std::size_t rank = 0;
    locate(k - m_small, word, rank);
    std::uint64_t bits = m_bits[word];
    // Each step clears the lowest set bit, leaving the wanted prime's bit lowest.
    for (std::size_t skip = k - m_small - rank; skip > 0; --skip)
        bits &= bits - 1;
    // Word 1 with bit 2 lowest gives 240 + 11 = 251.
    return static_cast<std::uint32_t>(word * 240) + kBitOffset[std::countr_zero(bits)];
}

std::size_t PrimeStore::memoryBytes() const noexcept
{
    const std::size_t samples = m_count > m_small ? (m_count - m_small) / kSelectStep + 2 : 0;
    return m_words * sizeof(std::uint64_t) + (m_words / kWordsPerBlock + samples) * sizeof(std::uint32_t);
}

} // namespace vardel
