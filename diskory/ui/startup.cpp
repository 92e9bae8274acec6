#include "diskory/ui/startup.h"

#include "diskory/print/fonts.h"
#include "diskory/print/printprev.h"
#include "diskory/ui/icons.h"
#include "diskory/ui/info.h"
#include "diskory/ui/inshline.h"
#include "diskory/ui/options.h"

#include "common/translations.h"

#include <QApplication>

namespace diskory {

void initApplication()
{
    initUiResources();
    common::installTranslations(QStringLiteral("diskory"));
    // The title is the application's name, not its display name: Qt would append a display
    // name to every window caption.
    QCoreApplication::setApplicationName(applicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.diskory.Diskory"));
    QApplication::setWindowIcon(namedIcon(QStringLiteral("diskory")));
}

std::unique_ptr<TMainWindow> createWindows(std::unique_ptr<Prompter> prompter, ScanFunction scan)
{
    auto main = std::make_unique<TMainWindow>(nullptr, std::move(prompter), std::move(scan));
    DiskoryDialogs dialogs;
    dialogs.info = new TFormInfo(main.get());
    dialogs.options = new TFormOptions(main->settings(), main.get());
    dialogs.headline = new TFormHeadline(main.get());
    // The print-font dialog is made after the preview, so it cannot be handed to the preview's
    // constructor; it is handed over as soon as it exists.
    dialogs.printPrev = new TFormPrintPrev(nullptr, main.get());
    dialogs.fonts = new TFrmFont(main.get());
    dialogs.printPrev->setFontDialog(dialogs.fonts);
    main->setDialogs(dialogs);
    return main;
}

} // namespace diskory
