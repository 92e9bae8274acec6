// diskory's command line, run as a shell would run it: --help and --version answer without a
// display, a wrong command line is refused with status 2. What the window does with its argument
// is tested in the window's own tests (main_window_open_test.cpp).

#include "process_run.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kDiskory = QStringLiteral(DISKORY_PROGRAM);

ProcessRun runWithoutDisplay(const QStringList& arguments)
{
    return ::runWithoutDisplay(kDiskory, arguments);
}

TEST(DiskoryCommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay)
{
    const QByteArray help = runWithoutDisplay({QStringLiteral("--help")}).out;
    EXPECT_TRUE(help.startsWith("Usage: diskory [options] [FILE.dkx | FOLDER]\n")) << help.toStdString();
    for (const char* word : {"--help", "--version", "FILE.dkx", "FOLDER", "not scanned"})
        EXPECT_TRUE(help.contains(word)) << word;
    const struct {
        QStringList arguments;
        QByteArray out;
    } cases[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"--help-all"}, help},
        {{"--version"}, "diskory 1.0\xc3\x9f" "20\n"},
        {{"-v"}, "diskory 1.0\xc3\x9f" "20\n"},
        // The toolkit's own options are let through to it.
        {{"-platform", "xcb", "--style=Fusion", "--version"}, "diskory 1.0\xc3\x9f" "20\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = runWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(DiskoryCommandLine, AWrongCommandLineIsAUsageError)
{
    const struct {
        QStringList arguments;
        const char* err;
    } cases[] = {
        {{"a.dkx", "b.dkx"}, "diskory: Only one file or folder can be opened, not 2. (see diskory --help)\n"},
        {{"--depth", "3", "/srv"}, "diskory: Unknown option 'depth'. (see diskory --help)\n"},
        {{"-x"}, "diskory: Unknown option 'x'. (see diskory --help)\n"},
        {{"/srv", "-platform"}, "diskory: Missing value after '-platform'. (see diskory --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = runWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, QByteArray(c.err));
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
