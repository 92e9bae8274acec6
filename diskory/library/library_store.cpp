#include "library_store.h"

#include "sqlite_store.h"

#include <QDir>

namespace diskory::library {

StoreResult<std::unique_ptr<LibraryStore>> openLibrary(const QString& location)
{
    // The seam for server backends: their locations are told apart by their beginnings.
    for (const QLatin1String scheme :
         {QLatin1String("postgresql://"), QLatin1String("postgres://"), QLatin1String("pg:")}) {
        if (location.startsWith(scheme))
            return StoreResult<std::unique_ptr<LibraryStore>>::failure(
                QStringLiteral("Cannot open the library %1: this diskory keeps libraries in SQLite files only.")
                    .arg(location));
    }
    return SqliteStore::openFile(location, location == defaultLibraryLocation());
}

QString defaultLibraryLocation()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/diskory/library.sqlite"));
}

QString libraryLocation(const QString& option, const QString& setting)
{
    if (!option.isEmpty())
        return option;
    if (const QString variable = qEnvironmentVariable("DISKORY_LIBRARY"); !variable.isEmpty())
        return variable;
    if (!setting.isEmpty())
        return setting;
    return defaultLibraryLocation();
}

} // namespace diskory::library
