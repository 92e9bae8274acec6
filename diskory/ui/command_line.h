#pragma once
// diskory's command line: `diskory [FILE.dkx | FOLDER]`, with --library PATH, --help and --version. It is read
// before the window toolkit starts, so that --help, --version and a wrong command line need no
// display. The toolkit's own options (-platform, -style, -display, ...) are let through to it.

#include <QString>
#include <QStringList>

#include <optional>

namespace diskory {

// Exit status of a wrong command line (an unknown option, more than one argument).
inline constexpr int kUsageStatus = 2;

struct CommandLine {
    std::optional<int> exitStatus;    // set: the program ends at once with it (help, version, usage)
    std::optional<QString> argument;  // the file or folder to open (TMainWindow::openArgument)
    QString library;                  // --library PATH; empty when not given
};

// "diskory 1.0ß20", the version of the main window's caption.
[[nodiscard]] QString versionLine();

// Reads the program's arguments (its name first). --help and --version print on standard output;
// a wrong command line prints one line on standard error, "diskory: " and the problem. Needs a
// QCoreApplication of any kind.
[[nodiscard]] CommandLine readCommandLine(const QStringList& arguments);

} // namespace diskory
