#pragma once
// The subcommands of diskory-cli and what they share. Each subcommand takes the whole argument
// list (program name first, then the subcommand's name and its own arguments), writes errors to
// stderr and returns the exit status: 0 done, 1 the work failed (a file that does not load, a
// value that is not accepted, a failed write), 2 the command line was wrong (an unknown option, a
// missing or extra argument). diff follows the Unix model instead: 0 the same, 1 different, 2
// trouble of any kind.
//
// "-" is standard input as an input file and standard output after -o; a file really named "-"
// is given as "./-".

#include "diskory/files/catalogue_file.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory::cli {

int runScan(const QStringList& arguments);
int runConvert(const QStringList& arguments);
int runCover(const QStringList& arguments);
int runDiff(const QStringList& arguments);
int runLibrary(const QStringList& arguments);
int runFind(const QStringList& arguments);

// The context of diskory-cli's texts in the translations.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(DiskoryCli)
};

inline constexpr int kFailed = 1;
inline constexpr int kBadUsage = 2;

// What --version prints: the version of the window's caption.
inline constexpr char kVersionLine[] = "diskory-cli 1.0\u00df20";

// The file name that stands for standard input or standard output.
inline constexpr QLatin1StringView kStandardStream{"-"};

// Writes "diskory-cli: message" to stderr as one line and returns status.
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

// Loads a catalogue file, a CSV file or a JSON file, told apart by their content
// (loadAnyCatalogue), from standard input when fileName is "-".
[[nodiscard]] LoadResult loadInput(const QString& fileName);

// A whole number in [low, high] or nothing; "-5" and "2x" are bad numbers, not options.
[[nodiscard]] std::optional<int> numberIn(const QString& text, int low, int high);

// Why folder cannot be scanned ("Cannot scan DIR: REASON": it does not exist, is not a folder),
// or nothing when it can.
[[nodiscard]] std::optional<QString> unscannableFolder(const QString& folder);

// Writes through write to standard output when fileName is "-", else atomically to fileName
// (saveAtomically). Returns the error text, naming the file and the reason, or nothing.
[[nodiscard]] std::optional<QString> writeOutput(const QString& fileName,
                                                 const std::function<bool(QIODevice&)>& write);

// The error text of writeOutput for a reason of the caller's.
[[nodiscard]] QString outputError(const QString& fileName, const QString& reason);

} // namespace diskory::cli
