#include "diskory/core/size_text.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace diskory {
namespace {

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

} // namespace
} // namespace diskory
