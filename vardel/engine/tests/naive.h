#pragma once

// The plain method the engine is checked against: one flag per number, crossing out every multiple
// of every prime up to the root. Slow and large, but too simple to be wrong in the same way.

#include <cstdint>
#include <vector>

namespace vardel::test {

inline std::vector<std::uint32_t> naivePrimesBelow(std::uint32_t n)
{
    std::vector<bool> composite(n, false);
    std::vector<std::uint32_t> primes;
    for (std::uint64_t i = 2; i < n; ++i) {
        if (composite[i])
            continue;
        primes.push_back(static_cast<std::uint32_t>(i));
        for (std::uint64_t j = i * i; j < n; j += i)
            composite[j] = true;
    }
    return primes;
}

} // namespace vardel::test
