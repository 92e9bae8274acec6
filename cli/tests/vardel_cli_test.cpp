// vardel-cli, run as a user runs it.

#include "process_run.h"
#include "vardel/engine/factor.h"
#include "qt_printers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace {

// Runs vardel-cli as a child process and checks its exit status, standard output and standard
// error apart from each other. The tables fix three outcomes: status 0 with the answer, 1 for a
// value that is refused and 2 for a command line of the wrong shape. Most tests go through this
// helper, while those that feed standard input call runProcess with withInput(). The factor
// results are also held against the factor program of coreutils. The interrupt test drives its own
// QProcess, because it needs the process id while the child is still running.
ProcessRun vardelCli(const QStringList& arguments)
{
    return runProcess(QStringLiteral(VARDEL_CLI), arguments);
}

// The members are filled by position, with the input first and the rest left at their defaults, so
// a new order in ProcessSetup has to be followed here.
ProcessSetup withInput(const QByteArray& input)
{
    return ProcessSetup{input, {}, {}, {}, {}};
}

// Numbers may carry blanks, a plus sign and leading zeros: " +007 " is read as 7, and the primes
// below it are 2, 3 and 5, hence 3.
TEST(VardelCli, PrintsOneLinePerCommand)
{
    // The stop of a count is not included: "count 2" gives 0 although 2 is prime, and "count 5 5"
    // gives 0. Several values sit at the edges of 32 and 64 bits. 4293001441 is 65521 squared, and
    // 18446743979220271189 is 4294967279 times 4294967291, the two largest primes below 2^32.
    // 3825123056546413051 is composite but passes the strong probable prime test for the bases 2
    // to 23, so a primality test with too few bases would call it prime.
    const struct {
        QStringList arguments;
        const char* out;
    } cases[] = {
        {{"count", "100"}, "25\n"},
        {{"count", "2"}, "0\n"},
        {{"count", " +007 "}, "3\n"},
        {{"--threads", "3", "count", "1000000"}, "78498\n"},
        {{"count", "4294967295"}, "203280221\n"},
        {{"test", "2"}, "TRUE\n"},
        {{"test", "4294967291"}, "TRUE\n"},
        {{"test", "4294967295"}, "FALSE - Divisible by 3\n"},
        {{"test", "4293001441"}, "FALSE - Divisible by 65521\n"},
        {{"test", "4294967296"}, "FALSE - Divisible by 2\n"},
        {{"test", "18446744073709551557"}, "TRUE\n"},
        {{"test", "18446744073709551615"}, "FALSE - Divisible by 3\n"},
        {{"test", "18446743979220271189"}, "FALSE - Divisible by 4294967279\n"},
        {{"test", "3825123056546413051"}, "FALSE - Divisible by 149491\n"},
        {{"count", "10", "30"}, "6\n"},
        {{"nth", "1"}, "2\n"},
        {{"nth", "+0100"}, "541\n"},
        {{"--threads", "1", "nth", "37607912018"}, "999999999989\n"},
        {{"count", "5", "5"}, "0\n"},
        {{"count", "0", "0"}, "0\n"},
        {{"count", "4294967296", "4294967400"}, "6\n"},
        {{"--threads", "2", "count", "18446744073709551500", "18446744073709551615"}, "3\n"},
        {{"count", "1000000000000", "1000010000000"}, "361726\n"},
        {{"factor", "8", "1", "0", "+007", "18446744073709551615"}, "8: 2 2 2\n1:\n0:\n7: 7\n18446744073709551615: 3 5 17 257 641 65537 6700417\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = vardelCli(c.arguments);
        EXPECT_EQ(run.status, 0) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray(c.out));
        // A successful run must not print warnings either.
        EXPECT_TRUE(run.err.isEmpty());
    }
}

