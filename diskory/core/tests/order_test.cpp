#include "diskory/core/order.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace diskory {
namespace {

CatalogueEntry named(const char* caption) { return {QString::fromUtf8(caption), PlainEntry, {}, {}}; }
CatalogueEntry sized(const char* size) { return {{}, PlainEntry, QString::fromUtf8(size), {}}; }

TEST(SizeOrder, NumbersReadBackFromSizeTexts)
{
    const struct {
        const char* text;
        std::int64_t number;
    } cases[] = {
        {"3MB", 3000000}, {"12KB", 12000}, {"500Byte", 500}, {"0", 0},       {"1024Byte", 1024},
        {"1KB", 1000},    {"12", 0},       {"5", 5000000},   {"", 0},        {"Byte", 0},
        {"-5Byte", -5},   {"  7KB", 7000}, {"4x2KB", 4},     {"999999999999999999999MB", INT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sizeOrderNumber(QString::fromUtf8(c.text)), c.number);
    }
}

TEST(SizeOrder, LargestFirstWithoutOverflow)
{
    std::vector<CatalogueEntry> rows{sized("500Byte"), sized("0"), sized("12KB"), sized("3MB")};
    sortRows(rows, SortColumn::Size);
    EXPECT_EQ(rows[0].Size, "3MB");
    EXPECT_EQ(rows[1].Size, "12KB");
    EXPECT_EQ(rows[2].Size, "500Byte");
    EXPECT_EQ(rows[3].Size, "0");
    EXPECT_LT(SizeOrder(sized("1024Byte"), sized("1KB")), 0);
    EXPECT_LT(SizeOrder(sized("9999999999999999999MB"), sized("-9999999999999999999Byte")), 0);
}

TEST(NameOrder, LettersBeforeCaseAndHyphensIgnored)
{
    EXPECT_LT(NameOrder(named("apple"), named("Banana")), 0);
    EXPECT_LT(NameOrder(named("a"), named("A")), 0);
    EXPECT_LT(NameOrder(named("co-op"), named("coop")), 0) << "equal without hyphens, whole text decides";
    EXPECT_LT(NameOrder(named("coo"), named("co-op")), 0);
    EXPECT_EQ(NameOrder(named("same"), named("same")), 0);
}

TEST(NameOrder, SortedKeysAgreeWithPairwiseComparison)
{
    std::vector<CatalogueEntry> rows;
    for (const char* name : {"b", "B", "a-b", "ab", "A", "a", "it's", "its", "Zed", "zed", "/x", ".y", "x y"})
        rows.push_back(named(name));
    std::vector<CatalogueEntry> sorted = rows;
    sortRows(sorted, SortColumn::Name);
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(NameOrder(sorted[i - 1], sorted[i]), 0) << sorted[i - 1].Caption.toStdString();
    std::vector<CatalogueEntry> again = sorted;
    sortRows(again, SortColumn::Name);
    EXPECT_EQ(again, sorted);
}

} // namespace
} // namespace diskory
