/*
 * Checks how a format is chosen and how saving in it succeeds or fails. A name or a dialog index
 * leads to a format, and saveInFormat writes the catalogue in that format whatever the file is
 * called. The later tests run each entry of kSaveFileTypes against a full device, a file size
 * limit and a folder without write permission. They expect the system's reason in the message and,
 * where a new file was to be made, nothing left on the disk.
 */
#include "diskory/files/formats.h"

#include "as_nobody.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/files/html_page.h"
#include "file_size_limit.h"
#include "qt_printers.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace diskory {
namespace {

// Exact, lower-case names; a near miss such as htm gives no format instead of a guess.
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
    // One below the range, the first index past its end and one far beyond: each has to fall back
    // without reading outside the table.
    for (const int other : {-1, static_cast<int>(kSaveFileTypes.size()), 1000}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(saveFileTypeAt(other).format, FileFormat::Catalogue);
        EXPECT_EQ(saveFileTypeAt(other).savedText, u"Saved as diskory-file (intern format).");
    }
    // Every type's --format name leads back to it.
    for (const SaveFileType& type : kSaveFileTypes)
        EXPECT_EQ(fileFormatNamed(type.name), type.format) << type.name.toString().toStdString();
}

// Every file gets a suffix that belongs to another format, and the first bytes show which one was
// really written. The catalogue file is checked by loading it back instead.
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

// Rows enough for each format to go out in writes larger than any buffer of Qt's.
Catalogue manyRows()
{
    Catalogue catalogue;
    // Every hundredth row has kind 1, the others kind 6: 50 and 4950 of the 5000. The page thus
    // gets headlines and tables as well as plain rows.
    for (int i = 0; i < 5000; ++i)
        catalogue.append(test::entry(i % 100 == 0 ? 1 : 6, "a caption of some length", "123KB", "/some/path/below"));
    return catalogue;
}

TEST(FileFormat, AFullDiskIsReportedInTheSystemsWords)
{
    test::TempFolder folder;
    for (const SaveFileType& type : kSaveFileTypes) {
        SCOPED_TRACE(type.name.toString().toStdString());
        // A device that is always full: every write fails whole.
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            EXPECT_EQ(saveInFormat(type.format, QStringLiteral("/dev/full"), test::sampleCatalogue(), CatalogueSettings{}),
                      saveError(QStringLiteral("/dev/full"), QStringLiteral("No space left on device")));
        }
        // A disk that fills during the last write, which the system takes in part without a reason:
        // a write from Qt's buffer (a small file) and one past it (a large one).
        for (const Catalogue& catalogue : {test::sampleCatalogue(), manyRows()}) {
            SCOPED_TRACE(catalogue.count());
            const QString fileName = folder.path(QStringLiteral("cut.") + type.suffix.toString());
            ASSERT_EQ(saveInFormat(type.format, fileName, catalogue, CatalogueSettings{}), std::nullopt);
            // A first save without a limit tells how long the complete file is. It is then
            // removed, so the limited save below starts without a file and anything found
            // afterwards was left by that save.
            const qint64 size = QFileInfo(fileName).size();
            ASSERT_TRUE(QFile::remove(fileName));
            std::optional<QString> error;
            {
                // Ten bytes short of the full size, so all but the end of the file fits. The limit
                // lasts as long as this object; the inner block ends it before the checks, which
                // is why error is declared outside.
                const testsupport::FileSizeLimit limit(static_cast<rlim_t>(size - 10));
                error = saveInFormat(type.format, fileName, catalogue, CatalogueSettings{});
            }
            EXPECT_EQ(error, saveError(fileName, QStringLiteral("File too large")));
            // Hidden files are listed too, so a leftover temporary file with a leading dot would
            // also fail the test.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
}

TEST(FileFormat, AFolderThatTakesNoNewFileIsNamedWithTheReason)
{
    test::TempFolder folder;
    const QString locked = folder.path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // The save runs as another user, who must be able to pass through the outer folder. Otherwise
    // the refusal would come from there and not from the locked one.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // 0555 allows reading and entering but no new files, which is the one refusal this test wants.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const Catalogue catalogue = test::sampleCatalogue();
    for (const SaveFileType& type : kSaveFileTypes) {
        SCOPED_TRACE(type.name.toString().toStdString());
        const QString fileName = locked + QStringLiteral("/out.") + type.suffix.toString();
        // The result comes back as a std::string, so the optional QString is flattened: an empty
        // text means the save went through, while an empty optional means it never ran. Running as
        // an ordinary user matters because root is not held back by the folder's mode.
        const std::optional<std::string> error = testsupport::runAsNobody([&] {
            return saveInFormat(type.format, fileName, catalogue, CatalogueSettings{}).value_or(QString()).toStdString();
        });
        ASSERT_TRUE(error.has_value()) << "the save did not run as another user";
        EXPECT_EQ(QString::fromStdString(*error),
                  saveError(fileName, QStringLiteral("Cannot create a file in the folder %1: Permission denied").arg(locked)));
        EXPECT_FALSE(QFileInfo::exists(fileName));
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

} // namespace
} // namespace diskory
