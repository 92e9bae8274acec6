// diskory-cli cover: a catalogue file's cover as a PDF page, drawn by the same code as the preview.
#include "diskory_commands.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/print/coverpdf.h"
#include "diskory/print/printfont.h"

#include <QCommandLineParser>
#include <QIODevice>

#include <cstdio>

namespace diskory::cli {

namespace {

void fail(const QString& message)
{
    std::fprintf(stderr, "diskory-cli cover: %s\n", message.toLocal8Bit().constData());
}

// A whole number from 1 to 8; anything else (letters, "-5", "3.5") is refused.
bool parseColumns(const QString& text, int& columns)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < MinColumnCount || value > MaxColumnCount)
        return false;
    columns = value;
    return true;
}

} // namespace

int runCover(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the CD cover of a catalogue file as a PDF page: A4 landscape, the cover at "
                       "true size, the rows in the default print fonts."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption columnsOption(QStringLiteral("columns"),
                                           QStringLiteral("Number of row columns, 1 to 8 (default 3)."),
                                           QStringLiteral("N"), QString::number(DefaultColumnCount));
    const QCommandLineOption cdNameOption(QStringLiteral("cd-name"),
                                          QStringLiteral("CD name for the spines and the title, in place "
                                                         "of the one stored in the file."),
                                          QStringLiteral("TEXT"));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The PDF file to write."), QStringLiteral("FILE.pdf"));
    parser.addOption(columnsOption);
    parser.addOption(cdNameOption);
    parser.addOption(outputOption);
    parser.addPositionalArgument(QStringLiteral("FILE.dkx"), QStringLiteral("The catalogue file."));

    // arguments holds the program, then "cover", then the subcommand's own arguments.
    QStringList own = arguments;
    if (own.size() > 1)
        own.removeAt(1);
    if (!parser.parse(own)) {
        fail(parser.errorText());
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(parser.helpText().replace(QStringLiteral("[options] FILE.dkx"),
                                             QStringLiteral("cover [options] FILE.dkx"))
                       .toLocal8Bit()
                       .constData(),
                   stdout);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        fail(files.isEmpty() ? QStringLiteral("no catalogue file given")
                             : QStringLiteral("one catalogue file only, not %1").arg(files.size()));
        return 2;
    }
    int columns = DefaultColumnCount;
    if (!parseColumns(parser.value(columnsOption), columns)) {
        fail(QStringLiteral("--columns must be a whole number from 1 to 8, not \"%1\"")
                 .arg(parser.value(columnsOption)));
        return 2;
    }
    const QString output = parser.value(outputOption);
    if (output.isEmpty()) {
        fail(QStringLiteral("no output file given (-o FILE.pdf)"));
        return 2;
    }

    LoadResult result = LoadAll(files.front());
    if (!result) {
        fail(result.error);
        return 1;
    }
    const LoadedCatalogue& loaded = *result.loaded;
    const QString cdName = parser.isSet(cdNameOption) ? parser.value(cdNameOption) : loaded.settings.CDName;
    const PrintFonts fonts = DefaultPrintFonts();

    bool pageStarted = true;
    const std::optional<QString> error = saveAtomically(output, [&](QIODevice& device) {
        pageStarted = WriteCoverPdf(device, loaded.catalogue, cdName, columns, fonts);
        return pageStarted;
    });
    if (error) {
        fail(pageStarted ? *error : saveError(output, QStringLiteral("The PDF page could not be started")));
        return 1;
    }
    return 0;
}

} // namespace diskory::cli
