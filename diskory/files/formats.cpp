#include "diskory/files/formats.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/files/html_page.h"
#include "diskory/files/text_listing.h"

namespace diskory {

namespace {

// Where a filter index outside the table lands: the catalogue file.
constexpr std::size_t kOtherIndexType = [] {
    std::size_t i = 0;
    while (i < kSaveFileTypes.size() && kSaveFileTypes[i].format != FileFormat::Catalogue)
        ++i;
    return i;
}();
static_assert(kOtherIndexType < kSaveFileTypes.size(), "the save dialog offers the catalogue file");

} // namespace

const SaveFileType& saveFileTypeAt(int filterIndex)
{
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

std::optional<QString> saveInFormat(FileFormat format, const QString& fileName, const Catalogue& catalogue,
                                    const CatalogueSettings& settings)
{
    switch (format) {
    case FileFormat::Html: return SaveAsHTML(fileName, catalogue, settings);
    case FileFormat::Text: return SaveAsText(fileName, catalogue, settings);
    case FileFormat::Catalogue: break;
    }
    return SaveAll(fileName, catalogue, settings);
}

bool writeInFormat(FileFormat format, QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    switch (format) {
    case FileFormat::Html: return writeHtmlPage(device, catalogue, settings);
    case FileFormat::Text: return writeTextListing(device, catalogue, settings, creationStamp());
    case FileFormat::Catalogue: break;
    }
    return writeCatalogueFile(device, catalogue, settings);
}

} // namespace diskory
