#pragma once
// The process-wide settings of diskory.
//
// One instance lives for the whole run on the user-interface thread. The windows keep the members
// that their controls hold up to date as the user edits them, so every reader (the scanner's
// snapshot, the writers, the cover) takes the current value at the moment of use.

#include <QString>

#include <cstdint>

namespace diskory {

// A colour laid out 0x00BBGGRR: red in the lowest byte, then green, then blue. Signed and 64 bits
// wide so that a number read from a catalogue file (negative ones and ones above 24 bits included)
// is kept and written back unchanged; every output of a colour uses its low 24 bits only.
using Colour = std::int64_t;

[[nodiscard]] constexpr Colour rgb(unsigned red, unsigned green, unsigned blue) noexcept
{
    return static_cast<Colour>((red & 0xffu) | ((green & 0xffu) << 8) | ((blue & 0xffu) << 16));
}

[[nodiscard]] constexpr unsigned redOf(Colour colour) noexcept { return static_cast<unsigned>(colour & 0xff); }
[[nodiscard]] constexpr unsigned greenOf(Colour colour) noexcept { return static_cast<unsigned>((colour >> 8) & 0xff); }
[[nodiscard]] constexpr unsigned blueOf(Colour colour) noexcept { return static_cast<unsigned>((colour >> 16) & 0xff); }

struct ColourSet {
    Colour DocTextColor = rgb(0, 0, 0);
    Colour DocBackColor = rgb(238, 238, 238);
    Colour HeadTextColor = rgb(255, 255, 255);
    Colour HeadBackColor = rgb(0, 0, 160);
    Colour TableTextColor = rgb(0, 0, 0);
    Colour TableBackColor = rgb(240, 240, 192);

    friend bool operator==(const ColourSet&, const ColourSet&) = default;
};

inline constexpr int kMinSearchDepth = 1;
inline constexpr int kMaxSearchDepth = 100;

struct CatalogueSettings {
    // Plain values.
    std::int64_t TotalSize = 0;  // sum of the top-level folder trees of the last scan, or as loaded
    std::int64_t DirCount = 0;   // folders listed by the last scan
    QString BaseCaption;         // the main window's caption with no catalogue named
    ColourSet Colours;

    // Values held by controls (main window and options dialog).
    QString ScanPath = QStringLiteral("/");
    QString HeadLineText = QStringLiteral("Content of ");
    QString CDName = QStringLiteral("MyCD");
    bool OnlyDirectories = true;
    QString Wildcard = QStringLiteral("*.*");
    int SearchDepth = 2;   // 1 to 100
    int HeadlineSize = 3;  // 1 to 6, read by nothing else
    int BorderWidth = 0;   // 0 to 10, read by nothing else
};

} // namespace diskory
