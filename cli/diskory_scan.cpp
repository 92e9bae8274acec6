// diskory-cli scan: scans a folder tree as the window's Start button does and writes the catalogue
// as a catalogue file, an HTML page, a text listing, CSV or JSON, through the same functions as the
// window.

#include "diskory_commands.h"
#include "diskory_library.h"

#include "diskory/core/scanner.h"
#include "diskory/core/settings.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/formats.h"

#include <QCommandLineParser>
#include <QIODevice>

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace diskory::cli {
namespace {

// One line on a terminal, rewritten in place.
class TerminalProgress {
public:
    // Asks about stderr, not stdout: the catalogue may go to stdout, so "scan DIR > out.dkx" still
    // shows progress, while redirecting stderr turns it off.
    TerminalProgress() : m_enabled(::isatty(STDERR_FILENO) == 1) {}
    // Wipes a line still standing when the scope ends early, for example by an exception. After an
    // explicit clear() it writes nothing.
    ~TerminalProgress() { clear(); }

    [[nodiscard]] bool enabled() const { return m_enabled; }

    void show(const ScanProgress& progress)
    {
        // The folder is filled in last, so a folder name that contains text such as "%1" is not
        // taken for a place marker by a later arg().
        QString line = Messages::tr("%1 folders listed, %2 read: %3")
                           .arg(progress.FoldersListed)
                           .arg(progress.FoldersRead)
                           .arg(progress.CurrentFolder);
        // Short enough not to wrap on an ordinary terminal, so \r goes back to its start.
        constexpr qsizetype kLineWidth = 79;
        // Keeps the counts at the start and the end of the path: 30 characters, 3 dots and the
        // last 46 make exactly 79.
        if (line.size() > kLineWidth)
            line = line.left(30) + QStringLiteral("...") + line.right(kLineWidth - 33);
        // \r goes to the first column and \033[K erases to the end of the line, so a short line
        // leaves no tail of a longer one before it. No line feed follows, or the next call could
        // not overwrite it.
        std::fprintf(stderr, "\r\033[K%s", qUtf8Printable(line));
        std::fflush(stderr);
        m_shown = true;
    }

    void clear()
    {
        // Without a shown line no escape sequence goes out, which keeps a redirected stderr free
        // of control bytes.
        if (m_shown)
            std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    bool m_enabled;
    bool m_shown = false;
};

} // namespace

// Checks the arguments first, then scans the whole tree into memory, then writes, then adds to the
// library. A bad option value therefore costs no scan, but an output file that cannot be written
// is noticed only once the scan is done. The result is the process's exit status.
int runScan(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Scans a folder tree into a catalogue, as the window's Start button does, and writes it as a catalogue "
        "file (.dkx), an HTML page, a text listing, CSV or JSON."));
    parser.addPositionalArgument(QStringLiteral("DIR"), Messages::tr("The folder to scan."));
    const QCommandLineOption depthOption(QStringLiteral("depth"),
                                         Messages::tr("Levels of folders to list, 1 to 100 (default 2)."),
                                         QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption filesOption(QStringLiteral("files"),
                                         Messages::tr("List files as well as folders."));
    const QCommandLineOption cdNameOption(QStringLiteral("cd-name"),
                                          Messages::tr("The CD name (default \"MyCD\")."), QStringLiteral("TEXT"));
    const QCommandLineOption headlineOption(QStringLiteral("headline"),
                                            Messages::tr("The headline text (default \"Content of \")."),
                                            QStringLiteral("TEXT"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          Messages::tr("The form to write: %1 (default dkx).").arg(fileFormatNames()),
                                          QStringLiteral("dkx|html|txt|csv|json"), QStringLiteral("dkx"));
    const QCommandLineOption threadsOption(
        QStringLiteral("threads"),
        Messages::tr("Folders read at once, 1 to 64 (default one per processor); 1 reads them one at a time."),
        QStringLiteral("K"));
    const QCommandLineOption output =
        outputOption(Messages::tr("The file to write; standard output without it or with \"-\"."),
                     QStringLiteral("FILE"));
    const QCommandLineOption addToLibrary = addToLibraryOption();
    for (const QCommandLineOption* option : {&depthOption, &filesOption, &cdNameOption, &headlineOption, &formatOption,
                                             &threadsOption, &output, &addToLibrary})
        parser.addOption(*option);
    // A value here means the run is already over: --version ends with 0, an unknown option or a
    // missing value with 2.
    if (const std::optional<int> status = parseSubcommand(parser, arguments, QStringLiteral("scan [options] DIR")))
        return *status;

    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1)
        return fail(folders.isEmpty() ? Messages::tr("No folder given.")
                                      : Messages::tr("Only one folder can be scanned at a time."),
                    kBadUsage);
    const QString folder = folders.front();
    // An empty argument still counts as one folder and passes the check above. It is refused with
    // the status of failed work, not with kBadUsage.
    if (folder.isEmpty())
        return fail(Messages::tr("Please enter a folder."));

    // The option's default "2" takes the same path as typed text, so a missing --depth needs no
    // case of its own.
    const std::optional<int> depth = numberIn(parser.value(depthOption), kMinSearchDepth, kMaxSearchDepth);
    if (!depth)
        return fail(Messages::tr("Bad depth \"%1\": give a whole number from %2 to %3.")
                        .arg(parser.value(depthOption))
                        .arg(kMinSearchDepth)
                        .arg(kMaxSearchDepth));
    // 0 means that no count was asked for. It cannot be typed, as the accepted range starts at 1.
    unsigned threads = 0;
    if (parser.isSet(threadsOption)) {
        const std::optional<int> k = numberIn(parser.value(threadsOption), 1, 64);
        if (!k)
            return fail(Messages::tr("Bad thread count \"%1\": give a whole number from 1 to 64.")
                            .arg(parser.value(threadsOption)));
        threads = static_cast<unsigned>(*k);
    }
    const std::optional<FileFormat> format = fileFormatNamed(parser.value(formatOption));
    if (!format)
        return fail(Messages::tr("Unknown format \"%1\": use %2.").arg(parser.value(formatOption), fileFormatNames()));

    // Unlike the window, which shows the empty result, the batch command refuses a folder it
    // cannot scan, so a typing error does not pass for an empty catalogue.
    if (const std::optional<QString> error = unscannableFolder(folder))
        return fail(*error);

    CatalogueSettings settings;
    settings.ScanPath = folder;  // the catalogue file keeps the folder as given
    // The sense is inverted: without --files only folders are listed.
    settings.OnlyDirectories = !parser.isSet(filesOption);
    settings.SearchDepth = *depth;
    // isSet, not a test for empty text, decides here and for the headline: --cd-name "" gives an
    // empty name, while leaving the option out keeps the default of CatalogueSettings.
    if (parser.isSet(cdNameOption))
        settings.CDName = parser.value(cdNameOption);
    if (parser.isSet(headlineOption))
        settings.HeadLineText = parser.value(headlineOption);

    // The scanner's input is derived from settings here, so path, depth and the files choice must
    // be set before this line.
    FolderScanner scanner(scanInputFrom(settings, threads));
    TerminalProgress progress;
    // The callback holds a reference to progress, so run() has to be called while progress is in
    // scope. Without a terminal no callback is set.
    if (progress.enabled())
        scanner.setProgressCallback([&](const ScanProgress& p) { progress.show(p); });
    // Nothing sets this flag, so the scan is not stopped through it; run() takes one because it
    // can be stopped from outside.
    const std::atomic<bool> stop{false};
    ScanResult result = scanner.run(stop);
    // Must come before any output: an error message or a catalogue on the same terminal would
    // otherwise start behind the progress text.
    progress.clear();
    // The totals are known only after the scan and must be in settings before writeInFormat gets
    // them.
    settings.TotalSize = result.TotalSize;
    settings.DirCount = result.DirCount;

    // No -o and "-o -" become the same target, so the code below has one case for standard output.
    const QString target = parser.isSet(output) ? parser.value(output) : QString(kStandardStream);
    if (const std::optional<QString> error = writeOutput(
            target, [&](QIODevice& device) { return writeInFormat(*format, device, result.Rows, settings); }))
        return fail(*error);
    // Comes last because it moves the rows away, which the writer needed. A failed write has
    // returned by now, so the library gets no entry for it. Standard output is passed as an empty
    // name, or "-" would serve as the key.
    if (parser.isSet(addToLibrary))
        return addScanToLibrary(parser, std::move(result.Rows), settings,
                                target == kStandardStream ? QString() : target, folder);
    return 0;
}

} // namespace diskory::cli
