// vardel-cli: list, count, test and factor numbers in batch, with the engine the dialog uses.

#include "vardel/engine/factor.h"
#include "vardel/engine/interval.h"
#include "vardel/engine/listing.h"
#include "vardel/engine/nth_prime.h"
#include "vardel/engine/number_field.h"
#include "vardel/engine/results_file.h"

#include "common/translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The context of this program's texts in the translations.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(VardelCli)
};

// 0 done, 1 the work failed (a bad number, a failed write), 2 the command line was wrong. With
// --status, test answers 0 for a prime, 1 for a composite and 2 for any trouble.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

constexpr char kVersionLine[] = "vardel-cli 1.0.0.1";

// After -o, the name that stands for standard output.
constexpr char kStandardStream[] = "-";

int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "vardel-cli: %s\n", message.c_str());
    return status;
}

int fail(const QString& message, int status)
{
    return fail(message.toStdString(), status);
}

int usage(const QString& problem)
{
    return fail(problem + Messages::tr(" (see vardel-cli --help)"), kBadUsage);
}

// The largest bound of the dialog's own listing run; list STOP above it sieves an interval.
constexpr std::uint64_t kLargestListed = 4294967295u;

std::string tooLarge(const std::string& text)
{
    return Messages::tr("\"%1\" is too large: the largest number is %2.")
        .arg(QString::fromStdString(text), QStringLiteral("18446744073709551615"))
        .toStdString();
}

// A number argument read by the dialog's rule, the whole text counting; the message when it is
// refused.
std::optional<std::uint64_t> readNumber(const QString& text, std::string& refusal)
{
    const std::string bytes = text.toStdString();
    const vardel::NumberArgument number = vardel::readNumberArgument(bytes);
    switch (number.kind) {
    case vardel::NumberArgument::Kind::Number: return number.value;
    case vardel::NumberArgument::Kind::NotANumber:
        refusal = Messages::tr("Please enter a positive integer.").toStdString();
        break;
    case vardel::NumberArgument::Kind::TooLarge: refusal = tooLarge(bytes); break;
    }
    return std::nullopt;
}

// One number of factor: its line ("N: p p ...") on standard output, or its message on standard
// error. Returns false for a bad number.
bool factorOne(const std::string& text)
{
    const vardel::NumberArgument number = vardel::readNumberArgument(text);
    if (number.kind != vardel::NumberArgument::Kind::Number) {
        std::fflush(stdout); // the lines before it come first on a shared terminal
        if (number.kind == vardel::NumberArgument::Kind::TooLarge)
            std::fprintf(stderr, "vardel-cli: %s\n", tooLarge(text).c_str());
        else
            std::fprintf(stderr, "vardel-cli: %s\n",
                         qUtf8Printable(Messages::tr("\"%1\" is not a whole number from 0 to 18446744073709551615.")
                                            .arg(QString::fromStdString(text))));
        return false;
    }
    std::string line = std::to_string(number.value) + ':';
    for (const std::uint64_t p : vardel::primeFactors(number.value)) {
        line += ' ';
        line += std::to_string(p);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return true;
}

// factor with no numbers: the whitespace-separated words of standard input, each answered as it is
// read. Returns false when any was bad.
bool factorStandardInput()
{
    bool good = true;
    std::string word;
    for (int c = std::getchar();; c = std::getchar()) {
        if (c == EOF || std::isspace(c) != 0) {
            if (!word.empty())
                good = factorOne(word) && good;
            word.clear();
            if (c == EOF)
                return good;
        } else {
            word += static_cast<char>(c);
        }
    }
}

// A number argument such as "-5" must reach the number reader, which refuses it with the dialog's
// message, rather than the option parser, which would call it an unknown option "-5". When there is
// one, the options go first and every other argument behind "--", where all are positional, each
// in its own order (factor answers its numbers in the order given).
QStringList numbersAreNotOptions(const QStringList& arguments)
{
    QStringList options;
    QStringList positional;
    bool negativeNumber = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output") ||
            argument == QLatin1String("--threads")) {
            options << argument;
            if (i + 1 < arguments.size())
                options << arguments[++i];
            continue;
        }
        const bool optionLike = argument.size() >= 2 && argument[0] == u'-' &&
                                (argument[1].isLetter() || argument[1] == u'-');
        if (optionLike) {
            options << argument;
        } else {
            negativeNumber = negativeNumber || argument.startsWith(u'-');
            positional << argument;
        }
    }
    if (!negativeNumber)
        return arguments;
    return QStringList{arguments[0]} + options + QStringList{QStringLiteral("--")} + positional;
}

// "vardel-cli: counting 42%" on standard error while a long run goes on, when it is a terminal; the
// line is cleared at the end.
class TerminalProgress {
public:
    explicit TerminalProgress(const QString& what) : m_what(what.toStdString()), m_shown(::isatty(2) != 0) {}
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;
    ~TerminalProgress() { clear(); }

    void operator()(double share)
    {
        const int percent = static_cast<int>(share * 100);
        if (!m_shown || percent == m_percent)
            return;
        m_percent = percent;
        std::fprintf(stderr, "\rvardel-cli: %s %d%%", m_what.c_str(), percent);
        std::fflush(stderr);
    }

