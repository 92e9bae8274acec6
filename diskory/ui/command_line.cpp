/*
 * Turns the program's arguments into a CommandLine for the caller to act on, without ending the
 * process itself. readCommandLine registers the options, parses, and then tests in a fixed order:
 * parse errors, help, version, the number of positional arguments. The first that applies prints
 * its text and returns an exit status; otherwise exitStatus stays unset and the library and
 * argument are filled in. Both kinds of usage error go through usageError, so they share one
 * format and one status.
 */
#include "diskory/ui/command_line.h"

#include "common/toolkit_options.h"
#include "diskory/ui/main_window.h"

#include <QCoreApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace diskory {

namespace {

// Only marked for translation here; the lookup happens where the help text is built.
const char* const kUsageLine = QT_TRANSLATE_NOOP("diskory::CommandLine", "Usage: diskory [options] [FILE.dkx | FOLDER]");

CommandLine usageError(const QString& problem)
{
    const QString line = QCoreApplication::translate("diskory::CommandLine", "diskory: %1 (see diskory --help)").arg(problem);
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    return {kUsageStatus, std::nullopt, {}};
}

} // namespace

QString versionLine()
{
    // Drops the caption's first word and keeps all after the first space, so a caption "Name 1.0"
    // would give "diskory 1.0".
    return QStringLiteral("diskory ") + TMainWindow::startCaption().section(QLatin1Char(' '), 1);
}

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" is the toolkit's option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate("diskory::CommandLine", 
        "Catalogues a CD or any folder tree: scans it into a list of folders (and files) with their\n"
        "sizes, lets the list be edited, saves it as an HTML page, a text listing or a catalogue file\n"
        "(.dkx) and prints a CD cover. Without an argument the window opens empty."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption library(QStringLiteral("library"),
                                     QCoreApplication::translate("diskory::CommandLine",
                                         "The library that Find searches and Add to library adds to: an SQLite file, or "
                                         "a PostgreSQL database as postgresql://... or pg:KEY=VALUE... (passwords from "
                                         "~/.pgpass)."),
                                     QStringLiteral("PATH"));
    parser.addOption(library);
    for (const common::ToolkitOption& toolkit : common::kToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(toolkit.name.data(), qsizetype(toolkit.name.size())));
        // Without a value name the parser takes the option for a plain switch, and xcb in
        // "-platform xcb" would then count as the file to open.
        if (toolkit.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("FILE.dkx"),
                                 QCoreApplication::translate("diskory::CommandLine", "A catalogue file to open, as Load opens it."));
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QCoreApplication::translate("diskory::CommandLine", "A folder to put in the path field; it is not scanned."));

    // parse only reports a failure, whereas process would print and exit by itself. An unknown
    // option therefore wins even over --help.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        // Only the first line, the usage line that the parser builds, is exchanged; the
        // description and the option list below it stay.
        text.replace(0, text.indexOf(QLatin1Char('\n')), QCoreApplication::translate("diskory::CommandLine", kUsageLine));
        std::fputs(qUtf8Printable(text), stdout);
        return {0, std::nullopt, {}};
    }
    if (parser.isSet(version)) {
        std::printf("%s\n", qUtf8Printable(versionLine()));
        return {0, std::nullopt, {}};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usageError(QCoreApplication::translate("diskory::CommandLine", "Only one file or folder can be opened, not %1.").arg(positional.size()));
    CommandLine line;
    line.library = parser.value(library);
    if (!positional.isEmpty())
        line.argument = positional.front();
    return line;
}

} // namespace diskory
