#pragma once
// The subcommands of diskory-cli. Each takes the whole argument list (program name first, then the
// subcommand's name and its own arguments), writes errors to stderr and returns the exit status:
// 0 done, 1 the work failed, 2 the command line was wrong.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace diskory::cli {

int runScan(const QStringList& arguments);
int runConvert(const QStringList& arguments);
int runCover(const QStringList& arguments);
int runLibrary(const QStringList& arguments);
int runFind(const QStringList& arguments);

inline constexpr int kFailed = 1;
inline constexpr int kBadUsage = 2;

// Writes "diskory-cli: message" to stderr and returns status.
int fail(const QString& message, int status = kFailed);

// "--library PATH", which every subcommand accepts.
[[nodiscard]] QCommandLineOption libraryOption();

// "-o FILE" / "--output FILE".
[[nodiscard]] QCommandLineOption outputOption(const QString& description, const QString& valueName);

// Adds --help and --version and parses the subcommand's own arguments. Returns the exit status
// when the run ends here (help or version shown, or the arguments did not parse); nothing when
// the subcommand goes on. usage replaces the parser's own first help line, which cannot know the
// subcommand's name.
[[nodiscard]] std::optional<int> parseSubcommand(QCommandLineParser& parser, const QStringList& arguments,
                                                 const QString& usage);

} // namespace diskory::cli
