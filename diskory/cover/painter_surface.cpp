#include "diskory/cover/painter_surface.h"

#include "diskory/cover/print_font.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace diskory {

namespace {

// Pixels per inch over tenths of a millimetre per inch.
constexpr qreal kUnitsPerInch = 254.0;
// Cell metrics are taken at this em size, large enough that hinting does not round them.
constexpr qreal kMetricsEmPixels = 256.0;

QFont qtFont(const CoverFont& font, qreal emPixels, const QPaintDevice* device)
{
    QFont result;
    result.setFamilies(printFaceFamilies(font.Face));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    // Outline fonts are preferred; a point size in the device's own resolution keeps fractional
    // sizes that QFont::setPixelSize would round.
    result.setStyleStrategy(QFont::PreferOutline);
    result.setPointSizeF(emPixels * 72.0 / device->logicalDpiY());
    return result;
}

// The em height in painter units for a font whose Height (in painter units) measures `kind`.
qreal emHeight(const CoverFont& font, qreal height, FontHeight kind, const QPaintDevice* device)
{
    if (kind == FontHeight::Em)
        return height;
    const QFontMetricsF metrics(qtFont(font, kMetricsEmPixels, device), const_cast<QPaintDevice*>(device));
    const qreal cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? height * kMetricsEmPixels / cell : height;
}

} // namespace

CoverMapping CoverMapping::trueSize(const QPaintDevice& device)
{
    return CoverMapping{QPointF(0, 0), device.logicalDpiX() / kUnitsPerInch,
                        device.logicalDpiY() / kUnitsPerInch};
}

CoverMapping CoverMapping::fitted(const QRectF& target, int pageWidth, int pageHeight)
{
    return CoverMapping{target.topLeft(), pageWidth > 0 ? target.width() / pageWidth : 0.0,
                        pageHeight > 0 ? target.height() / pageHeight : 0.0};
}

PainterCoverSurface::PainterCoverSurface(QPainter& painter, const CoverMapping& mapping)
    : m_painter(painter), m_mapping(mapping)
{
}

QColor PainterCoverSurface::penColour() const
{
    return m_painter.pen().color();
}

void PainterCoverSurface::setPenColour(const QColor& colour)
{
    QPen pen = m_painter.pen();
    pen.setColor(colour);
    m_painter.setPen(pen);
}

QColor PainterCoverSurface::brushColour() const
{
    return m_painter.brush().color();
}

void PainterCoverSurface::setBrushColour(const QColor& colour)
{
    QBrush brush = m_painter.brush();
    brush.setColor(colour);
    m_painter.setBrush(brush);
}

void PainterCoverSurface::setBrushHollow()
{
    QBrush brush = m_painter.brush();
    brush.setStyle(Qt::NoBrush);
    m_painter.setBrush(brush);
}

bool PainterCoverSurface::brushHollow() const
{
    return m_painter.brush().style() == Qt::NoBrush;
}

void PainterCoverSurface::drawRectangle(const CoverRect& rect)
{
    const qreal unit = std::min(m_mapping.XScale, m_mapping.YScale);
    const qreal devicePerPainter = std::sqrt(std::abs(m_painter.deviceTransform().determinant()));
    QPen pen(m_painter.pen().color());
    pen.setStyle(Qt::SolidLine);
    pen.setJoinStyle(Qt::MiterJoin);
    // Width 0 is Qt's cosmetic pen: exactly one device pixel at any scale.
    pen.setWidthF(unit * devicePerPainter >= 1.0 ? unit : 0.0);

    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(m_mapping.map(rect));
    m_painter.restore();
}

void PainterCoverSurface::drawText(int x, int y, int angle, const QString& text, FontHeight height)
{
    if (text.isEmpty())
        return;
    // The font's height lies across the line: along y for a level line, along x for a turned one.
    const qreal across = (angle % 180 == 0) ? m_mapping.YScale : m_mapping.XScale;
    const QPaintDevice* device = m_painter.device();
    const qreal em = emHeight(m_font, m_font.Height * across, height, device);
    if (!(em > 0))
        return;

    m_painter.save();
    const QFont font = qtFont(m_font, em, device);
    m_painter.setFont(font);
    m_painter.setPen(QPen(m_font.Colour));
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.translate(m_mapping.map(x, y));
    // Painter y grows downwards, so a positive rotation turns clockwise as seen on the sheet.
    m_painter.rotate(angle);
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    m_painter.drawText(QPointF(0, metrics.ascent()), text);
    m_painter.restore();
}

void PainterCoverSurface::drawTextInBox(const CoverRect& box, const QString& text)
{
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    const QPaintDevice* device = m_painter.device();
    const qreal em = m_font.Height * m_mapping.YScale;
    if (!(em > 0))
        return;

    const QRectF clip = m_mapping.map(box);
    m_painter.save();
    m_painter.setClipRect(clip, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter.setFont(qtFont(m_font, em, device));
    m_painter.setPen(QPen(m_font.Colour));
    m_painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    m_painter.drawText(QPointF(clip.left(), clip.top() + metrics.ascent()), text);
    m_painter.restore();
}

} // namespace diskory
