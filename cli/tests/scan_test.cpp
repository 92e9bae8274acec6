// diskory-cli scan, run as a user runs it.

#include "diskory/core/scanner.h"
#include "diskory/files/catalogue_file.h"
#include "process_run.h"
#include "qt_printers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diskory {
namespace {

// Runs diskory-cli scan on a small folder tree and checks its output, its refusals and its HTML
// escaping. The fixture builds the tree anew in a temporary directory for each test, and the files
// a test writes go there too, so the tests do not affect one another. The arguments pass through
// this helper to runProcess, which gives back the status and both streams. For the main test the
// expected bytes come from calling the scanner and the catalogue writer directly in the test
// process, so the command and the library have to agree.
ProcessRun cli(const QStringList& arguments)
{
    return runProcess(QStringLiteral(DISKORY_CLI), arguments);
}

// Holds two branches that each contain a folder S, and one folder name with the characters that
// HTML must escape.
class Scan : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half a
        // tree.
        ASSERT_TRUE(m_dir.isValid());
        // mkpath also creates the parents, so "tree/A/S" makes tree and tree/A too. This has to
        // come before the files, because opening a QFile creates no folders.
        for (const char* folder : {"tree/A/S", "tree/B & <C>/S"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromUtf8(folder)));
        // Only the first element names std::pair, which fixes the type of the list for the others.
        // The sizes differ, so a mixed-up file would show, and add up to 71513 bytes.
        for (const auto& [name, size] : {std::pair{"tree/A/a", 1500}, {"tree/A/S/s", 70000}, {"tree/B & <C>/b", 3},
                                         {"tree/top", 10}}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size, 'x'));
        }
    }
    // The path need not exist: the tests also use it for outputs and for a folder that is missing
    // on purpose.
    [[nodiscard]] QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

TEST_F(Scan, WritesWhatTheScannerFindsWithTheFolderAsGiven)
{
    const ProcessRun run = cli({"scan", path("tree"), "--files", "--depth", "3", "--cd-name", "Backup",
                            "--headline", "Inhalt von ", "--format", "dkx", "-o", path("out.dkx")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.out.isEmpty());

    // These fields repeat the options of the command above one by one, for example --files as
    // OnlyDirectories = false. A change on one side needs the same change on the other.
    CatalogueSettings settings;
    settings.ScanPath = path("tree");
    settings.OnlyDirectories = false;
    settings.SearchDepth = 3;
    settings.CDName = "Backup";
    settings.HeadLineText = "Inhalt von ";
    // Stays false, so the scan runs to its end.
    const std::atomic<bool> stop{false};
    const ScanResult result = FolderScanner(scanInputFrom(settings, 1)).run(stop);
    // The writer is given the rows and the settings but not the ScanResult, so the total has to be
    // copied before the call.
    settings.TotalSize = result.TotalSize;
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeCatalogueFile(buffer, result.Rows, settings));

    QFile written(path("out.dkx"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
    // Ties down the expected bytes themselves, as the comparison above would also pass if command
    // and library both altered the path.
    EXPECT_TRUE(expected.contains(("\r\n" + path("tree") + "\r\n").toUtf8()));  // no "/" appended

    // Standard output gets the same bytes, whatever the number of threads.
    for (const char* threads : {"1", "8"}) {
        // Neither --format nor -o is given, so this also fixes the defaults: the dkx format, on
        // standard output.
        const ProcessRun out = cli({"scan", path("tree"), "--files", "--depth", "3", "--cd-name", "Backup",
                                "--headline", "Inhalt von ", "--threads", threads});
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, expected) << threads;
    }
}

TEST_F(Scan, RefusesWhatItCannotScanAndWritesNothing)
{
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"scan", path("missing"), "-o", path("out.htm")}, "missing: No such file or directory"},
        {{"scan", path("tree/top"), "-o", path("out.htm")}, "top: Not a directory"},
        {{"scan", "", "-o", path("out.htm")}, "Please enter a folder."},
        {{"scan", path("tree"), "--depth", "0", "-o", path("out.htm")}, "Bad depth \"0\""},
        {{"scan", path("tree"), "--depth", "-5", "-o", path("out.htm")}, "Bad depth \"-5\""},
        {{"scan", path("tree"), "--threads", "x", "-o", path("out.htm")}, "Bad thread count \"x\""},
        {{"scan", path("tree"), "--format", "pdf", "-o", path("out.htm")}, "Unknown format \"pdf\""},
        {{"scan", "-o", path("out.htm")}, "No folder given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = cli(c.arguments);
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.constData();
        // The cases share this one path, so a file left by one makes the later ones fail too. Look
        // at the first failure.
        EXPECT_FALSE(QFile::exists(path("out.htm")));
    }
}

TEST_F(Scan, HtmlPageEscapesNamesFromTheTree)
{
    // The name under test is that of a folder, so --files is not needed.
    const ProcessRun run = cli({"scan", path("tree"), "--format", "html"});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("B &amp; &lt;C&gt;"));
    // The check above passes if the escaped name appears once; this one makes sure the raw name
    // appears nowhere else in the page.
    EXPECT_FALSE(run.out.contains("<C>"));
}

} // namespace
} // namespace diskory
