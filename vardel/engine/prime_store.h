#pragma once

// The primes below a bound, kept as the sieve's own bitmap (one bit per number coprime to 30, so
// 8 bits per 30 numbers) plus a rank index. All 203,280,221 primes below 2^32 take about 152 MB
// instead of the 813 MB a plain array would.
//
// A PrimeStore is immutable once a listing run has filled it, and then safe to read from any number
// of threads at once. Runs hand it out as std::shared_ptr<const PrimeStore>, so the dialog's list and
// a save can keep reading it while a new run fills another.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vardel {

namespace detail {
class SieveRun;
}

class PrimeStore {
public:
    // The empty store of a run for bound 2: no primes.
    PrimeStore();
    PrimeStore(PrimeStore&&) noexcept;
    PrimeStore& operator=(PrimeStore&&) noexcept;
    ~PrimeStore();

    // The run's bound n: the store holds exactly the primes p with 2 <= p < n.
    [[nodiscard]] std::uint32_t bound() const noexcept { return m_bound; }

    // The number of primes held (the prime count P of the run).
    [[nodiscard]] std::size_t count() const noexcept { return m_count; }

    // The prime in row k (0-based, ascending), for k < count(). A short binary search over the part
    // of the rank index that a sampled table points to, and a few popcounts: about 0.1 µs, cheap
    // enough for a list view to call for every visible row.
    [[nodiscard]] std::uint32_t prime(std::size_t k) const noexcept;

    // Calls f(row, prime) for the rows first <= row < last in ascending order (last <= count()).
    // Far faster than prime() per row for long runs: the bitmap is read once, in order.
    template <class F>
    void forEach(std::size_t first, std::size_t last, F&& f) const;

    // Bytes of heap the store holds.
    [[nodiscard]] std::size_t memoryBytes() const noexcept;

private:
    friend class detail::SieveRun;

    static constexpr std::uint32_t kSmall[3] = {2, 3, 5};
    // Offset of bit j of a 64-bit word from the word's first number (240 numbers per word).
    static constexpr std::uint8_t kBitOffset[64] = {
        1,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  49,  53,  59,
        61,  67,  71,  73,  77,  79,  83,  89,  91,  97,  101, 103, 107, 109, 113, 119,
        121, 127, 131, 133, 137, 139, 143, 149, 151, 157, 161, 163, 167, 169, 173, 179,
        181, 187, 191, 193, 197, 199, 203, 209, 211, 217, 221, 223, 227, 229, 233, 239};
    static constexpr std::size_t kWordsPerBlock = 8;
    static constexpr std::size_t kSelectStep = 8192; // bitmap primes per entry of m_select

    // Uninitialised words for the bitmap, in huge pages where the system offers them: a bitmap of
    // 143 MB in 4 KiB pages costs tens of thousands of page faults. Throws std::bad_alloc.
    static std::uint64_t* allocateBits(std::size_t words);

    // The word and the rank of its first bit that hold bitmap row r (r counts bitmap primes only).
    void locate(std::size_t r, std::size_t& word, std::size_t& rank) const noexcept;

    std::uint32_t m_bound = 2;
    std::uint32_t m_small = 0;      // how many of 2, 3, 5 lie below the bound
    std::size_t m_count = 0;        // m_small + primes in the bitmap
    std::size_t m_words = 0;        // bitmap length in 64-bit words, a whole number of blocks
    struct FreeBits {
        void operator()(std::uint64_t* bits) const noexcept;
    };
    std::unique_ptr<std::uint64_t[], FreeBits> m_bits; // from allocateBits()
    std::unique_ptr<std::uint32_t[]> m_rank;   // primes of the bitmap before each block
    std::unique_ptr<std::uint32_t[]> m_select; // the block of bitmap prime j * kSelectStep, then the last block
};

template <class F>
void PrimeStore::forEach(std::size_t first, std::size_t last, F&& f) const
{
    std::size_t row = first;
    for (; row < last && row < m_small; ++row)
        f(row, kSmall[row]);
    if (row >= last)
        return;
    std::size_t word = 0;
    std::size_t rank = 0;
    locate(row - m_small, word, rank);
    std::uint64_t bits = m_bits[word];
    // Drop the primes of the first word that come before the first row.
    for (std::size_t skip = row - m_small - rank; skip > 0; --skip)
        bits &= bits - 1;
    for (;;) {
        const std::uint32_t base = static_cast<std::uint32_t>(word * 240);
        while (bits != 0) {
            f(row, base + kBitOffset[std::countr_zero(bits)]);
            if (++row == last)
                return;
            bits &= bits - 1;
        }
        bits = m_bits[++word];
    }
}

} // namespace vardel
