// diskory-cli: scan, convert and cover in batch, with the very functions the window calls.

#include "diskory_commands.h"
#include "diskory_library.h"

using diskory::cli::leadingLibraryArguments;
using diskory::cli::withLibraryOptionAfterCommand;

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void printUsage(std::FILE* to)
{
    std::fputs("Usage: diskory-cli scan DIR [--depth N] [--files] [--cd-name TEXT] [--headline TEXT]\n"
               "                        [--format dkx|html|txt] [--threads K] [-o FILE]\n"
               "       diskory-cli convert FILE.dkx --format dkx|html|txt [-o FILE]\n"
               "       diskory-cli cover FILE.dkx [--columns N] [--cd-name TEXT] -o FILE.pdf\n"
               "       diskory-cli library add|list|remove ...\n"
               "       diskory-cli find TEXT... [--in CDNAME]... [--headlines | --entries] [--limit N]\n"
               "                        [--format txt|csv|json]\n"
               "Every subcommand takes --library PATH, before or after its name.\n"
               "Each subcommand takes --help.\n",
               to);
}

} // namespace

int main(int argc, char** argv)
{
    const int commandIndex = 1 + leadingLibraryArguments(argc, argv);
    const char* command = argc > commandIndex ? argv[commandIndex] : "";
    // Drawing text needs a QGuiApplication; the other commands stay on QtCore.
    const bool needsGui = std::strcmp(command, "cover") == 0;
    if (needsGui && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Outside a desktop session there is no runtime folder, and the platform plugin warns on every
    // start; a private one for this run keeps stderr for our own messages.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (needsGui && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/diskory-cli-XXXXXX"));
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    std::unique_ptr<QCoreApplication> app = needsGui ? std::make_unique<QGuiApplication>(argc, argv)
                                                     : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diskory-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    const QStringList arguments = withLibraryOptionAfterCommand(QCoreApplication::arguments());
    if (std::strcmp(command, "library") == 0)
        return diskory::cli::runLibrary(arguments);
    if (std::strcmp(command, "find") == 0)
        return diskory::cli::runFind(arguments);
    if (std::strcmp(command, "scan") == 0)
        return diskory::cli::runScan(arguments);
    if (std::strcmp(command, "convert") == 0)
        return diskory::cli::runConvert(arguments);
    if (needsGui)
        return diskory::cli::runCover(arguments);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        printUsage(stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::puts("diskory-cli 1.0ß20");
        return 0;
    }
    printUsage(stderr);
    return 2;
}
