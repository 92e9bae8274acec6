// The draws of the benchmarks' generated catalogues: a number below n, an item of a word list.
#pragma once

#include <QString>

#include <cstdint>
#include <random>

namespace bench {

class RandomWords {
public:
    explicit RandomWords(std::uint64_t seed) : m_random(seed) {}

    std::uint64_t below(std::uint64_t n) { return m_random() % n; }
    template <typename Array>
    QString pick(const Array& array)
    {
        return QString::fromUtf8(array[below(array.size())]);
    }

private:
    std::mt19937_64 m_random;
};

} // namespace bench
