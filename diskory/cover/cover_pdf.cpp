#include "diskory/cover/cover_pdf.h"

#include "diskory/cover/cover.h"
#include "diskory/cover/painter_surface.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace diskory {

bool WriteCoverPdf(QIODevice& device, const Catalogue& rows, const QString& CDName, int columnCount,
                   const PrintFonts& printFonts)
{
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("diskory"));
    writer.setTitle(CDName);
    // 1200 dots per inch: fine enough that one unit (0.1 mm) is several dots.
    writer.setResolution(1200);
    // The page's own margins would be rounded to whole points (9.88 mm); the cover places the
    // printable area's corner itself, exactly 10 mm in from the paper's edges.
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter)))
        return false;

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    CoverMapping mapping = CoverMapping::trueSize(writer);
    mapping.Origin = QPointF(kCoverPdfMarginMm * 10 * mapping.XScale, kCoverPdfMarginMm * 10 * mapping.YScale);
    PainterCoverSurface surface(painter, mapping);
    DrawCover(surface, rows, CDName, columnCount, printFonts);
    return painter.end();
}

} // namespace diskory
