// diskory-cli: scan, convert, cover, diff, the library and find in batch, with the very functions
// the window calls.

#include "diskory_commands.h"
#include "diskory_library.h"

#include "common/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using diskory::cli::leadingLibraryArguments;
using diskory::cli::withLibraryOptionAfterCommand;

namespace {

// One subcommand: its name, the lines it adds to the usage text and the function that runs it.
struct Subcommand {
    const char* name;
    int (*run)(const QStringList& arguments);
    bool needsGui;  // drawing text needs a QGuiApplication; the other commands stay on QtCore
    // Continuation lines start with 24 spaces, which puts them under DIR in the scan line: 7 for
    // the lead, 12 for "diskory-cli " and 5 for "scan ".
    const char* usage;
};

// main dispatches from this table and printUsage lists it in this order, so a row added here is
// both callable and shown in the help.
constexpr Subcommand kSubcommands[] = {
    {"scan", diskory::cli::runScan, false,
     "scan DIR [--depth N] [--files] [--cd-name TEXT] [--headline TEXT]\n"
     "                        [--format dkx|html|txt|csv|json] [--threads K] [-o FILE]"},
    {"convert", diskory::cli::runConvert, false, "convert FILE --format dkx|html|txt|csv|json [-o FILE]"},
    {"cover", diskory::cli::runCover, true, "cover FILE.dkx [--columns N] [--cd-name TEXT] -o FILE.pdf"},
    {"diff", diskory::cli::runDiff, false,
     "diff OLD NEW [--depth N] [--files] [--format txt|csv|json] [-o FILE]"},
    {"library", diskory::cli::runLibrary, false,
     "library add FILE.dkx... | list | remove ID... | init\n"
     "                        | copy --from LIBRARY --to LIBRARY"},
    {"find", diskory::cli::runFind, false,
     "find TEXT... [--in CDNAME]... [--headlines | --entries] [--limit N]\n"
     "                        [--format txt|csv|json]"},
};

// Compares the whole name, case included. Returns null for anything else, also for an empty name
// or an option, which main then handles itself; the pointer leads into the constant table and
// stays valid.
const Subcommand* subcommandNamed(const char* name)
{
    for (const Subcommand& subcommand : kSubcommands)
        if (std::strcmp(subcommand.name, name) == 0)
            return &subcommand;
    return nullptr;
}

void printUsage()
{
    const char* lead = "Usage: ";
    for (const Subcommand& subcommand : kSubcommands) {
        // The lead is padded to 7 columns, the length of "Usage: ", so the later rows with an
        // empty lead line up under the first.
        std::printf("%-7sdiskory-cli %s\n", lead, subcommand.usage);
        lead = "";
    }
    std::fputs(qUtf8Printable(diskory::cli::Messages::tr(
                   "Each subcommand takes --help. A FILE of \"-\" is standard input, \"-o -\" standard output;\n"
                   "a file named \"-\" is given as \"./-\".\n"
                   "Every subcommand takes --library PATH, before or after its name; PATH may also be a PostgreSQL\n"
                   "location (postgresql://..., postgres://... or pg:KEY=VALUE...).\n"
                   "Exit status: 0 done, 1 the work failed, 2 the command line was wrong.\n"
                   "find and diff follow the Unix model instead: find 0 found, 1 none found, 2 trouble;\n"
                   "diff 0 the same, 1 different, 2 trouble.\n")),
               stdout);
}

int usageError(const QString& problem)
{
    return diskory::cli::fail(problem + diskory::cli::Messages::tr(" (see diskory-cli --help)"), diskory::cli::kBadUsage);
}

} // namespace

int main(int argc, char** argv)
{
    // Read from the raw argv because the command decides which application class is created below.
    // With two leading library arguments the command is argv[3].
    const int commandIndex = 1 + leadingLibraryArguments(argc, argv);
    // An empty string stands for no command, because strcmp needs a real pointer; no table row
    // matches it.
    const char* command = argc > commandIndex ? argv[commandIndex] : "";
    const Subcommand* subcommand = subcommandNamed(command);
    const bool needsGui = subcommand != nullptr && subcommand->needsGui;
    // The platform plugin is chosen when QGuiApplication is constructed, so this must come first.
    // A value already in the environment is kept.
    if (needsGui && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Outside a desktop session there is no runtime folder, and the platform plugin warns on every
    // start; a private one for this run keeps stderr for our own messages.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (needsGui && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The pointer is declared before app, so the folder is removed only after the application
        // has been destroyed. If the folder cannot be made, the variable stays as it was and the
        // run goes on.
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/diskory-cli-XXXXXX"));
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    std::unique_ptr<QCoreApplication> app = needsGui ? std::make_unique<QGuiApplication>(argc, argv)
                                                     : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diskory-cli"));
    common::installTranslations(QStringLiteral("diskory"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(diskory::cli::kVersionLine).section(u' ', 1));

    // parseSubcommand drops item 1 of the list, so the subcommand's name has to stand there, ahead
    // of the library option. What run returns becomes the exit status of the process.
    if (subcommand != nullptr)
        return subcommand->run(withLibraryOptionAfterCommand(QCoreApplication::arguments()));
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        printUsage();
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::puts(diskory::cli::kVersionLine);
        return 0;
    }
    if (argc < 2)
        return usageError(diskory::cli::Messages::tr("a command is needed"));
    const QString given = QString::fromLocal8Bit(command);
    // "--foo" is reported as 'foo' and "-x" as 'x'.
    if (given.startsWith(u'-'))
        return usageError(
            diskory::cli::Messages::tr("Unknown option '%1'.").arg(given.mid(given.startsWith(QLatin1String("--")) ? 2 : 1)));
    return usageError(diskory::cli::Messages::tr("Unknown command '%1'.").arg(given));
}
