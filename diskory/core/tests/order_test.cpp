#include "diskory/core/order.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace diskory {
namespace {

CatalogueEntry named(const char* caption) { return {QString::fromUtf8(caption), kPlainEntry, {}, {}}; }
CatalogueEntry sized(const char* size) { return {{}, kPlainEntry, QString::fromUtf8(size), {}}; }

TEST(SizeOrder, NumbersReadBackFromSizeTexts)
{
    const struct {
        const char* text;
        std::int64_t number;
    } cases[] = {
        {"3MB", 3000000}, {"12KB", 12000}, {"500Byte", 500}, {"0", 0},       {"1024Byte", 1024},
        {"1KB", 1000},    {"12", 0},       {"5", 5000000},   {"", 0},        {"Byte", 0},
        {"-5Byte", -5},   {"  7KB", 7000}, {"4x2KB", 4},     {"999999999999999999999MB", INT64_MAX},
        // Characters, not UTF-16 units: an emoji, a flag or a letter with its accent is one.
        {"12K\U0001F600", 12000},      {"7\U0001F600", 0},   {"12\U0001F600e", 0},
        {"12KB\U0001F600", 12}, {"3\U0001F1E9\U0001F1EA", 0}, {"1e\u0301", 0},
        {"8K\U0001F1E9\U0001F1EA", 8000}, {"\U0001F600", 0},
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

// The sorts' keys must order every pair of texts as the pairwise comparison does, in scripts and
// forms beyond ASCII too: composed and decomposed accents, expansions (a ligature whose key is
// far longer than the text), texts the collation holds equal, and non-BMP characters.
TEST(SortRows, KeysAgreeWithPairwiseComparisonBeyondAscii)
{
    const QString texts[] = {
        QStringLiteral("e"), QStringLiteral("E"), QString::fromUtf8("\u00e9"), QString::fromUtf8("e\u0301"),
        QString::fromUtf8("\u00c9"), QStringLiteral("ss"), QString::fromUtf8("\u00df"), QStringLiteral("fi"),
        QString::fromUtf8("\ufb01"), QString::fromUtf8("\u03b1\u03b2"), QString::fromUtf8("\u0436"),
        QString::fromUtf8("\u4e00"), QString::fromUtf8("\uac01"), QString::fromUtf8("\U0001F600"),
        QString::fromUtf8("\U0001F601"), QString::fromUtf8("\ufffd"), QStringLiteral("tab\tname"),
        QStringLiteral("tabname"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("a b"),
        QStringLiteral("a_b"), QStringLiteral("a.b"), QStringLiteral("a/b"), QStringLiteral("a-b"),
        QStringLiteral("ab"), QStringLiteral("a'b"), QStringLiteral("-"), QStringLiteral("'"),
        QStringLiteral(""), QStringLiteral("e"), QString(1000, QChar(0xfdfa)), QString(999, QChar(0xfdfa)),
    };
    std::vector<CatalogueEntry> rows;
    for (int copy = 0; copy < 2; ++copy)
        for (const QString& text : texts)
            rows.push_back({text, static_cast<int>(rows.size()), {}, QLatin1Char('/') + text});
    for (const SortColumn column : {SortColumn::Name, SortColumn::Path}) {
        SCOPED_TRACE(static_cast<int>(column));
        std::vector<CatalogueEntry> sorted = rows;
        sortRows(sorted, column);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            for (std::size_t j = i + 1; j < sorted.size(); ++j) {
                const int r = column == SortColumn::Name ? NameOrder(sorted[i], sorted[j])
                                                         : PathOrder(sorted[i], sorted[j]);
                EXPECT_TRUE(r < 0 || (r == 0 && sorted[i].StateIndex < sorted[j].StateIndex))
                    << sorted[i].Path.toStdString() << " before " << sorted[j].Path.toStdString();
            }
    }
    // Texts made on demand sort the same way.
    const std::vector<std::uint32_t> order =
        textOrder(rows.size(), [&](std::size_t i, QString& out) { out = rows[i].Path; });
    std::vector<CatalogueEntry> byPath = rows;
    sortRows(byPath, SortColumn::Path);
    ASSERT_EQ(order.size(), byPath.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(rows[order[k]].StateIndex, byPath[k].StateIndex);
}

// Large enough to be keyed and sorted in several chunks (where the machine has the threads) and
// merged over several levels, one of them with a run left without a partner: the result must
// still be the one order the pairwise comparison gives, with rows that tie kept in their former
// order.
TEST(SortRows, LargeSortsAreOrderedAndStableInEveryColumn)
{
    const char* names[] = {"co-op", "coop", "Coop", "it's", "its", "apple", "Banana", "b", "a-b", "ab", "x y"};
    const char* sizes[] = {"3MB", "12KB", "500Byte", "0", "1KB", "1000Byte", "7", ""};
    std::vector<CatalogueEntry> rows;
    for (int i = 0; i < 160000; ++i) {
        const QString name = QString::fromUtf8(names[(i * 7) % std::size(names)]);
        rows.push_back({name, kPlainEntry, QString::fromUtf8(sizes[(i * 5) % std::size(sizes)]),
                        QStringLiteral("/%1/%2").arg(name).arg(i % 3)});
    }
    struct Column {
        SortColumn column;
        int (*order)(const CatalogueEntry&, const CatalogueEntry&);
    };
    for (const Column c : {Column{SortColumn::Name, NameOrder}, Column{SortColumn::Size, SizeOrder},
                           Column{SortColumn::Path, PathOrder}}) {
        SCOPED_TRACE(static_cast<int>(c.column));
        // Tag each row with its former position in a field this column does not read.
        std::vector<CatalogueEntry> sorted = rows;
        for (std::size_t i = 0; i < sorted.size(); ++i)
            sorted[i].StateIndex = static_cast<int>(i);
        sortRows(sorted, c.column);
        ASSERT_EQ(sorted.size(), rows.size());
        std::size_t faults = 0;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const int r = c.order(sorted[i - 1], sorted[i]);
            faults += r > 0 || (r == 0 && sorted[i - 1].StateIndex > sorted[i].StateIndex);
        }
        EXPECT_EQ(faults, 0u);
    }
}

} // namespace
} // namespace diskory
