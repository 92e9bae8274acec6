/*
 * Builds the main window with its caption, start size and smallest size.
 */
#include "diskory/ui/mainwindow.h"

namespace diskory {

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Diskory 1.0\u00df20"));
    resize(503, 385);
    setMinimumSize(500, 150);
}

} // namespace diskory