    void clear()
    {
        if (m_shown && m_percent >= 0)
            std::fputs("\r\033[K", stderr);
        m_percent = -1;
    }

private:
    std::string m_what;
    bool m_shown;
    int m_percent = -1;
};

int saveFailure(const vardel::SaveError& error)
{
    // The dialog's "Failed to open FILE" leaves the reason out; a shell user gets it.
    if (error.kind == vardel::SaveError::Kind::Open)
        return fail(error.message + ": " + error.reason, kFailed);
    return fail(error.message, kFailed);
}

std::string notEnoughMemory(std::uint64_t start, std::uint64_t stop)
{
    return Messages::tr("Not enough memory to sieve from %1 upto %2.")
        .arg(QString::number(start), QString::number(stop))
        .toStdString();
}

// count [START] STOP: the primes p with START <= p < STOP.
int countInterval(std::uint64_t start, std::uint64_t stop, unsigned threads)
{
    TerminalProgress progress(Messages::tr("counting"));
    const vardel::IntervalCount counted = vardel::countPrimes(start, stop, {}, {threads, std::ref(progress)});
    progress.clear();
    if (counted.status != vardel::IntervalStatus::Completed)
        return fail(notEnoughMemory(start, stop), kFailed);
    std::printf("%llu\n", static_cast<unsigned long long>(counted.count));
    return 0;
}

// list N for N <= 4294967295: the dialog's listing run into the store, then its results file.
int listBelow(std::uint32_t bound, const std::string& target, unsigned threads)
{
    TerminalProgress progress(Messages::tr("sieving"));
    vardel::ListingOptions options;
    options.threads = threads;
    options.progress = std::ref(progress);
    const vardel::ListingResult result = vardel::listPrimes(bound, {}, options);
    progress.clear();
    if (result.status != vardel::ListingStatus::Completed)
        return fail(result.message, kFailed);

    // The whole store is ready before the first byte goes out, so a failure cannot leave half a list.
    const std::tm now = vardel::localTimeNow();
    const std::optional<vardel::SaveError> error =
        target != kStandardStream ? vardel::saveResultsFile(target, *result.primes, bound, now, threads)
                                  : vardel::writeResults(1, "standard output", *result.primes, bound, now, threads);
    return error ? saveFailure(*error) : 0;
}

// list [START] STOP beyond the store's reach: counted first for the heading, then sieved again round
// by round as the rows are written.
int listInterval(std::uint64_t start, std::uint64_t stop, bool namesStart, const std::string& target,
                 unsigned threads)
{
    std::optional<vardel::ResultsFileSave> save;
    if (target != kStandardStream) {
        save.emplace(target);
        if (save->openError())
            return saveFailure(*save->openError());
    }
    vardel::IntervalListing listing{start, stop, 0, namesStart, threads, {}};
    {
        TerminalProgress progress(Messages::tr("counting"));
        const vardel::IntervalCount counted = vardel::countPrimes(start, stop, {}, {threads, std::ref(progress)});
        if (counted.status != vardel::IntervalStatus::Completed)
            return fail(notEnoughMemory(start, stop), kFailed);
        listing.count = counted.count;
    }
    TerminalProgress progress(Messages::tr("listing"));
    listing.progress = std::ref(progress);
    const std::tm now = vardel::localTimeNow();
    const std::optional<vardel::SaveError> error =
        save ? save->write(listing, now) : vardel::writeIntervalResults(1, "standard output", listing, now);
    progress.clear();
    return error ? saveFailure(*error) : 0;
}

