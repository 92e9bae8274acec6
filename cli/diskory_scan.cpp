// diskory-cli scan: scans a folder tree as the window's Start button does and writes the catalogue
// as a catalogue file, an HTML page or a text listing, through the same functions as the window.

#include "diskory_commands.h"
#include "diskory_library.h"

#include "diskory/core/scanner.h"
#include "diskory/core/settings.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/formats.h"

#include <QCommandLineParser>
#include <QFile>
#include <QIODevice>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace diskory::cli {
namespace {

// A whole number in [low, high] or nothing; "-5" and "2x" are bad numbers, not options.
std::optional<int> numberIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// One line on a terminal, rewritten in place.
class TerminalProgress {
public:
    TerminalProgress() : m_enabled(::isatty(STDERR_FILENO) == 1) {}
    ~TerminalProgress() { clear(); }

    [[nodiscard]] bool enabled() const { return m_enabled; }

    void show(const ScanProgress& progress)
    {
        QString line = QStringLiteral("%1 folders listed, %2 read: %3")
                           .arg(progress.FoldersListed)
                           .arg(progress.FoldersRead)
                           .arg(progress.CurrentFolder);
        // Short enough not to wrap on an ordinary terminal, so \r goes back to its start.
        constexpr qsizetype kLineWidth = 79;
        if (line.size() > kLineWidth)
            line = line.left(30) + QStringLiteral("...") + line.right(kLineWidth - 33);
        std::fprintf(stderr, "\r\033[K%s", qUtf8Printable(line));
        std::fflush(stderr);
        m_shown = true;
    }

    void clear()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    bool m_enabled;
    bool m_shown = false;
};

} // namespace

int runScan(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Scans a folder tree into a catalogue, as the window's Start button does, and writes it as a catalogue "
        "file (.dkx), an HTML page or a text listing."));
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The folder to scan."));
    const QCommandLineOption depthOption(QStringLiteral("depth"),
                                         QStringLiteral("Levels of folders to list, 1 to 100 (default 2)."),
                                         QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption filesOption(QStringLiteral("files"),
                                         QStringLiteral("List files as well as folders."));
    const QCommandLineOption cdNameOption(QStringLiteral("cd-name"),
                                          QStringLiteral("The CD name (default \"MyCD\")."), QStringLiteral("TEXT"));
    const QCommandLineOption headlineOption(QStringLiteral("headline"),
                                            QStringLiteral("The headline text (default \"Content of \")."),
                                            QStringLiteral("TEXT"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("The form to write: dkx, html or txt (default dkx)."),
                                          QStringLiteral("dkx|html|txt"), QStringLiteral("dkx"));
    const QCommandLineOption threadsOption(
        QStringLiteral("threads"),
        QStringLiteral("Folders read at once, 1 to 64 (default one per processor); 1 reads them one at a time."),
        QStringLiteral("K"));
    const QCommandLineOption output =
        outputOption(QStringLiteral("The file to write; standard output without it or with \"-\"."),
                     QStringLiteral("FILE"));
    const QCommandLineOption addToLibrary = addToLibraryOption();
    for (const QCommandLineOption* option : {&depthOption, &filesOption, &cdNameOption, &headlineOption, &formatOption,
                                             &threadsOption, &output, &addToLibrary})
        parser.addOption(*option);
    if (const std::optional<int> status = parseSubcommand(parser, arguments, QStringLiteral("scan [options] DIR")))
        return *status;

    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1)
        return fail(folders.isEmpty() ? QStringLiteral("No folder given.")
                                      : QStringLiteral("Only one folder can be scanned at a time."),
                    kBadUsage);
    const QString folder = folders.front();
    if (folder.isEmpty())
        return fail(QStringLiteral("Please enter a folder."));

    const std::optional<int> depth = numberIn(parser.value(depthOption), kMinSearchDepth, kMaxSearchDepth);
    if (!depth)
        return fail(QStringLiteral("Bad depth \"%1\": give a whole number from %2 to %3.")
                        .arg(parser.value(depthOption))
                        .arg(kMinSearchDepth)
                        .arg(kMaxSearchDepth));
    unsigned threads = 0;
    if (parser.isSet(threadsOption)) {
        const std::optional<int> k = numberIn(parser.value(threadsOption), 1, 64);
        if (!k)
            return fail(QStringLiteral("Bad thread count \"%1\": give a whole number from 1 to 64.")
                            .arg(parser.value(threadsOption)));
        threads = static_cast<unsigned>(*k);
    }
    const std::optional<FileFormat> format = fileFormatNamed(parser.value(formatOption));
    if (!format)
        return fail(QStringLiteral("Unknown format \"%1\": use dkx, html or txt.").arg(parser.value(formatOption)));

    // Unlike the window, which shows the empty result, the batch command refuses a folder it
    // cannot scan, so a typing error does not pass for an empty catalogue.
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return fail(QStringLiteral("Cannot scan %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("Cannot scan %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(ENOTDIR))));

    CatalogueSettings settings;
    settings.ScanPath = folder;  // the catalogue file keeps the folder as given
    settings.OnlyDirectories = !parser.isSet(filesOption);
    settings.SearchDepth = *depth;
    if (parser.isSet(cdNameOption))
        settings.CDName = parser.value(cdNameOption);
    if (parser.isSet(headlineOption))
        settings.HeadLineText = parser.value(headlineOption);

    FolderScanner scanner(scanInputFrom(settings, threads));
    TerminalProgress progress;
    if (progress.enabled())
        scanner.setProgressCallback([&](const ScanProgress& p) { progress.show(p); });
    const std::atomic<bool> stop{false};
    ScanResult result = scanner.run(stop);
    progress.clear();
    settings.TotalSize = result.TotalSize;
    settings.DirCount = result.DirCount;

    const QString target = parser.isSet(output) ? parser.value(output) : QString(kStandardStream);
    if (const std::optional<QString> error = writeOutput(
            target, [&](QIODevice& device) { return writeInFormat(*format, device, result.Rows, settings); }))
        return fail(*error);
    if (parser.isSet(addToLibrary))
        return addScanToLibrary(parser, std::move(result.Rows), settings,
                                target == kStandardStream ? QString() : target, folder);
    return 0;
}

} // namespace diskory::cli
