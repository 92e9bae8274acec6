// libFuzzer target: any bytes given to the catalogue file reader either load or are refused with a
// reason, never crash; and whatever loads saves and loads back to the same catalogue.

#include "diskory/files/catalogue_file.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace diskory;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    LoadResult result = readCatalogueFile(bytes, QStringLiteral("fuzz.dkx"));
    if (!result) {
        if (result.error.isEmpty())
            std::abort();
        return 0;
    }
    for (const CatalogueEntry& row : result.loaded->catalogue)
        if (row.StateIndex < 0 || row.StateIndex > kPlainEntry)
            std::abort();

    CatalogueSettings settings;
    result.loaded->settings.applyTo(settings);
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    if (!writeCatalogueFile(buffer, result.loaded->catalogue, settings))
        std::abort();
    LoadResult again = readCatalogueFile(saved, QStringLiteral("fuzz.dkx"));
    if (!again)
        std::abort();
    // A byte order mark at the start of the file is dropped on reading, so a headline text that
    // begins with one cannot come back with it.
    StoredSettings expected = result.loaded->settings;
    if (expected.HeadLineText.startsWith(QChar(0xFEFF)))
        expected.HeadLineText.remove(0, 1);
    if (!(again.loaded->settings == expected) || !(again.loaded->catalogue == result.loaded->catalogue))
        std::abort();
    return 0;
}
