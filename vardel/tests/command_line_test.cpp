// vardel's command line, run as a shell would run it: --help and --version answer without a
// display, anything else is refused with status 2.

#include "process_run.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// VARDEL_PROGRAM must be a string literal defined by the build, because QStringLiteral takes
// nothing else.
const QString kVardel = QStringLiteral(VARDEL_PROGRAM);

// Fixes the program under test; the leading :: in the body names the global two-argument helper,
// not this wrapper.
ProcessRun runWithoutDisplay(const QStringList& arguments)
{
    return ::runWithoutDisplay(kVardel, arguments);
}

TEST(VardelCommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay)
{
    // This output is the reference for the three help rows below. Only its first line and the
    // mention of --version are pinned, so descriptions can be reworded freely.
    const QByteArray help = runWithoutDisplay({QStringLiteral("--help")}).out;
    EXPECT_TRUE(help.startsWith("Usage: vardel [options]\n")) << help.toStdString();
    EXPECT_TRUE(help.contains("--version"));
    const struct {
        QStringList arguments;
        QByteArray out;
    } cases[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"--help-all"}, help},
        {{"--version"}, "vardel 1.0.0.1\n"},
        {{"-v"}, "vardel 1.0.0.1\n"},
        {{"-style", "Fusion", "--version"}, "vardel 1.0.0.1\n"},  // the toolkit's option, let through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = runWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(VardelCommandLine, AnythingElseIsAUsageError)
{
    const struct {
        QStringList arguments;
        const char* err;
    } cases[] = {
        {{"100"}, "vardel: Unexpected argument '100'. (see vardel --help)\n"},
        {{"results.txt", "-style", "Fusion"}, "vardel: Unexpected argument 'results.txt'. (see vardel --help)\n"},
        {{"--count"}, "vardel: Unknown option 'count'. (see vardel --help)\n"},
    };
    // In the second row Fusion is consumed as the value of -style, which leaves results.txt as the
    // argument to report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = runWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, 2);
        // Compares the whole error stream, so a second line or a toolkit warning fails the test
        // too.
        EXPECT_EQ(run.err, QByteArray(c.err));
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
