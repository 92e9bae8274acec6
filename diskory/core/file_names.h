#pragma once
// File names as the scanner reads them: bytes decoded to text, and the catalogue's wildcard masks.
// Plain functions, safe on any thread.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <string_view>

namespace diskory {

// A file name's bytes as text: valid UTF-8 as it stands, each byte that is not part of a valid
// UTF-8 sequence as U+FFFD, so everything made from names stays valid UTF-8.
[[nodiscard]] QString decodeFileName(std::string_view bytes);

// Appends a file name's bytes as decodeFileName gives them; an ASCII name without a temporary.
inline void appendFileName(QString& out, std::string_view bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        out.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    else
        out.append(decodeFileName(bytes));
}

// Wildcard matching as the catalogue's masks have it: "*" any run of characters, "?" exactly one,
// letters compared without regard to case, and a pattern ending in ".*" also matching a name
// without a dot ("*.*" matches every name). An empty pattern matches nothing.
[[nodiscard]] bool matchesWildcard(QStringView pattern, QStringView name);

} // namespace diskory
