#include "common/translations.h"
#include "vardel/ui/command_line.h"
#include "vardel/ui/vardelapp.h"

int main(int argc, char** argv)
{
    if (argc > 1) {
        // Read before the window toolkit starts, which needs a display: --help, --version and a
        // wrong command line answer without one.
        QCoreApplication reading(argc, argv);
        common::installTranslations(QStringLiteral("vardel"));  // --help and the usage errors
        if (const std::optional<int> status = vardel::readCommandLine(QCoreApplication::arguments()))
            return *status;
    }
    vardel::CVardelApp app(argc, argv);
    return app.InitInstance();
}
