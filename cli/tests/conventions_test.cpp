// What diskory-cli and vardel-cli share on the command line: exit statuses, one-line messages with
// the program's name, "-" for standard input and output, --version.

#include "diskory/files/catalogue_file.h"
#include "process_run.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskory {
namespace {

// Both macros must expand to string literals, as QStringLiteral accepts nothing else.
const QString kDiskoryCli = QStringLiteral(DISKORY_CLI);
const QString kVardelCli = QStringLiteral(VARDEL_CLI);

// A catalogue file as the window saves it, with two rows.
const QByteArray kCatalogue = "Content of \r\nMyCD\r\n3072\r\n/cd/\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n"
                              "12644592\r\n2\r\nDocs\r\n3KB\r\n/Docs\r\n6\r\na.txt\r\n10Byte\r\n/Docs/a.txt\r\n";

// Each test gets a fresh temporary folder with a good catalogue, a bad one and a small tree, and
// runs the real programs in it. Tests can therefore write and delete files there without affecting
// one another.
class Conventions : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test's body from running, so no program is started
        // without its folder.
        ASSERT_TRUE(m_dir.isValid());
        writeBytes("in.dkx", kCatalogue);
        writeBytes("bad.dkx", "H\nN\nlots\n");
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tree/A")));
    }

    [[nodiscard]] QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Returns void because ASSERT_TRUE can only be used in such a function. A failure leaves just
    // this helper; the calling test goes on, marked as failed. The file is closed on return, so a
    // program started next sees all the bytes.
    void writeBytes(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Uses EXPECT because the function returns a value. A file that cannot be opened is reported
    // by name and then reads as empty.
    [[nodiscard]] QByteArray readBytes(const char* name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    // Runs in the fixture's folder, so a file named "-" would land there.
    [[nodiscard]] ProcessRun run(const QString& program, const QStringList& arguments,
                                 const QByteArray& input = {}) const
    {
        // The setup's fields are, in order: standard input, working folder, file behind standard
        // output, function called in the child, and environment variables to leave out. Relative
        // names such as in.dkx are found through the working folder.
        return runProcess(program, arguments, ProcessSetup{input, m_dir.path(), {}, {}, {}});
    }

    // Hidden entries are included so that a leftover temporary file with a leading dot shows up
    // too. QDir sorts by name by default, so the result can be compared with a fixed list.
    [[nodiscard]] QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The expected text with %D standing for the test's folder, which messages name in full.
    [[nodiscard]] QByteArray inFolder(const char* text) const
    {
        // The folder's name is random, so it can only be put into the expected messages at run
        // time.
        return QByteArray(text).replace("%D", QFile::encodeName(m_dir.path()));
    }

    QTemporaryDir m_dir;
};

// Standard error holds exactly one line.
void expectOneLine(const QByteArray& err)
{
    // Both checks are needed: "a\nb" has one line feed but does not end with it, and "a\nb\n" ends
    // with one but has two.
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.endsWith('\n')) << err.toStdString();
}

