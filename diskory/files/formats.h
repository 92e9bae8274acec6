#pragma once
// The forms a catalogue is saved in, chosen by one value, so that the save command and
// diskory-cli pick a writer the same way; and the table of the save dialog's file types, from
// which the save command takes its filters, suffixes and status texts, and diskory-cli its
// --format names. And the one reader of every form that loads back, which tells them apart by
// their content.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/files/catalogue_file.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

enum class FileFormat {
    Html,       // SaveAsHTML
    Text,       // SaveAsText, stamped with the current date and time
    Catalogue,  // SaveAll
    Csv,        // saveCsvFile: the rows alone
    Json,       // saveJsonFile
};

// One file type of the save dialog.
struct SaveFileType {
    FileFormat format;
    QStringView name;       // diskory-cli's --format value
    QStringView filter;     // the dialog's filter, "Name (*.a *.b)"
    QStringView suffix;     // what a name typed without a suffix gets
    QStringView savedText;  // the status line once the file is written
};

// The save dialog's file types in the dialog's order: filter index 0 is the first.
inline constexpr std::array kSaveFileTypes = {
    SaveFileType{FileFormat::Html, u"html", u"HTML-File (*.htm *.html)", u"htm", u"Saved as html-file."},
    SaveFileType{FileFormat::Text, u"txt", u"Text (*.txt)", u"txt", u"Saved as text-file."},
    SaveFileType{FileFormat::Catalogue, u"dkx", u"DISKORY-File (*.dkx)", u"dkx",
                 u"Saved as diskory-file (intern format)."},
    SaveFileType{FileFormat::Csv, u"csv", u"CSV (*.csv)", u"csv", u"Saved as csv-file."},
    SaveFileType{FileFormat::Json, u"json", u"JSON (*.json)", u"json", u"Saved as json-file."},
};

// "dkx, html, txt, csv or json": the --format names for help and error texts.
[[nodiscard]] QString fileFormatNames();

// The file type at a 0-based filter index; any index outside the table is the catalogue file.
[[nodiscard]] const SaveFileType& saveFileTypeAt(int filterIndex);

// The format of a --format name in kSaveFileTypes ("html", "txt", "dkx", "csv", "json"); nothing
// for any other text, compared exactly.
[[nodiscard]] std::optional<FileFormat> fileFormatNamed(QStringView name);

// Saves atomically in format; the error text names the file and the reason.
[[nodiscard]] std::optional<QString> saveInFormat(FileFormat format, const QString& fileName,
                                                  const Catalogue& catalogue, const CatalogueSettings& settings);

// Writes format to device (already open for writing). False when a write failed.
[[nodiscard]] bool writeInFormat(FileFormat format, QIODevice& device, const Catalogue& catalogue,
                                 const CatalogueSettings& settings);

// The form of a catalogue's bytes, from their content alone (never from a file name): JSON when
// they begin with "{", CSV when they begin with the CSV header line kind,caption,size,path (either
// after a UTF-8 byte order mark), otherwise the catalogue file.
[[nodiscard]] FileFormat readableFormatOf(QByteArrayView bytes) noexcept;

// Converts the bytes of a catalogue file, a CSV file or a JSON file, told apart by
// readableFormatOf; fileName only names the file in an error text.
LoadResult readAnyCatalogue(QByteArrayView bytes, const QString& fileName);

// As LoadAll for any of the three forms: from a file, or from a device already open for reading.
LoadResult loadAnyCatalogue(const QString& fileName);
LoadResult loadAnyCatalogueFrom(QIODevice& device, const QString& fileName);

} // namespace diskory
