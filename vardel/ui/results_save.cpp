#include "vardel/ui/results_save.h"

#include "vardel/ui/listing_runner.h"

#include "vardel/engine/config.h"
#include "vardel/engine/prime_store.h"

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

struct ResultsSaver::Job {
    std::shared_ptr<ResultsFileSave> save;
    std::size_t rows = 0;
    std::thread helper;
};

ResultsSaver::ResultsSaver(QObject* parent) : QObject(parent)
{
    m_progressTimer.setInterval(config::kProgressInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, &ResultsSaver::report);
}

ResultsSaver::~ResultsSaver()
{
    if (m_current) {
        (void)m_current->save->cancel();
        m_ending.push_back(std::move(m_current));
    }
    for (const std::shared_ptr<Job>& job : m_ending)
        if (job->helper.joinable())
            job->helper.join();
}

void ResultsSaver::start(std::shared_ptr<ResultsFileSave> save, std::shared_ptr<const PrimeStore> primes,
                         std::uint32_t number, const std::tm& when)
{
    auto job = std::make_shared<Job>();
    job->save = std::move(save);
    job->rows = primes->count();
    m_current = job;
    try {
        // The helper owns what it reads: the store and the save are shared, the rest copied.
        job->helper = std::thread([this, job, primes, number, when] {
            const std::optional<SaveError> error = job->save->write(*primes, number, when);
            QMetaObject::invokeMethod(this, [this, job, error] { ended(job, error); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: write here, with the window still for the while.
        const std::optional<SaveError> error = job->save->write(*primes, number, when);
        ended(job, error);
        return;
    }
    m_progressTimer.start();
}

bool ResultsSaver::cancel()
{
    if (!m_current || !m_current->save->cancel())
        return false;
    m_progressTimer.stop();
    m_ending.push_back(std::move(m_current));
    m_current.reset();
    emit finished(SaveError{SaveError::Kind::Cancelled, {}, {}});
    return true;
}

void ResultsSaver::ended(const std::shared_ptr<Job>& job, const std::optional<SaveError>& error)
{
    // The helper's last act was to send this; it has ended or is about to.
    if (job->helper.joinable())
        job->helper.join();
    if (job != m_current) {
        std::erase(m_ending, job);
        return;
    }
    m_progressTimer.stop();
    m_current.reset();
    emit finished(error);
}

void ResultsSaver::report()
{
    if (!m_current || m_current->rows == 0)
        return;
    const auto done = static_cast<long double>(m_current->save->rowsWritten());
    emit progress(static_cast<int>(done * ListingRunner::kProgressSteps / static_cast<long double>(m_current->rows)));
}

} // namespace vardel
