// main() for test executables that need a QApplication.
//
// Test discovery runs the binary without the test's environment and often without a display, so
// the offscreen platform is chosen here when none is set, and a private runtime folder is made when
// XDG_RUNTIME_DIR is missing. The user's configuration folder is replaced by an empty one for the
// run: Qt's file dialog reads and writes its history there, and a folder visited in another program
// would otherwise be listed by every dialog the tests open.

#include <gtest/gtest.h>

#include <QApplication>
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
    const QTemporaryDir config;
    if (config.isValid())
        setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
