#include "vardel/ui/vardelapp.h"

#include "vardel/ui/command_line.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/vardeldlg.h"

#include "common/translations.h"

namespace vardel {

CVardelApp::CVardelApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(programName());
    setApplicationVersion(programVersion());
    setDesktopFileName(QStringLiteral("org.diskory.Vardel"));
    common::installTranslations(QStringLiteral("vardel"));
}

int CVardelApp::InitInstance()
{
    CVardelDlg dialog;
    dialog.exec();
    // The program ends the same way however the dialog was closed.
    return 0;
}

} // namespace vardel
