#pragma once
// The catalogue file (.dkx): diskory's own format, which keeps every row of a catalogue and the
// settings that belong to it, and loads back. The format is described in dkx-format.md beside
// this header.
//
// Plain functions on plain data: no window, no status line, no exceptions. The window and
// diskory-cli call the very same functions. Safe on any thread as long as the arguments are not
// changed meanwhile.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

// The settings a catalogue file stores beside the rows, and that a load replaces.
struct StoredSettings {
    QString HeadLineText;
    QString CDName;
    std::int64_t TotalSize = 0;
    QString ScanPath;
    ColourSet Colours;

    [[nodiscard]] static StoredSettings of(const CatalogueSettings& settings);
    // Replaces exactly these members of settings; every other member stays as it was.
    void applyTo(CatalogueSettings& settings) const;

    friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

struct LoadedCatalogue {
    Catalogue catalogue;
    StoredSettings settings;
};

// The outcome of a load: the whole catalogue, or the reason none was loaded.
struct [[nodiscard]] LoadResult {
    std::optional<LoadedCatalogue> loaded;  // set only when the whole file converted
    QString error;                          // otherwise: names the file, the line and the reason
    qsizetype errorLine = 0;                // 1-based line of a number that did not convert, else 0

    explicit operator bool() const noexcept { return loaded.has_value(); }
};

// Writes the catalogue file to fileName atomically: either the whole new file is in place or the
// old one (if any) is untouched. A target that exists and is not writable is refused. Returns the
// error text (naming the file and the system's reason) or nothing on success.
[[nodiscard]] std::optional<QString> SaveAll(const QString& fileName, const Catalogue& catalogue,
                                             const CatalogueSettings& settings);

// What LoadAll reads: any file, a pipe or a device to its end (as the command line does), or
// only a regular file, refusing anything else before it is opened (the window, which must not
// wait for a pipe's writer).
enum class LoadSource { AnyFile, RegularFileOnly };

// Reads fileName whole and converts it. Nothing of the caller's is touched: on success the caller
// applies the result (LoadedCatalogue::settings.applyTo and a move of the catalogue), on failure
// there is nothing to apply.
LoadResult LoadAll(const QString& fileName, LoadSource source = LoadSource::AnyFile);

// As LoadAll, from a device already open for reading (standard input, a pipe); fileName is what
// the error text calls it.
LoadResult loadCatalogueFrom(QIODevice& device, const QString& fileName);

// The catalogue file's bytes written to device (already open for writing). Returns false when a
// write failed; device.errorString() says why.
[[nodiscard]] bool writeCatalogueFile(QIODevice& device, const Catalogue& catalogue,
                                      const CatalogueSettings& settings);

// Converts the bytes of a catalogue file; fileName only names the file in an error text.
LoadResult readCatalogueFile(QByteArrayView bytes, const QString& fileName);

// The kind code a number read from a file stands for: the number taken modulo 65536 (as a 16-bit
// unsigned number), a result above 6 read as 6, a plain entry. The rule of every reader.
[[nodiscard]] int kindCodeOf(std::int64_t number) noexcept;

// Reads all of device (a file, a pipe, standard input) into bytes, up to the size limit of a
// catalogue file (1 GiB). Returns the load error, naming fileName and the reason, or nothing.
[[nodiscard]] std::optional<QString> readWholeFile(QIODevice& device, const QString& fileName, QByteArray& bytes);

// The main window's caption after a load: baseCaption + " [" + path + " (" + SizeText(total) + ")]".
[[nodiscard]] QString loadedCaption(const QString& baseCaption, const StoredSettings& settings);

} // namespace diskory
