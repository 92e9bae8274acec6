#include "diskory/ui/recent_files.h"

#include <QDir>
#include <QFileInfo>

namespace diskory {

namespace {

const QString kRecentFilesKey = QStringLiteral("RecentFiles");

QString absoluteName(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

void store(QSettings& settings, const QStringList& names)
{
    if (names.isEmpty())
        settings.remove(kRecentFilesKey);
    else
        settings.setValue(kRecentFilesKey, names);
    // Written at once, so another window of the program sees the list when it next shows it.
    settings.sync();
}

} // namespace

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("diskory"), QStringLiteral("diskory"));
}

QStringList recentFiles(const QSettings& settings)
{
    // A list edited by hand may hold empty, relative or repeated names: they are left out.
    QStringList names;
    for (const QString& name : settings.value(kRecentFilesKey).toStringList()) {
        if (names.size() == kRecentFileCount)
            break;
        if (QDir::isAbsolutePath(name) && !names.contains(name))
            names.append(name);
    }
    return names;
}

void addRecentFile(QSettings& settings, const QString& fileName)
{
    const QString name = absoluteName(fileName);
    QStringList names = recentFiles(settings);
    names.removeAll(name);
    names.prepend(name);
    store(settings, names.mid(0, kRecentFileCount));
}

void removeRecentFile(QSettings& settings, const QString& fileName)
{
    QStringList names = recentFiles(settings);
    names.removeAll(fileName);
    store(settings, names);
}

void clearRecentFiles(QSettings& settings)
{
    store(settings, {});
}

} // namespace diskory
