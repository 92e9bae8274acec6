#pragma once
// A CoverSurface that draws nothing and keeps every drawing call, for tests of the layout.

#include "diskory/cover/cover_surface.h"

#include <QString>

#include <vector>

namespace diskory {

struct CoverCall {
    enum class Kind { Rectangle, Text, TextBox };

    Kind kind = Kind::Text;
    CoverRect box;                       // Rectangle, TextBox
    int x = 0;                           // Text: the reference point
    int y = 0;
    int angle = 0;                       // Text
    QString text;                        // Text, TextBox
    FontHeight height = FontHeight::Em;  // Text; a TextBox always uses the em height
    CoverFont font;                      // the current font at the call (Text, TextBox)
    QColor pen;                          // the pen colour at the call
    bool brushHollow = false;            // the brush style at the call
};

class RecordingCoverSurface final : public CoverSurface {
public:
    // The pen and brush the surface starts with, so a test can see that they are restored.
    explicit RecordingCoverSurface(const QColor& pen = Qt::black, const QColor& brush = Qt::white)
        : m_pen(pen), m_brush(brush)
    {
    }

    [[nodiscard]] CoverFont font() const override { return m_font; }
    void setFont(const CoverFont& font) override { m_font = font; }
    [[nodiscard]] QColor penColour() const override { return m_pen; }
    void setPenColour(const QColor& colour) override { m_pen = colour; }
    [[nodiscard]] QColor brushColour() const override { return m_brush; }
    void setBrushColour(const QColor& colour) override { m_brush = colour; }
    void setBrushHollow() override { m_hollow = true; }
    [[nodiscard]] bool brushHollow() const override { return m_hollow; }

    void drawRectangle(const CoverRect& rect) override;
    void drawText(int x, int y, int angle, const QString& text, FontHeight height) override;
    void drawTextInBox(const CoverRect& box, const QString& text) override;

    [[nodiscard]] const std::vector<CoverCall>& calls() const noexcept { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    [[nodiscard]] CoverCall call(CoverCall::Kind kind) const;

    std::vector<CoverCall> m_calls;
    CoverFont m_font;
    QColor m_pen;
    QColor m_brush;
    bool m_hollow = false;
};

} // namespace diskory
