#pragma once
// A catalogue as CSV, for spreadsheets and scripts: the rows alone, one record each, with the
// header kind,caption,size,path. Written and read back; described in csv-format.md beside this
// header.
//
// Plain functions on plain data, as the catalogue file's: no window, no exceptions, safe on any
// thread while the arguments do not change.

#include "diskory/core/catalogue.h"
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

// The first line of every CSV file of a catalogue, without its line end.
inline constexpr char kCsvHeader[] = "kind,caption,size,path";

// Writes the CSV file to fileName atomically (as SaveAll does). Returns the error text naming the
// file and the reason, or nothing.
[[nodiscard]] std::optional<QString> saveCsvFile(const QString& fileName, const Catalogue& catalogue);

// The CSV file's bytes written to device (already open for writing). False when a write failed.
[[nodiscard]] bool writeCsvFile(QIODevice& device, const Catalogue& catalogue);

// One row's record, kind,caption,size,path, without its line end; the change report writes it too.
void writeCsvRow(LineWriter& out, const CatalogueEntry& row);

// Whether bytes begin with the header line (after a UTF-8 byte order mark, if any).
[[nodiscard]] bool startsWithCsvHeader(QByteArrayView bytes) noexcept;

// Converts the bytes of a CSV file. The settings that come with it are those a CSV file does not
// hold: StoredSettings{} (empty texts, total 0, default colours). On failure the error names
// fileName, the line and the reason, and errorLine is that line.
LoadResult readCsvFile(QByteArrayView bytes, const QString& fileName);

} // namespace diskory
