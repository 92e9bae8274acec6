#pragma once
// The CD cover: one sheet with the back inlay (two spines and the back panel) and the front
// booklet, drawn at true size onto any CoverSurface.
//
// DrawCover keeps nothing between calls and never changes the catalogue: every preview repaint and
// every print draws the whole sheet afresh from its arguments. It adds to the surface and never
// erases it.

#include "diskory/core/catalogue.h"
#include "diskory/cover/cover_surface.h"
#include "diskory/cover/print_font.h"

#include <QString>

namespace diskory {

// The outlines of the sheet, in tenths of a millimetre.
inline constexpr CoverRect kLeftSpineRect{0, -300, 60, -1470};
inline constexpr CoverRect kBackPanelRect{60, -300, 1440, -1470};
inline constexpr CoverRect kRightSpineRect{1440, -300, 1500, -1470};
inline constexpr CoverRect kFrontCoverRect{1510, -300, 2710, -1500};
inline constexpr CoverRect kTitleBox{1550, -400, 2670, -1300};

// The footer line of the front cover.
inline constexpr const char* kCoverFooterText = "Created by diskory!";

// Draws the whole sheet: outlines, CDName on both spines and as the front title, the footer, and
// every row's Caption in its print font (each text cut to its first 79 code points), flowing down columnCount columns (taken as 1 when lower,
// 8 when higher). A row code outside 0..6 uses the plain entries' font and indent. The surface's pen
// and brush colours are left as found, its brush hollow.
void DrawCover(CoverSurface& surface, const Catalogue& rows, const QString& CDName, int columnCount,
               const PrintFonts& printFonts);

// The two text operations draw at most this many code points of a text.
inline constexpr qsizetype kCoverTextMaxCodePoints = 79;

// text cut to its first kCoverTextMaxCodePoints code points: a surrogate pair counts as one and is
// never split, and nothing is appended.
[[nodiscard]] QString coverTextBuffer(const QString& text);

// One line of text at (x, y) turned by angle degrees (0 or 90) in the surface's current font, its
// Height taken as the em height. Empty text draws nothing; a longer text draws its first 79 code
// points (coverTextBuffer).
void DrawCoverText(CoverSurface& surface, int x, int y, int angle, const QString& text);

// One line of text at the box's top-left corner, clipped to the box. Empty text draws nothing; a
// longer text draws its first 79 code points.
void DrawCoverTextBox(CoverSurface& surface, const CoverRect& box, const QString& text);

// The em height of a row in cover units: points x 3.7606, cut towards zero.
[[nodiscard]] constexpr int CoverTextHeight(int points) noexcept
{
    return static_cast<int>(static_cast<long long>(points) * 37606 / 10000);
}

// The line pitch of a row of text height H: H + H div 2.
[[nodiscard]] constexpr int CoverLinePitch(int height) noexcept { return height + height / 2; }

} // namespace diskory
