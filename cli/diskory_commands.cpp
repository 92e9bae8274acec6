#include "diskory_commands.h"

#include "diskory/files/atomic_save.h"

#include <QFile>

#include <cstdio>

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
    if (own.size() > 1)
        own.removeAt(1);
    if (!parser.parse(own))
        return fail(QStringLiteral("%1 (see diskory-cli %2 --help)")
                        .arg(parser.errorText(), arguments.value(1)),
                    kBadUsage);
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        QString help = parser.helpText();
        help.replace(0, help.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: diskory-cli ") + usage);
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
        return LoadAll(fileName);
    const QString name = QStringLiteral("standard input");
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {std::nullopt, loadError(name, in.errorString())};
    return loadCatalogueFrom(in, name);
}

QString outputError(const QString& fileName, const QString& reason)
{
    if (fileName == kStandardStream)
        return QStringLiteral("Cannot write to standard output: %1").arg(reason);
    return saveError(fileName, reason);
}

std::optional<QString> writeOutput(const QString& fileName, const std::function<bool(QIODevice&)>& write)
{
    if (fileName != kStandardStream)
        return saveAtomically(fileName, write);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !write(out) || !out.flush())
        return outputError(fileName, writeFailureReason(out));
    return std::nullopt;
}

} // namespace diskory::cli
