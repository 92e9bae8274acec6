// diskory-cli convert: loads a catalogue file and writes it as a catalogue file, an HTML page or a
// text listing, through the same functions as the window's save command.

#include "diskory_commands.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/files/formats.h"

#include <QCommandLineParser>
#include <QFile>


namespace diskory::cli {
namespace {

} // namespace

int runConvert(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a catalogue file (.dkx) as a catalogue file, an HTML page or a text listing."));
    parser.addPositionalArgument(QStringLiteral("FILE.dkx"), QStringLiteral("The catalogue file to read."));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("The form to write: dkx, html or txt."),
                                          QStringLiteral("dkx|html|txt"));
    const QCommandLineOption output =
        outputOption(QStringLiteral("The file to write; standard output without it."), QStringLiteral("FILE"));
    parser.addOption(formatOption);
    parser.addOption(output);
    if (const std::optional<int> status =
            parseSubcommand(parser, arguments, QStringLiteral("convert [options] FILE.dkx")))
        return *status;

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return fail(files.isEmpty() ? QStringLiteral("No catalogue file given.")
                                    : QStringLiteral("Only one catalogue file can be converted at a time."));
    if (!parser.isSet(formatOption))
        return fail(QStringLiteral("No format given: use --format dkx, html or txt."));
    const std::optional<FileFormat> format = fileFormatNamed(parser.value(formatOption));
    if (!format)
        return fail(QStringLiteral("Unknown format \"%1\": use dkx, html or txt.").arg(parser.value(formatOption)));

    // The whole file is loaded before anything is written, so a refused load writes nothing.
    LoadResult result = LoadAll(files.front());
    if (!result)
        return fail(result.error);
    CatalogueSettings settings;
    result.loaded->settings.applyTo(settings);
    const Catalogue& catalogue = result.loaded->catalogue;

    if (parser.isSet(output)) {
        if (const std::optional<QString> error = saveInFormat(*format, parser.value(output), catalogue, settings))
            return fail(*error);
        return 0;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !writeInFormat(*format, out, catalogue, settings) || !out.flush())
        return fail(QStringLiteral("Cannot write to standard output: %1").arg(writeFailureReason(out)));
    return 0;
}

} // namespace diskory::cli
