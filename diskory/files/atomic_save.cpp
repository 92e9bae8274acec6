#include "diskory/files/atomic_save.h"

#include "common/interrupt_cleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace diskory {

QString saveError(const QString& fileName, const QString& reason)
{
    return QCoreApplication::translate("diskory::Files", "Cannot save %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString loadError(const QString& fileName, const QString& reason)
{
    return QCoreApplication::translate("diskory::Files", "Cannot load %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString writeFailureReason(QFileDevice& file)
{
    const QString unknown = QFile().errorString();
    if (file.errorString() == unknown && file.isOpen())
        (void)file.flush();
    if (file.errorString() == unknown)
        return QCoreApplication::translate("diskory::Files", "Not all of the data could be written");
    return file.errorString();
}

namespace {

// Why no temporary file could be made beside fileName: a folder that cannot be written into is
// named, with the system's reason; anything else is the file's own error.
QString createFailureReason(const QFileInfo& target, const QFileDevice& file)
{
    const QString folder = target.absolutePath();
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QCoreApplication::translate("diskory::Files", "Cannot create a file in the folder %1: %2")
            .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno)));
    return file.errorString();
}

} // namespace

std::optional<QString> saveAtomically(const QString& fileName, const std::function<bool(QIODevice&)>& write)
{
    if (fileName.isEmpty())
        return saveError(fileName, QCoreApplication::translate("diskory::Files", "No file name given"));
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
        if (!write(device) || !device.flush() || device.error() != QFileDevice::NoError)
            return saveError(fileName, writeFailureReason(device));
        return std::nullopt;
    }

    QSaveFile file(fileName);
    // Writing into the target in place would leave a half-written file after a failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return saveError(fileName, createFailureReason(target, file));
    // Where the temporary file has a name (no O_TMPFILE on this file system), SIGTERM, SIGINT and
    // SIGHUP remove it; an unnamed one vanishes with the process anyway.
    const auto removeOnInterrupt = common::RemoveOnInterrupt::forOpenFile(file.handle());
    // A writer may go on after a failed write (the PDF writer does), so the file's own error
    // state counts as well.
    if (!write(file) || file.error() != QFileDevice::NoError) {
        const QString reason = writeFailureReason(file);
        file.cancelWriting();
        return saveError(fileName, reason);
    }
    // The last buffered bytes go out only here. The commit does not notice when that write fails
    // (a full disk), and would put a cut-off file in place of the old one.
    if (!file.flush()) {
        const QString reason = writeFailureReason(file);
        file.cancelWriting();
        return saveError(fileName, reason);
    }
    if (!file.commit())
        return saveError(fileName, writeFailureReason(file));
    return std::nullopt;
}

} // namespace diskory
