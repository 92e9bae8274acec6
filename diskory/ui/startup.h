#pragma once
// Start-up: the six windows of diskory, created in their fixed order (the main window first, its
// creation complete before any other window exists; then the about box, the options dialog, the
// headline dialog, the print preview and the print-font dialog). All live until the main window
// is destroyed; all but the main window are its children and are shown only as modal dialogs.

#include "diskory/ui/main_window.h"

#include <memory>

namespace diskory {

// The application title, the name shown for the running program.
[[nodiscard]] inline QString applicationTitle()
{
    return QStringLiteral("Diskory Converter");
}

// Sets the application's title and desktop entry name; call once after making the QApplication.
void initApplication();

// The main window with its five dialogs attached; prompter and scan as for TMainWindow.
[[nodiscard]] std::unique_ptr<TMainWindow> createWindows(std::unique_ptr<Prompter> prompter = nullptr,
                                                         ScanFunction scan = nullptr);

} // namespace diskory
