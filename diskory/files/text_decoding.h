#pragma once
// Turning the bytes of a catalogue file into text.

#include <QByteArrayView>
#include <QString>

namespace diskory {

// Windows-1252 as browsers decode it: 0x80 to 0x9F per the code page (the five unassigned bytes
// become the C1 controls of the same value), every other byte the Latin-1 character of its value.
[[nodiscard]] QString fromWindows1252(QByteArrayView bytes);

enum class TextEncoding { Utf8, Windows1252 };

// Whether bytes is well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF,
// no sequence cut off at the end.
[[nodiscard]] bool isValidUtf8(QByteArrayView bytes) noexcept;

// UTF-8 when all of a catalogue file is valid UTF-8, otherwise Windows-1252, so that catalogue
// files in Windows-1252 load as well.
[[nodiscard]] TextEncoding catalogueEncoding(QByteArrayView bytes) noexcept;

// bytes (valid UTF-8 when encoding is Utf8) as text; a byte order mark is kept as a character.
[[nodiscard]] QString decodeText(QByteArrayView bytes, TextEncoding encoding);

} // namespace diskory
