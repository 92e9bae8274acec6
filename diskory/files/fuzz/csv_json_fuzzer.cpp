// libFuzzer target: any bytes given to the CSV and JSON readers either load or are refused with a
// reason, never crash; and whatever loads saves in the same form and loads back to the same
// catalogue. The first byte picks the reader; the CSV reader gets the header line before the rest,
// so that most inputs reach the rows.

#include "diskory/files/csv_file.h"
#include "diskory/files/json_file.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace diskory;

// A text as UTF-8 can hold it: a lone surrogate (which a JSON escape can make) becomes U+FFFD.
QString asWritten(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

bool sameRows(const Catalogue& read, const Catalogue& again)
{
    if (read.count() != again.count())
        return false;
    for (std::size_t i = 0; i < read.count(); ++i) {
        const CatalogueEntry& a = read[i];
        const CatalogueEntry& b = again[i];
        if (a.StateIndex != b.StateIndex || asWritten(a.Caption) != b.Caption || asWritten(a.Size) != b.Size ||
            asWritten(a.Path) != b.Path)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool json = data[0] % 2 == 1;
    QByteArray bytes = json ? QByteArray() : QByteArray(kCsvHeader) + "\r\n";
    bytes.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString name = QStringLiteral("fuzz");
    const LoadResult result = json ? readJsonFile(bytes, name) : readCsvFile(bytes, name);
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
    if (!(json ? writeJsonFile(buffer, result.loaded->catalogue, settings)
               : writeCsvFile(buffer, result.loaded->catalogue)))
        std::abort();
    const LoadResult again = json ? readJsonFile(saved, name) : readCsvFile(saved, name);
    if (!again || !sameRows(result.loaded->catalogue, again.loaded->catalogue))
        std::abort();
    if (json) {
        StoredSettings expected = result.loaded->settings;
        for (QString* text : {&expected.HeadLineText, &expected.CDName, &expected.ScanPath})
            *text = asWritten(*text);
        if (!(again.loaded->settings == expected))
            std::abort();
    }
    return 0;
}
