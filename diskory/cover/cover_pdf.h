#pragma once
// The cover as a PDF document: one A4 landscape page with 10 mm margins, the sheet at true size
// from the top-left corner of the printable area, its fonts embedded.

#include "diskory/core/catalogue.h"
#include "diskory/cover/print_font.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

// The printable area of the page, in whole millimetres.
inline constexpr int kCoverPdfPageWidthMm = 277;
inline constexpr int kCoverPdfPageHeightMm = 190;
inline constexpr int kCoverPdfMarginMm = 10;

// Writes the document to device (open for writing). Needs a QGuiApplication. Returns false when
// the page could not be started; a failed write shows in the device's own error state.
[[nodiscard]] bool WriteCoverPdf(QIODevice& device, const Catalogue& rows, const QString& CDName,
                                 int columnCount, const PrintFonts& printFonts);

} // namespace diskory
