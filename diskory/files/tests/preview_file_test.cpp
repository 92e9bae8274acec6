/*
 * Tests where the preview page goes, how its folder is guarded and what is reported when the page
 * cannot be written. The fixture points the cache and home variables into a temporary folder, so
 * writePreviewPage() works there and not in the user's real cache. The tests set up a state on
 * disk, such as a link, a foreign owner, an odd mode or a size limit, then write a page and
 * compare the result, the files and the permissions.
 */
#include "diskory/files/preview_file.h"

#include "as_nobody.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/html_page.h"
#include "file_size_limit.h"
#include "qt_printers.h"
#include "test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace diskory {
namespace {

// Points XDG_CACHE_HOME and HOME into a temporary folder for one test.
class PreviewFile : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        m_savedHome = qgetenv("HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
        qputenv("HOME", QFile::encodeName(m_folder.path(QStringLiteral("home"))));
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", m_savedCache);
        qputenv("HOME", m_savedHome);
    }
    [[nodiscard]] QString cache() const { return m_folder.path(QStringLiteral("cache")); }

    test::TempFolder m_folder;

private:
    QByteArray m_savedCache;
    QByteArray m_savedHome;
};

// The expected bytes come from the writer itself with default settings, so the tests do not depend
// on the page's layout, only on the file holding just what the writer produces.
QByteArray page(const Catalogue& catalogue)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeHtmlPage(buffer, catalogue, CatalogueSettings{}));
    return bytes;
}

TEST_F(PreviewFile, FolderFollowsXdgCacheHomeElseHome)
{
    EXPECT_EQ(previewFolder(), cache() + QStringLiteral("/diskory"));
    // A relative path counts as no setting at all: the result is the same as for the unset
    // variable below.
    qputenv("XDG_CACHE_HOME", "relative/is/ignored");
    EXPECT_EQ(previewFolder(), m_folder.path(QStringLiteral("home/.cache/diskory")));
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(previewFolder(), m_folder.path(QStringLiteral("home/.cache/diskory")));
}

TEST_F(PreviewFile, PageIsWrittenInAPrivateFolderAndReplacedEachTime)
{
    PreviewResult result = writePreviewPage(test::sampleCatalogue(), CatalogueSettings{});
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(result.fileName, cache() + QStringLiteral("/diskory/~temp.htm"));
    EXPECT_EQ(test::readBytes(result.fileName), page(test::sampleCatalogue()));
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(previewFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The second page is that of an empty catalogue; equal bytes show that it replaces the first
    // page and is not added to it.
    result = writePreviewPage({}, CatalogueSettings{});
    ASSERT_TRUE(result) << result.error.toStdString();
    EXPECT_EQ(test::readBytes(result.fileName), page({}));
    EXPECT_EQ(QDir(previewFolder()).entryList(QDir::Files), QStringList{QStringLiteral("~temp.htm")});
}

TEST_F(PreviewFile, LinkInPlaceOfThePageIsReplacedNotFollowed)
{
    ASSERT_TRUE(writePreviewPage({}, CatalogueSettings{}));
    const QString elsewhere = m_folder.path(QStringLiteral("elsewhere.htm"));
    test::writeBytes(elsewhere, "keep");
    const QString pageFile = previewFolder() + QStringLiteral("/~temp.htm");
    // QFile::link does not overwrite, so the page has to go before the link can take its name.
    QFile::remove(pageFile);
    ASSERT_TRUE(QFile::link(elsewhere, pageFile));
    ASSERT_TRUE(writePreviewPage({}, CatalogueSettings{}));
    EXPECT_EQ(test::readBytes(elsewhere), "keep");
    EXPECT_FALSE(QFileInfo(pageFile).isSymLink());
}

TEST_F(PreviewFile, FolderThatIsALinkIsRefused)
{
    const QString target = m_folder.path(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(cache()));
    ASSERT_TRUE(QFile::link(target, previewFolder()));
    const PreviewResult result = writePreviewPage({}, CatalogueSettings{});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, QStringLiteral("Cannot save %1: The folder is a symbolic link").arg(previewFolder()));
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(PreviewFile, FolderThatIsAFileIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(cache()));
    test::writeBytes(previewFolder(), "a file");
    const PreviewResult result = writePreviewPage({}, CatalogueSettings{});
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Cannot save ") + previewFolder())) << result.error.toStdString();
}

