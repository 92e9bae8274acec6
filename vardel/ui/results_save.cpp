#include "vardel/ui/results_save.h"

#include "vardel/engine/prime_store.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <system_error>
#include <thread>
#include <unistd.h>

namespace vardel {

bool canOpenForWriting(const QString& path)
{
    const QFileInfo file(path);
    const QByteArray target = QFile::encodeName(file.absoluteFilePath());
    if (file.exists()) {
        if (file.isDir() || ::access(target.constData(), W_OK) != 0)
            return false;
        // A device or a pipe is written in place; it needs no room in its folder.
        if (!file.isFile())
            return true;
    }
    // A new file, or the replacement of an old one, is made in the same folder.
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    return QFileInfo(file.absolutePath()).isDir() && ::access(folder.constData(), W_OK | X_OK) == 0;
}

std::tm toTm(const QDateTime& when)
{
    std::tm tm{};
    const QDate date = when.date();
    const QTime time = when.time();
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    tm.tm_wday = date.dayOfWeek() % 7;
    tm.tm_yday = date.dayOfYear() - 1;
    tm.tm_hour = time.hour();
    tm.tm_min = time.minute();
    tm.tm_sec = time.second();
    tm.tm_isdst = -1;
    return tm;
}

std::optional<SaveError> saveResults(const QString& path, std::shared_ptr<const PrimeStore> primes,
                                     std::uint32_t number, const std::tm& when)
{
    const std::string target = QFile::encodeName(path).toStdString();
    std::optional<SaveError> error;
    QEventLoop loop;
    std::thread writer;
    try {
        // The helper owns what it reads: the store is shared, the rest copied.
        writer = std::thread([&loop, &error, target, primes, number, when] {
            error = saveResultsFile(target, *primes, number, when);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: write here, with the window still for the while.
        return saveResultsFile(target, *primes, number, when);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    writer.join();
    return error;
}

} // namespace vardel
