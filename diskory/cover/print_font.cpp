#include "diskory/cover/print_font.h"

#include <cmath>

namespace diskory {

PrintFonts DefaultPrintFonts()
{
    const QString arial = QStringLiteral("Arial");
    const QString times = QStringLiteral("Times New Roman");
    //              face   points bold   italic underline strike colour
    return PrintFonts{{
        {arial, 10, true, false, false, false, Qt::black},
        {arial, 9, true, false, false, false, Qt::black},
        {arial, 8, true, true, false, false, Qt::black},
        {times, 8, false, true, false, false, Qt::black},
        {times, 8, false, false, false, false, Qt::black},
        {times, 7, false, true, false, false, Qt::black},
        {times, 8, false, false, false, false, Qt::black},
    }};
}

QFont toQFont(const PrintFont& font)
{
    QFont result(font.Face);
    if (font.Points > 0)
        result.setPointSize(font.Points);
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    return result;
}

PrintFont fromQFont(const QFont& font, const QColor& colour)
{
    PrintFont result;
    result.Face = font.family();
    result.Points = static_cast<int>(std::lround(font.pointSizeF()));
    result.Bold = font.bold();
    result.Italic = font.italic();
    result.Underline = font.underline();
    result.StrikeOut = font.strikeOut();
    result.Colour = colour;
    return result;
}

} // namespace diskory
