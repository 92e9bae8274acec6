// diskory-cli convert, run as a user runs it.

#include "diskory/files/catalogue_file.h"
#include "diskory/files/html_page.h"
#include "process_run.h"
#include "qt_printers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

namespace diskory {
namespace {

// Starts the command-line program and returns its exit status and both output streams, which the
// tests compare byte for byte. DISKORY_CLI must be a string literal with the program's path at
// compile time. Tests that feed standard input call runProcess themselves, with a ProcessSetup.
ProcessRun cli(const QStringList& arguments)
{
    return runProcess(QStringLiteral(DISKORY_CLI), arguments);
}

// A value-returning function cannot use ASSERT, so a file that does not open is recorded as a
// failure and the caller goes on with an empty array. The file is opened without text mode, so CR
// LF pairs reach the comparison unchanged.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// Replaces the whole content of an existing file. The file is closed when the function returns, so
// a program started afterwards sees all the bytes. A failed ASSERT leaves only this function, not
// the calling test.
void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A catalogue file as a Linux editor might leave it: LF line ends, a kind code out of range.
const QByteArray kInput = "Content of \nMyCD\n3072\n/home/\n0\n15658734\n16777215\n10485760\n0\n12644592\n"
                         "2\nDocs & more\n3KB\n/Docs\n70000\na.txt\n10Byte\n/Docs/a.txt\n";

class Convert : public testing::Test {
protected:
    // Gives each test its own folder with a fresh in.dkx. A fatal failure here, also one inside
    // writeBytes, makes Google Test skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeBytes(input(), kInput);
    }
    [[nodiscard]] QString input() const { return m_dir.filePath(QStringLiteral("in.dkx")); }
    [[nodiscard]] QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // QDir sorts the names, so an expected list has to be written in name order.
    [[nodiscard]] QStringList filesInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    // Deletes the folder with all its content when the test object is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(Convert, EachFormatToAFileAndToStandardOutput)
{
    // The expected bytes come from the library's own reader and writers, so the loop below proves
    // that the command passes them on unaltered. The literal texts further down pin the format
    // itself.
    const LoadResult loaded = readCatalogueFile(kInput, input());
    ASSERT_TRUE(loaded);
    CatalogueSettings settings;
    // Both writers take a full CatalogueSettings, so the values read from the file are laid over
    // the defaults first.
    loaded.loaded->settings.applyTo(settings);

    QByteArray expectedCatalogue;
    QBuffer catalogueBuffer(&expectedCatalogue);
    catalogueBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeCatalogueFile(catalogueBuffer, loaded.loaded->catalogue, settings));
    QByteArray expectedPage;
    QBuffer pageBuffer(&expectedPage);
    pageBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeHtmlPage(pageBuffer, loaded.loaded->catalogue, settings));

    // Both turns write to the same file "out". The second therefore also shows that an existing
    // file is replaced as a whole, with nothing of the first output left over.
    for (const auto& [format, expected] : {std::pair{"dkx", expectedCatalogue}, std::pair{"html", expectedPage}}) {
        SCOPED_TRACE(format);
        const QString out = path("out");
        const ProcessRun toFile = cli({QStringLiteral("convert"), input(), QStringLiteral("--format"),
                                QString::fromLatin1(format), QStringLiteral("-o"), out});
        EXPECT_EQ(toFile.status, 0) << toFile.err.toStdString();
        EXPECT_EQ(readBytes(out), expected);
        // Without -o the result goes to standard output, and it must hold the same bytes as the
        // file, with no message or extra line end.
        const ProcessRun toStdout = cli({QStringLiteral("convert"), input(), QStringLiteral("--format"), QString::fromLatin1(format)});
        EXPECT_EQ(toStdout.status, 0) << toStdout.err.toStdString();
        EXPECT_EQ(toStdout.out, expected);
    }
    // kInput ends its lines with LF, so the CR LF around the 6 also shows that line ends are
    // normalised on writing.
    EXPECT_TRUE(expectedCatalogue.contains("\r\n6\r\na.txt\r\n")) << "kind code 70000 is written back as 6";

    // Here the value is joined to the option with "="; the runs above pass it as an argument of
    // its own.
    const ProcessRun text = cli({QStringLiteral("convert"), input(), QStringLiteral("--format=txt")});
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(QByteArray(80, '+') + "\r\nMyCD\r\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("\r\nSize            : 3KB\r\n"));
    EXPECT_TRUE(text.out.contains("\r\n   a.txt          [10Byte]   /Docs/a.txt\r\n")) << text.out.toStdString();
}

TEST_F(Convert, ReadsAPipeToItsEnd)
{
    // The window refuses what is not a regular file; the command line reads a pipe as cat does.
    const QString pipe = path("pipe.dkx");
    // Creates the pipe before either end is opened, so neither the thread nor the command can find
    // the name missing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so on the main thread this would
    // hang before the command starts. When the lambda ends, the file is closed, which gives the
    // command its end of input.
    std::thread writer([&] {
        QFile end(pipe);
        if (end.open(QIODevice::WriteOnly))
            end.write(kInput);
    });
    const ProcessRun run = cli({QStringLiteral("convert"), pipe, QStringLiteral("--format"), QStringLiteral("dkx")});
    // The thread must be joined before its object is destroyed, or the program terminates. It also
    // uses pipe by reference, so it has to finish while that string exists.
    writer.join();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("\r\nDocs & more\r\n3KB\r\n/Docs\r\n")) << run.out.toStdString();
}

