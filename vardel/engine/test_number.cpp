/*
 * Trial division of 32-bit numbers over a prime table that the first caller builds and later calls
 * share; the text form gets its verdict by comparing the divisor found with the number itself.
 */
#include "vardel/engine/test_number.h"

#include <vector>

namespace vardel {

std::span<const std::uint32_t> smallPrimes() noexcept
{
    // A plain sieve over the odd numbers below 65536, one byte each: tiny, and independent of the
    // segmented sieve it seeds.
    static const std::vector<std::uint32_t> primes = [] {
        constexpr std::uint32_t limit = 65536;
        std::vector<std::uint8_t> composite(limit / 2, 0); // composite[i]: 2i + 1
        std::vector<std::uint32_t> out;
        out.reserve(6542);
        out.push_back(2);
        for (std::uint32_t i = 1; i < limit / 2; ++i) {
            if (composite[i] != 0)
                continue;
            const std::uint64_t p = 2 * i + 1;
            out.push_back(static_cast<std::uint32_t>(p));
            // Index p*p/2 stands for p*p, and a step of p indices adds 2p, skipping even
            // multiples: p = 3 marks 4, 7, 10, which are 9, 15, 21.
            for (std::uint64_t j = p * p / 2; j < limit / 2; j += p)
                composite[j] = 1;
        }
        return out;
    }();
    return primes;
}

std::uint32_t smallestPrimeDivisor(std::uint32_t x) noexcept
{
    if (x < 2)
        return 0;
    for (const std::uint64_t p : smallPrimes()) {
        // Relies on ascending order: no divisor up to the square root means x is prime.
        if (p * p > x)
            break;
        if (x % p == 0)
            return static_cast<std::uint32_t>(p);
    }
    return x;
}

std::string TestNumber(std::uint32_t x)
{
    if (x < 2)
        return {};
    const std::uint32_t divisor = smallestPrimeDivisor(x);
    if (divisor == x)
        return "TRUE";
    return "FALSE - Divisible by " + std::to_string(divisor);
}

} // namespace vardel
