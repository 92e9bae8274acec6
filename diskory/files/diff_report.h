#pragma once
// The change report of diskory-cli diff: what compareCatalogues found between an old and a new
// catalogue, as text lines, CSV or JSON. Described in diff-format.md beside this header.
//
// Every form lists the changes in the same order: by the path shown (the new row's, the old row's
// for a removed one) in code-point order; at equal paths the changed rows first, then the added
// or removed ones, each in row order.

#include "diskory/core/catalogue.h"
#include "diskory/core/compare.h"

#include <QStringView>

#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

enum class DiffFormat {
    Text,  // "+ PATH<TAB>SIZE" lines and a line of counts
    Csv,
    Json,
};

// The format of a --format name of diff: "txt", "csv" or "json", compared exactly.
[[nodiscard]] std::optional<DiffFormat> diffFormatNamed(QStringView name);

// Writes the report of changes, found by compareCatalogues(oldCatalogue, newCatalogue), to device
// (already open for writing). False when a write failed.
[[nodiscard]] bool writeDiffReport(DiffFormat format, QIODevice& device, const CatalogueChanges& changes,
                                   const Catalogue& oldCatalogue, const Catalogue& newCatalogue);

} // namespace diskory