TEST(VardelCli, RefusesBadNumbersWithTheDialogsMessages)
{
    // The form of a number is judged before its size: "99999999999x" gets the message for bad
    // input, not the one for large numbers. A single stop of 0 is refused, while the interval "0
    // 0" in the table above is a valid, empty count. For nth the last accepted value is
    // 37607912018, so 37607912019 is the first one refused.
    const struct {
        QStringList arguments;
        const char* err;
    } cases[] = {
        {{"count", "-5"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"list", "-5", "-o", "x"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"count", "abc"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"count", "1e9"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"test", "12x"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"count", ""}, "vardel-cli: Please enter a positive integer.\n"},
        {{"test", "99999999999x"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"count", "0"}, "vardel-cli: Please input an integer > 1\n"},
        {{"test", "1"}, "vardel-cli: Please input an integer > 1\n"},
        // The dialog's field reads these as 4294967295; the command line takes 64-bit numbers.
        {{"count", "99999999999999999999"},
         "vardel-cli: \"99999999999999999999\" is too large: the largest number is 18446744073709551615.\n"},
        {{"test", "18446744073709551616"},
         "vardel-cli: \"18446744073709551616\" is too large: the largest number is 18446744073709551615.\n"},
        {{"--threads", "0", "count", "10"}, "vardel-cli: --threads takes a whole number from 1 to 1024.\n"},
        {{"count", "30", "10"}, "vardel-cli: The start 30 is above the stop 10.\n"},
        {{"nth", "0"}, "vardel-cli: nth counts from 1: the first prime, 2, is nth 1.\n"},
        {{"nth", "37607912019"},
         "vardel-cli: nth answers up to 37607912018, whose prime 999999999989 is the last below 10^12.\n"},
        {{"nth", "x"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"list", "30", "10"}, "vardel-cli: The start 30 is above the stop 10.\n"},
        {{"count", "-1", "5"}, "vardel-cli: Please enter a positive integer.\n"},
        {{"count", "18446744073709551616"},
         "vardel-cli: \"18446744073709551616\" is too large: the largest number is 18446744073709551615.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProcessRun run = vardelCli(c.arguments);
        // A number that is refused gives 1, and so does a bad --threads value. Status 2 is kept
        // for the command lines below.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, QByteArray(c.err));
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Here the shape is wrong and not a value: no command, an unknown one, too few or too many
    // numbers, or -o with a command that does not take it.
    for (const QStringList& usage :
         {QStringList{}, {"count"}, {"count", "5", "6", "7"}, {"test", "5", "6"}, {"nth"}, {"nth", "5", "6"}, {"sum", "5"}, {"test", "5", "-o", "f"}}) {
        SCOPED_TRACE(usage.join(' ').toStdString());
        const ProcessRun run = vardelCli(usage);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains("--help"));
    }
}

// A bad number does not end the run. The good ones before and after it are answered on standard
// output, each bad one gets its own line on standard error, and the status is 1 in the end.
TEST(VardelCli, FactorAnswersEveryGoodNumberAndNamesEachBadOne)
{
    const ProcessRun run = vardelCli({"factor", "12", "abc", "-3", "18446744073709551616", "97"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QByteArray("12: 2 2 3\n97: 97\n"));
    EXPECT_EQ(run.err, QByteArray("vardel-cli: \"abc\" is not a whole number from 0 to 18446744073709551615.\n"
                                  "vardel-cli: \"-3\" is not a whole number from 0 to 18446744073709551615.\n"
                                  "vardel-cli: \"18446744073709551616\" is too large: the largest number is "
                                  "18446744073709551615.\n"));

    // With no numbers on the command line, factor reads them from standard input. Blanks, tabs and
    // empty lines all separate, and the last word needs no newline after it.
    const ProcessRun input = runProcess(QStringLiteral(VARDEL_CLI), {"factor"}, withInput(" 12\t14\n\n 15 x7 "));
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(input.out, QByteArray("12: 2 2 3\n14: 2 7\n15: 3 5\n"));
    EXPECT_EQ(input.err, QByteArray("vardel-cli: \"x7\" is not a whole number from 0 to 18446744073709551615.\n"));

    // Input without any number is an empty job and not an error, unlike "count" without a number,
    // which ends with 2.
    const ProcessRun none = runProcess(QStringLiteral(VARDEL_CLI), {"factor"}, withInput("\n"));
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

// The first prime at or after x, for x below 4294967291.
std::uint64_t primeFrom(std::uint64_t x)
{
    // 4294967291 is the largest prime below 2^32, so within the stated bound the result fits in 32
    // bits and the product of two results fits in 64. From a higher start the search would pass
    // 2^32 and a product could overflow.
    while (!vardel::isPrime(x))
        ++x;
    return x;
}

// Random numbers of every width, and products of two primes of similar size, against coreutils.
TEST(VardelCli, FactorAndTestAgreeWithCoreutilsFactor)
{
    const QString reference = QStandardPaths::findExecutable(QStringLiteral("factor"));
    ASSERT_FALSE(reference.isEmpty()) << "coreutils factor is needed";
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 random(2024);
    QByteArray numbers;
    for (int i = 0; i < 4000; ++i) {
        const int bits = 16 + i % 17; // factors of 16 to 32 bits
        // The first 3000 values are shifted right by 0 to 39 bits, which leaves at most 64 down to
        // 25 bits. The last 1000 are products of two primes, the hard case for factoring. For i =
        // 3000, bits is 16 + 8 = 24, so each random number is shifted by 40 and keeps its top 24
        // bits.
        const std::uint64_t n = i < 3000 ? random() >> (i % 40)
                                         : primeFrom(random() >> (64 - bits)) * primeFrom(random() >> (64 - bits));
        // Every seventh number ends its line and the others are followed by a space, so both
        // separators are used on a long input.
        numbers += QByteArray::number(static_cast<qulonglong>(n)) + (i % 7 == 0 ? "\n" : " ");
    }
    const ProcessRun ours = runProcess(QStringLiteral(VARDEL_CLI), {"factor"}, withInput(numbers));
    const ProcessRun theirs = runProcess(reference, {}, withInput(numbers));
    ASSERT_EQ(theirs.status, 0);
    EXPECT_EQ(ours.status, 0) << ours.err.constData();
    // One line for each number. Checking the count first tells a lost line from a wrong factor.
    ASSERT_EQ(ours.out.count('\n'), 4000);
    // The layout has to match too, with the primes in the same order and repeated as often as they
    // divide.
    EXPECT_EQ(ours.out, theirs.out);

    // test names the first factor that factor prints, or TRUE when that is the number itself.
    const QList<QByteArray> lines = theirs.out.split('\n');
    // Each check starts a process of its own, so only every 37th line is taken, 109 in all.
    for (qsizetype i = 0; i < lines.size(); i += 37) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.size() < 2)
            continue; // 0 and 1, or the end
        // Drops the colon, so "15:" becomes "15".
        const QByteArray x = words[0].chopped(1);
        SCOPED_TRACE(x.toStdString());
        const ProcessRun answer = vardelCli({"test", QString::fromLatin1(x)});
        // "7: 7" splits into two words, so 7 is prime. "15: 3 5" splits into three, and words[1]
        // is the smallest divisor, 3.
        EXPECT_EQ(answer.out, words.size() == 2 ? QByteArray("TRUE\n") : "FALSE - Divisible by " + words[1] + '\n');
    }
}

TEST(VardelCli, ListWritesTheResultsFileToStandardOutputOrToAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProcessRun shown = vardelCli({"list", "10"});
    ASSERT_EQ(shown.status, 0) << shown.err.constData();
    // The date and time are matched only by their digits, as they hold the moment of the run. The
    // rest is fixed, down to the tabs and the "\r\n" line ends.
    const QRegularExpression file(QStringLiteral("^\t\t\tVardel\r\n\r\n\r\n\t\tSaved on \\d{1,2}/\\d{1,2}/\\d\\d "
                                                 "\\d{1,2}:\\d\\d:\\d\\d\r\n\r\n4 Prime Numbers upto 10\r\n\r\n"
                                                 "\\(1\\)\t\t2\r\n\\(2\\)\t\t3\r\n\\(3\\)\t\t5\r\n\\(4\\)\t\t7\r\n$"));
    // fromLatin1 turns each byte into one character, so nothing is lost or merged before the
    // match.
    EXPECT_TRUE(file.match(QString::fromLatin1(shown.out)).hasMatch()) << shown.out.constData();

    const QString path = dir.filePath(QStringLiteral("p.txt"));
    // The options may also follow the command and its number. The file must match the same pattern
    // as the output shown above.
    const ProcessRun saved = vardelCli({"list", "10", "--threads", "2", "-o", path});
    ASSERT_EQ(saved.status, 0) << saved.err.constData();
    EXPECT_TRUE(saved.out.isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.match(QString::fromLatin1(written.readAll())).hasMatch());
}

TEST(VardelCli, ListOfAnIntervalNamesItsStartAndCountsItsRowsFromOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    // Rows are numbered within the interval: 11 is the fifth prime overall but stands in row 1.
    const ProcessRun saved = vardelCli({"list", "10", "30", "-o", path});
    ASSERT_EQ(saved.status, 0) << saved.err.constData();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QRegularExpression file(QStringLiteral("^\t\t\tVardel\r\n\r\n\r\n\t\tSaved on \\d{1,2}/\\d{1,2}/\\d\\d "
                                                 "\\d{1,2}:\\d\\d:\\d\\d\r\n\r\n6 Prime Numbers from 10 upto 30\r\n\r\n"
                                                 "\\(1\\)\t\t11\r\n\\(2\\)\t\t13\r\n\\(3\\)\t\t17\r\n"
                                                 "\\(4\\)\t\t19\r\n\\(5\\)\t\t23\r\n\\(6\\)\t\t29\r\n$"));
    EXPECT_TRUE(file.match(QString::fromLatin1(written.readAll())).hasMatch()) << path.toStdString();

    // The interval closes tightly around the largest 64-bit prime, where a sieve that steps past
    // its stop could overflow. endsWith leaves out the stamp at the top.
    const ProcessRun top = vardelCli({"list", "18446744073709551556", "18446744073709551558"});
    EXPECT_TRUE(top.out.endsWith("\r\n1 Prime Numbers from 18446744073709551556 upto 18446744073709551558\r\n\r\n"
                                 "(1)\t\t18446744073709551557\r\n"))
        << top.out.constData();
    // 29 is prime but is the stop, so it does not count. An empty result still gets its heading.
    const ProcessRun none = vardelCli({"list", "24", "29"});
    EXPECT_TRUE(none.out.endsWith("\r\n0 Prime Numbers from 24 upto 29\r\n\r\n")) << none.out.constData();
}

// Ctrl+C ends a count of every 64-bit number at once, as the shell's interrupt signal ends it.
TEST(VardelCli, AnInterruptEndsALongCountAtOnce)
{
    // runProcess returns only once the child has ended, which is too late to send it a signal.
    QProcess process;
    process.start(QStringLiteral(VARDEL_CLI), {"count", "0", "18446744073709551615"});
    ASSERT_TRUE(process.waitForStarted());
    // Gives the child time to get into the count, so that the signal does not just hit its
    // start-up.
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    QElapsedTimer ended;
    ended.start();
    // The wait allows more than the one second demanded below, so a slow end is reported with its
    // time and only a real hang stops the test.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_LT(ended.elapsed(), 1000);
    // QProcess reports CrashExit when a signal ended the child. A program that caught SIGINT and
    // exited with a code of its own would give NormalExit and fail here.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

TEST(VardelCli, AFailedListNamesTheFileAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // /dev/full can be opened, but each write to it fails for lack of space, so this reaches the
    // error path after a successful open. The case below fails at the open itself, as its folder
    // does not exist.
    const ProcessRun full = vardelCli({"list", "1000", "-o", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, QByteArray("vardel-cli: Disk full while accessing /dev/full.\n"));

    const QString missing = dir.filePath(QStringLiteral("none/p.txt"));
    const ProcessRun open = vardelCli({"list", "1000", "-o", missing});
    EXPECT_EQ(open.status, 1);
    EXPECT_EQ(open.err, ("vardel-cli: Failed to open " + missing + ": No such file or directory\n").toUtf8());

    // 1 is refused as a stop, and that has to happen before the output file is created.
    const ProcessRun refused = vardelCli({"list", "1", "-o", dir.filePath(QStringLiteral("p.txt"))});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.txt"))));
}

} // namespace
