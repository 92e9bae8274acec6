#include "common/translations.h"
#include "diskory/ui/command_line.h"
#include "diskory/ui/startup.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    std::optional<QString> argument;
    QString library;
    if (argc > 1) {
        // Read before the window toolkit starts, which needs a display: --help, --version and a
        // wrong command line answer without one.
        QCoreApplication reading(argc, argv);
        common::installTranslations(QStringLiteral("diskory"));  // --help and the usage errors
        const diskory::CommandLine line = diskory::readCommandLine(QCoreApplication::arguments());
        if (line.exitStatus)
            return *line.exitStatus;
        argument = line.argument;
        library = line.library;
    }
    QApplication app(argc, argv);
    diskory::initApplication();
    const auto window = diskory::createWindows();
    window->setLibraryOption(library);
    window->show();
    // Opened once the window is up, so that a message about the argument stands over it.
    if (argument)
        QTimer::singleShot(0, window.get(), [&window, &argument] { window->openArgument(*argument); });
    return QApplication::exec();
}
