#include "diskory/files/atomic_save.h"

#include "common/interrupt_cleanup.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace diskory {

QString saveError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot save %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString loadError(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot load %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

std::optional<QString> saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write)
{
    if (fileName.isEmpty())
        return saveError(fileName, QStringLiteral("No file name given"));
    const QFileInfo target(fileName);
    if (target.isDir())
        return saveError(fileName, QString::fromLocal8Bit(std::strerror(EISDIR)));
    // Replacing the file by rename would succeed where opening it for writing would not.
    if (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)
        return saveError(fileName, QString::fromLocal8Bit(std::strerror(errno)));

    if (target.exists() && !target.isFile()) {
        // A device, a pipe or a socket (/dev/null, /dev/stdout): there is no old file to keep, and
        // renaming a temporary file over it would replace the device itself.
        QFile device(fileName);
        if (!device.open(QIODevice::WriteOnly))
            return saveError(fileName, device.errorString());
        if (!write(device) || !device.flush())
            return saveError(fileName, device.errorString());
        return std::nullopt;
    }

    QSaveFile file(fileName);
    // Writing into the target in place would leave a half-written file after a failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return saveError(fileName, file.errorString());
    // Where the temporary file has a name (no O_TMPFILE on this file system), SIGTERM, SIGINT and
    // SIGHUP remove it; an unnamed one vanishes with the process anyway.
    const auto removeOnInterrupt = common::RemoveOnInterrupt::forOpenFile(file.handle());
    if (!write(file)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return saveError(fileName, reason);
    }
    // The last buffered bytes go out only here. The commit does not notice when that write fails
    // (a full disk), and would put a cut-off file in place of the old one.
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return saveError(fileName, reason);
    }
    if (!file.commit())
        return saveError(fileName, file.errorString());
    return std::nullopt;
}

} // namespace diskory
