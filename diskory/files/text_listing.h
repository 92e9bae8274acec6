#pragma once
// The catalogue as a fixed-width text listing: a head with the CD name, the total and the creation
// date and time, then one block per headline row and one line per entry row. The layout is
// described in text-listing.md beside this header.
//
// Plain functions on plain data, safe on any thread while the arguments are not changed.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

// The date and time texts of the listing's head, made once so that a test can fix them.
struct CreationStamp {
    QString date;
    QString time;
};

// A time format without its time-zone field: the field goes with the brackets around it and the
// blanks and commas that set it off ("H:mm:ss (t)" gives "H:mm:ss", "h:mm:ss AP, t" gives
// "h:mm:ss AP", "t HH:mm:ss" gives "HH:mm:ss"); quoted text is kept as it is.
[[nodiscard]] QString timeFormatWithoutZone(const QString& format);

// when's date in locale's short date format and its time in the long time format without the
// time zone; the locale defaults to userLocale() (en_US where the system's is C or POSIX).
[[nodiscard]] CreationStamp creationStamp(const QDateTime& when, const QLocale& locale);
[[nodiscard]] CreationStamp creationStamp(const QDateTime& when = QDateTime::currentDateTime());

// The number of characters in text as a reader counts them (one per grapheme cluster), which is
// what the listing's field widths count.
[[nodiscard]] qsizetype characterCount(QStringView text);

// Writes the listing to fileName atomically (see SaveAll), with the total of settings.TotalSize
// and the CD name of settings.CDName. Returns the error text naming the file and the system's
// reason, or nothing on success.
[[nodiscard]] std::optional<QString> SaveAsText(const QString& fileName, const Catalogue& catalogue,
                                                const CatalogueSettings& settings,
                                                const CreationStamp& stamp = creationStamp());

// The listing's bytes written to device (already open for writing). False when a write failed.
[[nodiscard]] bool writeTextListing(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings,
                                    const CreationStamp& stamp);

} // namespace diskory
