#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diskory-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Catalogue a folder tree in batch."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
    return 0;
}
