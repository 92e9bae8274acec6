/*
 * Gives the subcommands their argument parsing, their input and output with "-" for the standard
 * streams, and their error lines. Problems travel back as values, an exit status, an error text or
 * an empty optional, so the caller decides how the run ends. Only fail writes to stderr, and
 * parseSubcommand reports bad arguments through it. The functions keep no state between calls.
 */
#include "diskory_commands.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/formats.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace diskory::cli {

int fail(const QString& message, int status)
{
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "diskory-cli: %s\n", qUtf8Printable(line));
    return status;
}

QCommandLineOption outputOption(const QString& description, const QString& valueName)
{
    return QCommandLineOption(QStringList{QStringLiteral("o"), QStringLiteral("output")}, description, valueName);
}

std::optional<int> parseSubcommand(QCommandLineParser& parser, const QStringList& arguments, const QString& usage)
{
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addOption(libraryOption());
    QStringList own = arguments;
    // The parser skips the program name but would take the subcommand's name for a positional
    // argument: "diskory-cli scan DIR" is parsed as "diskory-cli DIR".
    if (own.size() > 1)
        own.removeAt(1);
    // parse() reports a bad option through its result, where process() would end the program
    // itself.
    if (!parser.parse(own))
        return fail(Messages::tr("%1 (see diskory-cli %2 --help)")
                        .arg(parser.errorText(), arguments.value(1)),
                    kBadUsage);
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        QString help = parser.helpText();
        help.replace(0, help.indexOf(QLatin1Char('\n')), Messages::tr("Usage: diskory-cli ") + usage);
        std::fputs(qUtf8Printable(help), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::puts(kVersionLine);
        return 0;
    }
    return std::nullopt;
}

LoadResult loadInput(const QString& fileName)
{
    if (fileName != kStandardStream)
        return loadAnyCatalogue(fileName);
    const QString name = Messages::tr("standard input");
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {std::nullopt, loadError(name, in.errorString())};
    return loadAnyCatalogueFrom(in, name);
}

std::optional<int> numberIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Both bounds are allowed: for 1 to 100, "100" passes and "101" does not. A number too large
    // for int clears ok.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<QString> unscannableFolder(const QString& folder)
{
    struct stat st;
    // stat follows symbolic links, so a link to a folder passes. Something that is not a folder
    // gets ENOTDIR, which gives it a system error text as well.
    const int error = ::stat(QFile::encodeName(folder).constData(), &st) != 0 ? errno
                      : !S_ISDIR(st.st_mode)                                 ? ENOTDIR
                                                                             : 0;
    if (error == 0)
        return std::nullopt;
    return Messages::tr("Cannot scan %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(error)));
}

QString outputError(const QString& fileName, const QString& reason)
{
    if (fileName == kStandardStream)
        return Messages::tr("Cannot write to standard output: %1").arg(reason);
    return saveError(fileName, reason);
}

std::optional<QString> writeOutput(const QString& fileName, const std::function<bool(QIODevice&)>& write)
{
    if (fileName != kStandardStream)
        return saveAtomically(fileName, write);
    QFile out;
    // The flush belongs to the test because buffered output may fail only when it is written out.
    if (!out.open(stdout, QIODevice::WriteOnly) || !write(out) || !out.flush())
        return outputError(fileName, writeFailureReason(out));
    return std::nullopt;
}

} // namespace diskory::cli
