#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vardel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("List and test prime numbers in batch."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    return 0;
}
