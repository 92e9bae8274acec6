// diskory-cli cover: a catalogue file's cover as a PDF page, drawn by the same code as the preview.
#include "diskory_commands.h"

#include "diskory/cover/cover_pdf.h"
#include "diskory/cover/print_font.h"

#include <QCommandLineParser>
#include <QIODevice>


namespace diskory::cli {

namespace {

// A whole number from 1 to 8; anything else (letters, "-5", "3.5") is refused.
bool parseColumns(const QString& text, int& columns)
{
    // toInt reports failure for text that is empty, not a whole number or too large for an int,
    // and then returns 0; ok is tested first so that this 0 is never taken as a number the user
    // typed.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < kMinColumnCount || value > kMaxColumnCount)
        return false;
    // Written on success alone, so a refused text leaves the caller's value as it was.
    columns = value;
    return true;
}

} // namespace

// Checks the whole command line before it loads the catalogue, and loads the catalogue before it
// opens the output, so a wrong option or a file that does not load writes nothing.
int runCover(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Messages::tr("Writes the CD cover of a catalogue file as a PDF page: A4 landscape, the cover at "
                       "true size, the rows in the default print fonts."));
    const QCommandLineOption columnsOption(QStringLiteral("columns"),
                                           Messages::tr("Number of row columns, 1 to 8 (default 3)."),
                                           QStringLiteral("N"), QString::number(kDefaultColumnCount));
    const QCommandLineOption cdNameOption(QStringLiteral("cd-name"),
                                          Messages::tr("CD name for the spines and the title, in place "
                                                         "of the one stored in the file."),
                                          QStringLiteral("TEXT"));
    const QCommandLineOption pdfOption =
        outputOption(Messages::tr("The PDF file to write; \"-\" writes standard output."), QStringLiteral("FILE.pdf"));
    parser.addOption(columnsOption);
    parser.addOption(cdNameOption);
    parser.addOption(pdfOption);
    parser.addPositionalArgument(QStringLiteral("FILE.dkx"),
                                 Messages::tr("The catalogue file; \"-\" reads standard input."));

    if (const std::optional<int> status =
            parseSubcommand(parser, arguments, QStringLiteral("cover [options] FILE.dkx")))
        return *status;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return fail(files.isEmpty() ? Messages::tr("no catalogue file given")
                                    : Messages::tr("one catalogue file only, not %1").arg(files.size()),
                    kBadUsage);
    int columns = kDefaultColumnCount;
    // Without --columns the parser hands back the option's default as text, so the default takes
    // the same path through parseColumns as a typed number.
    if (!parseColumns(parser.value(columnsOption), columns))
        return fail(Messages::tr("--columns must be a whole number from 1 to 8, not \"%1\"")
                        .arg(parser.value(columnsOption)));
    // Empty both when -o is missing and when it is given an empty name; "-" is not empty and goes
    // on to writeOutput.
    const QString output = parser.value(pdfOption);
    if (output.isEmpty())
        return fail(Messages::tr("no output file given (-o FILE.pdf)"), kBadUsage);

    LoadResult result = loadInput(files.front());
    if (!result)
        return fail(result.error);
    const LoadedCatalogue& loaded = *result.loaded;
    // isSet decides, not whether the text is empty: --cd-name "" prints an empty name instead of
    // falling back to the stored one.
    const QString cdName = parser.isSet(cdNameOption) ? parser.value(cdNameOption) : loaded.settings.CDName;
    const PrintFonts fonts = DefaultPrintFonts();

    // Starts true so that an error raised before the page is attempted keeps writeOutput's own
    // message. It turns false when WriteCoverPdf reports failure, and the message below then
    // speaks of the page instead.
    bool pageStarted = true;
    const std::optional<QString> error = writeOutput(output, [&](QIODevice& device) {
        pageStarted = WriteCoverPdf(device, loaded.catalogue, cdName, columns, fonts);
        return pageStarted;
    });
    if (error)
        return fail(pageStarted ? *error : outputError(output, Messages::tr("The PDF page could not be started")));
    return 0;
}

} // namespace diskory::cli
