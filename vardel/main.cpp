#include "vardel/ui/vardeldlg.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vardel::CVardelDlg dialog;
    dialog.show();
    return QApplication::exec();
}
