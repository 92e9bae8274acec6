#pragma once
// The recent files: the catalogue files last loaded or saved as catalogue files, newest first,
// kept between runs in the program's settings ($XDG_CONFIG_HOME/diskory/diskory.conf, see
// programSettings()). Each name is stored absolute; a name appears once.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace diskory {

inline constexpr qsizetype kRecentFileCount = 8;

// The settings kept between runs: QSettings("diskory", "diskory").
[[nodiscard]] std::unique_ptr<QSettings> programSettings();

// The list, newest first, at most kRecentFileCount names.
[[nodiscard]] QStringList recentFiles(const QSettings& settings);
// Puts fileName (made absolute) first, removing it further down and the oldest beyond the count.
void addRecentFile(QSettings& settings, const QString& fileName);
void removeRecentFile(QSettings& settings, const QString& fileName);
void clearRecentFiles(QSettings& settings);

} // namespace diskory
