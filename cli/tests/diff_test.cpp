// diskory-cli diff, run as a user runs it.

#include "process_run.h"
#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diskory {
namespace {

// A catalogue file of three folders, as the window saves it.
const QByteArray kOld = "Content of \r\nMyCD\r\n3072\r\n/cd/\r\n0\r\n15658734\r\n16777215\r\n10485760\r\n0\r\n"
                        "12644592\r\n2\r\nA\r\n100Byte\r\n/A\r\n2\r\nB\r\n3Byte\r\n/B\r\n2\r\nD\r\n0Byte\r\n/D\r\n";

class Diff : public testing::Test {
protected:
    // Builds a saved catalogue and a folder tree that differ in each way the command reports: a
    // changed, a removed and an added folder, plus one that stays the same.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeBytes("old.dkx", kOld);
        // The tree of now: A has grown, B is gone, C is new, D is the same.
        for (const char* folder : {"tree/A", "tree/C", "tree/D"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromUtf8(folder)));
        // 2048 bytes are shown as 2KB and the 5 bytes below as 5Byte. D stays empty, which matches
        // its stored 0Byte, so it must not be reported.
        writeBytes("tree/A/a", QByteArray(2048, 'x'));
        writeBytes("tree/C/c", QByteArray(5, 'x'));
    }

