#pragma once
// Turning the bytes of a catalogue file into text.

#include <QByteArrayView>
#include <QString>

namespace diskory {

// Windows-1252 as browsers decode it: 0x80 to 0x9F per the code page (the five unassigned bytes
// become the C1 controls of the same value), every other byte the Latin-1 character of its value.
[[nodiscard]] QString fromWindows1252(QByteArrayView bytes);

// UTF-8 when all of bytes is valid UTF-8 (a leading byte order mark dropped), otherwise
// Windows-1252, so that files written by the Windows program of the same name load.
[[nodiscard]] QString decodeCatalogueText(QByteArrayView bytes);

} // namespace diskory
