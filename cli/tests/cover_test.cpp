// diskory-cli cover: the PDF's texts, fonts and outline sizes, and the command's errors.
#include "diskory/files/catalogue_file.h"

#include "file_size_limit.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace diskory {
namespace {

// The exit code stays -1 unless the program ended normally. The tests expect 0, 1 or 2, so a
// crash, a timeout or a failed start can never pass for an expected result.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its output as UTF-8 text. It serves both the command
// under test and the PDF tools. The environment is this process's own unless a test passes a
// changed copy, as the font test does.
ProcessResult run(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    // This is false when the program could not be started as well as after two minutes. The reason
    // goes into err, which the tests print on a failure. A program still running is killed when
    // process is destroyed.
    if (!process.waitForFinished(120000)) {
        result.err = process.errorString();
        return result;
    }
    // exitCode() means nothing after a crash, so that case is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs the cover command in the unchanged environment. A test that needs another environment calls
// run and writes the command name itself.
ProcessResult cover(const QStringList& arguments)
{
    return run(QStringLiteral(DISKORY_CLI), QStringList{QStringLiteral("cover")} + arguments);
}

class CoverCli : public testing::Test {
protected:
    // Stores 61 rows: one headline and the plain rows "Album 0" to "Album 59". They are too many
    // for one column but fit in three, and the tests rely on both.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Catalogue rows;
        rows.append(CatalogueEntry{"Pictures", 2, "3MB", "/Pictures"});
        for (int i = 0; i < 60; ++i)
            rows.append(CatalogueEntry{QStringLiteral("Album %1").arg(i), kPlainEntry, "1KB", "/Pictures/a"});
        CatalogueSettings settings;
        settings.CDName = QStringLiteral("Holidays 2026");
        // The result of SaveAll converts to true when the save failed, hence ASSERT_FALSE.
        ASSERT_FALSE(SaveAll(path("cd.dkx"), rows, settings));
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Searches PATH. The tests use it to skip the checks that need a PDF tool the machine does not
    // have.
    static bool haveTool(const char* name)
    {
        return !QStandardPaths::findExecutable(QString::fromUtf8(name)).isEmpty();
    }

    QTemporaryDir m_dir;
};

TEST_F(CoverCli, WritesTheCoverTextsWithEmbeddedFonts)
{
    const ProcessResult r = cover({path("cd.dkx"), "--columns", "1", "-o", path("cd.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(QFile::exists(path("cd.pdf")));
    // The skip comes after the checks of exit code and file, so those are made on a machine
    // without the tools too.
    if (!haveTool("pdftotext") || !haveTool("pdffonts"))
        GTEST_SKIP() << "poppler-utils are not installed";

    // The "-" sends the extracted text to standard output instead of a file.
    const ProcessResult text = run("pdftotext", {path("cd.pdf"), "-"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out.count("Holidays 2026"), 3) << "both spines and the title";
    EXPECT_TRUE(text.out.contains("Created by diskory!"));
    EXPECT_TRUE(text.out.contains("Pictures"));
    // One column holds the headline and 21 plain rows before the "..." takes the next place.
    EXPECT_TRUE(text.out.contains("Album 20"));
    // "Album 0" to "Album 20" are the 21 plain rows that fit, so "Album 21" is the first one left
    // out.
    EXPECT_FALSE(text.out.contains("Album 21"));
    EXPECT_TRUE(text.out.contains("..."));

    const ProcessResult fonts = run("pdffonts", {path("cd.pdf")});
    ASSERT_EQ(fonts.exitCode, 0);
    // pdffonts prints a heading and a line of dashes first; mid(2) drops both.
    const QStringList lines = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    // "Times" and "Times New Roman" are both drawn in Liberation Serif; every font must be in.
    ASSERT_FALSE(lines.isEmpty()) << fonts.out.toStdString();
    for (const QString& line : lines) {
        // The columns are counted from the end because the font type can contain spaces ("CID
        // TrueType"). The last five fields are embedded, subset, unicode and the two numbers of
        // the object ID, so "yes yes yes 12 0" has the embedded flag first.
        const QStringList fields = line.simplified().split(' ');
        // Keeps the index size - 5 from going below zero.
        ASSERT_GE(fields.size(), 5);
        EXPECT_EQ(fields[fields.size() - 5], "yes") << "embedded: " << line.toStdString();
    }
}

// The font names pdffonts lists, without the subset prefix ("ABCDEF+").
QStringList embeddedFonts(const QString& pdf)
{
    const ProcessResult fonts = run("pdffonts", {pdf});
    EXPECT_EQ(fonts.exitCode, 0);
    QStringList names;
    for (const QString& line : fonts.out.split('\n', Qt::SkipEmptyParts).mid(2)) {
        QString name = line.section(' ', 0, 0);
        // Without a "+" indexOf gives -1, so mid(0) keeps the whole name.
        names << name.mid(name.indexOf('+') + 1);
    }
    // Sorted, so that the order of the fonts in the PDF does not matter to the comparison.
    // Duplicates stay and would show up there.
    names.sort();
    return names;
}

TEST_F(CoverCli, PrintFontsAreTheLiberationFacesWhateverFontconfigPrefers)
{
    if (!haveTool("pdffonts"))
        GTEST_SKIP() << "poppler-utils are not installed";
    // A machine whose fonts configuration prefers other faces for Arial, Times and Times New Roman,
    // as installing another font package can make it.
    {
        // The block around this closes the file, so the whole configuration is on disk before a
        // program reads it.
        QFile config(path("fonts.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The system's configuration is included first, so its font folders stay known and only
        // the preferences below are added.
        config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                     "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n");
        for (const char* face : {"Arial", "Times", "Times New Roman"}) {
            // Mode "prepend" with strong binding puts DejaVu Serif ahead of the family that was
            // asked for.
            config.write(QStringLiteral("  <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>%1"
                                        "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
                                        "<string>DejaVu Serif</string></edit></match>\n")
                             .arg(QLatin1String(face))
                             .toUtf8());
        }
        config.write("</fontconfig>\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes a copy of the environment, so only the programs that are given it see the other
    // configuration.
    environment.insert("FONTCONFIG_FILE", path("fonts.conf"));
    // Without this check the test could pass merely because the configuration was ignored.
    if (haveTool("fc-match")) {
        const ProcessResult match = run("fc-match", {"Times New Roman"}, environment);
        EXPECT_TRUE(match.out.contains("DejaVu")) << "the configuration takes effect: " << match.out.toStdString();
    }

    // The run in the ordinary environment is the control: both PDFs must list exactly the same two
    // faces.
    ASSERT_EQ(cover({path("cd.dkx"), "-o", path("plain.pdf")}).exitCode, 0);
    const ProcessResult r =
        run(QStringLiteral(DISKORY_CLI), {"cover", path("cd.dkx"), "-o", path("other.pdf")}, environment);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The headline is "Header 3" (Arial bold italic); the rows and the cover's own texts are serif.
    const QStringList expected{"LiberationSans-BoldItalic", "LiberationSerif"};
    EXPECT_EQ(embeddedFonts(path("plain.pdf")), expected);
    EXPECT_EQ(embeddedFonts(path("other.pdf")), expected);
}

TEST_F(CoverCli, CdNameOptionReplacesTheStoredName)
{
    const ProcessResult r = cover({path("cd.dkx"), "--cd-name", "Other Name", "-o", path("cd.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const ProcessResult text = run("pdftotext", {path("cd.pdf"), "-"});
    // The option has to reach the same three places as the stored name: both spines and the title.
    EXPECT_EQ(text.out.count("Other Name"), 3);
    EXPECT_FALSE(text.out.contains("Holidays 2026"));
    // "Album 59" is the last row. No --columns is given here, so this also pins the default
    // layout.
    EXPECT_TRUE(text.out.contains("Album 59")) << "three columns hold all 61 rows";
}

// Runs of dark pixels along one row or column of a grey image: their centres.
std::vector<double> lineCentres(const QImage& image, bool alongX, int at)
{
    std::vector<double> centres;
    const int length = alongX ? image.width() : image.height();
    int start = -1;
    // Goes one step past the last pixel and counts that step as light, so a run that touches the
    // edge of the image is closed too.
    for (int i = 0; i <= length; ++i) {
        // The test of i comes first, so pixel() is never asked for a place outside the image.
        const bool dark = i < length && qGray(alongX ? image.pixel(i, at) : image.pixel(at, i)) < 200;
        if (dark && start < 0)
            start = i;
        if (!dark && start >= 0) {
            // Here i is the first light pixel after the run. For dark pixels 159 to 161, start is
            // 159 and i is 162, which gives 160; a run two pixels wide gives a half.
            centres.push_back((start + i - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // Must be fatal: the loop indexes both lists by the size of the first. A missing or additional
    // line shows up here as a wrong count.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1.0) << "line " << i;
}

// At 254 dots per inch one pixel is a tenth of a millimetre; the page has 10 mm margins.
TEST_F(CoverCli, OutlinesMeasureTrueSizeOnTheA4Page)
{
    // An empty name replaces the stored one, so no text lies on the spines and a scan down the
    // left one meets only the outlines.
    const ProcessResult r = cover({path("cd.dkx"), "--cd-name", "", "-o", path("empty.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils are not installed";
    // With -singlefile the tool writes page.png, without a page number in the name.
    const ProcessResult raster = run("pdftoppm", {"-r", "254", "-gray", "-png", "-singlefile", path("empty.pdf"),
                                        m_dir.filePath("page")});
    ASSERT_EQ(raster.exitCode, 0) << raster.err.toStdString();
    const QImage page(m_dir.filePath("page.png"));
    // A4 lying on its side is 297 by 210 mm, which is 2970 by 2100 pixels. One pixel is allowed
    // for rounding.
    ASSERT_NEAR(page.width(), 2970, 1);
    ASSERT_NEAR(page.height(), 2100, 1);

    // Across the sheet below the rows and the footer: spine, panel, spine, then the front.
    expectNear(lineCentres(page, true, 100 + 1466), {100, 160, 1540, 1600, 1610, 2810});
    // Down the left spine and down the front.
    expectNear(lineCentres(page, false, 100 + 30), {400, 1570});
    // The two lines are 1200 pixels apart, so the front is 120 mm high, as wide as it is between
    // 1610 and 2810 in the scan across. Column 2700 lies inside that span.
    expectNear(lineCentres(page, false, 100 + 2600), {400, 1600});
}

TEST_F(CoverCli, RefusesBadArgumentsAndNamesTheFile)
{
    ASSERT_TRUE(QFile(path("bad.dkx")).open(QIODevice::WriteOnly));
    {
        QFile bad(path("bad.dkx"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("Content of \r\nMyCD\r\nnot a number\r\n");
    }
    const QString out = path("out.pdf");
    // Status 2 stands for a wrongly formed command line, 1 for a value or file that cannot be
    // used. The "-5" case expects 1, so it is taken as the value of --columns and not as an
    // unknown option.
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {{}, 2, "no catalogue file"},
        {{path("cd.dkx"), path("cd.dkx"), "-o", out}, 2, "one catalogue file only"},
        {{path("cd.dkx")}, 2, "-o FILE.pdf"},
        {{path("cd.dkx"), "--columns", "0", "-o", out}, 1, "--columns"},
        {{path("cd.dkx"), "--columns", "9", "-o", out}, 1, "--columns"},
        {{path("cd.dkx"), "--columns", "-5", "-o", out}, 1, "--columns"},
        {{path("cd.dkx"), "--columns", "two", "-o", out}, 1, "--columns"},
        {{path("cd.dkx"), "--unknown", "-o", out}, 2, "unknown"},
        {{path("missing.dkx"), "-o", out}, 1, path("missing.dkx")},
        {{path("bad.dkx"), "-o", out}, 1, path("bad.dkx")},
        {{path("cd.dkx"), "-o", path("no-such-folder/out.pdf")}, 1, path("no-such-folder/out.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessResult r = cover(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // The messages are fragments compared without regard to case, so they also match where the
        // command starts a sentence with them.
        EXPECT_TRUE(r.err.contains(c.message, Qt::CaseInsensitive)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << "nothing is written on a failure";
    }
}

TEST_F(CoverCli, AFullDiskIsReportedInTheSystemsWords)
{
    // On Linux every write to this device fails for lack of space, which gives a full disk without
    // filling one. Where it does not exist, only the second half of the test runs.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        const ProcessResult full = cover({path("cd.dkx"), "-o", "/dev/full"});
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err, QStringLiteral("diskory-cli: Cannot save /dev/full: No space left on device\n"));
    }
    // The disk fills during the last write, which the system takes in part without a reason.
    const QString out = path("out.pdf");
    ASSERT_EQ(cover({path("cd.dkx"), "-o", out}).exitCode, 0);
    // A first, unhindered run tells how large the PDF gets. The limit below is ten bytes less, so
    // the early writes succeed and only the end of the file does not fit.
    const qint64 size = QFileInfo(out).size();
    // The file must be gone before the second run, or the last check could not tell a remnant of
    // the failed save from this one.
    ASSERT_TRUE(QFile::remove(out));
    ProcessResult cut;
    {
        const testsupport::FileSizeLimit limit(static_cast<rlim_t>(size - 10));  // the command inherits it
        cut = cover({path("cd.dkx"), "-o", out});
    }
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, QStringLiteral("diskory-cli: Cannot save %1: File too large\n").arg(out));
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
} // namespace diskory
