// diskory-cli convert: loads a catalogue file and writes it as a catalogue file, an HTML page or a
// text listing, through the same functions as the window's save command.

#include "diskory_commands.h"

#include "diskory/files/formats.h"

#include <QCommandLineParser>
#include <QIODevice>

namespace diskory::cli {

int runConvert(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Messages::tr("Writes a catalogue file (.dkx) as a catalogue file, an HTML page or a text listing."));
    parser.addPositionalArgument(QStringLiteral("FILE.dkx"),
                                 Messages::tr("The catalogue file to read; \"-\" reads standard input."));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          Messages::tr("The form to write: dkx, html or txt."),
                                          QStringLiteral("dkx|html|txt"));
    const QCommandLineOption output =
        outputOption(Messages::tr("The file to write; standard output without it or with \"-\"."),
                     QStringLiteral("FILE"));
    parser.addOption(formatOption);
    parser.addOption(output);
    if (const std::optional<int> status =
            parseSubcommand(parser, arguments, QStringLiteral("convert [options] FILE.dkx")))
        return *status;

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return fail(files.isEmpty() ? Messages::tr("No catalogue file given.")
                                    : Messages::tr("Only one catalogue file can be converted at a time."),
                    kBadUsage);
    if (!parser.isSet(formatOption))
        return fail(Messages::tr("No format given: use --format dkx, html or txt."), kBadUsage);
    const std::optional<FileFormat> format = fileFormatNamed(parser.value(formatOption));
    if (!format)
        return fail(Messages::tr("Unknown format \"%1\": use dkx, html or txt.").arg(parser.value(formatOption)));

    // The whole file is loaded before anything is written, so a refused load writes nothing.
    LoadResult result = loadInput(files.front());
    if (!result)
        return fail(result.error);
    CatalogueSettings settings;
    result.loaded->settings.applyTo(settings);
    const Catalogue& catalogue = result.loaded->catalogue;

    const QString target = parser.isSet(output) ? parser.value(output) : QString(kStandardStream);
    if (const std::optional<QString> error = writeOutput(
            target, [&](QIODevice& device) { return writeInFormat(*format, device, catalogue, settings); }))
        return fail(*error);
    return 0;
}

} // namespace diskory::cli
