#include "diskory_commands.h"

#include <cstdio>

namespace diskory::cli {

int fail(const QString& message, int status)
{
    std::fprintf(stderr, "diskory-cli: %s\n", qUtf8Printable(message));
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
        return fail(parser.errorText(), kBadUsage);
    if (parser.isSet(helpOption)) {
        QString help = parser.helpText();
        help.replace(0, help.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: diskory-cli ") + usage);
        std::fputs(qUtf8Printable(help), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::puts("diskory-cli 1.0ß20");
        return 0;
    }
    return std::nullopt;
}

} // namespace diskory::cli