// nth K: the K-th prime, for K up to the count of the primes below 10^12.
int nthPrime(std::uint64_t k, unsigned threads)
{
    if (k == 0)
        return fail(Messages::tr("nth counts from 1: the first prime, 2, is nth 1."), kFailed);
    if (k > vardel::kLargestNth)
        return fail(Messages::tr("nth answers up to %1, whose prime 999999999989 is the last below 10^12.")
                        .arg(QString::number(vardel::kLargestNth)),
                    kFailed);
    const vardel::NthPrime found = vardel::nthPrime(k, {}, {threads, {}});
    if (found.status != vardel::IntervalStatus::Completed)
        return fail(Messages::tr("Not enough memory to find the prime."), kFailed);
    std::printf("%llu\n", static_cast<unsigned long long>(found.prime));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vardel-cli"));
    common::installTranslations(QStringLiteral("vardel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "List, count, test and factor numbers.\n\n"
        "  list [START] STOP  the results file of every prime p with START <= p < STOP (standard\n"
        "                     output, or -o FILE); without START, of every prime below STOP\n"
        "  count [START] STOP the number of those primes\n"
        "  test X             TRUE when X is prime, otherwise FALSE and its smallest prime divisor\n"
        "  factor X...        a line \"X: p q ...\" with the prime factors of each X, ascending,\n"
        "                     repeats included; the numbers of standard input when none are given\n"
        "  nth K              the K-th prime (nth 1 is 2), for K up to 37607912018, whose prime is\n"
        "                     the last below 10^12; within a second\n\n"
        "Every number is a whole number from 0 to 18446744073709551615 (STOP alone and X from 2);\n"
        "blanks around it, a leading + and leading zeros are allowed. START = STOP gives no primes.\n"
        "count sieves the interval on every thread, about 4 * 10^9 numbers a second per thread\n"
        "below 10^13, 10^9 near 10^18 and 0.6 * 10^9 near 2^64, plus the time of the\n"
        "sieving primes, up to 3 processor seconds near 2^64 however short the interval; in at\n"
        "most 500 MB of memory on one thread, 1 GB on more. list with START, or with STOP above\n"
        "4294967295, counts first, then sieves again as it writes. test and factor answer any\n"
        "64-bit number within a millisecond. Ctrl+C ends any command at once.\n\n"
        "Exit status: 0 done, 1 the work failed (a bad number, a failed write), 2 the command line was\n"
        "wrong. test --status follows the Unix model instead: 0 prime, 1 composite, 2 bad input.\n"
        "factor answers every good number and exits with 1 when any was bad."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    Messages::tr("Write the results file of list to <file>; - is standard output."),
                                    QStringLiteral("file"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     Messages::tr("Sieve and format with <k> threads (default: one per CPU)."),
                                     QStringLiteral("k"));
    const QCommandLineOption status(QStringLiteral("status"),
                                    Messages::tr("test: exit with 0 for a prime, 1 for a composite, 2 for bad input."));
    parser.addOption(output);
    parser.addOption(threads);
    parser.addOption(status);
    parser.addPositionalArgument(QStringLiteral("command"), Messages::tr("list, count, test, factor or nth"));
    parser.addPositionalArgument(QStringLiteral("numbers"), Messages::tr("[START] STOP, X (factor: any number of X) or K"));
    if (!parser.parse(numbersAreNotOptions(QCoreApplication::arguments())))
        return usage(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        text.replace(0, text.indexOf(u'\n'), Messages::tr("Usage: vardel-cli [options] command numbers"));
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::puts(kVersionLine);
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage(Messages::tr("a command is needed"));
    const QString command = positional[0];
    const bool list = command == QLatin1String("list");
    const bool count = command == QLatin1String("count");
    const bool test = command == QLatin1String("test");
    const bool factor = command == QLatin1String("factor");
    const bool nth = command == QLatin1String("nth");
    if (!list && !count && !test && !factor && !nth)
        return usage(Messages::tr("the command must be list, count, test, factor or nth"));
    if ((list || count) && positional.size() != 2 && positional.size() != 3)
        return usage(Messages::tr("the command takes one number, or two"));
    if ((test || nth) && positional.size() != 2)
        return usage(Messages::tr("the command takes exactly one number"));
    if (parser.isSet(output) && !list)
        return usage(Messages::tr("-o applies to list only"));
    if (parser.isSet(status) && !test)
        return usage(Messages::tr("--status applies to test only"));
    const int failed = parser.isSet(status) ? kBadUsage : kFailed;

    std::string refusal;
    unsigned threadCount = 0;
    if (parser.isSet(threads)) {
        const std::optional<std::uint64_t> k = readNumber(parser.value(threads), refusal);
        if (!k || *k < 1 || *k > 1024)
            return fail(Messages::tr("--threads takes a whole number from 1 to 1024."), failed);
        threadCount = static_cast<unsigned>(*k);
    }

    if (factor) {
        bool good = true;
        for (qsizetype i = 1; i < positional.size(); ++i)
            good = factorOne(positional[i].toStdString()) && good;
        if (positional.size() == 1)
            good = factorStandardInput();
        return std::fflush(stdout) == 0 && good ? 0 : kFailed;
    }

    std::vector<std::uint64_t> numbers;
    for (qsizetype i = 1; i < positional.size(); ++i) {
        const std::optional<std::uint64_t> number = readNumber(positional[i], refusal);
        if (!number)
            return fail(refusal, failed);
        numbers.push_back(*number);
    }
    if (nth)
        return nthPrime(numbers[0], threadCount);
    // One number keeps its old meaning: the bound N >= 2 (test: X >= 2).
    if (numbers.size() == 1 && numbers[0] < 2)
        return fail(Messages::tr("Please input an integer > 1"), failed);

    if (test) {
        std::printf("%s\n", vardel::testNumberText(numbers[0]).c_str());
        const bool prime = vardel::isPrime(numbers[0]);
        return parser.isSet(status) && !prime ? kFailed : 0;
    }

    const bool namesStart = numbers.size() == 2;
    const std::uint64_t start = namesStart ? numbers[0] : 0;
    const std::uint64_t stop = numbers.back();
    if (start > stop)
        return fail(Messages::tr("The start %1 is above the stop %2.").arg(QString::number(start), QString::number(stop)),
                    kFailed);
    const std::string target = parser.isSet(output) ? parser.value(output).toStdString() : kStandardStream;
    if (list && !namesStart && stop <= kLargestListed)
        return listBelow(static_cast<std::uint32_t>(stop), target, threadCount);
    return list ? listInterval(start, stop, namesStart, target, threadCount) : countInterval(start, stop, threadCount);
}
