#include "diskory/files/formats.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/files/html_page.h"
#include "diskory/files/text_listing.h"

namespace diskory {

std::optional<FileFormat> fileFormatNamed(QStringView name)
{
    if (name == u"html")
        return FileFormat::Html;
    if (name == u"txt")
        return FileFormat::Text;
    if (name == u"dkx")
        return FileFormat::Catalogue;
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
