#include "diskory/ui/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Diskory Converter"));
    diskory::TMainWindow window;
    window.show();
    return QApplication::exec();
}