// Every case is expected to fail, so they can share one folder: none may change it, and the check
// after the loop proves that. Messages are compared byte for byte, so a changed wording in either
// program must be changed here as well.
TEST_F(Conventions, ExitStatusesAndMessages)
{
    const QString d = kDiskoryCli;
    const QString v = kVardelCli;
    // A case that leaves out input gets empty standard input. Only the case that converts bad
    // bytes from "-" supplies some.
    const struct {
        QString program;
        QStringList arguments;
        int status;
        const char* err;  // the whole of standard error but its line feed
        QByteArray input = {};
    } cases[] = {
        // 2: the command line is wrong.
        {d, {}, 2, "diskory-cli: a command is needed (see diskory-cli --help)"},
        {d, {"catalog"}, 2, "diskory-cli: Unknown command 'catalog'. (see diskory-cli --help)"},
        {d, {"--fast"}, 2, "diskory-cli: Unknown option 'fast'. (see diskory-cli --help)"},
        {d, {"convert", "in.dkx", "--format", "dkx", "--fast"}, 2,
         "diskory-cli: Unknown option 'fast'. (see diskory-cli convert --help)"},
        {d, {"scan", "tree", "--depth"}, 2, "diskory-cli: Missing value after '--depth'. (see diskory-cli scan --help)"},
        {d, {"cover", "in.dkx", "-x", "-o", "out.pdf"}, 2,
         "diskory-cli: Unknown option 'x'. (see diskory-cli cover --help)"},
        {d, {"convert", "--format", "dkx"}, 2, "diskory-cli: No catalogue file given."},
        {d, {"convert", "in.dkx", "in.dkx", "--format", "dkx"}, 2,
         "diskory-cli: Only one catalogue file can be converted at a time."},
        {d, {"convert", "in.dkx"}, 2, "diskory-cli: No format given: use --format dkx, html, txt, csv or json."},
        {d, {"scan"}, 2, "diskory-cli: No folder given."},
        {d, {"scan", "tree", "tree"}, 2, "diskory-cli: Only one folder can be scanned at a time."},
        {d, {"cover", "in.dkx"}, 2, "diskory-cli: no output file given (-o FILE.pdf)"},
        {d, {"cover", "-o", "out.pdf"}, 2, "diskory-cli: no catalogue file given"},
        {v, {}, 2, "vardel-cli: a command is needed (see vardel-cli --help)"},
        {v, {"--fast", "count", "10"}, 2, "vardel-cli: Unknown option 'fast'. (see vardel-cli --help)"},
        {v, {"list", "10", "-o"}, 2, "vardel-cli: Missing value after '-o'. (see vardel-cli --help)"},
        {v, {"sum", "10"}, 2, "vardel-cli: the command must be list, count, test, factor or nth (see vardel-cli --help)"},
        {v, {"count"}, 2, "vardel-cli: the command takes one number, or two (see vardel-cli --help)"},
        {v, {"test", "5", "6"}, 2, "vardel-cli: the command takes exactly one number (see vardel-cli --help)"},
        {v, {"count", "10", "--status"}, 2, "vardel-cli: --status applies to test only (see vardel-cli --help)"},
        // 1: the work failed.
        {d, {"convert", "none.dkx", "--format", "dkx"}, 1,
         "diskory-cli: Cannot load none.dkx: No such file or directory"},
        {d, {"convert", "bad.dkx", "--format", "dkx"}, 1,
         "diskory-cli: Cannot load bad.dkx: line 3: \"lots\" is not a number"},
        {d, {"convert", "-", "--format", "dkx"}, 1,
         "diskory-cli: Cannot load standard input: line 3: \"lots\" is not a number", "H\nN\nlots\n"},
        {d, {"convert", "in.dkx", "--format", "pdf"}, 1, "diskory-cli: Unknown format \"pdf\": use dkx, html, txt, csv or json."},
        {d, {"scan", "tree", "--depth", "-5"}, 1, "diskory-cli: Bad depth \"-5\": give a whole number from 1 to 100."},
        {d, {"scan", "none"}, 1, "diskory-cli: Cannot scan none: No such file or directory"},
        {d, {"scan", "in.dkx"}, 1, "diskory-cli: Cannot scan in.dkx: Not a directory"},
        {d, {"cover", "in.dkx", "--columns", "9", "-o", "out.pdf"}, 1,
         "diskory-cli: --columns must be a whole number from 1 to 8, not \"9\""},
        {d, {"convert", "in.dkx", "--format", "html", "-o", "none/out.htm"}, 1,
         "diskory-cli: Cannot save none/out.htm: Cannot create a file in the folder %D/none: No such file or directory"},
        {d, {"scan", "tree", "-o", "tree"}, 1, "diskory-cli: Cannot save tree: Is a directory"},
        {d, {"cover", "in.dkx", "-o", "none/out.pdf"}, 1,
         "diskory-cli: Cannot save none/out.pdf: Cannot create a file in the folder %D/none: No such file or directory"},
        {v, {"count", "abc"}, 1, "vardel-cli: Please enter a positive integer."},
        {v, {"count", "-"}, 1, "vardel-cli: Please enter a positive integer."},
        {v, {"test", "1"}, 1, "vardel-cli: Please input an integer > 1"},
        {v, {"test", "18446744073709551616"}, 1,
         "vardel-cli: \"18446744073709551616\" is too large: the largest number is 18446744073709551615."},
        {v, {"list", " +0099999999999999999999", "-o", "p.txt"}, 1,
         "vardel-cli: \" +0099999999999999999999\" is too large: the largest number is 18446744073709551615."},
        {v, {"--threads", "99999999999", "count", "10"}, 1, "vardel-cli: --threads takes a whole number from 1 to 1024."},
        {v, {"list", "10", "-o", "none/p.txt"}, 1, "vardel-cli: Failed to open none/p.txt: No such file or directory"},
        {v, {"list", "10", "-o", "tree"}, 1, "vardel-cli: Failed to open tree: Is a directory"},
        // test --status: 2 for any trouble.
        {v, {"test", "--status", "abc"}, 2, "vardel-cli: Please enter a positive integer."},
        {v, {"test", "--status", "-5"}, 2, "vardel-cli: Please enter a positive integer."},
        {v, {"test", "--status", "1"}, 2, "vardel-cli: Please input an integer > 1"},
        {v, {"test", "--status", "18446744073709551616"}, 2,
         "vardel-cli: \"18446744073709551616\" is too large: the largest number is 18446744073709551615."},
        {v, {"--threads", "0", "test", "--status", "7"}, 2, "vardel-cli: --threads takes a whole number from 1 to 1024."},
    };
    for (const auto& c : cases) {
        // Names the command in a failure report, since the cases share the same source lines.
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.arguments.join(' ')).toStdString());
        const ProcessRun result = run(c.program, c.arguments, c.input);
        EXPECT_EQ(result.status, c.status);
        // inFolder leaves messages without %D as they are, so it can be applied to each case.
        EXPECT_EQ(result.err, inFolder(c.err) + '\n');
        expectOneLine(result.err);
        // Errors must stay off standard output, where a pipe would take them for data.
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // The complete listing is compared, so an out.pdf or p.txt created before the failure was
    // noticed would show, as would a missing input file.
    const QStringList fixture{QStringLiteral("bad.dkx"), QStringLiteral("in.dkx"), QStringLiteral("tree")};
    EXPECT_EQ(entries(), fixture) << "nothing is written on a failure";
}

