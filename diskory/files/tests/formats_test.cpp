#include "diskory/files/formats.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/files/html_page.h"
#include "qt_printers.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace diskory {
namespace {

TEST(FileFormat, Names)
{
    EXPECT_EQ(fileFormatNamed(u"html"), FileFormat::Html);
    EXPECT_EQ(fileFormatNamed(u"txt"), FileFormat::Text);
    EXPECT_EQ(fileFormatNamed(u"dkx"), FileFormat::Catalogue);
    EXPECT_EQ(fileFormatNamed(u"csv"), FileFormat::Csv);
    EXPECT_EQ(fileFormatNamed(u"json"), FileFormat::Json);
    EXPECT_EQ(fileFormatNamed(u"htm"), std::nullopt);
    EXPECT_EQ(fileFormatNamed(u"DKX"), std::nullopt);
}

TEST(FileFormat, SaveDialogTypesInOrderAndAnyOtherIndexIsTheCatalogueFile)
{
    EXPECT_EQ(saveFileTypeAt(0).format, FileFormat::Html);
    EXPECT_EQ(saveFileTypeAt(1).format, FileFormat::Text);
    EXPECT_EQ(saveFileTypeAt(2).format, FileFormat::Catalogue);
    EXPECT_EQ(saveFileTypeAt(3).format, FileFormat::Csv);
    EXPECT_EQ(saveFileTypeAt(4).format, FileFormat::Json);
    for (const int other : {-1, static_cast<int>(kSaveFileTypes.size()), 1000}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(saveFileTypeAt(other).format, FileFormat::Catalogue);
        EXPECT_EQ(saveFileTypeAt(other).savedText, u"Saved as diskory-file (intern format).");
    }
    // Every type's --format name leads back to it.
    for (const SaveFileType& type : kSaveFileTypes)
        EXPECT_EQ(fileFormatNamed(type.name), type.format) << type.name.toString().toStdString();
}

TEST(FileFormat, TheFormatDecidesWhateverTheName)
{
    test::TempFolder folder;
    const Catalogue catalogue = test::sampleCatalogue();
    const QString asHtml = folder.path(QStringLiteral("really.dkx"));
    ASSERT_EQ(saveInFormat(FileFormat::Html, asHtml, catalogue, CatalogueSettings{}), std::nullopt);
    EXPECT_TRUE(test::readBytes(asHtml).startsWith("<HTML>\r\n"));
    const QString asText = folder.path(QStringLiteral("listing.html"));
    ASSERT_EQ(saveInFormat(FileFormat::Text, asText, catalogue, CatalogueSettings{}), std::nullopt);
    EXPECT_TRUE(test::readBytes(asText).startsWith(QByteArray(80, '+') + "\r\nMyCD\r\n"));
    const QString asCatalogue = folder.path(QStringLiteral("catalogue.txt"));
    ASSERT_EQ(saveInFormat(FileFormat::Catalogue, asCatalogue, catalogue, CatalogueSettings{}), std::nullopt);
    const LoadResult loaded = LoadAll(asCatalogue);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.loaded->catalogue, catalogue);
    const QString asCsv = folder.path(QStringLiteral("table.json"));
    ASSERT_EQ(saveInFormat(FileFormat::Csv, asCsv, catalogue, CatalogueSettings{}), std::nullopt);
    EXPECT_TRUE(test::readBytes(asCsv).startsWith("kind,caption,size,path\r\n2,Docs,3KB,/Docs\r\n"));
    const QString asJson = folder.path(QStringLiteral("data.csv"));
    ASSERT_EQ(saveInFormat(FileFormat::Json, asJson, catalogue, CatalogueSettings{}), std::nullopt);
    EXPECT_TRUE(test::readBytes(asJson).startsWith("{\"headline\":\"Content of \",\"cd_name\":\"MyCD\","));
}

} // namespace
} // namespace diskory
