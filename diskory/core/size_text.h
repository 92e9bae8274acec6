#pragma once
// The one rule for every byte count diskory shows or writes.

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <limits>

namespace diskory {

// a + b, held at the largest (or smallest) 64-bit value where the sum would not fit: sizes and
// totals never wrap.
[[nodiscard]] constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return sum;
}

// Above 1048576 in "MB", above 1024 in "KB", otherwise in "Byte"; the quotient is rounded to the
// nearest integer, halves to even, in exact integer arithmetic. No blank before the unit.
// 0 -> "0Byte", 1536 -> "2KB", 2560 -> "2KB", 4 GiB -> "4096MB", -5 -> "-5Byte".
[[nodiscard]] QString SizeText(std::int64_t count);

// SizeText for the many rows of a scan, with every text made once and shared by all the rows that
// show it: a large catalogue repeats a few thousand texts. Not thread-safe; one per thread.
class SharedSizeTexts {
public:
    [[nodiscard]] QString operator()(std::int64_t count);

private:
    // Byte texts by count (0 to 1024), KB texts by quotient (1 to 1024), MB texts by quotient and
    // negative counts by count in the hash.
    std::array<QString, 1025> m_bytes;
    std::array<QString, 1025> m_kilobytes;
    QHash<std::int64_t, QString> m_others;
};

} // namespace diskory
