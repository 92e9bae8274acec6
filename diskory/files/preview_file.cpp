/*
 * Writes the preview by creating the folder path, opening its last part once, checking owner and
 * mode on that descriptor, and filling a randomly named temporary file that a rename turns into
 * the page. The order carries the guarantees: no file is created before the folder passes its
 * checks, and the data is flushed and synced before the rename, so the fixed name shows the old
 * page or a complete new one. Failures leave through one lambda that fills in the error text.
 */
#include "diskory/files/preview_file.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/html_page.h"

#include "common/interrupt_cleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskory {
namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates the missing folders of path with mode 0700; returns 0 or the errno of the failure.
int makeFolders(const QString& path)
{
    // Each prefix starts with a slash, so path must be absolute: /home/a/.cache tries /home,
    // /home/a and then /home/a/.cache.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString prefix;
    for (const QString& part : parts) {
        prefix += QLatin1Char('/') + part;
        // EEXIST passes whatever stands there, a plain file included; one in the middle fails the
        // next mkdir with ENOTDIR, and the last part is checked when the caller opens it.
        if (::mkdir(QFile::encodeName(prefix).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// Copying is deleted because two owners would close one number twice, the second time perhaps a
// descriptor opened since.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

} // namespace

QString previewFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QLatin1String("/.cache");
    return QDir::cleanPath(cache + QLatin1String("/diskory"));
}

PreviewResult writePreviewPage(const Catalogue& catalogue, const CatalogueSettings& settings)
{
    PreviewResult result;
    const QString folder = previewFolder();
    result.fileName = folder + QLatin1Char('/') + QLatin1String(kPreviewFileName);
    const auto fail = [&](const QString& name, const QString& reason) {
        result.error = saveError(name, reason);
        return result;
    };

    if (const int error = makeFolders(folder); error != 0)
        return fail(folder, systemReason(error));
    // The folder is opened once and every later step works relative to it, so it cannot be
    // replaced by a link between the check and the write.
    const FileDescriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        // ENOTDIR can mean a link as well as a plain file, so lstat tells them apart, for the
        // message only.
        if (errno == ELOOP || errno == ENOTDIR) {
            struct stat link{};
            if (::lstat(QFile::encodeName(folder).constData(), &link) == 0 && S_ISLNK(link.st_mode))
                return fail(folder, QCoreApplication::translate("diskory::Files", "The folder is a symbolic link"));
            return fail(folder, QCoreApplication::translate("diskory::Files", "Not a folder"));
        }
        return fail(folder, systemReason(errno));
    }
    struct stat info{};
    if (::fstat(dir.get(), &info) != 0)
        return fail(folder, systemReason(errno));
    if (info.st_uid != ::geteuid())
        return fail(folder, QCoreApplication::translate("diskory::Files", "The folder belongs to another user"));
    // Nobody else may see or swap the page: a folder of the user's that others may enter is closed.
    if ((info.st_mode & 07077) != 0 && ::fchmod(dir.get(), 0700) != 0)
        return fail(folder, QCoreApplication::translate("diskory::Files", "The folder's permissions cannot be set to 0700: %1").arg(systemReason(errno)));

    QByteArray temporaryName;
    int fd = -1;
    // A name already taken leads to another draw; any other error ends the loop with errno still
    // set for the message.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryName = QByteArray(kPreviewFileName) + '.' +
                        QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::openat(dir.get(), temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(result.fileName, QCoreApplication::translate("diskory::Files", "Cannot create a file in the folder %1: %2")
                                         .arg(QDir::toNativeSeparators(folder), systemReason(errno)));
    // page is the single owner of fd, as file is opened with DontCloseHandle; declared earlier, it
    // closes fd only after file is gone.
    const FileDescriptor page(fd);
    // SIGTERM, SIGINT and SIGHUP remove the unfinished page before the program ends.
    const auto removeOnInterrupt = common::RemoveOnInterrupt::forOpenFile(fd);

    QFile file;
    bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
                   writeHtmlPage(file, catalogue, settings) && file.flush();
    QString reason = written ? QString() : writeFailureReason(file);
    // flush only hands the bytes to the kernel; fsync brings out device errors while the old page
    // is still in place.
    if (written && ::fsync(fd) != 0) {
        written = false;
        reason = systemReason(errno);
    }
    if (written && ::renameat(dir.get(), temporaryName.constData(), dir.get(), kPreviewFileName) != 0) {
        written = false;
        reason = systemReason(errno);
    }
    if (!written) {
        ::unlinkat(dir.get(), temporaryName.constData(), 0);
        return fail(result.fileName, reason);
    }
    return result;
}

} // namespace diskory
