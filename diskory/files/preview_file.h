#pragma once
// The preview page: the catalogue's HTML page written to a fixed file of the user's cache folder,
// which the main window then opens in the browser.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"

#include <QString>

namespace diskory {

inline constexpr char kPreviewFileName[] = "~temp.htm";

// $XDG_CACHE_HOME/diskory when XDG_CACHE_HOME is an absolute path, else ~/.cache/diskory.
[[nodiscard]] QString previewFolder();

struct [[nodiscard]] PreviewResult {
    QString fileName;  // the page written, "~temp.htm" in previewFolder()
    QString error;     // empty on success, else names the file and the reason

    explicit operator bool() const noexcept { return error.isEmpty(); }
};

// Writes the page of SaveAsHTML to previewFolder()/~temp.htm, replacing the previous preview
// atomically. The folder is created with mode 0700 where it is missing; it is refused if it is a
// symbolic link, not a folder, or not the user's, so no one else can swap the page under the
// browser. The page is never deleted.
PreviewResult writePreviewPage(const Catalogue& catalogue, const CatalogueSettings& settings);

} // namespace diskory
