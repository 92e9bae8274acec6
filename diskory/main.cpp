#include "diskory/ui/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    diskory::initApplication();
    const auto window = diskory::createWindows();
    window->show();
    return QApplication::exec();
}