TEST_F(PreviewFile, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(QDir().mkpath(previewFolder()));
    ASSERT_EQ(::chown(QFile::encodeName(previewFolder()).constData(), 65534, 65534), 0);
    // Open to everyone, so that the owner, not the access rights, is the ground for the refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(previewFolder()).constData(), 0777), 0);
    const PreviewResult result = writePreviewPage({}, CatalogueSettings{});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, QStringLiteral("Cannot save %1: The folder belongs to another user").arg(previewFolder()));
    EXPECT_EQ(QFileInfo(previewFolder()).permissions() & QFileDevice::WriteOther, QFileDevice::WriteOther)
        << "another user's folder is left as it is";
}

TEST_F(PreviewFile, AFolderOfTheUsersThatOthersMayEnterIsClosedFirst)
{
    ASSERT_TRUE(QDir().mkpath(previewFolder()));
    const QByteArray folder = QFile::encodeName(previewFolder());
    // Each mode differs from 0700 in its own way: 0701 lets others only pass through, 02700 adds
    // just the set-group-ID bit. The trace prints the mode in decimal, so 0755 shows as 493.
    for (const mode_t mode : {0777, 0755, 0750, 0701, 02700}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(folder.constData(), mode), 0);
        const PreviewResult result = writePreviewPage({}, CatalogueSettings{});
        ASSERT_TRUE(result) << result.error.toStdString();
        struct stat info{};
        ASSERT_EQ(::stat(folder.constData(), &info), 0);
        // The mask 07777 takes in the set-ID and sticky bits; with 0777 the case 02700 would pass
        // even if its extra bit stayed.
        EXPECT_EQ(info.st_mode & 07777, 0700u);
    }
}

TEST_F(PreviewFile, AFolderThatTakesNoNewFileIsNamedWithTheReason)
{
    ASSERT_TRUE(QDir().mkpath(previewFolder()));
    // QTemporaryDir makes its folder for the owner alone; without this step another user could not
    // reach anything below it.
    ASSERT_EQ(::chmod(QFile::encodeName(m_folder.path()).constData(), 0755), 0);
    const QByteArray folder = QFile::encodeName(previewFolder());
    // The user's own folder, closed to everyone and to its owner's writes.
    if (::geteuid() == 0) {
        // Root gives the folder away, so that it belongs to the user who writes the page and is
        // not refused as a foreign folder first.
        ASSERT_EQ(::chown(folder.constData(), testsupport::kNobody, testsupport::kNobody), 0);
    }
    // Root is not held back by permission bits, which is why the page is written as another user
    // below.
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    const std::optional<std::string> error = testsupport::runAsNobody(
        [] { return writePreviewPage({}, CatalogueSettings{}).error.toStdString(); });
    ::chmod(folder.constData(), 0700);
    // Stands after the mode is restored, since a failed ASSERT leaves the test at once.
    ASSERT_TRUE(error.has_value()) << "the preview did not run as another user";
    EXPECT_EQ(QString::fromStdString(*error),
              saveError(previewFolder() + QStringLiteral("/~temp.htm"),
                        QStringLiteral("Cannot create a file in the folder %1: Permission denied").arg(previewFolder())));
}

TEST_F(PreviewFile, AFullDiskIsReportedInTheSystemsWordsAndKeepsTheLastPage)
{
    const PreviewResult first = writePreviewPage(test::sampleCatalogue(), CatalogueSettings{});
    ASSERT_TRUE(first) << first.error.toStdString();
    const QByteArray before = test::readBytes(first.fileName);
    PreviewResult cut;
    {
        // The disk fills during the page's last write.
        const testsupport::FileSizeLimit limit(static_cast<rlim_t>(before.size() - 10));
        cut = writePreviewPage(test::sampleCatalogue(), CatalogueSettings{});
    }
    EXPECT_EQ(cut.error, saveError(first.fileName, QStringLiteral("File too large")));
    EXPECT_EQ(test::readBytes(first.fileName), before);
    // Hidden files are listed too, so a temporary file left by the failed save would show even
    // with a leading dot.
    EXPECT_EQ(QDir(previewFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("~temp.htm")});
}

} // namespace
} // namespace diskory
