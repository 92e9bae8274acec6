/*
 * Runs a scan function on a worker thread and passes its progress and its end to the runner's own
 * thread through queued calls, which need that thread's event loop. start() resets the shared
 * state and launches the worker; workerDone() joins it and emits finished(), while abandon() joins
 * it and stays silent.
 */
#include "diskory/ui/scan_runner.h"

#include <QMetaObject>

#include <exception>

namespace diskory {

ScanRunner::ScanRunner(ScanFunction scan, QObject* parent) : QObject(parent), m_scan(std::move(scan))
{
}

ScanRunner::~ScanRunner()
{
    abandon();
}

bool ScanRunner::start(ScanInput input)
{
    if (m_running)
        return false;
    // Assigning to a std::thread that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
    m_stop.store(false);
    m_latestCount.store(0);
    m_progressPending.store(false);
    m_result = {};
    m_failure.clear();
    m_running = true;
    // Calls posted by an abandoned worker may still be queued; the generation tells them apart.
    const std::uint64_t generation = ++m_generation;
    m_worker = std::thread([this, generation, input = std::move(input)] {
        const ScanReport report = [this, generation](const ScanProgress& state) {
            m_latestCount.store(state.FoldersListed, std::memory_order_relaxed);
            // If counts 10, 11 and 12 arrive before the queued call runs, only the first posts it,
            // and it emits 12 once.
            if (!m_progressPending.exchange(true)) {
                QMetaObject::invokeMethod(this, [this, generation] {
                    if (generation != m_generation || !m_running)
                        return;
                    m_progressPending.store(false);
                    emit progress(m_latestCount.load(std::memory_order_relaxed));
                }, Qt::QueuedConnection);
            }
        };
        ScanResult result;
        try {
            result = m_scan(input, m_stop, report);
        } catch (const std::exception& failure) {
            // A scan that fails as a whole (memory cannot be had) ends with an empty catalogue
            // and says why.
            m_failure = QString::fromLocal8Bit(failure.what());
            // The fallback path ends in a slash either way: /cds becomes /cds/, and /cds/ stays as
            // it is.
            result = {};
            result.Scanned = true;
            result.Path = input.ScanPath.endsWith(QLatin1Char('/')) ? input.ScanPath
                                                                    : input.ScanPath + QLatin1Char('/');
        }
        m_result = std::move(result);
        QMetaObject::invokeMethod(this, [this, generation] { workerDone(generation); },
                                  Qt::QueuedConnection);
    });
    return true;
}

void ScanRunner::workerDone(std::uint64_t generation)
{
    if (generation != m_generation || !m_running)
        return;
    if (m_worker.joinable())
        m_worker.join();
    // Cleared before the signal, so a connected slot may call start() again, but it must take the
    // result first because start() resets it.
    m_running = false;
    emit finished();
}

void ScanRunner::abandon()
{
    m_stop.store(true);
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
}

} // namespace diskory
