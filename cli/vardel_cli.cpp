// vardel-cli: list, count and test primes in batch, with the engine the dialog uses.

#include "vardel/engine/listing.h"
#include "vardel/engine/number_field.h"
#include "vardel/engine/results_file.h"
#include "vardel/engine/test_number.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return kFailed;
}

int usage(const char* problem)
{
    std::fprintf(stderr, "vardel-cli: %s (see vardel-cli --help)\n", problem);
    return kUsage;
}

// A number argument such as "-5" must reach the number reader, which refuses it with the dialog's
// message, rather than the option parser, which would call it an unknown option "-5". Such
// arguments are moved behind "--", where every argument is positional, in their own order.
QStringList numbersAreNotOptions(const QStringList& arguments)
{
    QStringList front;
    QStringList numbers;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || argument == QLatin1String("--")) {
            front += i == 0 ? QStringList{argument} : arguments.mid(i);
            if (i != 0)
                break;
            continue;
        }
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output") ||
            argument == QLatin1String("--threads")) {
            front << argument;
            if (i + 1 < arguments.size())
                front << arguments[++i];
            continue;
        }
        const bool optionLike = argument.size() >= 2 && argument[0] == u'-' &&
                                (argument[1].isLetter() || argument[1] == u'-');
        if (argument.startsWith(u'-') && !optionLike)
            numbers << argument;
        else
            front << argument;
    }
    if (numbers.isEmpty())
        return front;
    if (!front.contains(QLatin1String("--")))
        front << QStringLiteral("--");
    return front + numbers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vardel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "List, count and test prime numbers.\n\n"
        "  list N    the results file of every prime below N (standard output, or -o FILE)\n"
        "  count N   the number of primes below N\n"
        "  test X    TRUE when X is prime, otherwise its smallest divisor\n\n"
        "N and X are read as the dialog's number field reads them, from 2 to 4294967295."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the results file of list to <file>."),
                                    QStringLiteral("file"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Sieve and format with <k> threads (default: one per CPU)."),
                                     QStringLiteral("k"));
    parser.addOption(output);
    parser.addOption(threads);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, count or test"));
    parser.addPositionalArgument(QStringLiteral("number"), QStringLiteral("N or X"));
    parser.process(numbersAreNotOptions(QCoreApplication::arguments()));

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage("a command is needed");
    const QString command = positional[0];
    const bool list = command == QLatin1String("list");
    if (!list && command != QLatin1String("count") && command != QLatin1String("test"))
        return usage("the command must be list, count or test");
    if (positional.size() != 2)
        return usage("the command takes exactly one number");
    if (parser.isSet(output) && !list)
        return usage("-o applies to list only");

    unsigned threadCount = 0;
    if (parser.isSet(threads)) {
        const auto k = vardel::readNumberField(parser.value(threads).toStdString());
        if (!k || *k < 1 || *k > 1024)
            return fail("--threads takes a whole number from 1 to 1024.");
        threadCount = *k;
    }

    const std::optional<std::uint32_t> number = vardel::readNumberField(positional[1].toStdString());
    if (!number)
        return fail("Please enter a positive integer.");
    if (*number < 2)
        return fail("Please input an integer > 1");

    if (command == QLatin1String("test")) {
        std::printf("%s\n", vardel::TestNumber(*number).c_str());
        return 0;
    }

    vardel::ListingOptions options;
    options.threads = threadCount;
    const vardel::ListingResult result = vardel::listPrimes(*number, {}, options);
    if (result.status != vardel::ListingStatus::Completed)
        return fail(result.message);
    if (!list) {
        std::printf("%zu\n", result.primes->count());
        return 0;
    }

    // The whole store is ready before the first byte goes out, so a failure cannot leave half a list.
    const std::tm now = vardel::localTimeNow();
    const std::optional<vardel::SaveError> error =
        parser.isSet(output)
            ? vardel::saveResultsFile(parser.value(output).toStdString(), *result.primes, *number, now, threadCount)
            : vardel::writeResults(1, "standard output", *result.primes, *number, now, threadCount);
    if (error)
        return fail(error->message);
    return 0;
}
