#pragma once
// Moving a set of rows of a catalogue directly before another row, as a drop in the list does.

#include "diskory/core/catalogue.h"

#include <cstddef>
#include <span>
#include <vector>

namespace diskory {

// Moves the rows at `selected` (in any order; duplicates count once) so that they stand directly
// before the row at `target`, in their former order; every other row keeps its order. When the
// target is itself one of the selected rows it stays in place and the other selected rows are put
// directly before it. No row is lost or duplicated. Linear in rows.size().
//
// Returns, for every old index, the row's new index (for updating persistent model indexes).
// Throws std::out_of_range when target or a selected index is past the end.
std::vector<std::size_t> moveRowsBefore(std::vector<CatalogueEntry>& rows,
                                        std::span<const std::size_t> selected, std::size_t target);

} // namespace diskory
