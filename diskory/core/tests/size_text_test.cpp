/*
 * Checks how a byte count is turned into text and how two counts are added, each from a table of
 * cases; the last check chains both by formatting a clamped sum.
 */
#include "diskory/core/size_text.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace diskory {
namespace {

// A unit holds up to and including 1024 of it: 1024 stays in Byte, 1025 becomes 1KB. Exact halves
// go to the even neighbour, so 1536 (1.5) and 2560 (2.5) both give 2KB.
TEST(SizeText, UnitsAndHalfToEvenRounding)
{
    const struct {
        std::int64_t count;
        const char* text;
    } cases[] = {
        {0, "0Byte"},         {1024, "1024Byte"},     {1025, "1KB"},          {1536, "2KB"},
        {2560, "2KB"},        {3584, "4KB"},          {1048576, "1024KB"},    {1048577, "1MB"},
        {1572864, "2MB"},     {2621440, "2MB"},       {2147483647, "2048MB"}, {-5, "-5Byte"},
        {4294967296, "4096MB"}, {INT64_MAX, "8796093022208MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(SizeText(c.count), QString::fromLatin1(c.text));
    }
}

TEST(SizeText, SumsSaturateInsteadOfWrapping)
{
    constexpr std::int64_t kMax = INT64_MAX;
    constexpr std::int64_t kMin = INT64_MIN;
    const struct {
        std::int64_t a;
        std::int64_t b;
        std::int64_t sum;
    } cases[] = {
        {0, 0, 0},
        {100, 2000, 2100},
        {kMax - 1, 1, kMax},
        {kMax, 0, kMax},
        {kMax, 1, kMax},
        {kMax, kMax, kMax},
        {kMax - 5, 10, kMax},
        {kMax, -1, kMax - 1},
        {kMax, kMin, -1},
        {-5, 3, -2},
        {kMin + 1, -1, kMin},
        {kMin, -1, kMin},
        {kMin, kMin, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
        // Swapped operands must clamp alike, whichever side holds the extreme.
        EXPECT_EQ(saturatingAdd(c.b, c.a), c.sum);
    }
    // Signed overflow is an error in a constant expression, so this compiles only if the limit is
    // detected without overflowing.
    static_assert(saturatingAdd(kMax, kMax) == kMax);
    // Two files of the largest size a file system allows make a folder of that size, not -2Byte.
    EXPECT_EQ(SizeText(saturatingAdd(kMax, kMax)), "8796093022208MB");
}

} // namespace
} // namespace diskory
