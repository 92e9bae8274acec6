#pragma once
// The catalogue as one HTML page: a heading, the total, a table of contents with one link per
// headline row, and one coloured table per headline with the entry rows that follow it. The
// layout is described in html-page.md beside this header.
//
// Plain functions on plain data, safe on any thread while the arguments are not changed; they set
// no status text (an empty catalogue's "Saved as html-file." is the caller's).

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"

#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

// Six upper-case hexadecimal digits, red first, then green, then blue; bits above 23 are ignored.
// rgb(0x12, 0x34, 0x56) -> "123456".
[[nodiscard]] QString RGB2hex(Colour colour);

// Writes the page to fileName atomically (see SaveAll). Returns the error text naming the file and
// the system's reason, or nothing on success.
[[nodiscard]] std::optional<QString> SaveAsHTML(const QString& fileName, const Catalogue& catalogue,
                                                const CatalogueSettings& settings);

// The page's bytes written to device (already open for writing). False when a write failed.
[[nodiscard]] bool writeHtmlPage(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings);

} // namespace diskory
