#pragma once
// The catalogue rows of a walked tree. Private to diskory/core: the scan calls it once its readers
// have all ended, so nothing else touches the tree while it runs.

#include "diskory/core/catalogue.h"
#include "diskory/core/scan_tree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace diskory::detail {

// The rows of the listed folders below start, sorted by path, made on up to `threads` threads.
// Takes the listings out of the tree, freeing each as soon as its rows are made. listedFolders
// (the number of listed folders) only sizes a table. totalSize is set to the sum of the level-1
// folder rows whose tree sums completed.
[[nodiscard]] std::vector<CatalogueEntry> buildRows(DirNode& start, std::size_t listedFolders, unsigned threads,
                                                    std::int64_t& totalSize);

} // namespace diskory::detail
