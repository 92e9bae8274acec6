/*
 * Settles which library to use and hands its location to the backend that can open it.
 */
#include "library_store.h"

#include "pg_store.h"
#include "sqlite_store.h"

#include <QCoreApplication>
#include <QDir>

namespace diskory::library {

StoreResult<std::unique_ptr<LibraryStore>> openLibrary(const QString& location)
{
    if (isServerLocation(location))
        return openServerLibrary(location);
    // The flag compares texts, so another spelling of the default path counts as a different
    // location.
    return SqliteStore::openFile(location, location == defaultLibraryLocation());
}

QString defaultLibraryLocation()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks; otherwise the library
    // would move with the working directory.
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
