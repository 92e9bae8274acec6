// vardel-cli: list, count and test primes in batch, with the engine the dialog uses.

#include "vardel/engine/listing.h"
#include "vardel/engine/number_field.h"
#include "vardel/engine/results_file.h"
#include "vardel/engine/test_number.h"

#include "common/translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string>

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

// A number argument read by the dialog's rule, but refusing what the field would read as
// 4294967295; the message when it is refused.
std::optional<std::uint32_t> readNumber(const QString& text, std::string& refusal)
{
    const std::string bytes = text.toStdString();
    const vardel::NumberArgument number = vardel::readNumberArgument(bytes);
    switch (number.kind) {
    case vardel::NumberArgument::Kind::Number: return number.value;
    case vardel::NumberArgument::Kind::NotANumber: refusal = Messages::tr("Please enter a positive integer.").toStdString(); break;
    case vardel::NumberArgument::Kind::TooLarge:
        refusal = Messages::tr("\"%1\" is too large: the largest number is 4294967295.")
                      .arg(QString::fromStdString(bytes))
                      .toStdString();
        break;
    }
    return std::nullopt;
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
    common::installTranslations(QStringLiteral("vardel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "List, count and test prime numbers.\n\n"
        "  list N    the results file of every prime below N (standard output, or -o FILE)\n"
        "  count N   the number of primes below N\n"
        "  test X    TRUE when X is prime, otherwise its smallest divisor\n\n"
        "N and X are whole numbers from 2 to 4294967295; blanks around them, a leading + and leading\n"
        "zeros are allowed.\n\n"
        "Exit status: 0 done, 1 the work failed (a bad number, a failed write), 2 the command line was\n"
        "wrong. test --status follows the Unix model instead: 0 prime, 1 composite, 2 bad input."));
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
    parser.addPositionalArgument(QStringLiteral("command"), Messages::tr("list, count or test"));
    parser.addPositionalArgument(QStringLiteral("number"), Messages::tr("N or X"));
    if (!parser.parse(numbersAreNotOptions(QCoreApplication::arguments())))
        return usage(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        text.replace(0, text.indexOf(u'\n'), Messages::tr("Usage: vardel-cli [options] command number"));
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
    const bool test = command == QLatin1String("test");
    if (!list && !test && command != QLatin1String("count"))
        return usage(Messages::tr("the command must be list, count or test"));
    if (positional.size() != 2)
        return usage(Messages::tr("the command takes exactly one number"));
    if (parser.isSet(output) && !list)
        return usage(Messages::tr("-o applies to list only"));
    if (parser.isSet(status) && !test)
        return usage(Messages::tr("--status applies to test only"));
    const int failed = parser.isSet(status) ? kBadUsage : kFailed;

    std::string refusal;
    unsigned threadCount = 0;
    if (parser.isSet(threads)) {
        const std::optional<std::uint32_t> k = readNumber(parser.value(threads), refusal);
        if (!k || *k < 1 || *k > 1024)
            return fail(Messages::tr("--threads takes a whole number from 1 to 1024."), failed);
        threadCount = *k;
    }

    const std::optional<std::uint32_t> number = readNumber(positional[1], refusal);
    if (!number)
        return fail(refusal, failed);
    if (*number < 2)
        return fail(Messages::tr("Please input an integer > 1"), failed);

    if (test) {
        std::printf("%s\n", vardel::TestNumber(*number).c_str());
        const bool prime = vardel::smallestPrimeDivisor(*number) == *number;
        return parser.isSet(status) && !prime ? kFailed : 0;
    }

    vardel::ListingOptions options;
    options.threads = threadCount;
    const vardel::ListingResult result = vardel::listPrimes(*number, {}, options);
    if (result.status != vardel::ListingStatus::Completed)
        return fail(result.message, kFailed);
    if (!list) {
        std::printf("%zu\n", result.primes->count());
        return 0;
    }

    // The whole store is ready before the first byte goes out, so a failure cannot leave half a list.
    const std::tm now = vardel::localTimeNow();
    const std::string target = parser.isSet(output) ? parser.value(output).toStdString() : kStandardStream;
    const std::optional<vardel::SaveError> error =
        target != kStandardStream
            ? vardel::saveResultsFile(target, *result.primes, *number, now, threadCount)
            : vardel::writeResults(1, "standard output", *result.primes, *number, now, threadCount);
    if (!error)
        return 0;
    // The dialog's "Failed to open FILE" leaves the reason out; a shell user gets it.
    if (error->kind == vardel::SaveError::Kind::Open)
        return fail(error->message + ": " + error->reason, kFailed);
    return fail(error->message, kFailed);
}
