#pragma once
// The seven print fonts of the cover and its column count, as plain data.
//
// The print preview holds one PrintFonts array and one column count for the run; the print-font
// dialog edits copies of the fonts; DrawCover only reads them. Index i of PrintFonts is the font of
// the rows whose code (StateIndex) is i: 0 to 5 the headline levels 1 to 6, 6 plain entries.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

namespace diskory {

struct PrintFont {
    QString Face;
    int Points = 8;  // whole points; the chooser offers 1 to 16
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Colour = Qt::black;

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

inline constexpr std::size_t kPrintFontCount = 7;
using PrintFonts = std::array<PrintFont, kPrintFontCount>;

// "Header 1" to "Header 6", then "Text": the caption of each print font, by row code.
inline constexpr std::array<const char*, kPrintFontCount> kPrintFontCaptions = {
    "Header 1", "Header 2", "Header 3", "Header 4", "Header 5", "Header 6", "Text"};

// The fonts a run starts with: Arial 10, 9 and 8 points bold (level 3 also italic) for the first
// three levels, Times New Roman 8 italic, 8 regular and 7 italic for levels 4 to 6, and Times New
// Roman 8 regular for plain entries; all black.
[[nodiscard]] PrintFonts DefaultPrintFonts();

// The number of row columns on the back panel.
inline constexpr int kMinColumnCount = 1;
inline constexpr int kMaxColumnCount = 8;
inline constexpr int kDefaultColumnCount = 3;

// Smallest and largest point size the font chooser offers.
inline constexpr int kMinPrintFontPoints = 1;
inline constexpr int kMaxPrintFontPoints = 16;

// The families a face of a print font (or of the cover's own texts) is drawn with. The default
// faces resolve to their metric-compatible Liberation family whatever other fonts are installed, so
// the same catalogue gives the same cover and PDF on every machine: "Arial" to "Liberation Sans",
// "Arial Narrow" to "Liberation Sans Narrow", "Times New Roman" and "Times" to "Liberation Serif",
// "Courier New" and "Courier" to "Liberation Mono" (names compared without regard to case), each
// followed by the face itself for a machine without that family. Any other face is drawn as named.
[[nodiscard]] QStringList printFaceFamilies(const QString& face);
// Whether face is one of the faces printFaceFamilies maps to a Liberation family.
[[nodiscard]] bool isMappedPrintFace(const QString& face);

// The font as a QFont at its point size (face, bold, italic, underline, strike-out; the colour is
// not part of a QFont), for samples and choosers on screen; its families are
// printFaceFamilies(font.Face).
[[nodiscard]] QFont toQFont(const PrintFont& font);
// The reverse: a QFont and a colour as a print font; the point size is rounded to whole points.
[[nodiscard]] PrintFont fromQFont(const QFont& font, const QColor& colour);

} // namespace diskory
