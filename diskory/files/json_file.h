#pragma once
// A catalogue as JSON, for scripts: one object with the settings a catalogue file stores and every
// row. Written and read back without loss; described in json-format.md beside this header.
//
// Plain functions on plain data, as the catalogue file's: no window, no exceptions, safe on any
// thread while the arguments do not change.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/files/catalogue_file.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;

namespace diskory {
class LineWriter;
}
QT_END_NAMESPACE

namespace diskory {

// Writes the JSON file to fileName atomically (as SaveAll does). Returns the error text naming the
// file and the reason, or nothing.
[[nodiscard]] std::optional<QString> saveJsonFile(const QString& fileName, const Catalogue& catalogue,
                                                  const CatalogueSettings& settings);

// The JSON file's bytes written to device (already open for writing). False when a write failed.
[[nodiscard]] bool writeJsonFile(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings);

// One row as {"kind":N,"caption":...,"size":...,"path":...}; the change report writes it too.
void writeJsonRow(LineWriter& out, const CatalogueEntry& row);

// Whether bytes begin with "{" (after a UTF-8 byte order mark, if any).
[[nodiscard]] bool startsAsJson(QByteArrayView bytes) noexcept;

// Converts the bytes of a JSON file. On failure the error names fileName and, for bad JSON, the
// line and column, otherwise the member that is wrong.
LoadResult readJsonFile(QByteArrayView bytes, const QString& fileName);

} // namespace diskory
