#pragma once
// What changed from one catalogue to another: the rows the new one has and the old one lacks, the
// rows the old one has and the new one lacks, and the rows both have that differ. diskory-cli diff
// reports it, and the window marks it in the list.
//
// Rows are matched by their path text, both paths folded by QString::toCaseFolded() (no accent,
// width or normalisation folding). Where a folded path occurs k times in the old catalogue and m
// times in the new one, its i-th occurrence in row order on one side matches its i-th on the other
// for i < min(k, m); the occurrences beyond are removed (k > m) or added (m > k). A matched pair is
// changed when the caption, the size text, the kind code or the path's own text differ (the last
// only in case). The order of the rows plays no part: sorting a catalogue changes nothing.
//
// A plain function on plain data. It reads both catalogues, which must not change meanwhile, and
// may share the work out over a few threads of its own.

#include "diskory/core/catalogue.h"

#include <QStringView>

#include <cstddef>
#include <vector>

namespace diskory {

struct ChangedRow {
    std::size_t oldRow;
    std::size_t newRow;

    friend bool operator==(const ChangedRow&, const ChangedRow&) = default;
};

struct CatalogueChanges {
    std::vector<std::size_t> added;    // rows of the new catalogue, ascending
    std::vector<std::size_t> removed;  // rows of the old catalogue, ascending
    std::vector<ChangedRow> changed;   // ascending by newRow

    [[nodiscard]] bool empty() const noexcept { return added.empty() && removed.empty() && changed.empty(); }
};

[[nodiscard]] CatalogueChanges compareCatalogues(const Catalogue& oldCatalogue, const Catalogue& newCatalogue);

// Code-point order of two texts: negative when a goes first, 0 when they are equal, positive when b
// goes first. Unlike QString's own comparison of UTF-16 units, a character beyond U+FFFF goes after
// every character of the first 65536.
[[nodiscard]] int compareCodePoints(QStringView a, QStringView b) noexcept;

} // namespace diskory
