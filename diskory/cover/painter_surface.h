#pragma once
// A CoverSurface that paints with a QPainter onto any paint device: a widget, a QPrinter, a
// QPdfWriter or a QImage.
//
// The surface maps cover units to the painter's coordinates itself (CoverMapping) instead of
// flipping the painter's transform, so glyphs stay upright. Fonts are sized in the device's own
// pixels, so text is hinted for the device at every scale. The painter must be active for the
// surface's whole life; the surface changes its pen, brush and font only as the cover asks and
// leaves every other painter state as it found it.

#include "diskory/cover/cover_surface.h"

#include <QPointF>
#include <QRectF>

class QPainter;
class QPaintDevice;

namespace diskory {

// Where cover unit (0, 0) lies in painter coordinates and how many painter units one tenth of a
// millimetre takes along x and along y (cover y grows upwards, painter y downwards).
struct CoverMapping {
    QPointF Origin;
    qreal XScale = 1.0;
    qreal YScale = 1.0;

    // True size on the device: its resolution in dots per inch over 254 tenths of a millimetre
    // per inch, the origin at the device's (0, 0) (a QPrinter's or QPdfWriter's printable area).
    [[nodiscard]] static CoverMapping trueSize(const QPaintDevice& device);
    // A page of pageWidth by pageHeight cover units scaled onto target, x and y separately, its
    // top-left corner at the target's top-left corner. A page of 0 units maps to nothing (scale 0).
    [[nodiscard]] static CoverMapping fitted(const QRectF& target, int pageWidth, int pageHeight);

    [[nodiscard]] QPointF map(int x, int y) const noexcept
    {
        return {Origin.x() + x * XScale, Origin.y() - y * YScale};
    }
    [[nodiscard]] QRectF map(const CoverRect& rect) const noexcept
    {
        return QRectF(map(rect.Left, rect.Top), map(rect.Right, rect.Bottom)).normalized();
    }
};

class PainterCoverSurface final : public CoverSurface {
public:
    PainterCoverSurface(QPainter& painter, const CoverMapping& mapping);

    [[nodiscard]] CoverFont font() const override { return m_font; }
    void setFont(const CoverFont& font) override { m_font = font; }
    [[nodiscard]] QColor penColour() const override;
    void setPenColour(const QColor& colour) override;
    [[nodiscard]] QColor brushColour() const override;
    void setBrushColour(const QColor& colour) override;
    void setBrushHollow() override;
    [[nodiscard]] bool brushHollow() const override;

    void drawRectangle(const CoverRect& rect) override;
    void drawText(int x, int y, int angle, const QString& text, FontHeight height) override;
    void drawTextInBox(const CoverRect& box, const QString& text) override;

    [[nodiscard]] const CoverMapping& mapping() const noexcept { return m_mapping; }

private:
    QPainter& m_painter;
    CoverMapping m_mapping;
    CoverFont m_font;
};

} // namespace diskory
