#pragma once
// The three forms a catalogue is saved in, chosen by one value, so that the save command and
// diskory-cli pick a writer the same way.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"

#include <QString>
#include <QStringView>

#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

enum class FileFormat {
    Html,       // SaveAsHTML
    Text,       // SaveAsText, stamped with the current date and time
    Catalogue,  // SaveAll
};

// "html", "txt" or "dkx" (the names diskory-cli's --format takes); nothing for any other text.
[[nodiscard]] std::optional<FileFormat> fileFormatNamed(QStringView name);

// Saves atomically in format; the error text names the file and the reason.
[[nodiscard]] std::optional<QString> saveInFormat(FileFormat format, const QString& fileName,
                                                  const Catalogue& catalogue, const CatalogueSettings& settings);

// Writes format to device (already open for writing). False when a write failed.
[[nodiscard]] bool writeInFormat(FileFormat format, QIODevice& device, const Catalogue& catalogue,
                                 const CatalogueSettings& settings);

} // namespace diskory
