#pragma once
// TEMPORARY stand-in until the cover's font type lands; removed at the next rebase.
#include "diskory/core/settings.h"
#include <QString>
#include <array>
namespace diskory {
struct PrintFont {
    QString Face;
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    Colour Color = 0;
    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};
using PrintFontSet = std::array<PrintFont, 7>;
inline PrintFontSet DefaultPrintFonts()
{
    return {PrintFont{"Arial", 10, true}, PrintFont{"Arial", 9, true}, PrintFont{"Arial", 8, true, true},
            PrintFont{"Times New Roman", 8, false, true}, PrintFont{"Times New Roman", 8},
            PrintFont{"Times New Roman", 7, false, true}, PrintFont{"Times New Roman", 8}};
}
} // namespace diskory
