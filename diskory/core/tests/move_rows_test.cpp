#include "diskory/core/move_rows.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

namespace diskory {
namespace {

// Rows captioned "1", "2", ... so an order reads as a string of captions.
std::vector<CatalogueEntry> numbered(int count)
{
    std::vector<CatalogueEntry> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QString::number(i), i % 7, QStringLiteral("%1KB").arg(i), QStringLiteral("/%1").arg(i)});
    return rows;
}

std::string captions(const std::vector<CatalogueEntry>& rows)
{
    std::string text;
    for (const CatalogueEntry& row : rows)
        text += (text.empty() ? "" : ",") + row.Caption.toStdString();
    return text;
}

struct MoveCase {
    std::vector<std::size_t> selected;  // 0-based indices
    std::size_t target;
    const char* expected;
};

TEST(MoveRowsBefore, Table)
{
    const MoveCase cases[] = {
        {{3, 4}, 1, "1,4,5,2,3"},        // rows 4 and 5 dropped on 2
        {{0}, 3, "2,3,1,4,5"},           // row 1 dropped on 4
        {{0, 2}, 4, "2,4,1,3,5"},        // rows apart, target below both
        {{1, 4}, 0, "2,5,1,3,4"},        // target above both
        {{0, 4}, 2, "2,1,5,3,4"},        // target between them
        {{3}, 4, "1,2,3,4,5"},           // already directly before the target
        {{4}, 0, "5,1,2,3,4"},           // last row to the top
        {{0, 2, 4}, 2, "2,1,5,3,4"},     // target selected: it stays, the others come before it
        {{2}, 2, "1,2,3,4,5"},           // only the target selected: nothing moves
        {{0, 1, 2, 3, 4}, 4, "1,2,3,4,5"},
        {{}, 2, "1,2,3,4,5"},
        {{4, 0, 4}, 2, "2,1,5,3,4"},     // any order, duplicates once
    };
    for (const MoveCase& c : cases) {
        auto rows = numbered(5);
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", expected " << c.expected);
        const std::vector<std::size_t> newIndex = moveRowsBefore(rows, c.selected, c.target);
        EXPECT_EQ(captions(rows), c.expected);
        // The index map says where each old row went, and the rows moved whole.
        const auto original = numbered(5);
        for (std::size_t old = 0; old < original.size(); ++old)
            EXPECT_EQ(rows[newIndex[old]], original[old]);
    }
}

// The literal procedure: insert a copy of the first selected row before the target, delete the
// original, repeat. Valid whenever the target is not selected.
std::vector<CatalogueEntry> moveOneByOne(std::vector<CatalogueEntry> rows, std::vector<bool> selected,
                                         std::size_t target)
{
    for (;;) {
        const auto first = std::find(selected.begin(), selected.end(), true);
        if (first == selected.end())
            return rows;
        const auto s = static_cast<std::size_t>(first - selected.begin());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(target), rows[s]);
        selected.insert(selected.begin() + static_cast<std::ptrdiff_t>(target), false);
        // The copy now stands at target and the target row one below it.
        const std::size_t from = s < target ? s : s + 1;
        if (s > target)
            ++target;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
        selected.erase(selected.begin() + static_cast<std::ptrdiff_t>(from));
    }
}

TEST(MoveRowsBefore, AgreesWithMovingOneRowAtATime)
{
    std::mt19937 random(8);
    for (int round = 0; round < 300; ++round) {
        const int count = 1 + static_cast<int>(random() % 12);
        const auto rows = numbered(count);
        const std::size_t target = random() % static_cast<unsigned>(count);
        std::vector<bool> flags(static_cast<std::size_t>(count));
        std::vector<std::size_t> selected;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            flags[i] = i != target && random() % 3 == 0;
            if (flags[i])
                selected.push_back(i);
        }
        auto moved = rows;
        moveRowsBefore(moved, selected, target);
        SCOPED_TRACE(testing::Message() << "round " << round);
        EXPECT_EQ(captions(moved), captions(moveOneByOne(rows, flags, target)));
    }
}

TEST(MoveRowsBefore, RefusesIndicesPastTheEnd)
{
    auto rows = numbered(3);
    const std::size_t bad[] = {3};
    const std::size_t good[] = {0};
    EXPECT_THROW(moveRowsBefore(rows, bad, 1), std::out_of_range);
    EXPECT_THROW(moveRowsBefore(rows, good, 3), std::out_of_range);
    EXPECT_EQ(captions(rows), "1,2,3");
}

} // namespace
} // namespace diskory
