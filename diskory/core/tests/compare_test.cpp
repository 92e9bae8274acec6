/*
 * Tests the comparison of two catalogues and the ordering of texts by code point. A table of small
 * edits to one sample catalogue pins down the exact row indices reported as added, removed or
 * changed. Two large random catalogues are then compared both by compareCatalogues and by a simple
 * map-based matcher, and the two results must be identical. Both matchers pair rows by case-folded
 * path, the i-th occurrence on one side with the i-th on the other.
 */
#include "diskory/core/compare.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace diskory {

// gtest finds this by argument-dependent lookup, so it must stand in diskory and not in the
// unnamed namespace below; failures then show the index pair.
inline void PrintTo(const ChangedRow& row, std::ostream* os) { *os << "{" << row.oldRow << ", " << row.newRow << "}"; }

namespace {

// The kind comes first here, while CatalogueEntry begins with the caption.
CatalogueEntry row(int code, const char* caption, const char* size, const char* path)
{
    return {QString::fromUtf8(caption), code, QString::fromUtf8(size), QString::fromUtf8(path)};
}

// A small catalogue: a headline, two entries below it, a headline the user inserted (path "/").
Catalogue sample()
{
    // The cases below rely on these positions: the "/Docs" rows are 0 to 2, and row 3 is the one
    // at "/" that the duplicate-path cases add to.
    return Catalogue({row(2, "Docs", "3KB", "/Docs"), row(6, "a.txt", "1KB", "/Docs/a.txt"),
                      row(6, "b.txt", "2KB", "/Docs/b.txt"), row(0, "My notes", "", "/")});
}

TEST(CompareCatalogues, CaseTable)
{
    using Rows = std::vector<CatalogueEntry>;
    const Rows base = sample().rows();
    // Applies the change to a fresh copy, so base stays the same for the other cases.
    const auto with = [&](const std::function<void(Rows&)>& change) {
        Rows rows = base;
        change(rows);
        return rows;
    };
    // Indices in added count rows of the new side, those in removed rows of the old side; a
    // changed pair holds the old index first.
    const struct {
        const char* name;
        Rows oldRows;
        Rows newRows;
        std::vector<std::size_t> added;
        std::vector<std::size_t> removed;
        std::vector<ChangedRow> changed;
    } cases[] = {
        {"same", base, base, {}, {}, {}},
        {"both empty", {}, {}, {}, {}, {}},
        {"everything added", {}, base, {0, 1, 2, 3}, {}, {}},
        {"everything removed", base, {}, {}, {0, 1, 2, 3}, {}},
        {"a row added", base, with([](Rows& r) { r.insert(r.begin() + 2, row(6, "c.txt", "5Byte", "/Docs/c.txt")); }),
         {2}, {}, {}},
        {"a row removed", base, with([](Rows& r) { r.erase(r.begin() + 1); }), {}, {1}, {}},
        {"size changed", base, with([](Rows& r) { r[2].Size = QStringLiteral("3KB"); }), {}, {}, {{2, 2}}},
        {"caption changed", base, with([](Rows& r) { r[1].Caption = QStringLiteral("A.txt"); }), {}, {}, {{1, 1}}},
        {"kind changed", base, with([](Rows& r) { r[0].StateIndex = 0; }), {}, {}, {{0, 0}}},
        {"the order of rows plays no part", base, with([](Rows& r) { std::reverse(r.begin(), r.end()); }), {}, {}, {}},
        {"moved headline: same rows in another place", base,
         with([](Rows& r) { std::rotate(r.begin(), r.begin() + 3, r.end()); }), {}, {}, {}},
        {"moved headline and its rows to another path", base,
         with([](Rows& r) {
             // Row 3 at "/" keeps its path and still matches. The other three no longer find their
             // old paths, so each counts as removed and added, not as changed.
             for (std::size_t i = 0; i < 3; ++i)
                 r[i].Path.replace(QStringLiteral("/Docs"), QStringLiteral("/Old/Docs"));
         }),
         {0, 1, 2}, {0, 1, 2}, {}},
        {"duplicate paths: a third headline at / is added", with([](Rows& r) { r.push_back(row(0, "Two", "", "/")); }),
         with([](Rows& r) {
             // Both sides now hold "/" at rows 3 and 4, which pair up in order; the new side's row
             // 5 is left without a partner.
             r.push_back(row(0, "Two", "", "/"));
             r.push_back(row(0, "Three", "", "/"));
         }),
         {5}, {}, {}},
        // The i-th "/" on one side matches the i-th on the other: "First" is matched with "My
        // notes", and "My notes", now the second, is added.
        {"duplicate paths: a new first occurrence", base,
         with([](Rows& r) { r.insert(r.begin(), row(0, "First", "", "/")); }), {4}, {}, {{3, 0}}},
        {"duplicate paths: fewer on the new side", with([](Rows& r) { r.push_back(row(0, "Two", "", "/")); }),
         with([](Rows& r) { r[3].Caption = QStringLiteral("Two"); }), {}, {4}, {{3, 3}}},
        {"paths matched in folded case, the new case a change", base,
         with([](Rows& r) { r[1].Path = QStringLiteral("/DOCS/A.TXT"); }), {}, {}, {{1, 1}}},
        {"Unicode case folding, beyond the first plane too",
         {row(6, "\u00c4rger", "1KB", "/\u00c4rger"), row(6, "x", "1KB", "/\U00010400")},
         {row(6, "\u00c4rger", "1KB", "/\u00e4rger"), row(6, "x", "1KB", "/\U00010428")}, {}, {}, {{0, 0}, {1, 1}}},
        {"no folding beyond case: sharp s is not ss", {row(6, "s", "1KB", "/STRASSE")},
         {row(6, "s", "1KB", "/stra\u00dfe")}, {0}, {0}, {}},
        {"the Kelvin sign folds to k", {row(6, "k", "1KB", "/k")}, {row(6, "k", "1KB", "/\u212a")}, {}, {}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CatalogueChanges changes = compareCatalogues(Catalogue(c.oldRows), Catalogue(c.newRows));
        EXPECT_EQ(changes.added, c.added);
        EXPECT_EQ(changes.removed, c.removed);
        EXPECT_EQ(changes.changed, c.changed);
        // empty() has to agree with the three lists, true only when none of them has a row.
        EXPECT_EQ(changes.empty(), c.added.empty() && c.removed.empty() && c.changed.empty());
    }
}

// The same matching done the plain way: a map from folded path to the old rows not yet taken.
CatalogueChanges naiveChanges(const Catalogue& oldCatalogue, const Catalogue& newCatalogue)
{
    std::map<QString, std::vector<std::size_t>> waiting;
    // Filled from the last row to the first, so that back() yields the lowest old row still
    // waiting: with "/" at rows 3 and 4 the list is 4, 3, and row 3 is taken first.
    for (std::size_t i = oldCatalogue.count(); i-- > 0;)
        waiting[oldCatalogue[i].Path.toCaseFolded()].push_back(i);
    CatalogueChanges changes;
    for (std::size_t j = 0; j < newCatalogue.count(); ++j) {
        // A path unknown to the old side gets an empty list here, which reads the same as one
        // whose rows are all taken.
        std::vector<std::size_t>& rows = waiting[newCatalogue[j].Path.toCaseFolded()];
        if (rows.empty()) {
            changes.added.push_back(j);
            continue;
        }
        const std::size_t i = rows.back();
        rows.pop_back();
        // Rows paired by folded path can still differ in the path as written, and that counts as a
        // change too.
        if (!(oldCatalogue[i] == newCatalogue[j]))
            changes.changed.push_back({i, j});
    }
    for (const auto& [path, rows] : waiting)
        changes.removed.insert(changes.removed.end(), rows.begin(), rows.end());
    // The map yields the leftovers by path, and each list runs downwards; sorting gives the
    // ascending row order that the comparison with the fast result needs.
    std::sort(changes.removed.begin(), changes.removed.end());
    return changes;
}

TEST(CompareCatalogues, LargeCataloguesAgreeWithThePlainWay)
{
    // Enough rows for the work to be shared out over threads; few distinct paths, so most occur
    // several times on each side, in mixed case, some beyond ASCII.
    std::mt19937 random(18);
    // Both calls draw from the one generator, so the second catalogue differs from the first,
    // while the fixed seed repeats the same pair in each run.
    const auto makeRows = [&](std::size_t count) {
        Catalogue catalogue;
        for (std::size_t i = 0; i < count; ++i) {
            // The whole path follows from n, so 30000 rows over at most 6000 paths average at
            // least five rows a path.
            const unsigned n = random() % 6000;
            QString path = QStringLiteral("/Folder %1/f%2").arg(n % 300).arg(n);
            if (random() % 4 == 0)
                path = path.toUpper();
            // Added after the upper-casing, so this ending keeps its lower-case letters even
            // behind an upper-case path.
            if (n % 50 == 0)
                path += QStringLiteral("/\u00c9t\u00e9 \U0001F600");
            catalogue.append({QStringLiteral("f%1").arg(random() % 2), static_cast<int>(random() % 7),
                              QStringLiteral("%1KB").arg(random() % 3), path});
        }
        return catalogue;
    };
    const Catalogue oldCatalogue = makeRows(30000);
    const Catalogue newCatalogue = makeRows(31000);
    const CatalogueChanges fast = compareCatalogues(oldCatalogue, newCatalogue);
    const CatalogueChanges plain = naiveChanges(oldCatalogue, newCatalogue);
    EXPECT_EQ(fast.added, plain.added);
    EXPECT_EQ(fast.removed, plain.removed);
    EXPECT_EQ(fast.changed, plain.changed);
    // Guards against both ways agreeing on empty lists. The new side has 1000 rows more, so at
    // least 1000 must be added; the other two lists depend on the random draws.
    EXPECT_FALSE(fast.added.empty());
    EXPECT_FALSE(fast.removed.empty());
    EXPECT_FALSE(fast.changed.empty());
    // Repeated paths must not disturb a catalogue compared with itself: each occurrence meets
    // itself.
    EXPECT_TRUE(compareCatalogues(newCatalogue, newCatalogue).empty());
}

TEST(CompareCodePoints, OrderOfCodePointsNotOfUnits)
{
    // Each pair is strictly ascending. "B" (42 hex) before "a" (61 hex) shows that case is not
    // folded, and the blank (20 hex) sorts before the slash (2F hex). The last pair shares its
    // first UTF-16 unit and differs only in the second.
    const struct {
        const char16_t* a;
        const char16_t* b;
    } lessThan[] = {
        {u"", u"a"},
        {u"B", u"a"},
        {u"/a", u"/a/b"},
        {u"/a b", u"/a/b"},
        {u"\u00e9", u"\uffff"},
        // U+FFFD sorts before U+1F600, whose UTF-16 units D83D DE00 are below FFFD.
        {u"\ufffd", u"\U0001F600"},
        {u"\U0001F600", u"\U0001F601"},
    };
    for (const auto& c : lessThan) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString() + " < " + QString::fromUtf16(c.b).toStdString());
        // Checked in both directions and against itself, so a result with the wrong sign or a
        // false tie shows up.
        EXPECT_LT(compareCodePoints(c.a, c.b), 0);
        EXPECT_GT(compareCodePoints(c.b, c.a), 0);
        EXPECT_EQ(compareCodePoints(c.a, c.a), 0);
    }
}

} // namespace
} // namespace diskory
