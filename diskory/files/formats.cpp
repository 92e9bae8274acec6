/*
 * Chooses the writer for a given format and the reader for given bytes. Saving to a file and
 * writing to a device have parallel switches, so a new format needs a case in both. Loading
 * ignores the file name's ending: the content is read whole, judged by how it starts, and given to
 * the matching reader. HTML pages and text listings can be written but are not among the formats
 * recognised on loading.
 */
#include "diskory/files/formats.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/files/csv_file.h"
#include "diskory/files/html_page.h"
#include "diskory/files/json_file.h"
#include "diskory/files/text_listing.h"

#include <QFile>

#include <new>

namespace diskory {

namespace {

// Where a filter index outside the table lands: the catalogue file.
constexpr std::size_t kOtherIndexType = [] {
    // Without a catalogue entry i would stop at the table's size, which the static_assert below
    // turns into a build error.
    std::size_t i = 0;
    while (i < kSaveFileTypes.size() && kSaveFileTypes[i].format != FileFormat::Catalogue)
        ++i;
    return i;
}();
static_assert(kOtherIndexType < kSaveFileTypes.size(), "the save dialog offers the catalogue file");

} // namespace

const SaveFileType& saveFileTypeAt(int filterIndex)
{
    // The sign is tested before the cast, since -1 as std::size_t would be a huge index.
    const bool inTable = filterIndex >= 0 && filterIndex < static_cast<int>(kSaveFileTypes.size());
    return kSaveFileTypes[inTable ? static_cast<std::size_t>(filterIndex) : kOtherIndexType];
}

std::optional<FileFormat> fileFormatNamed(QStringView name)
{
    for (const SaveFileType& type : kSaveFileTypes)
        if (name == type.name)
            return type.format;
    return std::nullopt;
}

QString fileFormatNames()
{
    // A fixed text, not built from kSaveFileTypes; a name added to that table has to be added here
    // by hand.
    return QStringLiteral("dkx, html, txt, csv or json");
}

std::optional<QString> saveInFormat(FileFormat format, const QString& fileName, const Catalogue& catalogue,
                                    const CatalogueSettings& settings)
{
    switch (format) {
    case FileFormat::Html: return SaveAsHTML(fileName, catalogue, settings);
    case FileFormat::Text: return SaveAsText(fileName, catalogue, settings);
    case FileFormat::Csv: return saveCsvFile(fileName, catalogue);
    case FileFormat::Json: return saveJsonFile(fileName, catalogue, settings);
    case FileFormat::Catalogue: break;
    }
    // Catalogue arrives here by its break, and so would a value outside the enumeration.
    return SaveAll(fileName, catalogue, settings);
}

bool writeInFormat(FileFormat format, QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    switch (format) {
    case FileFormat::Html: return writeHtmlPage(device, catalogue, settings);
    case FileFormat::Text: return writeTextListing(device, catalogue, settings, creationStamp());
    case FileFormat::Csv: return writeCsvFile(device, catalogue);
    case FileFormat::Json: return writeJsonFile(device, catalogue, settings);
    case FileFormat::Catalogue: break;
    }
    return writeCatalogueFile(device, catalogue, settings);
}

FileFormat readableFormatOf(QByteArrayView bytes) noexcept
{
    if (startsAsJson(bytes))
        return FileFormat::Json;
    if (startsWithCsvHeader(bytes))
        return FileFormat::Csv;
    // Whatever neither test accepts counts as a catalogue file, so readCatalogueFile is the one
    // that meets bytes of an unknown format.
    return FileFormat::Catalogue;
}

LoadResult readAnyCatalogue(QByteArrayView bytes, const QString& fileName)
{
    switch (readableFormatOf(bytes)) {
    case FileFormat::Json: return readJsonFile(bytes, fileName);
    case FileFormat::Csv: return readCsvFile(bytes, fileName);
    default: break;
    }
    return readCatalogueFile(bytes, fileName);
}

LoadResult loadAnyCatalogue(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadResult result;
        result.error = loadError(fileName, file.errorString());
        return result;
    }
    return loadAnyCatalogueFrom(file, fileName);
}

LoadResult loadAnyCatalogueFrom(QIODevice& device, const QString& fileName)
{
    QByteArray bytes;
    // This text already names the file, so it does not go through loadError as the bare system
    // reason in loadAnyCatalogue does.
    if (std::optional<QString> error = readWholeFile(device, fileName, bytes)) {
        LoadResult result;
        result.error = std::move(*error);
        return result;
    }
    return readAnyCatalogue(bytes, fileName);
}

} // namespace diskory