TEST_F(Convert, RefusedConversionWritesNothing)
{
    const QString bad = path("bad.dkx");
    writeBytes(bad, "H\nN\nlots\n");
    const QString kept = path("kept.htm");
    writeBytes(kept, "old page");
    writeBytes(path("bad.json"), "{}");
    // The message is a fragment to look for in the error text. A %1 in it stands for the test
    // folder, filled in by arg() in the loop.
    const struct {
        const char* name;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"number that does not convert", {bad, "--format", "html", "-o", path("new.htm")},
         "Cannot load %1/bad.dkx: line 3: \"lots\" is not a number"},
        {"over an existing file", {bad, "--format", "html", "-o", kept}, "line 3: \"lots\" is not a number"},
        {"missing input", {path("none.dkx"), "--format", "txt", "-o", path("new.txt")}, "No such file or directory"},
        {"no format", {input(), "-o", path("new.txt")}, "No format given"},
        {"unknown format", {input(), "--format", "pdf", "-o", path("new.pdf")}, "Unknown format \"pdf\""},
        {"bad JSON", {path("bad.json"), "--format", "dkx", "-o", path("new.dkx")}, "bad.json: \"rows\" is missing"},
        {"no input", {"--format", "dkx"}, "No catalogue file given."},
        {"two inputs", {input(), input(), "--format", "dkx"}, "Only one catalogue file"},
        {"unknown option", {input(), "--format", "dkx", "--fast"}, "Unknown option 'fast'"},
        {"output folder missing", {input(), "--format", "dkx", "-o", path("none/out.dkx")}, "Cannot save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = cli(QStringList{QStringLiteral("convert")} + c.arguments);
        // Only a status other than zero is demanded here, since the cases fail for different
        // reasons.
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("diskory-cli: ")) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message).arg(m_dir.path())))
            << run.err.toStdString();
    }
    // The second case named this file as its output and failed while loading, so the old page has
    // to survive.
    EXPECT_EQ(readBytes(kept), "old page");
    // One look after the loop covers all cases: only the four files made before it may exist, and
    // none of the new.* outputs.
    const QStringList expectedFiles{QStringLiteral("bad.dkx"), QStringLiteral("bad.json"), QStringLiteral("in.dkx"),
                                    QStringLiteral("kept.htm")};
    EXPECT_EQ(filesInFolder(), expectedFiles);
}

TEST_F(Convert, JsonAndCsvReadBackByTheirContent)
{
    // The reference for the rest of the test: the JSON round trip must reproduce these bytes
    // exactly.
    const ProcessRun direct = cli({"convert", input(), "--format", "dkx"});
    ASSERT_EQ(direct.status, 0) << direct.err.toStdString();
    const ProcessRun json = cli({"convert", input(), "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    EXPECT_TRUE(json.out.startsWith("{\"headline\":\"Content of \",\"cd_name\":\"MyCD\",\"total_size\":3072,"));
    // Through JSON on standard input, the very bytes of the direct conversion.
    const ProcessRun back =
        runProcess(QStringLiteral(DISKORY_CLI), {"convert", "-", "--format", "dkx"}, ProcessSetup{json.out, {}, {}, {}, {}});
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_EQ(back.out, direct.out);

    // The name plays no part: a JSON file called .dkx and a CSV file called .json.
    writeBytes(path("json.dkx"), json.out);
    EXPECT_EQ(cli({"convert", path("json.dkx"), "--format", "dkx"}).out, direct.out);
    // Writes CSV under a .json name, which the step after next reads back.
    const ProcessRun csv = cli({"convert", path("json.dkx"), "--format", "csv", "-o", path("rows.json")});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    EXPECT_EQ(readBytes(path("rows.json")),
              "kind,caption,size,path\r\n2,Docs & more,3KB,/Docs\r\n6,a.txt,10Byte,/Docs/a.txt\r\n");
    // A CSV file holds the rows alone: the rest is that of a new window's catalogue.
    const ProcessRun fromCsv = cli({"convert", path("rows.json"), "--format", "dkx"});
    EXPECT_EQ(fromCsv.status, 0) << fromCsv.err.toStdString();
    // The total stays 0 although the rows carry sizes: nothing is added up from them. Headline,
    // name and path are empty.
    EXPECT_EQ(fromCsv.out, "\r\n\r\n0\r\n\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n12644592\r\n"
                           "2\r\nDocs & more\r\n3KB\r\n/Docs\r\n6\r\na.txt\r\n10Byte\r\n/Docs/a.txt\r\n");

    // A bad file of either form names the place.
    writeBytes(path("bad.csv"), "kind,caption,size,path\r\n6,a,1KB\r\n");
    const ProcessRun badCsv = cli({"convert", path("bad.csv"), "--format", "dkx"});
    EXPECT_EQ(badCsv.status, 1);
    EXPECT_EQ(badCsv.err, ("diskory-cli: Cannot load " + path("bad.csv") +
                           ": line 2: 3 fields instead of 4 (kind,caption,size,path)\n").toUtf8());
    const ProcessRun badJson = runProcess(QStringLiteral(DISKORY_CLI), {"convert", "-", "--format", "dkx"},
                                          ProcessSetup{"{\"rows\":[}", {}, {}, {}, {}});
    EXPECT_EQ(badJson.status, 1);
    // The input is ten characters long, so column 11 is the place just after its end. Input from
    // "-" is called "standard input" in the message, as it has no file name.
    EXPECT_EQ(badJson.err, "diskory-cli: Cannot load standard input: line 1, column 11: object is missing after a comma\n");
    EXPECT_TRUE(badJson.out.isEmpty());
}

TEST_F(Convert, Help)
{
    const ProcessRun run = cli({QStringLiteral("convert"), QStringLiteral("--help")});
    // Asking for help counts as success and prints to standard output, although no input file or
    // format is given.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: diskory-cli convert [options] FILE\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--format <dkx|html|txt|csv|json>"));
}

} // namespace
} // namespace diskory
