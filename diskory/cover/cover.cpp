// The cover sheet: outlines, spine and title texts, footer, and the flow of the rows into columns.
#include "diskory/cover/cover.h"

#include <algorithm>

namespace diskory {

namespace {

// The back panel's text area: rows start 5 mm inside the panel's left edge and 5 mm below its top,
// and no row may reach below 7 mm above its bottom.
constexpr int kRowAreaLeft = 110;
constexpr int kRowAreaTop = -350;
constexpr int kRowAreaBottom = -1400;
constexpr int kRowAreaWidth = 1280;
// Every row box ends this far before the next column starts.
constexpr int kColumnGap = 20;
constexpr int kPlainEntryIndent = 30;
constexpr int kHeadlineIndentStep = 3;

constexpr int kCoverTextHeightUnits = 40;
constexpr int kTitleHeightUnits = 100;
constexpr int kFooterHeightUnits = 20;

int fontIndex(int code)
{
    return isHeadline(code) ? code : kPlainEntry;
}

int indent(int code)
{
    return isHeadline(code) ? kHeadlineIndentStep * code : kPlainEntryIndent;
}

CoverFont rowFont(const PrintFont& font)
{
    return CoverFont{font.Face, CoverTextHeight(font.Points), font.Bold, font.Italic,
                     font.Underline, font.StrikeOut, font.Colour};
}

// Rows run down the first column, then the next. In the last column a row is placed only when a
// second pitch of its height would still fit below it; otherwise "..." takes its place and ends the
// rows, so the reader sees that some were left out.
void drawRows(CoverSurface& surface, const Catalogue& rows, int columns, const PrintFonts& fonts)
{
    const int columnWidth = kRowAreaWidth / columns;
    int column = 0;
    int top = kRowAreaTop;
    for (const CatalogueEntry& row : rows) {
        const int code = fontIndex(row.StateIndex);
        const CoverFont font = rowFont(fonts[static_cast<std::size_t>(code)]);
        surface.setFont(font);
        const int f = indent(row.StateIndex);
        const int pitch = CoverLinePitch(font.Height);

        if (top - pitch < kRowAreaBottom && column < columns - 1) {
            ++column;
            top = kRowAreaTop;
        }
        const int columnLeft = kRowAreaLeft + column * columnWidth;
        if (column == columns - 1 && top - 2 * pitch < kRowAreaBottom) {
            surface.drawText(columnLeft + f, top, 0, QStringLiteral("..."), FontHeight::Cell);
            return;
        }
        const int left = columnLeft + f;
        DrawCoverTextBox(surface, CoverRect{left, top, left + columnWidth - f - kColumnGap, top - pitch},
                         row.Caption);
        top -= pitch;
    }
}

} // namespace

QString coverTextBuffer(const QString& text)
{
    if (text.size() <= kCoverTextMaxCodePoints)
        return text;
    qsizetype units = 0;
    for (qsizetype codePoints = 0; codePoints < kCoverTextMaxCodePoints && units < text.size(); ++codePoints) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.first(units);
}

void DrawCoverText(CoverSurface& surface, int x, int y, int angle, const QString& text)
{
    if (text.isEmpty())
        return;
    surface.drawText(x, y, angle, coverTextBuffer(text), FontHeight::Em);
}

void DrawCoverTextBox(CoverSurface& surface, const CoverRect& box, const QString& text)
{
    if (text.isEmpty())
        return;
    surface.drawTextInBox(box, coverTextBuffer(text));
}

void DrawCover(CoverSurface& surface, const Catalogue& rows, const QString& CDName, int columnCount,
               const PrintFonts& printFonts)
{
    // A column count of 0 would divide by zero; the chooser never leaves 1..8.
    const int columns = std::clamp(columnCount, kMinColumnCount, kMaxColumnCount);

    const QColor pen = surface.penColour();
    const QColor brush = surface.brushColour();
    surface.setPenColour(Qt::black);
    surface.setBrushHollow();

    // The cover's own texts never inherit a row font from an earlier drawing.
    CoverFont own{QStringLiteral("Times"), kCoverTextHeightUnits, false, false, false, false, Qt::black};
    surface.setFont(own);

    surface.drawRectangle(kLeftSpineRect);
    surface.drawRectangle(kBackPanelRect);
    surface.drawRectangle(kRightSpineRect);
    surface.drawRectangle(kFrontCoverRect);

    // The spine names start 5 mm below the spines' top ends and read downwards, glyph tops 1 mm
    // inside the right edge; a long name runs on past the spine's bottom.
    DrawCoverText(surface, kLeftSpineRect.Right - 10, kLeftSpineRect.Top - 50, 90, CDName);
    DrawCoverText(surface, kRightSpineRect.Right - 10, kRightSpineRect.Top - 50, 90, CDName);

    own.Height = kTitleHeightUnits;
    surface.setFont(own);
    DrawCoverTextBox(surface, kTitleBox, CDName);

    own.Height = kFooterHeightUnits;
    surface.setFont(own);
    DrawCoverText(surface, 1600, -1440, 0, QString::fromLatin1(kCoverFooterText));

    drawRows(surface, rows, columns, printFonts);

    surface.setPenColour(pen);
    surface.setBrushColour(brush);
}

} // namespace diskory
