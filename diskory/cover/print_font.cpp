/*
 * Supplies the starting fonts of a run, finds the families a face is drawn with, and converts
 * between PrintFont and QFont. printFaceFamilies and isMappedPrintFace share one lookup,
 * mappingOf, so they agree on which faces are mapped. toQFont goes through printFaceFamilies, so
 * an on-screen sample prefers the same families.
 */
#include "diskory/cover/print_font.h"

#include <array>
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

namespace {

struct FaceMapping {
    const char* face;
    const char* family;
};

// mappingOf compares whole names, so each alias needs its own row: "Times" does not match "Times
// New Roman", and "Arial Black" matches nothing here and is drawn under its own name.
constexpr std::array<FaceMapping, 6> kMappedFaces{{
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
}};

const FaceMapping* mappingOf(const QString& face)
{
    for (const FaceMapping& mapping : kMappedFaces)
        if (face.compare(QLatin1String(mapping.face), Qt::CaseInsensitive) == 0)
            return &mapping;
    return nullptr;
}

} // namespace

QStringList printFaceFamilies(const QString& face)
{
    if (const FaceMapping* mapping = mappingOf(face))
        return {QString::fromLatin1(mapping->family), face};
    return {face};
}

bool isMappedPrintFace(const QString& face)
{
    return mappingOf(face) != nullptr;
}

QFont toQFont(const PrintFont& font)
{
    QFont result;
    result.setFamilies(printFaceFamilies(font.Face));
    // QFont takes only point sizes above 0, so for 0 or less the result keeps QFont's default
    // size.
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
    // lround rounds halves away from zero, so 8.5 points become 9. A font sized in pixels reports
    // -1 here, and Points is then -1.
    result.Points = static_cast<int>(std::lround(font.pointSizeF()));
    result.Bold = font.bold();
    result.Italic = font.italic();
    result.Underline = font.underline();
    result.StrikeOut = font.strikeOut();
    result.Colour = colour;
    return result;
}

} // namespace diskory