// By default a composite number is a successful answer with status 0. With --status the answer
// moves into the exit status, while the printed text stays the same. The option is tried before
// and after the command and after the number.
TEST_F(Conventions, TestStatusFollowsTheUnixModelOnlyWhenAskedFor)
{
    // The numbers sit at the edges of 32 and 64 bits. 4294967291 is 2^32 - 5 and
    // 18446744073709551557 is 2^64 - 59, both prime. 4293001441 is 65521 squared and
    // 18446744030759878681 is 4294967291 squared: their smallest divisor is the square root
    // itself, so a search that stops just short of the root would call them prime.
    const struct {
        QStringList arguments;
        int status;
        const char* out;
    } cases[] = {
        {{"test", "--status", "4294967291"}, 0, "TRUE\n"},
        {{"--status", "test", "2"}, 0, "TRUE\n"},
        {{"test", "4294967295", "--status"}, 1, "FALSE - Divisible by 3\n"},
        {{"test", "--status", "4293001441"}, 1, "FALSE - Divisible by 65521\n"},
        {{"test", "4294967295"}, 0, "FALSE - Divisible by 3\n"},
        {{"test", "4294967291"}, 0, "TRUE\n"},
        {{"test", "--status", "18446744073709551557"}, 0, "TRUE\n"},
        {{"test", "--status", "18446744030759878681"}, 1, "FALSE - Divisible by 4294967291\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun result = run(kVardelCli, c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, QByteArray(c.out));
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
    // The help texts must state the same exit statuses that the tests check, including the
    // commands that depart from the common rule.
    const ProcessRun help = run(kVardelCli, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("test --status follows the Unix model instead: 0 prime, 1 composite, 2 bad input."))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Exit status: 0 done, 1 the work failed")) << help.out.toStdString();
    const ProcessRun diskoryHelp = run(kDiskoryCli, {"--help"});
    EXPECT_EQ(diskoryHelp.status, 0);
    EXPECT_TRUE(diskoryHelp.out.contains("Exit status: 0 done, 1 the work failed, 2 the command line was wrong."))
        << diskoryHelp.out.toStdString();
    EXPECT_TRUE(diskoryHelp.out.contains("find and diff follow the Unix model instead: find 0 found, 1 none found, 2 trouble;\n"
                                          "diff 0 the same, 1 different, 2 trouble."))
        << diskoryHelp.out.toStdString();
}

// --version wins over missing arguments: "scan --version" names no folder and "cover -v" no files,
// yet both end with 0, where the same commands without it end with 2.
TEST_F(Conventions, VersionIsTheCaptionsAndTheAboutBoxs)
{
    const QByteArray diskory = QStringLiteral("diskory-cli 1.0\u00df20\n").toUtf8();
    const struct {
        QString program;
        QStringList arguments;
        QByteArray out;
    } cases[] = {
        {kDiskoryCli, {"--version"}, diskory},
        {kDiskoryCli, {"scan", "--version"}, diskory},
        {kDiskoryCli, {"convert", "--version"}, diskory},
        {kDiskoryCli, {"cover", "-v"}, diskory},
        {kDiskoryCli, {"diff", "--version"}, diskory},
        {kVardelCli, {"--version"}, "vardel-cli 1.0.0.1\n"},
        {kVardelCli, {"-v"}, "vardel-cli 1.0.0.1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.arguments.join(' ')).toStdString());
        const ProcessRun result = run(c.program, c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
}

// Reading and writing through "-" must give what named files give. The first run, from a file to
// standard output, supplies the HTML that later cases are compared with.
TEST_F(Conventions, DashIsStandardInputAndOutput)
{
    const ProcessRun fromFile = run(kDiskoryCli, {"convert", "in.dkx", "--format", "html"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err.toStdString();
    // Also makes sure the reference is not empty: an empty expectation turns off the comparison in
    // the loop, so the HTML cases would pass unchecked.
    ASSERT_TRUE(fromFile.out.startsWith("<")) << fromFile.out.toStdString();

    // The cases cover "-" as input, as output and as both, with the output option written as "-o
    // -" and as "--output=-". No -o at all must give the same bytes as "-o -".
    const struct {
        QString program;
        QStringList arguments;
        QByteArray input;
        QByteArray out;  // empty: checked below
    } cases[] = {
        {kDiskoryCli, {"convert", "-", "--format", "html"}, kCatalogue, fromFile.out},
        {kDiskoryCli, {"convert", "-", "--format", "dkx", "-o", "-"}, kCatalogue, kCatalogue},
        {kDiskoryCli, {"convert", "in.dkx", "--format=html", "-o", "-"}, {}, fromFile.out},
        {kDiskoryCli, {"convert", "in.dkx", "--format", "html", "--output=-"}, {}, fromFile.out},
        {kDiskoryCli, {"cover", "-", "-o", "-"}, kCatalogue, {}},
        {kDiskoryCli, {"scan", "tree", "-o", "-"}, {}, {}},
        {kVardelCli, {"list", "10", "-o", "-"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.arguments.join(' ')).toStdString());
        const ProcessRun result = run(c.program, c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        // The PDF, the scan and the number list have no expected bytes here; their beginning or
        // end is checked after the loop.
        if (!c.out.isEmpty()) {
            EXPECT_EQ(result.out, c.out);
        }
        // Checked after each case, because the programs run in this folder and a "-" taken for a
        // file name would create the file here.
        EXPECT_FALSE(QFile::exists(path("-"))) << "\"-o -\" makes no file named \"-\"";
    }
    EXPECT_TRUE(run(kDiskoryCli, {"cover", "-", "-o", "-"}, kCatalogue).out.startsWith("%PDF-"));
    // Without --headline and --cd-name the catalogue starts with the default texts, each ended by
    // CR LF.
    EXPECT_TRUE(run(kDiskoryCli, {"scan", "tree", "-o", "-"}).out.startsWith("Content of \r\nMyCD\r\n"));
    // The primes up to 10 are 2, 3, 5 and 7, so the last line has the count 4 and the prime 7.
    EXPECT_TRUE(run(kVardelCli, {"list", "10", "-o", "-"}).out.endsWith("(4)\t\t7\r\n"));

    // Standard input read by cover gives the same page as the file.
    ASSERT_EQ(run(kDiskoryCli, {"cover", "-", "-o", "stdin.pdf"}, kCatalogue).status, 0);
    // Only the sizes of the two PDFs are compared, since PDF files can carry their creation time
    // and then differ in bytes from run to run.
    ASSERT_EQ(run(kDiskoryCli, {"cover", "in.dkx", "-o", "file.pdf"}).status, 0);
    EXPECT_EQ(readBytes("stdin.pdf").size(), readBytes("file.pdf").size());
}

// Only the bare "-" stands for the standard streams; a path that leads to a file of that name is
// an ordinary file. This is tried for reading and for writing, with both programs.
TEST_F(Conventions, AFileNamedDashIsGivenAsDotSlashDash)
{
    writeBytes("-", kCatalogue);
    // Standard input stays empty: "./-" is the file.
    const ProcessRun read = run(kDiskoryCli, {"convert", "./-", "--format", "dkx"});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    // Converting dkx to dkx gives back the same bytes, so an exact comparison shows that the file
    // was read. Empty standard input could not have produced them.
    EXPECT_EQ(read.out, kCatalogue);

    // Removing the file first matters: with the old one in place, the check below would pass even
    // if convert had written nothing.
    ASSERT_TRUE(QFile::remove(path("-")));
    const ProcessRun written = run(kDiskoryCli, {"convert", "in.dkx", "--format", "dkx", "-o", "./-"});
    EXPECT_EQ(written.status, 0) << written.err.toStdString();
    // Empty standard output together with the file's content shows that the bytes went to the file
    // alone.
    EXPECT_TRUE(written.out.isEmpty());
    EXPECT_EQ(readBytes("-"), kCatalogue);

    // The converted catalogue must go too, so that the bytes read below can only come from the
    // list command.
    ASSERT_TRUE(QFile::remove(path("-")));
    const ProcessRun listed = run(kVardelCli, {"list", "10", "-o", "./-"});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.isEmpty());
    EXPECT_TRUE(readBytes("-").endsWith("(4)\t\t7\r\n"));
}

// The child drops to uid/gid 65534 when the suite runs as root, so a folder of mode 0555 refuses
// it; it ends with 127 when that fails.
void asOrdinaryUser()
{
    // Without root rights the folder's mode already binds the process, and there is nothing to
    // drop.
    if (::geteuid() != 0)
        return;
    // The user id is given up last: once it is no longer root's, the process may not change its
    // groups or group id. Clearing the supplementary groups keeps root's group rights from
    // surviving the change. On a failure _exit ends the child at once, without running the exit
    // handlers copied from the test process.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(127);
}

// Covers two moments of failure: a file that cannot be created in a locked folder, and a standard
// output that opens but takes no bytes. The message has to give the system's reason or say that
// the disk is full.
TEST_F(Conventions, AFailedWriteSaysWhy)
{
    // QTemporaryDir makes a folder that only its owner may enter. The child may run as another
    // user, who has to get in to reach in.dkx and the locked folder.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    // Sets the mode outright, so that the other user can read the catalogue whatever the umask
    // was.
    ASSERT_EQ(::chmod(QFile::encodeName(path("in.dkx")).constData(), 0644), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
    // 0555 lets the child enter and list the folder but not create files in it. Root would ignore
    // this, hence asOrdinaryUser in the runs below.
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0555), 0);

    const struct {
        QString program;
        QStringList arguments;
        const char* err;
    } cases[] = {
        {kDiskoryCli, {"convert", "in.dkx", "--format", "txt", "-o", "locked/out.txt"},
         "diskory-cli: Cannot save locked/out.txt: Cannot create a file in the folder %D/locked: Permission denied\n"},
        {kDiskoryCli, {"cover", "in.dkx", "-o", "locked/out.pdf"},
         "diskory-cli: Cannot save locked/out.pdf: Cannot create a file in the folder %D/locked: Permission denied\n"},
        {kVardelCli, {"list", "10", "-o", "locked/p.txt"}, "vardel-cli: Failed to open locked/p.txt: Permission denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.arguments.join(' ')).toStdString());
        // The suite's runtime folder belongs to root; the program makes its own.
        const ProcessRun result = runProcess(
            c.program, c.arguments,
            ProcessSetup{{}, m_dir.path(), {}, asOrdinaryUser, {QStringLiteral("XDG_RUNTIME_DIR")}});
        // Status 1 also rules out the 127 with which the child ends when it could not change its
        // user.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, inFolder(c.err));
    }
    // A file in here would mean that the mode did not hold the child back.
    EXPECT_TRUE(QDir(path("locked")).isEmpty());

    // A full disk behind standard output.
    const struct {
        // /dev/full opens normally and refuses each write with "No space left on device". A short
        // output can wait in a buffer until the end, so the programs also have to notice an error
        // that comes with the last flush.
        QString program;
        QStringList arguments;
        const char* err;
    } full[] = {
        {kDiskoryCli, {"convert", "in.dkx", "--format", "txt", "-o", "-"},
         "diskory-cli: Cannot write to standard output: No space left on device\n"},
        {kDiskoryCli, {"scan", "tree"}, "diskory-cli: Cannot write to standard output: No space left on device\n"},
        {kVardelCli, {"list", "1000", "-o", "-"}, "vardel-cli: Disk full while accessing standard output.\n"},
    };
    for (const auto& c : full) {
        SCOPED_TRACE((QFileInfo(c.program).fileName() + ' ' + c.arguments.join(' ')).toStdString());
        const ProcessRun result =
            runProcess(c.program, c.arguments, ProcessSetup{{}, m_dir.path(), QStringLiteral("/dev/full"), {}, {}});
        EXPECT_EQ(result.status, 1);
        // These messages name no folder, so no %D has to be replaced.
        EXPECT_EQ(result.err, QByteArray(c.err));
    }
}

} // namespace
} // namespace diskory
