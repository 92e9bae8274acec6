#pragma once
// What the cover needs of a drawing surface, whatever the device.
//
// Coordinates are integers in tenths of a millimetre. The origin is the top-left corner of the
// printable area; x grows to the right and y grows upwards, so every point of the sheet has a
// negative y. A surface maps these units onto its device itself.
//
// Text is placed by the top-left corner of its cell (the start of the line, on the side of the glyph
// tops) and drawn in the current font's colour over a transparent background: nothing is painted
// behind the glyphs. A surface is used from one thread at a time.

#include <QColor>
#include <QString>

namespace diskory {

// A rectangle in cover units; with y upwards, Top is greater than Bottom.
struct CoverRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    [[nodiscard]] int width() const noexcept { return Right - Left; }
    [[nodiscard]] int height() const noexcept { return Top - Bottom; }
    friend bool operator==(const CoverRect&, const CoverRect&) = default;
};

// The surface's current font. Height is in cover units; how it is measured is chosen per text
// output (FontHeight).
struct CoverFont {
    QString Face;
    int Height = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Colour = Qt::black;

    friend bool operator==(const CoverFont&, const CoverFont&) = default;
};

// What a font's Height measures for one text output.
enum class FontHeight {
    Em,    // the character height without internal leading
    Cell,  // the whole cell: ascent plus descent
};

class CoverSurface {
public:
    virtual ~CoverSurface() = default;

    [[nodiscard]] virtual CoverFont font() const = 0;
    virtual void setFont(const CoverFont& font) = 0;

    [[nodiscard]] virtual QColor penColour() const = 0;
    virtual void setPenColour(const QColor& colour) = 0;
    // The brush keeps its colour while hollow; setBrushColour leaves the hollow style as it is.
    [[nodiscard]] virtual QColor brushColour() const = 0;
    virtual void setBrushColour(const QColor& colour) = 0;
    virtual void setBrushHollow() = 0;
    [[nodiscard]] virtual bool brushHollow() const = 0;

    // The outline of a rectangle, in the pen colour with a solid pen one unit wide (at least one
    // device pixel); never filled.
    virtual void drawRectangle(const CoverRect& rect) = 0;

    // One line of text in the current font, its cell's top-left corner at (x, y). Angle 0 reads
    // left to right with the cell hanging below y. Angle 90 is a quarter turn clockwise as seen on
    // the sheet: the line reads downwards from y, glyph tops towards +x, so the glyphs lie between
    // x minus the cell height and x. Not clipped.
    virtual void drawText(int x, int y, int angle, const QString& text, FontHeight height) = 0;

    // One line of text at the box's top-left corner, left-aligned, never wrapped, no ellipsis,
    // clipped to the box; the font's Height is its em height.
    virtual void drawTextInBox(const CoverRect& box, const QString& text) = 0;
};

} // namespace diskory
