#include "vardel/engine/test_number.h"

#include <vector>

namespace vardel {

const std::uint32_t* smallPrimes(std::size_t& count) noexcept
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
    count = primes.size();
    return primes.data();
}

std::uint32_t smallestPrimeDivisor(std::uint32_t x) noexcept
{
    if (x < 2)
        return 0;
    std::size_t count = 0;
    const std::uint32_t* primes = smallPrimes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t p = primes[i];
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