    [[nodiscard]] QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The name is relative to the test folder. Folders in it must exist already, which is why
    // SetUp makes the tree first.
    void writeBytes(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs diff inside the test folder, so the tests can use short relative names, and error
    // messages repeat them as typed. The input becomes the command's standard input.
    [[nodiscard]] ProcessRun run(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return runProcess(QStringLiteral(DISKORY_CLI), QStringList{QStringLiteral("diff")} + arguments,
                          ProcessSetup{input, m_dir.path(), {}, {}, {}});
    }

    QTemporaryDir m_dir;
};

// The report of old.dkx against the tree: "~" has both sizes, "-" is only in OLD and "+" only in
// NEW. The unchanged D has no line.
constexpr char kChanges[] = "~ /A\t100Byte -> 2KB\n- /B\t3Byte\n+ /C\t5Byte\n1 added, 1 removed, 1 changed\n";

TEST_F(Diff, AFileAgainstAFolderAndBack)
{
    ProcessRun result = run({"old.dkx", "tree"});
    // Status 1 means that the two sides differ. It is not an error, so standard error has to stay
    // empty.
    EXPECT_EQ(result.status, 1) << result.err.toStdString();
    EXPECT_EQ(result.out, kChanges);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();

    result = run({"tree", "old.dkx"});
    EXPECT_EQ(result.status, 1);
    // With the sides exchanged, B and C swap their signs and A its sizes, while the order of the
    // lines stays.
    EXPECT_EQ(result.out, "~ /A\t2KB -> 100Byte\n+ /B\t3Byte\n- /C\t5Byte\n1 added, 1 removed, 1 changed\n");

    // With files, and deeper: a folder's own files are rows too.
    result = run({"tree", "tree", "--files", "--depth", "3"});
    EXPECT_EQ(result.status, 0);
    // The line of totals is printed even when there is nothing to report.
    EXPECT_EQ(result.out, "0 added, 0 removed, 0 changed\n");
    result = run({"old.dkx", "tree", "--files"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.contains("+ /A/a\t2KB\n")) << result.out.toStdString();
}

TEST_F(Diff, EachSideInAnyFormFromAFileOrStandardInput)
{
    // The tree is scanned once and then converted, so all three files describe the same state.
    // These calls bypass run(), which would put "diff" in front, and therefore need full paths.
    ASSERT_EQ(runProcess(QStringLiteral(DISKORY_CLI), {"scan", path("tree"), "-o", path("new.dkx")}).status, 0);
    for (const char* format : {"json", "csv"}) {
        const QString name = QStringLiteral("new.") + QLatin1String(format);
        ASSERT_EQ(runProcess(QStringLiteral(DISKORY_CLI),
                             {"convert", path("new.dkx"), "--format", format, "-o", m_dir.filePath(name)})
                      .status,
                  0);
    }
    // Each pair must give the very same report, whichever form a side has and whichever side is
    // read from "-".
    const struct {
        QStringList arguments;
        QByteArray input;
    } cases[] = {
        {{"old.dkx", "new.dkx"}, {}},
        {{"old.dkx", "new.json"}, {}},
        {{"old.dkx", "new.csv"}, {}},
        {{"-", "new.csv"}, kOld},
        {{"old.dkx", "-"}, "kind,caption,size,path\n2,A,2KB,/A\n2,C,5Byte,/C\n2,D,0Byte,/D\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun result = run(c.arguments, c.input);
        EXPECT_EQ(result.status, 1) << result.err.toStdString();
        EXPECT_EQ(result.out, kChanges);
    }
    EXPECT_EQ(run({"new.json", "new.csv"}).status, 0) << "the same rows, whatever the settings";
}

TEST_F(Diff, CsvAndJsonReports)
{
    const ProcessRun csv = run({"old.dkx", "tree", "--format", "csv"});
    EXPECT_EQ(csv.status, 1);
    // One column for the change, then four for each side. The side that lacks the row leaves its
    // four fields empty: at the end for a removed row, in the middle for an added one.
    EXPECT_EQ(csv.out, "change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path\r\n"
                       "changed,2,A,100Byte,/A,2,A,2KB,/A\r\n"
                       "removed,2,B,3Byte,/B,,,,\r\n"
                       "added,,,,,2,C,5Byte,/C\r\n");
    const ProcessRun json = run({"old.dkx", "tree", "--format=json", "-o", "report.json"});
    // Writing the report to a file does not alter the status, but standard output must then be
    // empty.
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(json.out.isEmpty());
    QFile written(path("report.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The totals come before the list of changes. Only the beginning is compared.
    EXPECT_TRUE(written.readAll().startsWith("{\"added\":1,\"removed\":1,\"changed\":1,\"changes\":[{\"change\":\"changed\","));
}

TEST_F(Diff, TroubleIsTwo)
{
    writeBytes("bad.dkx", "H\nN\nlots\n");
    // Each err is the complete message without its line end, not a fragment. %D stands for the
    // test folder.
    const struct {
        QStringList arguments;
        const char* err;
    } cases[] = {
        {{}, "diskory-cli: diff takes two catalogues, OLD and NEW."},
        {{"old.dkx"}, "diskory-cli: diff takes two catalogues, OLD and NEW."},
        {{"old.dkx", "tree", "tree"}, "diskory-cli: diff takes two catalogues, OLD and NEW."},
        {{"-", "-"}, "diskory-cli: Only one of OLD and NEW can be standard input."},
        {{"old.dkx", "tree", "--fast"}, "diskory-cli: Unknown option 'fast'. (see diskory-cli diff --help)"},
        {{"old.dkx", "tree", "--depth"}, "diskory-cli: Missing value after '--depth'. (see diskory-cli diff --help)"},
        {{"old.dkx", "tree", "--depth", "0"}, "diskory-cli: Bad depth \"0\": give a whole number from 1 to 100."},
        {{"old.dkx", "tree", "--format", "dkx"}, "diskory-cli: Unknown format \"dkx\": use txt, csv or json."},
        {{"none.dkx", "tree"}, "diskory-cli: Cannot load none.dkx: No such file or directory"},
        {{"old.dkx", "bad.dkx"}, "diskory-cli: Cannot load bad.dkx: line 3: \"lots\" is not a number"},
        {{"old.dkx", "tree", "-o", "none/report.txt"}, "diskory-cli: Cannot save none/report.txt: Cannot create a file in the folder %D/none: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun result = run(c.arguments);
        // All trouble gives 2, so a script can tell it from 1, which means that the catalogues
        // differ.
        EXPECT_EQ(result.status, 2);
        // encodeName gives the folder's name in the bytes the system uses, as the comparison is
        // one of bytes.
        EXPECT_EQ(result.err, QByteArray(c.err).replace("%D", QFile::encodeName(m_dir.path())) + '\n');
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // A save into a missing folder fails and must not create that folder.
    EXPECT_FALSE(QFile::exists(path("none")));

    const ProcessRun help = run({"--help"});
    // Help succeeds without the two catalogues, whose absence alone would give status 2.
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: diskory-cli diff [options] OLD NEW\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Exit status: 0 the catalogues are the same, 1 they differ, 2 trouble (a file"));
    for (const char* option : {"--depth <N>", "--files", "--format <txt|csv|json>", "-o, --output <FILE>"})
        EXPECT_TRUE(help.out.contains(option)) << option;
}

} // namespace
} // namespace diskory
