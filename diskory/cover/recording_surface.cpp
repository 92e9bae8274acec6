/*
 * Keeps each drawing call as a CoverCall, in the order made. The draw methods start from call(),
 * which copies the current font, pen colour and hollow flag, so later setters leave kept calls
 * unchanged. Fields a kind does not use stay at their defaults.
 */
#include "diskory/cover/recording_surface.h"

namespace diskory {

CoverCall RecordingCoverSurface::call(CoverCall::Kind kind) const
{
    CoverCall result;
    result.kind = kind;
    result.font = m_font;
    result.pen = m_pen;
    result.brushHollow = m_hollow;
    return result;
}

void RecordingCoverSurface::drawRectangle(const CoverRect& rect)
{
    CoverCall c = call(CoverCall::Kind::Rectangle);
    c.box = rect;
    m_calls.push_back(std::move(c));
}

void RecordingCoverSurface::drawText(int x, int y, int angle, const QString& text, FontHeight height)
{
    CoverCall c = call(CoverCall::Kind::Text);
    c.x = x;
    c.y = y;
    c.angle = angle;
    c.text = text;
    c.height = height;
    m_calls.push_back(std::move(c));
}

void RecordingCoverSurface::drawTextInBox(const CoverRect& box, const QString& text)
{
    CoverCall c = call(CoverCall::Kind::TextBox);
    c.box = box;
    c.text = text;
    m_calls.push_back(std::move(c));
}

} // namespace diskory
