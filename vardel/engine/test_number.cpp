#include "vardel/engine/test_number.h"

#include <vector>

namespace vardel {

std::span<const std::uint32_t> smallPrimes() noexcept
{
    // A plain sieve over 65536 flags: tiny, and independent of the segmented sieve it seeds.
    static const std::vector<std::uint32_t> primes = [] {
        constexpr std::uint32_t limit = 65536;
        std::vector<bool> composite(limit, false);
        std::vector<std::uint32_t> out;
        out.reserve(6542);
        for (std::uint32_t i = 2; i < limit; ++i) {
            if (composite[i])
                continue;
            out.push_back(i);
            for (std::uint32_t j = i * i; j < limit; j += i)
                composite[j] = true;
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
