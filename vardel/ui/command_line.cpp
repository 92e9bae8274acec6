/*
 * Turns the argument list into either an exit status or nothing, which lets the program go on to
 * its window. Parsing errors are decided first, then help, then version, then leftover arguments,
 * so an unknown option wins even beside --help. Answers go to standard output, refusals to
 * standard error.
 */
#include "vardel/ui/command_line.h"

#include "common/toolkit_options.h"

#include <QCoreApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace vardel {

namespace {

// Only marked for translation here; the lookup happens at use, once translators can be installed.
const char* const kUsageLine = QT_TRANSLATE_NOOP("vardel::CommandLine", "Usage: vardel [options]");

int usageError(const QString& problem)
{
    const QString line = QCoreApplication::translate("vardel::CommandLine", "vardel: %1 (see vardel --help)").arg(problem);
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    return kUsageStatus;
}

} // namespace

QString programVersion()
{
    // The About text holds the same number in its own literal, so the two must change together.
    return QStringLiteral("1.0.0.1");
}

std::optional<int> readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" is the toolkit's option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate("vardel::CommandLine", 
        "Lists every prime below a number, tests a number for primality (naming its smallest\n"
        "divisor) and saves the listed primes to a text file. For batch use see vardel-cli."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const common::ToolkitOption& toolkit : common::kToolkitOptions) {
        // The name is passed with its length, so it need not end in a null character.
        QCommandLineOption option(QString::fromLatin1(toolkit.name.data(), qsizetype(toolkit.name.size())));
        if (toolkit.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse() only reports failure, whereas process() would print its own message and exit.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // The returned help option covers -h and --help; help-all is a separate option, asked for by
    // name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        // Replaces the parser's first line up to its newline, which stays, so the usage line does
        // not depend on the executable's name.
        text.replace(0, text.indexOf(QLatin1Char('\n')), QCoreApplication::translate("vardel::CommandLine", kUsageLine));
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("vardel %s\n", qUtf8Printable(programVersion()));
        return 0;
    }
    // Checked last: "--version 100" still prints the version, and "100 200" names just 100.
    if (const QStringList positional = parser.positionalArguments(); !positional.isEmpty())
        return usageError(QCoreApplication::translate("vardel::CommandLine", "Unexpected argument '%1'.").arg(positional.front()));
    return std::nullopt;
}

} // namespace vardel
