// main() for test executables that need a QApplication.
//
// Test discovery runs the binary without the test's environment and often without a display, so
// the offscreen platform is chosen here when none is set, and a private runtime folder is made when
// XDG_RUNTIME_DIR is missing. Every run gets a configuration folder of its own (XDG_CONFIG_HOME),
// removed at its end, so that no test reads or writes the user's settings (recent files, the file
// dialogs' last folder) and parallel runs do not share them. It is set before the QApplication:
// QSettings looks the folder up once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string folder = "/tmp/project-test-runtime-XXXXXX";
        if (mkdtemp(folder.data()) != nullptr)
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    const QTemporaryDir configFolder(QDir::tempPath() + QStringLiteral("/project-test-config-XXXXXX"));
    if (configFolder.isValid())
        setenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder.path()).constData(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
