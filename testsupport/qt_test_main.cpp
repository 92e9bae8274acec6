// main() for test executables that need a QApplication.
//
// Test discovery runs the binary without the test's environment and often without a display, so
// the offscreen platform is chosen here when none is set, and a private runtime folder is made when
// XDG_RUNTIME_DIR is missing.

#include <gtest/gtest.h>

#include <QApplication>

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
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
