/*
 * Builds a main window without showing it and checks the caption it starts with.
 */
#include "diskory/ui/mainwindow.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace diskory {
namespace {

TEST(TMainWindow, Caption)
{
    TMainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Diskory 1.0\u00df20"));
}

} // namespace
} // namespace diskory
